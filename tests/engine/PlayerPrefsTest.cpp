/*
 * Runs the settings store against real files: Load reads key=value lines under a version header,
 * setters change the values in memory, and Save writes them back. The tests centre on what happens
 * when the file is damaged, foreign, unreadable or written by someone else, and check the store,
 * the folder's contents and the log together. Store and log are static and shared between tests,
 * so the fixture clears both before each test and gives each its own folder. Most tests put
 * something at the path, load it, change a value, save, and then look at what is on disk.
 */
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"

namespace dash {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
protected:
    // The process id and test name keep test processes running side by side out of each other's
    // folders. Removing the folder first clears what an earlier run with the same id may have
    // left, since several tests count directory entries.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("dash_prefs_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.txt").string();
        Log::Clear();
        PlayerPrefs::Reset();
    }
    void TearDown() override {
        PlayerPrefs::Reset();
        fs::remove_all(dir);
    }
    // Binary mode keeps line ends as given, and a std::string carries zero bytes. The temporary
    // stream closes at the end of the statement, so the text is in the file before a following
    // Load.
    void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // A file that can't be opened reads as an empty string, so comparing with non-empty text also
    // checks that the file exists.
    static std::string ReadFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
    std::string path;
};

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndLoadIncludingAwkwardCharacters) {
    PlayerPrefs::Load(path);
    EXPECT_FALSE(PlayerPrefs::HasKey("str_level"));
    PlayerPrefs::SetString("str_level", "2");
    // The key holds the separator, and the value holds line ends, a percent sign and another '='.
    // These all have a meaning in the file format, so they survive only if they are escaped on
    // writing and decoded on reading.
    PlayerPrefs::SetString("odd=key", "line1\nline2 100% = yes\r");
    PlayerPrefs::SetString("gone", "x");
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "no temporary file left";

    // Empties the store so that the values checked below can only have come from the file.
    PlayerPrefs::Reset();
    PlayerPrefs::Load(path);
    EXPECT_EQ(PlayerPrefs::GetString("str_level"), "2");
    EXPECT_EQ(PlayerPrefs::GetString("odd=key"), "line1\nline2 100% = yes\r");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_EQ(PlayerPrefs::GetString("absent", "0"), "0");
}

TEST_F(PlayerPrefsTest, DamagedFileOfOursIsSetAsideAndTheStoreStartsEmpty) {
    // The header is right in each text, so it is the body that counts as damaged: a line without
    // '=', an escape that isn't hex, one that is cut short. The last text has a good k=1 before
    // the bad line, yet k must be absent: nothing of a damaged file is kept.
    for (const char* damaged : {"# Dash Off stored settings v1\nno equals sign\n",
                                "# Dash Off stored settings v1\nk=bad%escape%Z\n",
                                "# Dash Off stored settings v1\r\nk=1\r\nk=%4\r\n"}) {
        WriteFile(damaged);
        PlayerPrefs::Load(path);
        EXPECT_FALSE(PlayerPrefs::HasKey("k")) << damaged;
        EXPECT_EQ(ReadFile(path + ".damaged"), damaged);
        EXPECT_FALSE(fs::exists(path)) << damaged;
        EXPECT_TRUE(Log::Contains("is damaged")) << damaged;
        // The game goes on: the next save writes a good file.
        PlayerPrefs::SetString("k", "1");
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Load(path);
        EXPECT_EQ(PlayerPrefs::GetString("k"), "1");
        // Frees the name for the next round, whose copy would otherwise get a numbered name.
        fs::remove(path + ".damaged");
        Log::Clear();
    }
}

TEST_F(PlayerPrefsTest, SecondDamagedFileDoesNotReplaceTheFirstDamagedCopy) {
    const std::string first = "# Dash Off stored settings v1\nfirst damaged\n";
    const std::string second = "# Dash Off stored settings v1\nsecond damaged\n";
    WriteFile(first);
    PlayerPrefs::Load(path);
    // The first load moved the file away, so this creates a new one at the same path.
    WriteFile(second);
    PlayerPrefs::Load(path);
    EXPECT_EQ(ReadFile(path + ".damaged"), first);
    EXPECT_EQ(ReadFile(path + ".damaged.1"), second);
}

// Whatever is at the path and is not a settings file of ours stays exactly as it
// was: not read, not renamed, and not overwritten by a later save.
TEST_F(PlayerPrefsTest, WhatIsNotOurSettingsFileIsLeftAloneAndNeverOverwritten) {
    // Each row creates something at the path and names a piece of the log line expected for it.
    // The binary text is built with an explicit length because it holds a zero byte, at which a
    // plain C string would end.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* logged;
    } cases[] = {
        {"another program's file",
         [&] { WriteFile("# Dash Off\nA README that was given as the settings file.\n"); },
         "not a Dash Off settings file"},
        {"binary bytes", [&] { WriteFile(std::string("\x01\x02\0 not settings", 16)); },
         "not a Dash Off settings file"},
        {"header with a flipped byte", [&] { WriteFile("# Dash Off stored settingr v1\nk=2\n"); },
         "not a Dash Off settings file"},
        {"newer version", [&] { WriteFile("# Dash Off stored settings v2\nk=2\n"); },
         "newer version (v2)"},
        {"directory", [&] { fs::create_directories(path); }, "is a directory"},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "is a FIFO"},
        {"huge sparse file",
         [&] {
             WriteFile("# Dash Off stored settings v1\n");
             // Extends the file to 4 GiB without writing the data. The header is valid, so only
             // the size limit can turn it away, and the ull suffix keeps the shift from
             // overflowing an int.
             fs::resize_file(path, 4ull << 30);
         },
         "bytes, over the 65536 allowed"},
    };
    for (const Case& c : cases) {
        Log::Clear();
        fs::remove_all(path);
        c.make();
        // Looks at the entry without opening it, which matters for the FIFO: opening one for
        // reading blocks until a writer comes.
        const auto kind = fs::symlink_status(path).type();
        const auto size = fs::is_regular_file(path) ? fs::file_size(path) : 0;
        // Contents are read only for small regular files; for the huge one the type and size have
        // to do.
        const std::string before = fs::is_regular_file(path) && size < 1024 ? ReadFile(path) : "";
        PlayerPrefs::Load(path);
        EXPECT_FALSE(PlayerPrefs::HasKey("k")) << c.name;
        EXPECT_TRUE(Log::Contains(c.logged)) << c.name << ": " << Log::Lines().back();
        EXPECT_TRUE(Log::Contains("left as it is")) << c.name;
        EXPECT_EQ(Log::Lines().size(), 1u) << c.name;
        // Still usable in memory; a save does not touch the file.
        PlayerPrefs::SetString("str_level", "1");
        EXPECT_EQ(PlayerPrefs::GetString("str_level"), "1");
        // Save must report failure here, since the values stay in memory only.
        EXPECT_FALSE(PlayerPrefs::Save()) << c.name;
        EXPECT_EQ(fs::symlink_status(path).type(), kind) << c.name;
        if (kind == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(path), size) << c.name;
            if (size < 1024) {
                EXPECT_EQ(ReadFile(path), before) << c.name;
            }
        }
        // The one entry is the item the row created, so neither a copy nor a temporary file has
        // appeared.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
            << c.name << ": nothing set aside, no temporary file left";
    }
}

// Only the game writes its own settings file: a regular file there that is no
// settings file is a damaged one of ours. It is set aside byte for byte and the
// player's choices are saved again; left where it was, every later choice would
// live in memory only, run after run. What the game cannot have written (a newer
// version's file, a folder, a FIFO) stays as it is.
TEST_F(PlayerPrefsTest, AtTheGamesOwnPathWhatIsNoSettingsFileIsSetAsideAndChoicesAreSavedAgain) {
    struct Case {
        const char* name;
        std::function<void()> make;
        // Also the expected result of Save: once the old file is moved away the path is free to
        // write, otherwise Save has to refuse.
        bool setAside;
    } cases[] = {
        {"header with a flipped byte", [&] { WriteFile("# Dash Off stored settingr v1\nk=2\n"); },
         true},
        {"binary bytes", [&] { WriteFile(std::string("\x01\x02\0 not settings", 16)); }, true},
        {"empty file", [&] { WriteFile(""); }, true},
        {"huge sparse file",
         [&] {
             WriteFile("# Dash Off stored settings v1\n");
             fs::resize_file(path, 4ull << 30);
         },
         true},
        {"newer version", [&] { WriteFile("# Dash Off stored settings v2\nk=2\n"); }, false},
        {"directory", [&] { fs::create_directories(path); }, false},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, false},
    };
    for (const Case& c : cases) {
        Log::Clear();
        // The whole folder is wiped, not just the path, because an earlier row may have left a
        // set-aside copy that would change the next copy's name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        const auto kind = fs::symlink_status(path).type();
        const bool regular = kind == fs::file_type::regular;
        const auto size = regular ? fs::file_size(path) : 0;
        const std::string before = regular && size < 1024 ? ReadFile(path) : "";
        // The place argument is what differs from the test above: the same flipped header byte
        // that was left alone there is set aside here.
        PlayerPrefs::Load(path, SettingsPlace::OwnFolder);
        EXPECT_FALSE(PlayerPrefs::HasKey("k")) << c.name;
        EXPECT_EQ(Log::Lines().size(), 1u) << c.name;
        PlayerPrefs::SetString("str_level", "1");
        EXPECT_EQ(PlayerPrefs::Save(), c.setAside) << c.name;
        if (c.setAside) {
            EXPECT_TRUE(Log::Contains("is damaged")) << c.name << ": " << Log::Lines().front();
            ASSERT_EQ(fs::symlink_status(path + ".damaged").type(), kind) << c.name;
            // The size is compared on its own so that the 4 GiB file is covered without being read
            // into memory.
            EXPECT_EQ(fs::file_size(path + ".damaged"), size) << c.name;
            if (regular && size < 1024) {
                EXPECT_EQ(ReadFile(path + ".damaged"), before) << c.name;
            }
            // Reads the new file back, which shows that the saved choice is there for the next run
            // and not just in memory.
            PlayerPrefs::Load(path, SettingsPlace::OwnFolder);
            EXPECT_EQ(PlayerPrefs::GetString("str_level"), "1") << c.name << ": the choice is kept";
        } else {
            EXPECT_TRUE(Log::Contains("left as it is")) << c.name;
            EXPECT_EQ(fs::symlink_status(path).type(), kind) << c.name;
            if (regular) {
                EXPECT_EQ(ReadFile(path), before) << c.name;
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
                << c.name << ": nothing set aside";
        }
    }
}

TEST_F(PlayerPrefsTest, FilesFromEditorsAreRead) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"LF", "# Dash Off stored settings v1\nstr_level=2\nodd=a%0Db\n"},
        {"CRLF", "# Dash Off stored settings v1\r\nstr_level=2\r\nodd=a%0Db\r\n"},
        {"CR", "# Dash Off stored settings v1\rstr_level=2\rodd=a%0Db"},
        {"BOM and CRLF",
         "\xEF\xBB\xBF# Dash Off stored settings v1\r\nstr_level=2\r\n\r\nodd=a%0Db\r\n"},
        {"no final line end", "\xEF\xBB\xBF# Dash Off stored settings v1\nstr_level=2\nodd=a%0Db"},
    };
    // The rows hold the same two settings with different line ends, byte order marks and endings.
    // The carriage return inside a value is written as %0D, since a raw one would end the line.
    for (const Case& c : cases) {
        Log::Clear();
        WriteFile(c.text);
        PlayerPrefs::Load(path);
        EXPECT_EQ(PlayerPrefs::GetString("str_level"), "2") << c.name;
        EXPECT_EQ(PlayerPrefs::GetString("odd"), "a\rb") << c.name;
        // The message is evaluated only when the check fails, so front() isn't called on an empty
        // log.
        EXPECT_TRUE(Log::Lines().empty()) << c.name << ": " << Log::Lines().front();
        ASSERT_TRUE(PlayerPrefs::Save());
        // Whatever the input looked like, Save writes one form: no byte order mark, LF ends, a
        // final line end, and keys in sorted order, so odd now comes before str_level.
        EXPECT_EQ(ReadFile(path), "# Dash Off stored settings v1\nodd=a%0Db\nstr_level=2\n")
            << c.name;
    }
}

TEST_F(PlayerPrefsTest, SaveNeverWritesIntoAnotherSavesTemporaryFile) {
    // What an older build or another process may have left, or be writing now.
    std::ofstream(path + ".tmp") << "another writer";
    PlayerPrefs::Load(path);
    PlayerPrefs::SetString("str_tilt", "1");
    ASSERT_TRUE(PlayerPrefs::Save());
    // The second save finds a settings file already there and has to replace it, again without
    // using the other writer's name.
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ReadFile(path + ".tmp"), "another writer");
    // The two entries are the settings file and the other writer's file; the saves' own temporary
    // files are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    PlayerPrefs::Load(path);
    EXPECT_EQ(PlayerPrefs::GetString("str_tilt"), "1");
}

// While it lives, the test process reads and writes by the file permissions like any
// player: root's power to override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) is
// switched off in its effective set and back on afterwards.
class PermissionsApply {
public:
    // If either call fails, restore_ stays false and the destructor changes nothing. These raw
    // system calls act on the calling thread only, so the file access under test has to happen on
    // this thread.
    PermissionsApply() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        // Version 3 of the interface spreads the capability bits over two 32-bit words. Both bits
        // cleared here have numbers below 32, so they lie in the first.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Only the effective set is reduced. The permitted set keeps both bits, without which the
        // destructor couldn't raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        restore_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsApply() {
        if (restore_) syscall(SYS_capset, &header_, saved_);
    }
    // A copy would switch the capabilities back on when it dies, while the original still needs
    // them off.
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool restore_ = false;
};

TEST_F(PlayerPrefsTest, SettingsFileThatCannotBeReadIsNeverReplacedBySave) {
    const std::string stored = std::string(PlayerPrefs::kHeader) + "\nstr_level=2\n";
    WriteFile(stored);
    fs::permissions(path, fs::perms::none);
    {
        // The inner scope ends the restriction before the file is examined again. It also covers
        // the early return of the skip below.
        PermissionsApply asAPlayer;
        // If the file opens in spite of its mode, the situation under test can't be set up here,
        // so the test is skipped rather than failed.
        if (std::ifstream(path)) GTEST_SKIP() << "this process reads files whatever their mode";
        PlayerPrefs::Load(path);
        EXPECT_TRUE(Log::Contains("cannot read"));
        PlayerPrefs::SetString("str_level", "0");
        EXPECT_FALSE(PlayerPrefs::Save());
    }
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    // Gives the owner access again so that the file can be read back and compared with the
    // original text.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored);
}

TEST_F(PlayerPrefsTest, BlankLinesAreSkippedNotTakenForDamage) {
    WriteFile(std::string(PlayerPrefs::kHeader) + "\n\nstr_level=2\n\n\nstr_tilt=1\n\n");
    PlayerPrefs::Load(path);
    EXPECT_EQ(PlayerPrefs::GetString("str_level"), "2");
    EXPECT_EQ(PlayerPrefs::GetString("str_tilt"), "1");
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    EXPECT_FALSE(Log::Contains("is damaged"));
}

TEST_F(PlayerPrefsTest, UnwritableLocationKeepsSettingsInMemoryWithALogLine) {
    // The parent folder doesn't exist and isn't created by Save, so the write fails even for root,
    // where a read-only folder might not stop it.
    PlayerPrefs::Load((dir / "missing-dir" / "settings.txt").string());
    PlayerPrefs::SetString("str_tilt", "1");
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetString("str_tilt"), "1");
    EXPECT_TRUE(Log::Contains("kept in memory"));
}

TEST_F(PlayerPrefsTest, DecimalReadingTreatsNonNumbersAsTheFallbackAndLogsOnce) {
    struct Case {
        const char* stored;
        int expected;
    };
    // The whole text has to be a number: one optional sign, at least one digit, no spaces and
    // nothing after it. 99999999999 is well formed but doesn't fit an int, so it gives the
    // fallback too.
    for (Case c : {Case{"0", 0}, Case{"1", 1}, Case{"+2", 2}, Case{"-3", -3}, Case{"abc", 0},
                   Case{"1.5", 0}, Case{"", 0}, Case{" 1", 0}, Case{"99999999999", 0},
                   Case{"+-5", 0}, Case{"+", 0}, Case{"-", 0}}) {
        PlayerPrefs::SetString("str_tilt", c.stored);
        EXPECT_EQ(PlayerPrefs::GetDecimal("str_tilt", 0), c.expected) << '"' << c.stored << '"';
    }
    // Drops the lines logged for the table's bad values, so the count below belongs to the two
    // reads of "x".
    Log::Clear();
    PlayerPrefs::SetString("str_tilt", "x");
    PlayerPrefs::GetDecimal("str_tilt");
    PlayerPrefs::GetDecimal("str_tilt");
    EXPECT_EQ(Log::Lines().size(), 1u);
}

TEST_F(PlayerPrefsTest, RangedDecimalOutsideItsRangeReadsAsTheDefaultAndLogsOnce) {
    // As the expected log text shows, the allowed range is 0 to 2 with both ends included, and the
    // default is 0.
    const DecimalSetting level{"str_level", 0, 0, 2};
    struct Case {
        const char* stored;  // nullptr: no key
        int expected;
        const char* logged;  // nullptr: no log line
    } cases[] = {
        {nullptr, 0, nullptr},
        {"0", 0, nullptr},
        {"2", 2, nullptr},
        {"+1", 1, nullptr},
        {"3", 0, "\"3\", outside 0 to 2; using 0"},
        {"-1", 0, "outside 0 to 2"},
        {"2147483647", 0, "outside 0 to 2"},
        {"-2147483648", 0, "outside 0 to 2"},
        {"99999999999999999999", 0, "outside 0 to 2"},
        {"two", 0, "not a decimal integer"},
        {"2 ", 0, "not a decimal integer"},
    };
    for (const Case& c : cases) {
        // Removes the previous row's value, so that the nullptr row really reads an absent key.
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetString("str_level", c.stored);
        Log::Clear();
        EXPECT_EQ(PlayerPrefs::GetDecimal(level), c.expected) << (c.stored ? c.stored : "absent");
        // The second read must give the same value and add no log line, which the count of one
        // below confirms.
        EXPECT_EQ(PlayerPrefs::GetDecimal(level), c.expected);
        if (c.logged) {
            ASSERT_EQ(Log::Lines().size(), 1u) << c.stored;
            // A number too large for an int still has to be logged as out of range, not as text
            // that isn't a number.
            EXPECT_NE(Log::Lines()[0].find(c.logged), std::string::npos) << Log::Lines()[0];
        } else {
            EXPECT_TRUE(Log::Lines().empty()) << (c.stored ? c.stored : "absent");
        }
    }
}

}  // namespace
}  // namespace dash
