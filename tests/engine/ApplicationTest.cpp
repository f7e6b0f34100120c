// Application facts the app sets: the product name and the storage folder under
// the user's data and cache directories.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ScopedEnvironment.h"
#include "engine/core/Application.h"

namespace dash::test {
namespace {

namespace fs = std::filesystem;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        productName = Application::productName();
        folderName = Application::storageFolderName();
        home = fs::path(::testing::TempDir()) /
               ("dash-app-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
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
    fs::path expected = home / "Game" / "North Edition";
    EXPECT_EQ(Application::persistentDataPath(), expected.string());
    EXPECT_TRUE(fs::is_directory(expected));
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
