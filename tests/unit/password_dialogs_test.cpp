// The password prompt and the change-password dialog, driven by keys on the headless host.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "forms/metrics.h"
#include "platform/password_dialogs.h"
#include "os/password_store.h"
#include "os/registry.h"
#include "os/window.h"
#include "support/headless_fixture.h"
#include "support/registry_values.h"

namespace {

// Each test schedules key presses on the headless host's clock and then calls the dialog function,
// which blocks until the dialog closes; the scheduled callbacks fire while it waits and find the
// dialog by its title.
class PasswordDialogTest : public tavro_test::HeadlessFixture {
protected:
    // Our newest top-level window with this title (the dialog while it is open), or 0.
    os::HostWindowId Dialog(const std::string& title) {
        // Returns the first visible window in the host's list whose title matches exactly; a
        // closed dialog no longer counts as visible, so the result goes back to 0 once it closes.
        for (os::HostWindowId id : host().TopLevelWindows())
            if (host().WindowTitle(id) == title && os::IsWindowVisible(static_cast<os::HWND>(id)))
                return id;
        return 0;
    }
    void Type(os::HostWindowId window, const std::string& text) {
        // Each character is sent as the key code of its uppercase form along with the character
        // itself, so 'k' goes as key 'K' with character 'k'.
        for (char c : text)
            host().PushKey(window, static_cast<unsigned>(std::toupper(static_cast<unsigned char>(c))),
                           static_cast<std::uint32_t>(c));
    }
    void Key(os::HostWindowId window, int vk, std::uint32_t ch) {
        host().PushKey(window, static_cast<unsigned>(vk), ch);
    }
    // Types each text into the next field, with Tab between them.
    void TypeFields(os::HostWindowId window, const std::vector<std::string>& texts) {
        // Puts Tab only between texts: {"a", "b"} sends a, Tab, b, with no Tab before the first
        // field or after the last.
        bool first = true;
        for (const std::string& text : texts) {
            if (!first) Key(window, forms::vbKeyTab, '\t');
            first = false;
            Type(window, text);
        }
    }
    // At time ms: fills the fields of the dialog titled title in turn and presses Enter.
    void FieldsAt(std::uint64_t ms, const char* title, std::vector<std::string> texts) {
        // Captures copies because the callback runs after FieldsAt has returned; a failed ASSERT
        // inside it returns from the callback only, leaving the dialog open.
        host().Schedule(ms, [=, this] {
            os::HostWindowId id = Dialog(title);
            ASSERT_NE(id, 0u) << "no dialog titled " << title << " at " << ms << " ms";
            TypeFields(id, texts);
            Key(id, forms::vbKeyReturn, '\r');
        });
    }
    // At time ms: Esc in the dialog titled title, which must still be open.
    void EscapeAt(std::uint64_t ms, const char* title) {
        host().Schedule(ms, [=, this] {
            os::HostWindowId id = Dialog(title);
            ASSERT_NE(id, 0u) << "the dialog titled " << title << " closed before " << ms << " ms";
            Key(id, forms::vbKeyEscape, 27);
        });
    }
    // At time ms: types text into the dialog titled title and presses Enter (or Esc).
    void TypeAt(std::uint64_t ms, const std::string& title, const std::string& text,
                int final_key = forms::vbKeyReturn) {
        host().Schedule(ms, [=, this] {
            os::HostWindowId id = Dialog(title);
            ASSERT_NE(id, 0u) << "no dialog titled " << title << " at " << ms << " ms";
            Type(id, text);
            // Any final key other than Return is sent with character 27, the Escape character.
            Key(id, final_key, final_key == forms::vbKeyReturn ? '\r' : 27);
        });
    }

    static constexpr const char* kPrompt = "Screen Saver";
    static constexpr const char* kChange = "Change Password";
};

TEST_F(PasswordDialogTest, PromptIsSkippedWhenNoPasswordIsSet) {
    // With no password stored the prompt is never shown and the call reports success (1) at once.
    EXPECT_EQ(platform::VerifyScreenSavePwd(0), 1);
    EXPECT_EQ(Dialog(kPrompt), 0u);
}

TEST_F(PasswordDialogTest, RightPasswordIsAcceptedAtOnceAboveEverything) {
    ASSERT_TRUE(tavro_test::StorePassword("kestrel"));
    bool topmost = false;
    // Runs at 10 ms, before the typing at 20 ms, so the prompt is inspected while it is still
    // open.
    host().Schedule(10, [&] {
        os::HostWindowId id = Dialog(kPrompt);
        ASSERT_NE(id, 0u);
        topmost = (os::GetWindowLongA(static_cast<os::HWND>(id), os::GWL_EXSTYLE) &
                   os::WS_EX_TOPMOST) != 0;
    });
    TypeAt(20, kPrompt, "kestrel");
    // The start time is taken before the blocking call, so the 500 ms bound covers the whole
    // prompt; a right password brings no pause.
    std::uint64_t start = host().NowMs();
    EXPECT_EQ(platform::VerifyScreenSavePwd(0), 1);
    EXPECT_LT(host().NowMs() - start, 500u);
    EXPECT_TRUE(topmost);
    EXPECT_EQ(Dialog(kPrompt), 0u);  // closed
}

TEST_F(PasswordDialogTest, WrongPasswordIsRefusedAfterAPause) {
    ASSERT_TRUE(tavro_test::StorePassword("kestrel"));
    TypeAt(20, kPrompt, "Kestrel");
    std::uint64_t start = host().NowMs();
    EXPECT_EQ(platform::VerifyScreenSavePwd(0), 0);
    // Typing happens at 20 ms, so closing takes at least 20 ms plus the pause. "Kestrel" differs
    // from the stored "kestrel" only in case, so the comparison is case-sensitive.
    EXPECT_GE(host().NowMs() - start, 20u + platform::kWrongPasswordPauseMs);
    EXPECT_EQ(Dialog(kPrompt), 0u);
}

TEST_F(PasswordDialogTest, CancelRefusesWithoutAPause) {
    ASSERT_TRUE(tavro_test::StorePassword("kestrel"));
    // Escape cancels even though the right password was typed first.
    TypeAt(20, kPrompt, "kestrel", forms::vbKeyEscape);
    std::uint64_t start = host().NowMs();
    EXPECT_EQ(platform::VerifyScreenSavePwd(0), 0);
    EXPECT_LT(host().NowMs() - start, 500u);
}

TEST_F(PasswordDialogTest, FirstPasswordNeedsNoOldOne) {
    // With no password stored there is no old-password field: the two texts go to the new field
    // and its confirmation.
    FieldsAt(20, kChange, {"swallow", "swallow"});
    EXPECT_EQ(platform::PwdChangePasswordA("SCRSAVE", 0, 0, 0), platform::PWD_CHANGED);
    EXPECT_TRUE(os::HasSaverPassword());
    EXPECT_TRUE(os::CheckSaverPassword("swallow"));
}

TEST_F(PasswordDialogTest, MismatchKeepsTheDialogOpenUntilBothAgree) {
    // The mismatch at 20 ms is refused; the callback at 40 ms then finds the dialog still open.
    FieldsAt(20, kChange, {"one", "two"});
    // The refusal empties both fields and puts the caret in the first new one.
    host().Schedule(40, [this] {
        os::HostWindowId id = Dialog(kChange);
        ASSERT_NE(id, 0u) << "the dialog closed on a mismatch";
        TypeFields(id, {"three", "three"});
        Key(id, forms::vbKeyReturn, '\r');
    });
    // Lowercase "scrsave" is accepted here just as "SCRSAVE" is elsewhere.
    EXPECT_EQ(platform::PwdChangePasswordA("scrsave", 0, 0, 0), platform::PWD_CHANGED);
    EXPECT_TRUE(os::CheckSaverPassword("three"));
    EXPECT_FALSE(os::CheckSaverPassword("one"));
    EXPECT_FALSE(os::CheckSaverPassword("two"));
}

TEST_F(PasswordDialogTest, WrongOldPasswordChangesNothing) {
    ASSERT_TRUE(tavro_test::StorePassword("old"));
    // Three fields now: the old password, the new one and its confirmation. "olD" is refused, the
    // dialog stays open, and Escape at 40 ms closes it.
    FieldsAt(20, kChange, {"olD", "new", "new"});
    EscapeAt(40, kChange);
    EXPECT_EQ(platform::PwdChangePasswordA("SCRSAVE", 0, 0, 0), platform::PWD_CANCELLED);
    EXPECT_TRUE(os::CheckSaverPassword("old"));
    EXPECT_FALSE(os::CheckSaverPassword("new"));
}

TEST_F(PasswordDialogTest, RightOldPasswordAndEmptyNewOnesRemoveThePassword) {
    ASSERT_TRUE(tavro_test::StorePassword("old"));
    // Only the old password is typed; the new fields are left empty, and Enter removes the
    // password.
    TypeAt(20, kChange, "old");
    EXPECT_EQ(platform::PwdChangePasswordA("SCRSAVE", 0, 0, 0), platform::PWD_CHANGED);
    EXPECT_FALSE(os::HasSaverPassword());
}

TEST_F(PasswordDialogTest, OnlyTheScreenSaverProviderIsKnown) {
    // A null provider is refused the same way, and no dialog opens.
    EXPECT_EQ(platform::PwdChangePasswordA("MAIL", 0, 0, 0), platform::PWD_UNKNOWN_PROVIDER);
    EXPECT_EQ(platform::PwdChangePasswordA(nullptr, 0, 0, 0), platform::PWD_UNKNOWN_PROVIDER);
    EXPECT_EQ(Dialog(kChange), 0u);
}

TEST_F(PasswordDialogTest, PasswordProtectedBoxStartsFromTheSettingAndIsWrittenOnOK) {
    // Requirement ticked with an empty hash, so the box starts ticked while there is no password
    // yet.
    ASSERT_TRUE(tavro_test::StorePassword("", true));  // required, but no password yet
    // Alt+P clears the ticked box; OK stores the password and the cleared requirement.
    host().Schedule(20, [this] {
        os::HostWindowId id = Dialog(kChange);
        ASSERT_NE(id, 0u);
        TypeFields(id, {"heron", "heron"});
        // Alt+P is sent with character 0 and toggles the box.
        host().PushKey(id, 'P', 0, forms::vbAltMask);
        Key(id, forms::vbKeyReturn, '\r');
    });
    EXPECT_EQ(platform::PwdChangePasswordA("SCRSAVE", 0, 0, 0), platform::PWD_CHANGED);
    EXPECT_FALSE(os::PasswordRequired());
    EXPECT_TRUE(os::CheckSaverPassword("heron"));

    // Cleared now: Tab from the last field reaches the box, Space ticks it.
    host().Schedule(host().NowMs() + 20, [this] {
        os::HostWindowId id = Dialog(kChange);
        ASSERT_NE(id, 0u);
        // A password now exists, so the old-password field comes first.
        TypeFields(id, {"heron", "egret", "egret"});
        Key(id, forms::vbKeyTab, '\t');
        Key(id, forms::vbKeySpace, ' ');
        Key(id, forms::vbKeyReturn, '\r');
    });
    EXPECT_EQ(platform::PwdChangePasswordA("SCRSAVE", 0, 0, 0), platform::PWD_CHANGED);
    EXPECT_TRUE(os::PasswordRequired());
    EXPECT_TRUE(os::CheckSaverPassword("egret"));
}

TEST_F(PasswordDialogTest, PasswordProtectedBoxIsNotWrittenOnCancelOrARefusal) {
    ASSERT_TRUE(tavro_test::StorePassword("old", false));
    host().Schedule(20, [this] {
        os::HostWindowId id = Dialog(kChange);
        ASSERT_NE(id, 0u);
        // Only the old field is filled; the wrong text makes the dialog refuse, so the Alt+P
        // toggle must not be stored.
        Type(id, "wrong");
        host().PushKey(id, 'P', 0, forms::vbAltMask);
        Key(id, forms::vbKeyReturn, '\r');  // refused: the old password is wrong
    });
    EscapeAt(40, kChange);
    EXPECT_EQ(platform::PwdChangePasswordA("SCRSAVE", 0, 0, 0), platform::PWD_CANCELLED);
    EXPECT_FALSE(os::PasswordRequired());
    EXPECT_TRUE(os::CheckSaverPassword("old"));

    // The new hash cannot be stored: the ticked requirement is not stored either, and at no
    // moment does the file hold the requirement without the new password.
    bool required_on_disk_early = false;
    // The hook returns ERROR_SUCCESS for every call except the Set of the hash value. For that one
    // it reads the hive file to see whether the requirement is already set there, then refuses
    // with ERROR_ACCESS_DENIED.
    os::SetRegistryHook([&](const os::RegistryCall& call) {
        if (call.op != os::RegistryOp::Set || call.name != os::kPasswordHashValue)
            return os::ERROR_SUCCESS;
        std::ifstream file(hive_path());
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        required_on_disk_early =
            text.find("\"ScreenSaveUsePassword\"=dword:00000001") != std::string::npos;
        return os::ERROR_ACCESS_DENIED;
    });
    host().Schedule(host().NowMs() + 20, [this] {
        os::HostWindowId id = Dialog(kChange);
        ASSERT_NE(id, 0u);
        TypeFields(id, {"old", "new", "new"});
        host().PushKey(id, 'P', 0, forms::vbAltMask);
        Key(id, forms::vbKeyReturn, '\r');
    });
    // Escape comes 20 ms after the failed OK, while the refused dialog is still open.
    EscapeAt(host().NowMs() + 40, kChange);
    EXPECT_EQ(platform::PwdChangePasswordA("SCRSAVE", 0, 0, 0), platform::PWD_CANCELLED);
    // Cleared before the checks so the reads below are not intercepted.
    os::SetRegistryHook({});
    // The requirement must not reach the file ahead of the hash, even though the hash write was
    // refused.
    EXPECT_FALSE(required_on_disk_early);
    EXPECT_FALSE(os::PasswordRequired());
    EXPECT_TRUE(os::CheckSaverPassword("old"));
}

}  // namespace
