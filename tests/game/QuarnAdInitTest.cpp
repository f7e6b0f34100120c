/*
 * Checks the ad start-up: the request configuration, the id table in AdMobIDs.csv, the SDK start,
 * and the consent flag isATTChecked that the interstitial waits for. The first frame configures
 * and reads the table; the SDK finishes some time later, which is why tests step half a second
 * before they look at isMobileAdInitialized. The init object stays behind QuarnAdInit::instance
 * across scene loads and makes later ones give way, so a test that loops over cases has to reset
 * that handle before the next load.
 */
#include "AdFixture.h"
#include "game/ads/QuarnATT.h"

namespace dash {
namespace {

using test::AdTest;

void Bootstrap(Scene& s) {
    AddAdBootstrap(s, true);
}

TEST_F(AdTest, StartUpConfiguresReadsTheTableAndStartsTheSdk) {
    Load("Ads", Bootstrap);
    Frames(1);
    QuarnAdInit& init = *QuarnAdInit::instance.Get();
    EXPECT_GE(IndexOf("QuarnAdInit: RequestConfiguration is initialized. childMode: False, "
                      "testMode:False"),
              0);
    EXPECT_GE(IndexOf("QuarnAdInit: AdMobIDs Loaded: 2"), 0);
    // The table and the configuration are done within the first frame, while the SDK is still
    // starting.
    EXPECT_FALSE(init.isMobileAdInitialized);
    EXPECT_TRUE(sim->iosPauseOnBackground());
    EXPECT_EQ(init.IntersID_android, "inter-a");
    EXPECT_EQ(init.AppID_iOS, "app-i");
    EXPECT_EQ(init.OpenAdID_iOS, "open-i");

    Seconds(0.5);
    EXPECT_TRUE(init.isMobileAdInitialized);
    int complete = IndexOf("QuarnAdInit: AdMob SDK Initialization complete.");
    ASSERT_GE(complete, 0);
    // The volume is set straight after completion: complete + 1 allows no log line between the
    // two.
    EXPECT_EQ(IndexOf("QuarnAdInit: Set Ad Volume to 0.4f."), complete + 1);
    EXPECT_FLOAT_EQ(sim->applicationVolume(), 0.4f);
}

TEST_F(AdTest, GetIdReadsTheColumnOfTheFormatOnAndroid) {
    Load("Ads", Bootstrap);
    Frames(1);
    QuarnAdInit& init = *QuarnAdInit::instance.Get();
    using T = QuarnAdInit::AdType;
    EXPECT_EQ(init.GetId(T::Interstitial), "inter-a");
    EXPECT_EQ(init.GetId(T::Banner), "banner-a");
    EXPECT_EQ(init.GetId(T::OpenAd), "open-a");
    // Changing osType after start-up changes the answer, so the column is looked up at the call
    // and not fixed when the table is read.
    init.osType = QuarnAdInit::OSType::iOS;
    EXPECT_EQ(init.GetId(T::Banner), "banner-i");
    // The column name is put together from the format, "ID" and the name of the OS value, so the
    // spelling of that name matters. A column that does not exist gives an empty string, not a
    // failure.
    init.osType = QuarnAdInit::OSType::Unkown;
    EXPECT_EQ(init.GetId(T::Banner), "") << "no column \"BannerIDUnkown\"";
}

TEST_F(AdTest, TheProductsRowIsChosenExactlyAndTheLastEqualOneWins) {
    struct Case {
        const char* product;
        const char* banner;  // "" for none
    };
    // Adds a second row for a product the table already has. Its banner id differs from the first
    // row's "banner-a", so the id returned tells which row won.
    WriteTable(std::string(test::kAdTable) +
               "Velda Dash Off,app-a,app-i,later-banner,banner-i,inter-a,inter-i,open-a,open-i\n");
    // The last three names differ from a real row in case, by a trailing space, and by being just
    // its beginning. None may match, so no trimming, case folding or prefix search is allowed.
    for (Case c : {Case{"Velda Dash Off", "later-banner"}, Case{"Torsk Dash Off", "t-banner-a"},
                   Case{"velda dash off", ""}, Case{"Velda Dash Off ", ""}, Case{"Velda", ""}}) {
        Log::Clear();
        // Has to come before the load, since the row is picked during start-up.
        Application::SetProductName(c.product);
        Load(std::string("Ads ") + c.product, Bootstrap);
        Frames(1);
        QuarnAdInit& init = *QuarnAdInit::instance.Get();
        EXPECT_EQ(init.GetId(QuarnAdInit::AdType::Banner), c.banner) << c.product;
        const bool found = *c.banner != 0;
        EXPECT_EQ(
            Log::Contains(std::string("Product ") + c.product + " is not found in AdMobIDs CSV."),
            !found)
            << c.product;
        EXPECT_EQ(init.chosenRow().has_value(), found) << c.product;
        QuarnAdInit::instance.Reset();  // the next case is a new app run
        // Reset just empties the handle; the object lives on and is destroyed here through the
        // reference taken earlier.
        Destroy(&init.gameObject());
        Frames(1);
    }
}

TEST_F(AdTest, ABadTableIsLoggedAndGivesNoIdsButTheSdkStillStarts) {
    const std::string header =
        "ProductName,AppIDAndroid,AppIDiOS,BannerIDAndroid,BannerIDiOS,InterstitialIDAndroid,"
        "InterstitialIDiOS,OpenAdIDAndroid,OpenAdIDiOS";
    const std::string velda = "Velda Dash Off,a,b,c,d,e,f,g,h";
    struct Case {
        const char* name;
        std::string text;
        const char* line;  // the line that says what is wrong; null for none
    };
    for (const Case& c : {
             Case{"header only", header + "\n", nullptr},
             Case{"empty", "", "QuarnAdInit: AdMobIDs is empty; the table is not used, no ads"},
             Case{"short row", header + "\n" + velda + "\nTorsk Dash Off,x\n",
                  "QuarnAdInit: AdMobIDs line 3 has 2 fields, fewer than the header's 9 columns; "
                  "the table is not used, no ads"},
             Case{"missing column", "ProductName,AppIDAndroid\nVelda Dash Off,x\n",
                  "QuarnAdInit: AdMobIDs has no column \"AppIDiOS\""},
             Case{"repeated column", header + ",ProductName\n" + velda + ",y\n",
                  "QuarnAdInit: AdMobIDs names the column \"ProductName\" twice; the table is not "
                  "used, no ads"},
             Case{"byte-order mark", "\xEF\xBB\xBF" + header + "\n" + velda + "\n",
                  "(it starts with a byte-order mark, which belongs to the first column's name)"},
         }) {
        Log::Clear();
        WriteTable(c.text);
        Load(std::string("Ads ") + c.name, Bootstrap);
        Frames(1);
        QuarnAdInit& init = *QuarnAdInit::instance.Get();
        // A table with just a header is well formed, so no complaint is expected for it, merely
        // the missing product.
        if (c.line) {
            EXPECT_TRUE(Log::Contains(c.line)) << c.name;
        }
        EXPECT_GE(IndexOf("QuarnAdInit: AdMobIDs Loaded: 0"), 0) << c.name;
        EXPECT_GE(IndexOf("Product Velda Dash Off is not found in AdMobIDs CSV."), 0) << c.name;
        EXPECT_EQ(init.GetId(QuarnAdInit::AdType::Interstitial), "") << c.name;
        EXPECT_EQ(init.BannerID_android, "") << c.name;
        // The SDK start does not depend on the table, so the flag still turns true without ids.
        Seconds(0.5);
        EXPECT_TRUE(init.isMobileAdInitialized) << c.name;
        QuarnAdInit::instance.Reset();
        Destroy(&init.gameObject());
        Frames(1);
    }
}

TEST_F(AdTest, AMissingTableIsLogged) {
    // Removed before the load, as the table is read in the first frame.
    std::filesystem::remove(dir / "AdMobIDs.csv");
    Load("Ads", Bootstrap);
    Frames(1);
    // Matched in two parts, so that the directory in the message does not matter.
    EXPECT_TRUE(Log::Contains("QuarnAdInit: AdMobIDs cannot be read: "));
    EXPECT_TRUE(Log::Contains("AdMobIDs.csv is missing; no ads"));
    EXPECT_GE(IndexOf("QuarnAdInit: AdMobIDs Loaded: 0"), 0);
}

TEST_F(AdTest, ChildAndTestModeShapeTheRequestConfiguration) {
    struct Case {
        bool child, test;
        ads::TagForChildDirectedTreatment tag;
        size_t devices;
        const char* line;
    };
    using Tag = ads::TagForChildDirectedTreatment;
    // Child mode off leaves the tag Unspecified rather than setting it to False. The device list
    // is filled in for all three cases, yet 2 devices are registered with test mode on and 0 with
    // it off.
    for (Case c : {Case{true, false, Tag::True, 0,
                        "QuarnAdInit: RequestConfiguration is initialized. childMode: True, "
                        "testMode:False"},
                   Case{false, false, Tag::Unspecified, 0,
                        "QuarnAdInit: RequestConfiguration is initialized. childMode: False, "
                        "testMode:False"},
                   Case{false, true, Tag::Unspecified, 2,
                        "QuarnAdInit: RequestConfiguration is initialized. childMode: False, "
                        "testMode:True"}}) {
        Log::Clear();
        Load("Ads", [c](Scene& s) {
            auto* init = s.CreateObject("QuarnAdInit")->AddComponent<QuarnAdInit>();
            // Set while the scene is being built, because the configuration is already made by the
            // end of the first frame.
            init->isChildMode = c.child;
            init->isTestMode = c.test;
            init->testDevices = {"device-1", "device-2"};  // registered only in test mode
        });
        Frames(1);
        EXPECT_EQ(sim->requestConfiguration().tagForChildDirectedTreatment, c.tag);
        EXPECT_EQ(sim->requestConfiguration().testDeviceIds.size(), c.devices);
        EXPECT_GE(IndexOf(c.line), 0) << c.line;
        // Without this the next case's object would give way to the current one and its settings
        // would not be used.
        QuarnAdInit::instance.Reset();
    }
}

TEST_F(AdTest, ASecondAdInitInALaterSceneGivesWayAndTheSdkStartsOnce) {
    Load("First", Bootstrap);
    Seconds(1);
    QuarnAdInit* first = QuarnAdInit::instance.Get();
    Load("Second", [](Scene& s) { AddAdBootstrap(s, false); });
    EXPECT_EQ(QuarnAdInit::instance.Get(), first);
    EXPECT_EQ(Find("QuarnAdInit"), &first->gameObject()) << "the newcomer is gone from finds";
    Seconds(1);
    EXPECT_EQ(FindObjectsOfType<QuarnAdInit>().size(), 1u);
    // The log is kept over both scenes, so a count of 1 here and for the table line means that the
    // second init repeated neither step.
    EXPECT_EQ(Log::Count("QuarnAdInit: AdMob SDK Initialization complete."), 1);
    EXPECT_EQ(Log::Count("QuarnAdInit: AdMobIDs Loaded: 2"), 1);
    EXPECT_EQ(Log::Count("QuarnATT is not found."), 0) << "the newcomer never started";
}

// ---- The tracking-consent gate ------------------------------------------------

/// Reads the gate's flag in the frame's updates.
class GateProbe : public Component {
public:
    // Gets one entry per Update, so its length also shows how many frames have run.
    std::vector<bool> seen;
    void Update() override { seen.push_back(QuarnAdInit::instance->isATTChecked); }
};

TEST_F(AdTest, TheGateOpensAtTheEndOfTheFirstFrameAndNoOneSeesItBefore) {
    Load("Ads", [](Scene& s) {
        AddAdBootstrap(s, true);
        AddInterstitial(s);
        s.CreateObject("Probe")->AddComponent<GateProbe>();
    });
    // The instance is already set once the scene is loaded, before any frame, which lets the probe
    // use it in its first Update.
    QuarnAdInit& init = *QuarnAdInit::instance.Get();
    auto* probe = FindObjectOfType<GateProbe>();
    EXPECT_FALSE(init.isATTChecked);
    Frames(1);
    EXPECT_EQ(probe->seen, (std::vector<bool>{false}))
        << "still closed in the first frame's updates";
    // The probe saw false in this same frame, so the flag was set after the updates. Opening it
    // earlier would let some components pass in the first frame and others not, depending on
    // update order.
    EXPECT_TRUE(init.isATTChecked);
    int skipped = IndexOf("QuarnATT: ATT is skipped(android).");
    ASSERT_GE(skipped, 0);
    EXPECT_EQ(Log::Count("QuarnInterstitial: ATT status checked"), 0);
    // The interstitial notices the open gate one frame later.
    Frames(1);
    EXPECT_GT(IndexOf("QuarnInterstitial: ATT status checked"), skipped);
    EXPECT_FALSE(Log::Contains("QuarnATT is not found."));
    // The waits run one after the other: first the consent flag, then the SDK.
    EXPECT_EQ(Log::Count("QuarnInterstitial: AdMob SDK init checked"), 0) << "not before start-up";
    Seconds(0.5);
    EXPECT_EQ(Log::Count("QuarnInterstitial: AdMob SDK init checked"), 1);
}

TEST_F(AdTest, WithoutAGateTheStartUpOpensItAtOnce) {
    Load("Ads", [](Scene& s) {
        AddAdBootstrap(s, false);
        AddInterstitial(s);
    });
    Frames(1);
    // With no gate object in the scene, the init opens the flag itself; otherwise the ad
    // components would wait without end.
    EXPECT_TRUE(QuarnAdInit::instance->isATTChecked);
    EXPECT_GE(IndexOf("QuarnATT is not found."), 0);
    EXPECT_FALSE(Log::Contains("QuarnATT: ATT is skipped(android)."));
}

TEST_F(AdTest, ASecondGateChangesNothing) {
    Load("First", Bootstrap);
    Frames(2);
    Load("Second", [](Scene& s) { s.CreateObject("QuarnATT")->AddComponent<QuarnATT>(); });
    Frames(2);
    // The log is not cleared between the scenes, so 2 means one line from each gate. Unlike the
    // init, a second gate does not give way; it runs its course and leaves the flag open.
    EXPECT_EQ(Log::Count("QuarnATT: ATT is skipped(android)."), 2);
    EXPECT_TRUE(QuarnAdInit::instance->isATTChecked);
}

}  // namespace
}  // namespace dash
