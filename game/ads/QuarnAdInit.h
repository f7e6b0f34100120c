// Starts the ads SDK once per app run, reads the ad-unit table "AdMobIDs"
// for this product, hands the other ad components their ad-unit
// identifiers, and holds the two flags their readiness waits poll
// (isATTChecked, opened by QuarnATT; isMobileAdInitialized, by the SDK).
//
// Sits on a scene object kept across scenes: the first one becomes
// `instance`, a later duplicate removes itself at creation and does
// nothing. Its start-up runs before any other ad component starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdUnitTable.h"
#include "ads/MobileAds.h"
#include "engine/core/GameObject.h"

namespace dash {

class QuarnAdInit : public Component {
public:
    enum class AdType : int32_t { Interstitial = 0, Banner = 1, OpenAd = 2 };
    enum class OSType : int32_t { Android = 0, iOS = 1, Unkown = 2 };
    /// The packaged text resource the table is read from.
    static constexpr const char* kTableName = "AdMobIDs";

    static inline Handle<QuarnAdInit> instance;

    // Set in the scene.
    bool isChildMode = false;  ///< ad requests are child-directed; no app-open ads
    bool isTestMode = false;   ///< register testDevices as test devices
    std::vector<std::string> testDevices;

    bool isATTChecked = false;           ///< the tracking-consent gate has passed
    bool isMobileAdInitialized = false;  ///< the SDK reported its start-up complete

    // The chosen row's identifiers (empty when no row was chosen).
    std::string AppID_android, IntersID_android, BannerID_android, OpenAdID_android;
    std::string AppID_iOS, IntersID_iOS, BannerID_iOS, OpenAdID_iOS;

    /// This system is the Android build.
    OSType osType = OSType::Android;

    /// Before every other component: the flags exist before anyone polls them.
    int ExecutionOrder() const override { return -200; }
    void Awake() override;
    void Start() override;

    /// The chosen row's value in the column "<AdType>ID<OSType>"
    /// ("BannerIDAndroid"); empty when no row was chosen.
    std::string GetId(AdType adType) const;
    /// Reads the table and chooses the row of this product (the last equal one).
    void GetIDsFromCSV();

    static const char* NameOf(AdType type);
    static const char* NameOf(OSType type);
    /// The row chosen for this product, if any.
    const std::optional<ads::AdUnitRow>& chosenRow() const { return dic_AdMobIds; }

private:
    void InitRequestConfiguration();
    void LoadCSV(const std::string& fileName, std::vector<ads::AdUnitRow>& list_csv);
    void HandleInitCompleteAction(const ads::InitializationStatus& initstatus);

    std::vector<ads::AdUnitRow> list_Ids;
    std::optional<ads::AdUnitRow> dic_AdMobIds;
    bool gaveWay_ = false;
};

}  // namespace dash
