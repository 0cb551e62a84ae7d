// The registry services over the hive file, and the hive text format on its own.
#include "os/registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/hive_file.h"
#include "os/hive_format.h"
#include "support/temp_hive_fixture.h"

namespace {

using namespace os;
namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

class RegistryTest : public tavro_test::TempHiveTest {
protected:
    HKEY Create(const char* path) {
        HKEY key = 0;
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, path, &key), ERROR_SUCCESS);
        EXPECT_NE(key, 0);
        return key;
    }
    void Set(const char* path, const char* name, DWORD type, const Bytes& data) {
        HKEY key = Create(path);
        EXPECT_EQ(RegSetValueExA(key, name, 0, type, data.data(),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    // Opens path afresh and reads name with a size query first.
    std::optional<std::pair<DWORD, Bytes>> Get(const char* path, const char* name) {
        HKEY key = 0;
        if (RegOpenKeyA(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS) return std::nullopt;
        DWORD type = 0, size = 0;
        std::optional<std::pair<DWORD, Bytes>> out;
        // The first query passes no buffer, so only the type and the needed size come back. The
        // second query reads into a buffer one byte larger than that size.
        if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            // The spare byte holds 0xEE. The checks below fail if a read writes past the size it
            // reports, or reports a size other than the bytes it filled.
            Bytes data(size + 1, 0xEE);  // one spare byte that must stay untouched
            DWORD got = size + 1;
            EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, data.data(), &got),
                      ERROR_SUCCESS);
            EXPECT_EQ(got, size);
            EXPECT_EQ(data.back(), 0xEE);
            data.pop_back();
            out.emplace(type, data);
        }
        RegCloseKey(key);
        return out;
    }
};

TEST_F(RegistryTest, ValuesOfEveryTypeRoundTripByteExact) {
    std::string long_text(1 << 20, 'x');
    // The text is 1 << 20 = 1,048,576 bytes of 'x'. Every 997th byte is set to the low byte of its
    // index, so the long value also carries NULs, control bytes and high bytes at scattered
    // places.
    for (std::size_t i = 0; i < long_text.size(); i += 997) long_text[i] = static_cast<char>(i);
    // The cases cover empty data, embedded and trailing NULs, and characters that mean something
    // in the text format. They also cover a DWORD shorter than four bytes, a type value outside
    // the named ones and the unnamed value.
    const std::vector<std::tuple<const char*, DWORD, Bytes>> values = {
        {"Plain", REG_SZ, B(" 3")},
        {"WithNul", REG_SZ, B(std::string("ab\0cd\0", 6))},
        {"Empty", REG_SZ, {}},
        {"Quotes", REG_SZ, B("\"%41\"\n\r\t\\[]=#")},
        {"HighBytes", REG_SZ, Bytes{0x80, 0xFF, 0xC3, 0xA9, 0x7F}},
        {"Long", REG_SZ, B(long_text)},
        {"Count", REG_DWORD, Bytes{0x10, 0x27, 0, 0}},
        {"ShortDword", REG_DWORD, Bytes{1, 2}},
        {"Blob", REG_BINARY, Bytes{1, 0, 0, 0, 0xFF}},
        {"EmptyBlob", REG_BINARY, {}},
        {"OddType", 0xDEADBEEF, Bytes{9, 8, 7}},
        {"", REG_SZ, B("unnamed")},
    };
    // Every value is written before any is read back, so each later Set must keep the values
    // written before it.
    for (const auto& [name, type, data] : values) Set("Software\\Test", name, type, data);
    for (const auto& [name, type, data] : values) {
        const auto got = Get("Software\\Test", name);
        ASSERT_TRUE(got) << name;
        EXPECT_EQ(got->first, type) << name;
        EXPECT_EQ(got->second, data) << name;
    }
    // The file alone carries everything: parse it as another process would.
    const auto parsed = hive::ParseHive(ReadHiveText());
    ASSERT_TRUE(parsed);
    const hive::Key* key = parsed->FindKey("Software\\Test");
    ASSERT_NE(key, nullptr);
    // Twelve values were written and twelve are in the key, the unnamed one included, so none was
    // dropped or merged with another by name.
    EXPECT_EQ(key->values.size(), values.size());
    EXPECT_EQ(hive::FindValue(*key, "WithNul")->data, B(std::string("ab\0cd\0", 6)));
}

TEST_F(RegistryTest, NamesMatchWithoutRegardToCase) {
    Set("Software\\Kolmi Ardev\\Tavro", "PlaneNum", REG_SZ, B(" 3"));
    // The key and value names are the same in another case, so this write updates the first key
    // and value instead of adding new ones.
    Set("SOFTWARE\\kolmi ardev\\TAVRO", "PLANENUM", REG_SZ, B(" 4"));
    const auto got = Get("software\\KOLMI ARDEV\\tavro", "planenum");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->second, B(" 4"));
    const auto parsed = hive::ParseHive(ReadHiveText());
    ASSERT_TRUE(parsed);
    const hive::Key* key = parsed->FindKey("software\\kolmi ardev\\tavro");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->values.size(), 1u);  // the second write replaced the first
    // The key keeps the spelling it was created with and the value keeps its first spelling of the
    // name. Only the data comes from the later write.
    EXPECT_EQ(key->path, "Software\\Kolmi Ardev\\Tavro");  // spelled as first created
    EXPECT_EQ(key->values.begin()->second.name, "PlaneNum");
}

TEST_F(RegistryTest, CreateMakesEveryKeyOfThePathAndOpenFindsThem) {
    // Creating A\B\C in one call must also make A and A\B, since the loop below opens both.
    HKEY key = Create("A\\B\\C");
    RegCloseKey(key);
    // Key names match in any case, doubled and trailing backslashes still find A\B, and the empty
    // path opens the root itself.
    for (const char* path : {"A", "a\\b", "A\\B\\C", "A\\\\B\\", ""}) {
        HKEY k = 0;
        EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, path, &k), ERROR_SUCCESS) << path;
        EXPECT_NE(k, 0) << path;
        EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    }
    HKEY a = 0, c = 0;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "A", &a), ERROR_SUCCESS);
    // A path given relative to an open key is joined onto that key's path.
    EXPECT_EQ(RegOpenKeyA(a, "B\\C", &c), ERROR_SUCCESS);  // relative to an open key
    EXPECT_NE(c, 0);
    RegCloseKey(c);
    RegCloseKey(a);
}

TEST_F(RegistryTest, MissingKeysValuesAndBadHandles) {
    // The handle starts nonzero so the check below shows that a failed open resets it to 0.
    HKEY key = 12345;
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Nowhere", &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(fs::exists(hive_path()));  // reading never creates the hive

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExA(0, "x", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(0), ERROR_INVALID_HANDLE);
    // A value never returned by an open is refused like 0. The predefined root handle may be
    // closed without error.
    EXPECT_EQ(RegCloseKey(0x4321), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);

    key = Create("K");
    EXPECT_EQ(RegQueryValueExA(key, "missing", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    // A non-null reserved pointer is refused even when it points to zero. A nonzero reserved
    // argument to RegSetValueExA is refused the same way.
    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueExA(key, "missing", &reserved, &type, nullptr, &size),
              ERROR_INVALID_PARAMETER);
    const BYTE one = 1;
    EXPECT_EQ(RegSetValueExA(key, "v", 7, REG_BINARY, &one, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A handle is good for one close only; after that, reads and writes through it are refused
    // too.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);  // closed already
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, nullptr, &size),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_BINARY, &one, 1), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, TooSmallBufferGivesMoreDataAndStaysUntouched) {
    Set("K", "v", REG_SZ, B("hello"));
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "K", &key), ERROR_SUCCESS);
    Bytes buf(3, '#');
    DWORD type = 0, size = 3;
    // The buffer holds 3 bytes and "hello" needs 5. The call reports 5 as the needed size and
    // leaves all three bytes as they were.
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, buf.data(), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(buf, B("###"));
    // A data buffer without a size pointer is refused, since the call has no length to check
    // against.
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, buf.data(), nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, OversizedValueIsRefusedAndTheHiveKept) {
    Set("K", "v", REG_SZ, B("kept"));
    const std::string before = ReadHiveText();
    HKEY key = Create("K");
    // The value is one byte over kRegMaxValueBytes. It is refused before anything is written, so
    // the file text stays as it was.
    Bytes big(kRegMaxValueBytes + 1, 'x');
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_SZ, big.data(), static_cast<DWORD>(big.size())),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
    EXPECT_EQ(ReadHiveText(), before);
}

TEST_F(RegistryTest, OpenReadsTheFileAfresh) {
    Set("K", "v", REG_SZ, B("old"));
    HKEY early = 0;
    // This handle, opened before the change, does not keep the old contents. Get opens the key
    // again and reads the file as it is now.
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "K", &early), ERROR_SUCCESS);
    // Another process saves meanwhile.
    WriteHiveText("[K]\n\"v\"=sz:\"new\"\n");
    const auto got = Get("K", "v");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->second, B("new"));
    RegCloseKey(early);
}

TEST_F(RegistryTest, WriteKeepsOtherProcessesValues) {
    // The write below must load the file anew, because WriteHiveText adds "theirs" and [Other]
    // after this key was opened. Saving from the older copy would lose them.
    HKEY key = Create("K");  // opened before the other process writes
    WriteHiveText("[K]\n\"theirs\"=sz:\"1\"\n[Other]\n");
    const BYTE v = 7;
    ASSERT_EQ(RegSetValueExA(key, "mine", 0, REG_BINARY, &v, 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(Get("K", "theirs"));
    EXPECT_TRUE(Get("K", "mine"));
    HKEY other = 0;
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Other", &other), ERROR_SUCCESS);
    RegCloseKey(other);
}

TEST_F(RegistryTest, WriteIsAtomicPrivateAndLeavesNoTemporaryFile) {
    // The hive's folder does not exist yet, so this first Set also makes it.
    Set("K", "v", REG_SZ, B("x"));  // creates the missing folder too
    struct stat st {};
    ASSERT_EQ(stat(hive_path().c_str(), &st), 0);
    // The file is created readable and writable by its owner only, and it keeps that mode after
    // each replacement.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const ino_t first_inode = st.st_ino;
    Set("K", "v", REG_SZ, B("y"));
    ASSERT_EQ(stat(hive_path().c_str(), &st), 0);
    // A new inode shows the save wrote a separate file and renamed it over the hive, so a reader
    // sees either the whole old text or the whole new one.
    EXPECT_NE(st.st_ino, first_inode);  // replaced by rename, not rewritten in place
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the hive and its lock file may remain; no temporary file outlives a successful save.
    for (const auto& entry : fs::directory_iterator(fs::path(hive_path()).parent_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "hive.txt" || name == "hive.txt.lock") << name;
    }
}

TEST_F(RegistryTest, DamagedLinesAreSkippedAndKeptNeverTheWholeHive) {
    // A byte-order mark, a stray "%", a bad line in K, and a last line cut short.
    const std::string damaged =
        "\xEF\xBB\xBF[K]\n\"good\"=sz:\"100%.wav\"\n\"bad\"=dword:1\n"
        "[Clean]\n\"v\"=sz:\"1\"\n\"cut\"=sz:\"abc";
    // The text has a BOM, a "%" not followed by two hex digits (kept as itself), a dword with too
    // few digits, and a last line with no closing quote or line end.
    WriteHiveText(damaged);
    const auto good = Get("K", "good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->second, B("100%.wav"));
    EXPECT_TRUE(Get("Clean", "v"));
    EXPECT_EQ(ReadHiveText(), damaged);  // reading never changes the file

    // A value that is missing may be one that was skipped: the answer is unknown.
    HKEY key = 0;
    DWORD size = 0;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "K", &key), ERROR_SUCCESS);
    // The answer is ERROR_BADDB rather than ERROR_FILE_NOT_FOUND, because K had a skipped line
    // that might have held the asked-for value.
    EXPECT_EQ(RegQueryValueExA(key, "bad", nullptr, nullptr, nullptr, &size), ERROR_BADDB);
    RegCloseKey(key);
    // A text cut short may have lost any key after the cut, so a missing key also gives
    // ERROR_BADDB.
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Nowhere", &key), ERROR_BADDB);  // cut short

    // A writer keeps every value it read and the skipped lines as they were.
    Set("K", "new", REG_SZ, B("x"));
    const std::string written = ReadHiveText();
    for (const char* kept : {"\"bad\"=dword:1\n", "\"cut\"=sz:\"abc"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept;
    // The cut line is written back as the last bytes with no line end added, so the saved file
    // still reads as cut short.
    EXPECT_EQ(written.back(), 'c');  // still cut short
    for (const auto& [path, name] : {std::pair{"K", "good"}, {"K", "new"}, {"Clean", "v"}})
        EXPECT_TRUE(Get(path, name)) << name;
    const auto read = hive::ReadHive(written);
    // The two damaged lines are the short dword and the cut value. The stray "%" value reads fine
    // and is not counted.
    EXPECT_EQ(read.damage.lines.size(), 2u);
    EXPECT_TRUE(read.damage.cut_short);
    for (const auto& entry : fs::directory_iterator(fs::path(hive_path()).parent_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "hive.txt" || name == "hive.txt.lock") << name;
    }
}

// A hand edit's comments stay where they stood through saves; they are no damage. The
// writer's own header and end lines are written once, however often the file is saved, and
// take the place of an earlier writer's header (which had no end line).
TEST_F(RegistryTest, CommentsAreKeptUnderTheirKeyAndAreNoDamage) {
    const std::string old_header = "# Tavro Screen Saver user registry (HKEY_CURRENT_USER)\n";
    const std::string header =
        "# Tavro Screen Saver user registry (HKEY_CURRENT_USER), whole up to its end line\n";
    const std::string end = "# end of the registry\n";
    // The old header has no end line. The file has comments above K, inside K and inside Other.
    WriteHiveText(old_header + "# my own note\n[K]\n# about K\n\"v\"=sz:\"1\"\n[Other]\n#\n");
    testing::internal::CaptureStderr();
    HKEY key = 0;
    DWORD size = 0;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "K", &key), ERROR_SUCCESS);
    // A missing value in a key that holds only comments is plainly not found, because comments do
    // not make the answer unknown.
    EXPECT_EQ(RegQueryValueExA(key, "missing", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    Set("K", "w", REG_SZ, B("2"));
    Set("K", "w", REG_SZ, B("3"));
    // Nothing is printed on stderr across these reads and the two saves, since no line was
    // damaged.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // In the saved text the new header replaces the old one and the note above K stays there. K's
    // values come first and its comment after them, and one end line closes the file even though
    // it was saved twice.
    const std::string saved = header + "# my own note\n[K]\n\"v\"=sz:\"1\"\n\"w\"=sz:\"3\"\n" +
                              "# about K\n[Other]\n#\n" + end;
    EXPECT_EQ(ReadHiveText(), saved);

    // After a key line that cannot be read, comments go with the lines that are kept
    // unplaced; only the damaged lines are counted.
    const std::string unplaced = "[Bad\n# under the bad key\n\"x\"=sz:\"2\"\n";
    WriteHiveText(saved + unplaced);
    testing::internal::CaptureStderr();
    Set("Other", "y", REG_SZ, B("4"));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("skipped 2 line(s)"), std::string::npos) << told;
    const std::string written = ReadHiveText();
    // The unplaced lines are written back last, in their order, just before the end line.
    EXPECT_EQ(written.substr(written.size() - unplaced.size() - end.size()), unplaced + end);
    // The value added to Other goes after Other's existing values and before its comment.
    EXPECT_NE(written.find("[Other]\n\"y\"=sz:\"4\"\n#\n"), std::string::npos) << written;
}

TEST_F(RegistryTest, HiveThatCannotBeReadIsUnknownNeverReplacedAndToldOnce) {
    // For each unreadable hive, reads give ERROR_BADDB and create refuses with
    // ERROR_ACCESS_DENIED, leaving the handle 0. Even an empty batch refuses to commit, so no
    // write replaces a file that could not be read.
    const auto expect_untouched = [&](const char* what) {
        HKEY key = 0;
        DWORD size = 0;
        EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "K", &key), ERROR_BADDB) << what;  // no hang
        EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "v", nullptr, nullptr, nullptr, &size),
                  ERROR_BADDB) << what;
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "K", &key), ERROR_ACCESS_DENIED) << what;
        EXPECT_EQ(key, 0) << what;
        RegistryBatch batch;
        EXPECT_EQ(batch.Commit(), ERROR_ACCESS_DENIED) << what;
    };
    fs::create_directories(fs::path(hive_path()).parent_path());
    // A FIFO with no writer would block a plain open for reading, so these calls show that the
    // reads return instead of hanging.
    ASSERT_EQ(mkfifo(hive_path().c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    expect_untouched("fifo");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_fifo(hive_path()));
    // Four failing calls print exactly one line on stderr, and that line names the hive path.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find(hive_path()), std::string::npos) << told;

    fs::remove(hive_path());
    // The "# " and "\n" around kMaxHiveBytes letters put the file just over the size limit, even
    // though it is a single comment line.
    const std::string oversized = "# " + std::string(hive::kMaxHiveBytes, 'x') + "\n";
    WriteHiveText(oversized);
    expect_untouched("oversized");
    EXPECT_EQ(fs::file_size(hive_path()), oversized.size());

    fs::remove(hive_path());
    fs::create_directory(hive_path());
    expect_untouched("directory");
    EXPECT_TRUE(fs::is_directory(hive_path()));
    // A write that fails after its temporary file was made (no rename over a folder)
    // removes that file at once.
    EXPECT_FALSE(hive::WriteHiveFile(hive_path(), hive::Hive{}));
    for (const auto& entry : fs::directory_iterator(fs::path(hive_path()).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << entry.path();

    // A file that cannot be opened, even by root: a link to itself.
    fs::remove(hive_path());
    // The link names itself, so every open of it fails with a loop error whatever the permissions.
    fs::create_symlink(fs::path(hive_path()).filename(), hive_path());
    expect_untouched("link loop");
    EXPECT_TRUE(fs::is_symlink(hive_path()));

    // Mode 0 stops only readers that are not root, so this case runs only when the test is not
    // root.
    if (geteuid() != 0) {  // root reads every file
        fs::remove(hive_path());
        WriteHiveText("[K]\n\"v\"=sz:\"secret\"\n");
        chmod(hive_path().c_str(), 0);
        expect_untouched("no permission");
        chmod(hive_path().c_str(), 0600);
        EXPECT_EQ(ReadHiveText(), "[K]\n\"v\"=sz:\"secret\"\n");
    }
}

TEST_F(RegistryTest, BatchWritesEverythingInOneReplacementOrNothing) {
    Set("K", "old", REG_SZ, B("1"));
    const std::string before = ReadHiveText();
    const BYTE one = 1;
    {
        // Inside this scope the Create and Set calls only collect changes. Leaving the scope
        // without Commit discards them.
        RegistryBatch dropped;  // never committed
        HKEY key = Create("K\\Sub");
        EXPECT_EQ(RegSetValueExA(key, "a", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(ReadHiveText(), before);
    }
    EXPECT_EQ(ReadHiveText(), before);
    {
        RegistryBatch failed;
        // This Set succeeds on its own, but the failing set below makes the whole batch fail, so
        // neither write reaches the file.
        Set("K", "a", REG_SZ, B("x"));
        HKEY key = Create("K");
        EXPECT_EQ(RegSetValueExA(key, "b", 7, REG_BINARY, &one, 1), ERROR_INVALID_PARAMETER);
        RegCloseKey(key);
        // Commit returns the error of the failing call in the batch instead of ERROR_SUCCESS.
        EXPECT_EQ(failed.Commit(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(ReadHiveText(), before);

    struct stat st {};
    ASSERT_EQ(stat(hive_path().c_str(), &st), 0);
    const ino_t inode = st.st_ino;
    RegistryBatch batch;
    for (const char* name : {"a", "b", "c"}) Set("K\\Sub", name, REG_SZ, B(name));
    EXPECT_EQ(ReadHiveText(), before);
    {
        // A batch opened while another is open joins it. Its Commit succeeds but writes nothing
        // until the outer batch commits.
        RegistryBatch joined;  // inside another batch: part of it
        Set("K", "d", REG_SZ, B("d"));
        EXPECT_EQ(joined.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(ReadHiveText(), before);
    // One commit writes K\Sub's three values and the joined value d, and keeps old, all in a
    // single replacement of the file.
    ASSERT_EQ(batch.Commit(), ERROR_SUCCESS);
    ASSERT_EQ(stat(hive_path().c_str(), &st), 0);
    EXPECT_NE(st.st_ino, inode);
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(Get("K\\Sub", name)) << name;
    EXPECT_TRUE(Get("K", "d"));
    EXPECT_TRUE(Get("K", "old"));
}

TEST_F(RegistryTest, WriterWaitsForAnotherProcessesLockOnlySoLong) {
    Set("K", "v", REG_SZ, B("old"));
    const std::string before = ReadHiveText();
    // Another open file description conflicts like another process would.
    const int other = open((hive_path() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    // Each writer waits at most 150 ms for the lock. The two refused creates take at least 300 ms,
    // and the 2 s bound shows that no call waits without end.
    SetRegistryLockWait(150);
    const auto start = std::chrono::steady_clock::now();
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "New", &key), ERROR_TIMEOUT);
    {
        RegistryBatch batch;
        // Inside the batch, creating the existing key K is still refused with ERROR_TIMEOUT, and
        // Commit returns the same error.
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "K", &key), ERROR_TIMEOUT);
        EXPECT_EQ(batch.Commit(), ERROR_TIMEOUT);
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_EQ(ReadHiveText(), before);
    // Closing the descriptor drops its flock, so the next Set gets the lock at once.
    close(other);  // the other process lets go
    Set("K", "v", REG_SZ, B("new"));
    EXPECT_EQ(Get("K", "v")->second, B("new"));
}

TEST_F(RegistryTest, LinkedHiveIsWrittenThroughAndDeadWritersTemporariesGo) {
    fs::create_directories(dir() + "/real");
    fs::create_directories(fs::path(hive_path()).parent_path());
    // The link is relative to the hive's folder and names a file that does not exist yet.
    fs::create_symlink("../real/target.txt", hive_path());
    Set("K", "v", REG_SZ, B("1"));  // a dangling link: the file it names is made
    ASSERT_TRUE(fs::is_symlink(hive_path()));
    // Writing through the link keeps the link and creates the file it names, instead of a plain
    // file at the link's own path.
    ASSERT_TRUE(fs::is_regular_file(dir() + "/real/target.txt"));

    // Left by writers killed between making and renaming their temporary file.
    for (const char* left : {"target.txt.tmp-a1B2c3", "target.txt.tmp-ZZZZZZ"})
        std::ofstream(dir() + "/real/" + left) << "partial";
    // The next save removes the two leftovers with six-character suffixes. This file, with another
    // suffix, is kept, as the name list below shows.
    std::ofstream(dir() + "/real/target.txt.tmp-notours") << "kept";
    Set("K", "v", REG_SZ, B("2"));
    EXPECT_TRUE(fs::is_symlink(hive_path()));
    EXPECT_EQ(Get("K", "v")->second, B("2"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir() + "/real"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The lock file is made beside the target, not beside the link.
    EXPECT_EQ(names, (std::vector<std::string>{"target.txt", "target.txt.lock",
                                               "target.txt.tmp-notours"}));

    // Two links to one hive share one lock, beside the file they name.
    fs::create_symlink("real/target.txt", dir() + "/second-link.txt");
    {
        // A wait of 0 takes the lock only if it is free. The second link resolves to the same
        // target, so its lock is refused after a 50 ms wait.
        hive::HiveLock first(hive_path(), 0);
        ASSERT_TRUE(first.held());
        EXPECT_FALSE(hive::HiveLock(dir() + "/second-link.txt", 50).held());
    }
    // Once first leaves its scope the lock is released, and the same call through the second link
    // succeeds.
    EXPECT_TRUE(hive::HiveLock(dir() + "/second-link.txt", 50).held());
}

TEST_F(RegistryTest, HookSeesCallsAndInjectsFailures) {
    std::vector<std::string> seen;
    // The hook sees each call. A Set of "blocked" gets ERROR_ACCESS_DENIED from the hook, and that
    // code is what the caller receives.
    SetRegistryHook([&](const RegistryCall& call) -> LONG {
        seen.push_back(std::to_string(static_cast<int>(call.op)) + ":" + call.key_path + ":" +
                       call.name + (call.size_query ? "?" : ""));
        return call.op == RegistryOp::Set && call.name == "blocked" ? ERROR_ACCESS_DENIED
                                                                    : ERROR_SUCCESS;
    });
    HKEY key = Create("K");
    const BYTE v = 1;
    EXPECT_EQ(RegSetValueExA(key, "blocked", 0, REG_BINARY, &v, 1), ERROR_ACCESS_DENIED);
    DWORD size = 0;
    // The blocked set stored nothing, so the size query finds no value.
    EXPECT_EQ(RegQueryValueExA(key, "blocked", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // The four entries follow call order: the create (empty key path, name K), the blocked set,
    // the size query marked by "?", and the close with no name.
    EXPECT_EQ(seen, (std::vector<std::string>{"1::K", "3:K:blocked", "2:K:blocked?", "4:K:"}));
}

TEST(HivePath, EnvironmentDecides) {
    // A set TAVRO_HIVE is used as the path as it stands. XDG_CONFIG_HOME starts unset.
    tavro_test::ScopedEnv hive("TAVRO_HIVE", "/tmp/x/h.txt");
    tavro_test::ScopedEnv xdg("XDG_CONFIG_HOME");
    EXPECT_EQ(HivePath(), "/tmp/x/h.txt");
    hive.Set(std::nullopt);
    xdg.Set("/cfg");
    // With TAVRO_HIVE unset, an absolute XDG_CONFIG_HOME is the folder the hive's own folder goes
    // under.
    EXPECT_EQ(HivePath(), "/cfg/tavro-screensaver/user-hive.txt");
    xdg.Set("relative");  // ignored, as the XDG rules ask
    const char* home = getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(HivePath(), std::string(home) + "/.config/tavro-screensaver/user-hive.txt");
    }
}

// The text format on its own.

TEST(HiveFormat, ReadsHandWrittenText) {
    // The hand-written text has a BOM, CRLF ends, spaces around "=" and around a key line, a value
    // before any key line, "%" escapes and hex(type) values.
    const auto hive = hive::ParseHive(
        "\xEF\xBB\xBF# comment\r\n"
        "\"rootval\" = dword:0000000A\r\n"
        "\n"
        "  [Software\\My Key]  \n"
        "\"Name\"=sz:\"a%22b%25c%00\"\n"
        "\"stray%4\"=sz:\"%zz%\"\n"
        "\"bin\" = hex(3):01,ff,0A\n"
        "\"none\"=hex(0):\n"
        "[Software\\my key\\Sub]\n");
    ASSERT_TRUE(hive);
    const hive::Key* root = hive->FindKey("");
    ASSERT_NE(root, nullptr);
    // dword:0000000A is stored as four little-endian bytes: 10, then three zeros.
    EXPECT_EQ(hive::FindValue(*root, "ROOTVAL")->data, (Bytes{10, 0, 0, 0}));
    const hive::Key* key = hive->FindKey("SOFTWARE\\MY KEY");
    ASSERT_NE(key, nullptr);
    // %22, %25 and %00 decode to a quote, a percent sign and a NUL, which gives six bytes.
    EXPECT_EQ(hive::FindValue(*key, "name")->data, B(std::string("a\"b%c\0", 6)));
    EXPECT_EQ(hive::FindValue(*key, "STRAY%4")->data, B("%zz%"));  // a "%" stands for itself
    EXPECT_EQ(hive::FindValue(*key, "bin")->type, 3u);
    // hex(3) sets type 3, and "01,ff,0A" gives three bytes whichever case the hex digits use.
    EXPECT_EQ(hive::FindValue(*key, "bin")->data, (Bytes{1, 0xFF, 0x0A}));
    EXPECT_TRUE(hive::FindValue(*key, "none")->data.empty());
    EXPECT_NE(hive->FindKey("software\\my key\\sub"), nullptr);
    EXPECT_NE(hive->FindKey("software"), nullptr);  // parents exist implicitly

    // Writing and reading again changes nothing.
    const std::string text = hive::SerializeHive(*hive);
    const auto again = hive::ParseHive(text);
    ASSERT_TRUE(again);
    // Text the serializer wrote parses back to an equal hive and serializes to the same text, so
    // saving twice changes nothing.
    EXPECT_EQ(*again, *hive);
    EXPECT_EQ(hive::SerializeHive(*again), text);
}

TEST(HiveFormat, LinesEndInLfCrLfOrCrAlone) {
    // Each kind of line end ends one line (the line numbers count them); written as LF.
    for (const char* text : {
             "[K]\n\"v\"=sz:\"1\"\n\"bad\"\n",
             "[K]\r\n\"v\"=sz:\"1\"\r\n\"bad\"\r\n",
             "[K]\r\"v\"=sz:\"1\"\r\"bad\"\r",
             "[K]\r\n\"v\"=sz:\"1\"\r\"bad\"\n",
             "# note\r[K]\r\n\r\"bad\"\n\"v\"=sz:\"1\"",  // a comment first swallows nothing
         }) {
        std::string error;
        EXPECT_FALSE(hive::ParseHive(text, &error));
        EXPECT_EQ(error.substr(0, 7), text[0] == '#' ? "line 4:" : "line 3:") << text;
        // The lenient reader skips only the bad line and keeps K's value whichever line ends the
        // text uses.
        const auto read = hive::ReadHive(text);
        const hive::Key* k = read.hive.FindKey("K");
        ASSERT_NE(k, nullptr) << text;
        EXPECT_TRUE(hive::FindValue(*k, "v")) << text;
        EXPECT_EQ(read.damage.skipped(), 1u) << text;
        const std::string written = hive::SerializeHive(read.hive, &read.damage);
        // The written text uses LF alone and reads back to the same hive.
        EXPECT_EQ(written.find('\r'), std::string::npos) << text;
        EXPECT_EQ(hive::ReadHive(written).hive, read.hive) << text;
    }
}

// The writer's text ends in its own end line: cut at any byte before that line's end (a
// part of the header line alone included) it reads as cut short, and written again it
// still does. A text that does not start with that header (a person's, an earlier
// writer's) needs no end line.
TEST(HiveFormat, TheWritersTextCutAtAnyByteReadsAsCutShort) {
    hive::Hive h;
    hive::SetValue(h.CreateKey("Control Panel\\desktop"), "v", 4, Bytes{1, 0, 0, 0});
    hive::SetValue(h.CreateKey("Software\\K"), "w", 1, B("x"));
    const std::string text = hive::SerializeHive(h);
    EXPECT_TRUE(hive::ParseHive(text));
    // Dropping only the final line end still parses, since all of the end line's text is there.
    EXPECT_TRUE(hive::ParseHive(text.substr(0, text.size() - 1)));  // only its line end lost
    // Each cut, from 1 byte up to two bytes short of the full text, must read as cut short with
    // unplaced lines. Writing the result back must keep it reading as cut short, so a save never
    // makes a truncated file look whole.
    for (std::size_t size = 1; size + 1 < text.size(); ++size) {
        const auto read = hive::ReadHive(text.substr(0, size));
        ASSERT_TRUE(read.damage.cut_short && read.damage.unplaced) << size;
        const std::string written = hive::SerializeHive(read.hive, &read.damage);
        ASSERT_TRUE(hive::ReadHive(written).damage.cut_short) << size << "\n" << written;
    }
    for (const char* whole : {"", "[K]\n\"v\"=sz:\"1\"", "[K]\n\"v\"=sz:\"1\"\n", "# Tavro",
                              "# Tavro Screen Saver user registry (HKEY_CURRENT_USER)\n[K]\n"}) {
        // Only "# Tavro", a prefix of the writer's header, counts as cut short. The empty text,
        // texts without a header, and the earlier header with no end line all read as whole.
        const bool part_of_header = std::string_view(whole) == "# Tavro";
        EXPECT_EQ(hive::ReadHive(whole).damage.cut_short, part_of_header) << whole;
    }
}

TEST(HiveFormat, RefusesMalformedText) {
    // Each text breaks one rule. The breaks include a line that is no key, value or comment, a
    // missing bracket or quote, text after a value, an unknown type word, a dword that is not
    // eight hex digits, bad hex bytes or separators, and a hex type that is negative, empty or too
    // large.
    for (const char* bad : {
             "garbage",
             "[K\n",
             "[K]\n\"v\"=sz:\"x\n",
             "[K]\n\"v\"=sz:\"x\" trailing\n",
             "[K]\n\"v\"=sz:x\n",
             "[K]\n\"v\"=text:\"x\"\n",
             "[K]\n\"v\"=dword:123\n",
             "[K]\n\"v\"=dword:1234567g\n",
             "[K]\n\"v\"=hex(3):1\n",
             "[K]\n\"v\"=hex(3):01,\n",
             "[K]\n\"v\"=hex(3):01;02\n",
             "[K]\n\"v\"=hex(-1):01\n",
             "[K]\n\"v\"=hex(99999999999):01\n",
             "[K]\n\"v\"=hex():01\n",
             "[K]\n\"v\" sz:\"x\"\n",
             // What the writer never writes: raw control bytes or bytes from 0x7F up, and
             // a key line glued onto the line before it (or that lost its "[").
             "[K\xFF]",
             "[K]\n\"v\x01\x01\"=dword:00000001\n",
             "[K]\n# note\x7F\n",
             "[A] [B\\C]",
             "[A]#[B\\C]",
             "# note [B\\C]",
             "[K]\n\"v\"=sz:\"x\" [B\\C]\n",
             "[K]\n\"v\"=sz:\"x\"#[B\\C]\n",
             "B\\C]",
         }) {
        std::string error;
        EXPECT_FALSE(hive::ParseHive(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        // The lenient reader skips the bad line and keeps the others.
        const auto read = hive::ReadHive(std::string(bad) + "\n\"after\"=sz:\"1\"\n");
        // A damaged key line leaves the lines after it without a key. The appended value is then
        // skipped too and counted as a second damaged line.
        const bool bad_key = read.damage.unplaced;  // its values are skipped with it
        EXPECT_EQ(read.damage.lines.size(), bad_key ? 2u : 1u) << bad;
        // The appended value lands in K when the text opened with a good [K] line, and at the root
        // otherwise.
        const hive::Key* k = read.hive.FindKey(std::string(bad).rfind("[K]", 0) == 0 ? "K" : "");
        ASSERT_NE(k, nullptr) << bad;
        EXPECT_EQ(hive::FindValue(*k, "after") != nullptr, !bad_key) << bad;
    }
}

TEST(HiveFormat, EnforcesSizeLimits) {
    std::string long_name(hive::kMaxKeyNameBytes + 1, 'k');
    // A key name of kMaxKeyNameBytes + 1 bytes is refused, and one byte shorter is accepted.
    EXPECT_FALSE(hive::ParseHive("[" + long_name + "]\n"));
    EXPECT_TRUE(hive::ParseHive("[" + long_name.substr(1) + "]\n"));

    std::string big_value = "[K]\n\"v\"=hex(3):";
    // The loop writes kMaxValueBytes + 1 hex bytes, "00" and then ",00" each, one byte over the
    // value limit.
    for (std::size_t i = 0; i <= hive::kMaxValueBytes; ++i) big_value += i ? ",00" : "00";
    EXPECT_FALSE(hive::ParseHive(big_value));
    std::string big_text = "[K]\n\"v\"=sz:\"" + std::string(hive::kMaxValueBytes + 1, 'a') + "\"\n";
    EXPECT_FALSE(hive::ParseHive(big_text));
    // Even a text of blank lines alone is refused at one byte over kMaxHiveBytes.
    EXPECT_FALSE(hive::ParseHive(std::string(hive::kMaxHiveBytes + 1, '\n')));
}

TEST(HiveFormat, SerializedTextIsPlainAscii) {
    hive::Hive h;
    std::string all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
    // Every byte value from 0 to 255 is used as the value name and the data, under a key name with
    // "%", a control byte, a high byte and brackets.
    hive::SetValue(h.CreateKey("K%\x01\xE9]x[y"), all_bytes, REG_SZ, B(all_bytes));
    const std::string text = hive::SerializeHive(h);
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Only LF and printable ASCII from 0x20 to 0x7E may appear, so every other byte must be
        // written escaped.
        EXPECT_TRUE(c == '\n' || (b >= 0x20 && b < 0x7F)) << int(b);
    }
    const auto back = hive::ParseHive(text);
    ASSERT_TRUE(back);
    // The escaped text parses back to exactly the hive that was written.
    EXPECT_EQ(*back, h);
}

}  // namespace
