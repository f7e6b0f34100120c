#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"

namespace dash {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
protected:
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
    void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    fs::path dir;
    std::string path;
};

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndLoadIncludingAwkwardCharacters) {
    PlayerPrefs::Load(path);
    EXPECT_FALSE(PlayerPrefs::HasKey("str_level"));
    PlayerPrefs::SetString("str_level", "2");
    PlayerPrefs::SetString("odd=key", "line1\nline2 100% = yes\r");
    PlayerPrefs::SetString("gone", "x");
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    PlayerPrefs::Reset();
    PlayerPrefs::Load(path);
    EXPECT_EQ(PlayerPrefs::GetString("str_level"), "2");
    EXPECT_EQ(PlayerPrefs::GetString("odd=key"), "line1\nline2 100% = yes\r");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_EQ(PlayerPrefs::GetString("absent", "0"), "0");
}

TEST_F(PlayerPrefsTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    for (const char* damaged :
         {"garbage without header\n", "# Dash Off stored settings v1\nno equals sign\n",
          "# Dash Off stored settings v1\nk=bad%escape%Z\n"}) {
        WriteFile(damaged);
        PlayerPrefs::Load(path);
        EXPECT_FALSE(PlayerPrefs::HasKey("k")) << damaged;
        EXPECT_TRUE(fs::exists(path + ".damaged")) << damaged;
        EXPECT_FALSE(fs::exists(path)) << damaged;
        EXPECT_TRUE(Log::Contains("is damaged")) << damaged;
        // The game goes on: the next save writes a good file.
        PlayerPrefs::SetString("k", "1");
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Load(path);
        EXPECT_EQ(PlayerPrefs::GetString("k"), "1");
        fs::remove(path + ".damaged");
        Log::Clear();
    }
}

TEST_F(PlayerPrefsTest, SecondDamagedFileDoesNotReplaceTheFirstDamagedCopy) {
    WriteFile("first damaged\n");
    PlayerPrefs::Load(path);
    WriteFile("second damaged\n");
    PlayerPrefs::Load(path);
    std::ifstream first(path + ".damaged"), second(path + ".damaged.1");
    std::string a, b;
    std::getline(first, a);
    std::getline(second, b);
    EXPECT_EQ(a, "first damaged");
    EXPECT_EQ(b, "second damaged");
}

TEST_F(PlayerPrefsTest, UnreadableSettingsPathIsNeitherSetAsideNorOverwritten) {
    fs::create_directories(path);  // something that is not a settings file
    PlayerPrefs::Load(path);
    PlayerPrefs::SetString("str_level", "1");
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    EXPECT_TRUE(Log::Contains("cannot read"));
}

// While it lives, the test process reads and writes by the file permissions like any
// player: root's power to override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) is
// switched off in its effective set and back on afterwards.
class PermissionsApply {
public:
    PermissionsApply() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        restore_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsApply() {
        if (restore_) syscall(SYS_capset, &header_, saved_);
    }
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
        PermissionsApply asAPlayer;
        if (std::ifstream(path)) GTEST_SKIP() << "this process reads files whatever their mode";
        PlayerPrefs::Load(path);
        EXPECT_TRUE(Log::Contains("cannot read"));
        PlayerPrefs::SetString("str_level", "0");
        EXPECT_FALSE(PlayerPrefs::Save());
    }
    EXPECT_FALSE(fs::exists(path + ".damaged"));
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
    for (Case c : {Case{"0", 0}, Case{"1", 1}, Case{"+2", 2}, Case{"-3", -3}, Case{"abc", 0},
                   Case{"1.5", 0}, Case{"", 0}, Case{" 1", 0}, Case{"99999999999", 0},
                   Case{"+-5", 0}, Case{"+", 0}, Case{"-", 0}}) {
        PlayerPrefs::SetString("str_tilt", c.stored);
        EXPECT_EQ(PlayerPrefs::GetDecimal("str_tilt", 0), c.expected) << '"' << c.stored << '"';
    }
    Log::Clear();
    PlayerPrefs::SetString("str_tilt", "x");
    PlayerPrefs::GetDecimal("str_tilt");
    PlayerPrefs::GetDecimal("str_tilt");
    EXPECT_EQ(Log::Lines().size(), 1u);
}

}  // namespace
}  // namespace dash
