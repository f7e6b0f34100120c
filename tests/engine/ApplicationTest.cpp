// Application facts the app sets: the product name and the storage folder under
// the user's data and cache directories.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScopedEnvironment.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace dash::test {
namespace {

namespace fs = std::filesystem;

// Checks how Application turns two names and the XDG environment variables into a cache path and a
// data path. Each test sets the names and variables first, then asks for a path and compares it
// with one built by hand; the data path tests also look at what the call did on disk. The names
// are static state that outlives a test, so the fixture stores them in SetUp and puts them back in
// TearDown. `home` is a scratch folder for each test, cleared at both ends.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        productName = Application::productName();
        folderName = Application::storageFolderName();
        // The test name and process id make the folder unique, so tests or runs side by side do
        // not see each other's files.
        home = fs::path(::testing::TempDir()) /
               ("dash-app-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        // Only cleared, not created: NoStorageFolderMeansNoDataPath relies on `home` being absent
        // until something makes it.
        fs::remove_all(home);
    }
    void TearDown() override {
        Application::SetProductName(productName);
        Application::SetStorageFolderName(folderName);
        fs::remove_all(home);
    }

    std::string productName, folderName;
    fs::path home;
    ScopedEnvironment env;
};

TEST_F(ApplicationTest, CachePathFollowsTheEnvironmentAndTheStorageFolder) {
    struct Case {
        const char* folder;
        const char* xdgCache;  // null: unset
        const char* home;      // null: unset
        const char* expected;
    };
    // A non-empty XDG_CACHE_HOME wins. An empty one counts as unset, so "/h" gives
    // "/h/.cache/Game". With neither variable, or with no storage folder name, the path is empty.
    for (Case c :
         {Case{"Game", "/x/cache", "/h", "/x/cache/Game"},
          Case{"Game", nullptr, "/h", "/h/.cache/Game"}, Case{"Game", "", "/h", "/h/.cache/Game"},
          Case{"Other", "/x/cache", nullptr, "/x/cache/Other"}, Case{"Game", nullptr, nullptr, ""},
          Case{"", "/x/cache", "/h", ""}}) {
        Application::SetStorageFolderName(c.folder);
        env.Set("XDG_CACHE_HOME", c.xdgCache);
        env.Set("HOME", c.home);
        EXPECT_EQ(Application::cachePath(), c.expected)
            << "folder '" << c.folder << "', XDG_CACHE_HOME " << (c.xdgCache ? c.xdgCache : "unset")
            << ", HOME " << (c.home ? c.home : "unset");
    }
}

TEST_F(ApplicationTest, DataPathIsCreatedUnderTheStorageFolderAndProduct) {
    env.Set("XDG_DATA_HOME", home.c_str());
    Application::SetStorageFolderName("Game");
    Application::SetProductName("North Edition");
    fs::path expected = home / "Game" / "North_Edition";
    // This call is what creates the folders, so it has to come before the is_directory check. The
    // space in the product name becomes an underscore.
    EXPECT_EQ(Application::persistentDataPath(), expected.string());
    EXPECT_TRUE(fs::is_directory(expected));
}

// A product name (--product) or a storage folder name never reaches outside the
// user's directories, whatever it holds.
TEST_F(ApplicationTest, NamesFromOutsideStayOneFolderInsideTheUserDirectories) {
    // Deep enough that a name that did escape would still land inside `home`.
    const fs::path data = home / "a" / "b" / "data", cache = home / "a" / "b" / "cache";
    env.Set("XDG_DATA_HOME", data.c_str());
    env.Set("XDG_CACHE_HOME", cache.c_str());
    // An absolute path matters here because `a / b` on paths drops `a` when `b` is absolute, so an
    // unchanged name would land exactly there.
    const std::string elsewhere = (home / "elsewhere").string();
    for (const std::string& name :
         {std::string("../../../x"), std::string(".."), std::string("."), std::string("/"),
          elsewhere, std::string("a\0b", 3), std::string(4000, 'n'), std::string("\xff\xfe/.."),
          std::string("")}) {
        // Set again on each round, because the second half of the loop puts the hostile name in
        // the storage folder.
        Application::SetStorageFolderName("DashOff");
        Application::SetProductName(name);
        const fs::path dir = Application::persistentDataPath();
        ASSERT_FALSE(dir.empty()) << name;
        // An exact parent proves that the name added one component and no more, even when the name
        // is empty.
        EXPECT_EQ(dir.parent_path(), data / "DashOff") << name;
        EXPECT_TRUE(fs::is_directory(dir)) << name;
        EXPECT_LE(dir.filename().string().size(), kMaxSafeFileNameBytes);

        // An empty folder name turns storage off and gives an empty path, so "x" stands in for
        // that case.
        Application::SetStorageFolderName(name.empty() ? "x" : name);
        const fs::path folder = Application::cachePath();
        EXPECT_EQ(folder.parent_path(), cache) << name;
        // No leading dot rules out ".", ".." and hidden folders in one check.
        EXPECT_NE(folder.filename().string().front(), '.') << name;
    }
    // Nothing was made beside the data directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(home / "a" / "b"), fs::directory_iterator()), 1);
    // From data/DashOff, "../../../x" climbs over DashOff, data and b, so an unchanged name would
    // end up at a/x.
    EXPECT_FALSE(fs::exists(home / "a" / "x"));
    EXPECT_FALSE(fs::exists(elsewhere));
}

TEST_F(ApplicationTest, FolderOfAnEarlierBuildUnderTheRawProductNameIsMovedToTheSafeName) {
    env.Set("XDG_DATA_HOME", home.c_str());
    Application::SetStorageFolderName("DashOff");
    Application::SetProductName("Velda Dash Off");
    fs::create_directories(home / "DashOff" / "Velda Dash Off");
    std::ofstream(home / "DashOff" / "Velda Dash Off" / "settings.txt") << "kept";
    // Emptied so that the later check can only match a line written by this move.
    Log::Clear();
    const fs::path dir = Application::persistentDataPath();
    EXPECT_EQ(dir, home / "DashOff" / "Velda_Dash_Off");
    EXPECT_FALSE(fs::exists(home / "DashOff" / "Velda Dash Off"));
    std::ifstream in(dir / "settings.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    EXPECT_TRUE(Log::Contains("Stored data moved from"));

    // Once moved, a new folder of the old name (made by an old build) is left alone.
    fs::create_directories(home / "DashOff" / "Velda Dash Off");
    // The folder with the underscores exists by now, so the call returns it and does not merge or
    // replace anything.
    EXPECT_EQ(Application::persistentDataPath(), dir.string());
    EXPECT_TRUE(fs::exists(home / "DashOff" / "Velda Dash Off"));
}

TEST_F(ApplicationTest, NoStorageFolderMeansNoDataPath) {
    env.Set("XDG_DATA_HOME", home.c_str());
    Application::SetStorageFolderName("");
    Application::SetProductName("North Edition");
    EXPECT_EQ(Application::persistentDataPath(), "");
    EXPECT_FALSE(fs::exists(home));
}

}  // namespace
}  // namespace dash::test
