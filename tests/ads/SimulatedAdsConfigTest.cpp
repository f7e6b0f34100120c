/*
 * Checks the two ways settings reach the simulated provider's configuration. Text of key=value
 * lines is taken whole or not at all, with the faulty line named. Stored preferences are taken one
 * by one, so a wrong value costs only its own setting.
 */
#include "ads/SimulatedAdsConfig.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"

namespace dash::ads {
namespace {

TEST(SimulatedAdsConfigTest, EveryKeyIsReadWithCommentsBlankLinesBomAndCrlf) {
    SimulatedAdsConfig c;
    std::string why;
    // The byte-order mark stands before the "#", so it has to be dropped first or the line would
    // not be seen as a comment. The last line has no line break and must still count.
    ASSERT_TRUE(ParseSimulatedAdsConfig(
        "\xEF\xBB\xBF# slow and patchy\r\n\r\ninit_delay=2\r\nfill_rate=0.25\r\nempty_rate=0.5\r\n"
        "load_latency=3\r\nload_jitter=0\r\nerrors=No fill.|Network error.\r\nexpiry=3600\r\n"
        "show_seconds=7\r\nclose_button_seconds=1.5\r\nclick_through=0.1\r\naway_seconds=4\r\n"
        "thread=worker\r\nworker_delay=0.01",
        c, why))
        << why;
    EXPECT_EQ(c.initDelay, 2);
    EXPECT_EQ(c.fillRate, 0.25);
    EXPECT_EQ(c.emptyRate, 0.5);
    EXPECT_EQ(c.loadLatency, 3);
    EXPECT_EQ(c.loadJitter, 0);
    EXPECT_EQ(c.errorMessages, (std::vector<std::string>{"No fill.", "Network error."}));
    EXPECT_EQ(c.expiry, 3600);
    EXPECT_EQ(c.showSeconds, 7);
    EXPECT_EQ(c.closeButtonSeconds, 1.5);
    EXPECT_EQ(c.clickThrough, 0.1);
    EXPECT_EQ(c.awaySeconds, 4);
    EXPECT_TRUE(c.workerThread);
    EXPECT_EQ(c.workerDelay, 0.01);
    // The text above sets all 13 keys; a new key fails here until it is added to the test.
    EXPECT_EQ(SimulatedAdsKeys().size(), 13u);
}

TEST(SimulatedAdsConfigTest, AWrongLineRefusesTheWholeTextAndNamesTheLine) {
    struct Case {
        const char* text;
        const char* why;
    };
    for (Case c :
         {Case{"load_latency=1\nfill_rate=1.5", "line 2: fill_rate must be a number from 0 to 1"},
          Case{"fill_rate=nan", "line 1: fill_rate must be a number"},
          Case{"load_latency=-1", "line 1: load_latency must be a number from 0 to 86400"},
          Case{"load_latency=1s", "line 1: load_latency must be a number"},
          Case{"fill_rate=", "line 1: fill_rate must be a number"},
          Case{"fill_rate=0.5\nfill_rate=0.6", "line 2: fill_rate is set twice"},
          Case{"colour=blue", "line 1: unknown key \"colour\""},
          Case{" fill_rate=1", "line 1: unknown key \" fill_rate\""},
          Case{"just words", "line 1: not key=value"},
          Case{"errors=a||b", "line 1: errors must be messages"},
          Case{"errors=", "line 1: errors must be messages"},
          Case{"thread=fibre", "line 1: thread must be frame or worker"}}) {
        SimulatedAdsConfig config;
        // Differs from the values in the cases. In the fill_rate=0.5 then 0.6 case the first line
        // is valid, so a parser that stored values as it went would leave 0.5 here.
        config.fillRate = 0.75;
        std::string why;
        EXPECT_FALSE(ParseSimulatedAdsConfig(c.text, config, why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
        EXPECT_EQ(config.fillRate, 0.75) << c.text;  // nothing taken
    }
}

TEST(SimulatedAdsConfigTest, StoredSettingsApplyAndAWrongOneKeepsTheValueBefore) {
    // Log and preferences are static and outlive a test, so both start empty here.
    Log::Clear();
    PlayerPrefs::Reset();
    PlayerPrefs::SetString("ads.fill_rate", "0.5");
    PlayerPrefs::SetString("ads.load_latency", "lots");
    PlayerPrefs::SetString("ads.thread", "worker");
    // Would turn the 0.5 into 0 if keys without the "ads." prefix were read.
    PlayerPrefs::SetString("fill_rate", "0");  // not an ads key
    SimulatedAdsConfig c;
    ApplyStoredAdsSettings(c);
    EXPECT_EQ(c.fillRate, 0.5);
    // Compared with a fresh configuration, so the test does not depend on what the default is.
    EXPECT_EQ(c.loadLatency, SimulatedAdsConfig{}.loadLatency);
    EXPECT_TRUE(c.workerThread);
    EXPECT_TRUE(Log::Contains(
        "Stored setting ads.load_latency: load_latency must be a number from 0 to 86400, not "
        "\"lots\"; keeping the value before"));
    PlayerPrefs::Reset();
}

}  // namespace
}  // namespace dash::ads
