// The screen-saver password in the hive: only a salted hash is kept, and the checks follow it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "os/password_store.h"
#include "os/registry.h"
#include "settings/settings.h"
#include "support/registry_values.h"
#include "support/temp_hive_fixture.h"

namespace {

namespace fs = std::filesystem;

class PasswordStoreTest : public tavro_test::TempHiveTest {
protected:
    PasswordStoreTest() : TempHiveTest("hive.txt") {}
    // A value of the desktop key as raw bytes, with its type.
    std::optional<std::string> DesktopValue(const char* name, os::DWORD* type) {
        const auto value = tavro_test::ReadValue(os::kDesktopKey, name);
        if (!value) return std::nullopt;
        *type = value->type;
        return value->bytes;
    }
    void WriteDesktopValue(const char* name, os::DWORD type, const std::string& bytes) {
        ASSERT_TRUE(tavro_test::WriteValue(os::kDesktopKey, name, type, bytes));
    }
    // The file as the program writes it with a password on: the password dialog, then the
    // settings dialog's OK.
    std::string WrittenWithAPassword(const std::string& plain) {
        EXPECT_TRUE(tavro_test::StorePassword(plain));
        SetDefaults();
        EXPECT_TRUE(SaveSettings());
        return ReadHiveText();
    }
};

TEST_F(PasswordStoreTest, WithoutAPasswordOnlyTheEmptyTextMatches) {
    EXPECT_FALSE(os::HasSaverPassword());
    EXPECT_TRUE(os::CheckSaverPassword(""));
    EXPECT_FALSE(os::CheckSaverPassword("anything"));
}

TEST_F(PasswordStoreTest, StoresASaltedHashNeverThePlainText) {
    ASSERT_TRUE(tavro_test::StorePassword("Blue Skies 42"));
    EXPECT_TRUE(os::HasSaverPassword());
    std::string hive = ReadHiveText();
    EXPECT_EQ(hive.find("Blue Skies 42"), std::string::npos);
    EXPECT_EQ(hive.find("Skies"), std::string::npos);

    os::DWORD type = 0;
    auto first = DesktopValue(os::kPasswordHashValue, &type);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(type, os::REG_SZ);
    EXPECT_EQ(first->rfind("$y$", 0), 0u);

    // The same password again gets a fresh salt, so the stored text differs.
    ASSERT_TRUE(os::SetSaverPassword("Blue Skies 42"));
    auto second = DesktopValue(os::kPasswordHashValue, &type);
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(os::CheckSaverPassword("Blue Skies 42"));
}

TEST_F(PasswordStoreTest, OnlyTheRightPasswordMatches) {
    ASSERT_TRUE(tavro_test::StorePassword("falcon"));
    EXPECT_TRUE(os::CheckSaverPassword("falcon"));
    EXPECT_FALSE(os::CheckSaverPassword("Falcon"));
    EXPECT_FALSE(os::CheckSaverPassword("falcon "));
    EXPECT_FALSE(os::CheckSaverPassword("falco"));
    EXPECT_FALSE(os::CheckSaverPassword(""));
    EXPECT_FALSE(os::CheckSaverPassword(std::string("falcon\0x", 8)));
}

TEST_F(PasswordStoreTest, ChangingAndRemovingThePassword) {
    ASSERT_TRUE(tavro_test::StorePassword("old one"));
    ASSERT_TRUE(os::SetSaverPassword("new one"));
    EXPECT_FALSE(os::CheckSaverPassword("old one"));
    EXPECT_TRUE(os::CheckSaverPassword("new one"));

    ASSERT_TRUE(os::SetSaverPassword(""));
    EXPECT_FALSE(os::HasSaverPassword());
    EXPECT_FALSE(os::CheckSaverPassword("new one"));
    EXPECT_TRUE(os::CheckSaverPassword(""));
}

TEST_F(PasswordStoreTest, AStoredValueThatIsNoHashMatchesNothing) {
    // Someone wrote the password itself into the hive by hand.
    ASSERT_TRUE(os::SetPasswordRequired(true));
    WriteDesktopValue(os::kPasswordHashValue, os::REG_SZ, "letmein");
    EXPECT_TRUE(os::HasSaverPassword());
    EXPECT_FALSE(os::CheckSaverPassword("letmein"));
    EXPECT_FALSE(os::CheckSaverPassword(""));
    // A hash stored as another type is not taken for one.
    ASSERT_TRUE(os::SetSaverPassword("typed"));
    os::DWORD type = 0;
    auto hash = DesktopValue(os::kPasswordHashValue, &type);
    ASSERT_TRUE(hash.has_value());
    WriteDesktopValue(os::kPasswordHashValue, os::REG_BINARY, *hash);
    EXPECT_FALSE(os::HasSaverPassword());
    EXPECT_FALSE(os::CheckSaverPassword("typed"));
}

TEST_F(PasswordStoreTest, PasswordRequirementFlag) {
    EXPECT_FALSE(os::PasswordRequired());
    ASSERT_TRUE(tavro_test::StorePassword("swift", true));
    os::DWORD type = 0;
    auto value = DesktopValue(os::kUsePasswordValue, &type);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(type, os::REG_DWORD);
    EXPECT_EQ(*value, std::string("\1\0\0\0", 4));
    EXPECT_TRUE(os::PasswordRequired());

    ASSERT_TRUE(os::SetPasswordRequired(false));
    value = DesktopValue(os::kUsePasswordValue, &type);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, std::string(4, '\0'));
    EXPECT_FALSE(os::PasswordRequired());

    // Other programs may keep the flag as text, without a terminating NUL.
    WriteDesktopValue(os::kUsePasswordValue, os::REG_SZ, "1");
    EXPECT_TRUE(os::PasswordRequired());
    WriteDesktopValue(os::kUsePasswordValue, os::REG_SZ, "0");
    EXPECT_FALSE(os::PasswordRequired());
    WriteDesktopValue(os::kUsePasswordValue, os::REG_BINARY, std::string("\0\1", 2));
    EXPECT_TRUE(os::PasswordRequired());
}

// Damage that may hide the password or its flag never turns the lock off: the flag reads
// as required and the unknown password matches nothing. Damage elsewhere changes nothing.
TEST_F(PasswordStoreTest, DamagedHiveNeverSwitchesThePasswordOff) {
    ASSERT_TRUE(os::SetSaverPassword("open sesame"));
    ASSERT_TRUE(os::SetPasswordRequired(true));
    const std::string good = ReadHiveText();
    const std::size_t desktop = good.find("[Control Panel\\desktop]");
    ASSERT_NE(desktop, std::string::npos);
    const auto write = [&](const std::string& text) { std::ofstream(hive_path()) << text; };

    // One damaged byte in a file as the writer wrote it. The line end before the desktop
    // key lost to a blank, a NUL or a "#" glues the key line onto the line before: the
    // parent's key line, a value line, a comment of the user's, or the header (the parent's
    // key line may be left out).
    std::vector<std::string> one_byte;
    const auto glue_desktop_key = [&](const std::string& text) {
        const std::size_t at = text.find("\n[Control Panel\\desktop]");
        ASSERT_NE(at, std::string::npos) << text;
        for (char junk : {' ', '\0', '#'})
            one_byte.push_back(text.substr(0, at) + junk + text.substr(at + 1));
    };
    glue_desktop_key(good);
    std::string header_first = good;
    header_first.erase(header_first.find("[Control Panel]\n"), 16);
    glue_desktop_key(header_first);
    ASSERT_TRUE(tavro_test::WriteValue("Control Panel", "Note", os::REG_SZ, "x"));
    glue_desktop_key(ReadHiveText());
    const std::size_t note = ReadHiveText().find("\"Note\"");
    write(ReadHiveText().insert(note, "# my own note\n"));
    ASSERT_TRUE(os::SetPasswordRequired(true));  // the save keeps the comment in its key
    ASSERT_NE(ReadHiveText().find("# my own note\n[Control Panel\\desktop]"), std::string::npos)
        << ReadHiveText();
    glue_desktop_key(ReadHiveText());
    for (char junk : {'\0', '\xFF'}) {  // inside the desktop key line
        one_byte.push_back(good);
        one_byte.back()[desktop + 9] = junk;
    }
    const std::size_t flag = good.find("ScreenSaveUsePassword");  // two NULs in its name
    one_byte.push_back(good.substr(0, flag + 3) + std::string(2, '\0') + good.substr(flag + 5));
    for (const std::string& damaged : one_byte) {
        write(damaged);
        EXPECT_TRUE(os::PasswordRequired()) << damaged;
        EXPECT_TRUE(os::HasSaverPassword()) << damaged;
        EXPECT_FALSE(os::CheckSaverPassword("")) << damaged;
        EXPECT_FALSE(os::CheckSaverPassword("x")) << damaged;
    }

    // A BOM and damage elsewhere; lines that end in CR alone. A save keeps every line.
    std::string cr_ends = good;
    std::replace(cr_ends.begin(), cr_ends.end(), '\n', '\r');
    for (const std::string& text : {"\xEF\xBB\xBF" + good + "[Other]\n\"x\"=sz:\"%\n", cr_ends}) {
        write(text);
        EXPECT_TRUE(os::PasswordRequired());
        EXPECT_TRUE(os::CheckSaverPassword("open sesame"));
        EXPECT_FALSE(os::CheckSaverPassword(""));
    }
    ASSERT_TRUE(os::SetPasswordRequired(true));
    EXPECT_TRUE(os::CheckSaverPassword("open sesame"));
    EXPECT_EQ(ReadHiveText(), good);

    // The two values the dialog writes together, found apart: the desktop key renamed by a
    // damaged byte, one value's name damaged or commented out, the hash alone, or both
    // values also standing under another key.
    const auto replaced = [&](const char* from, const char* to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, std::strlen(from), to);
    };
    for (const std::string& damaged : {
             replaced("desktop]", "dxsktop]"),
             replaced("ScreenSavePasswordHash", "ScreenSavePasswordHsh"),
             replaced("\"ScreenSaveUsePassword", "#ScreenSaveUsePassword"),
             replaced("\"ScreenSaveUsePassword\"=dword:00000001\n", ""),
             replaced("[Control Panel]\n",
                      "[Control Panel]\n\"ScreenSaveUsePassword\"=dword:00000000\n"),
             good.substr(0, desktop + 5),  // cut short before the desktop key
             good.substr(0, desktop) + "[Control Panel\\desktop]\n\"ScreenSavePasswordHash\"=sz:\"$y$j9",
             std::string("[Control Panel\\desktop]\n\"ScreenSaveUsePassword\"=dword:1\n"
                         "\"ScreenSavePasswordHash\"=sz:\"$y$\" x\n"),
         }) {
        write(damaged);
        EXPECT_TRUE(os::PasswordRequired()) << damaged;
        EXPECT_TRUE(os::HasSaverPassword()) << damaged;
        for (const char* typed : {"", "open sesame", "x"})
            EXPECT_FALSE(os::CheckSaverPassword(typed)) << damaged;
    }

    fs::remove(hive_path());
    fs::create_directory(hive_path());  // cannot be read at all
    EXPECT_TRUE(os::PasswordRequired());
    EXPECT_TRUE(os::HasSaverPassword());
    EXPECT_FALSE(os::CheckSaverPassword(""));
    EXPECT_FALSE(os::SetSaverPassword("new"));

    fs::remove(hive_path());
    write("[Software\\Some]\n\"v\"=sz:\"bad\" x\n");  // no password, damage far from it
    EXPECT_FALSE(os::HasSaverPassword());
    EXPECT_TRUE(os::CheckSaverPassword(""));
    // Comments are no damage: the flag written off stays off.
    write("# note\n[Control Panel\\desktop]\n# note\n\"ScreenSaveUsePassword\"=dword:00000000\n");
    EXPECT_FALSE(os::PasswordRequired());
    EXPECT_FALSE(os::HasSaverPassword());
}

// The saver's own reading of a file the program wrote with a password on (the password
// dialog, then the settings dialog's OK): no byte of it replaced by a NUL, a "#", an "x" or
// a line end, or deleted, and no cut at any byte, reads as "no password" or "not required".
TEST_F(PasswordStoreTest, NoOneByteChangeOrCutOfAWrittenFileSwitchesThePasswordOff) {
    const std::string good = WrittenWithAPassword("open sesame");
    std::vector<std::pair<std::string, std::string>> copies;  // what was done, the text
    for (std::size_t at = 0; at < good.size(); ++at) {
        const std::string where = " at byte " + std::to_string(at);
        for (char with : {'\0', '#', 'x', '\n'}) {
            if (good[at] == with) continue;
            copies.emplace_back("replaced by " + std::to_string(int{with}) + where, good);
            copies.back().second[at] = with;
        }
        copies.emplace_back("deleted" + where, good.substr(0, at) + good.substr(at + 1));
        if (at > 0) copies.emplace_back("cut" + where, good.substr(0, at));
    }
    // The copies are read from memory where there is such a folder: thousands of rewrites
    // of a file on disk take seconds.
    const tavro_test::TempDir memory("tavro-copies", fs::is_directory("/dev/shm")
                                                          ? fs::path("/dev/shm")
                                                          : fs::temp_directory_path());
    const tavro_test::ScopedEnv hive("TAVRO_HIVE", memory / "hive.txt");
    testing::internal::CaptureStderr();
    int failures = 0;
    for (const auto& [what, text] : copies) {
        std::ofstream(memory / "hive.txt", std::ios::binary | std::ios::trunc) << text;
        LoadSettings();
        if (PwdProtected != 0 && os::PasswordRequired() && os::HasSaverPassword()) continue;
        ADD_FAILURE() << what << " switched the password off:\n" << text;
        if (++failures == 5) break;
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("cut short"), std::string::npos) << told;
    EXPECT_NE(told.find("password values in the settings file " + memory / "hive.txt"),
              std::string::npos)
        << told;
    EXPECT_GT(copies.size(), 5 * good.size() - 10);
}

// What the end line and the rule of the two values leave as they were: a file an earlier
// version wrote (no end line), with a password or none; a file a person wrote without
// password lines, with or without a last line end, or with the requirement written off;
// an empty file.
TEST_F(PasswordStoreTest, EarlierHandWrittenAndEmptyFilesReadAsTheySay) {
    std::string earlier = WrittenWithAPassword("open sesame");
    const std::string header =
        "# Tavro Screen Saver user registry (HKEY_CURRENT_USER), whole up to its end line\n";
    const std::string end = "# end of the registry\n";
    ASSERT_EQ(earlier.rfind(header, 0), 0u);
    ASSERT_EQ(earlier.substr(earlier.size() - end.size()), end);
    earlier = "# Tavro Screen Saver user registry (HKEY_CURRENT_USER)\n" +
              earlier.substr(header.size(), earlier.size() - header.size() - end.size());
    const std::size_t hash = earlier.find("\"ScreenSavePasswordHash\"");
    std::string earlier_none = earlier;
    earlier_none.replace(hash, earlier.find('\n', hash) - hash,
                         "\"ScreenSavePasswordHash\"=sz:\"%00\"");
    const std::string settings = "[Software\\Kolmi Ardev\\Tavro Screen Saver]\n\"Step\"=sz:\" 4\"";
    struct Case {
        std::string text;
        bool required;
        const char* matches;  // the one text that matches
    };
    for (const Case& c : std::vector<Case>{
             {earlier, true, "open sesame"},
             {earlier_none, true, ""},  // the dialog's "no password", ticked
             {settings, false, ""},
             {settings + "\n", false, ""},
             {settings + "\n[Control Panel\\desktop]\n\"ScreenSaveUsePassword\"=dword:00000000",
              false, ""},
             {"", false, ""},
         }) {
        WriteHiveText(c.text);
        LoadSettings();
        EXPECT_EQ(PwdProtected != 0, c.required) << c.text;
        EXPECT_EQ(os::PasswordRequired(), c.required) << c.text;
        EXPECT_EQ(os::HasSaverPassword(), *c.matches != 0) << c.text;
        EXPECT_TRUE(os::CheckSaverPassword(c.matches)) << c.text;
        EXPECT_FALSE(os::CheckSaverPassword("x")) << c.text;
    }
    EXPECT_EQ(Settings.Step, 2);  // the empty file is an empty store: the defaults
}

TEST(WipeSecretTest, OverwritesTheBytesItHeld) {
    std::string secret(64, 'k');
    const char* bytes = secret.data();
    os::WipeSecret(secret);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(std::string(bytes, 64), std::string(64, '\0'));
}

}  // namespace
