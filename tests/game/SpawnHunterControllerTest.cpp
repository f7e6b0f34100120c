// The chaser count of a run from the stored level.
#include "FieldFixture.h"
#include "game/chasers/SpawnHunterController.h"

namespace dash::test {
namespace {

TEST_F(FieldTest, StoredLevelSetsTheChaserCountAndAnythingElseReadsAsEasy) {
    struct Case {
        const char* stored;  // nullptr: no key
        int chasers;
        bool logged;
    } cases[] = {
        {nullptr, 10, false}, {"0", 10, false},         {"1", 20, false},
        {"2", 30, false},     {"3", 10, true},          {"-1", 10, true},
        {"99999", 10, true},  {"2147483647", 10, true}, {"Hard", 10, true},
    };
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetString("str_level", c.stored);
        Log::Clear();
        LoadField();
        const char* name = c.stored ? c.stored : "absent";
        ASSERT_NE(SpawnHunterController::instance.Get(), nullptr);
        EXPECT_EQ(SpawnHunterController::instance.Get()->maxHunterCountForLevel(), c.chasers)
            << name;
        EXPECT_EQ(Log::Contains("\"str_level\""), c.logged) << name;
    }
}

}  // namespace
}  // namespace dash::test
