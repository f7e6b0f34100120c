/*
 * Brings ads up in a fixed order: settle the consent flag if the scene has no gate, configure
 * requests, read the identifier table, then start the SDK. The SDK's completion callback sets the
 * flag that the other components wait on. A missing or bad table does not stop this; no row is
 * chosen and GetId returns empty strings.
 */
#include "game/ads/QuarnAdInit.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SingleInstance.h"
#include "game/ads/AdLog.h"

namespace dash {

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
}  // namespace

// These spellings are the first part of the table's column names (see GetId), so changing one
// breaks the lookup.
const char* QuarnAdInit::NameOf(AdType type) {
    switch (type) {
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Banner:
            return "Banner";
        case AdType::OpenAd:
            return "OpenAd";
    }
    return "";
}

// The second part of the column names; the case matters, as in "BannerIDiOS".
const char* QuarnAdInit::NameOf(OSType type) {
    switch (type) {
        case OSType::Android:
            return "Android";
        case OSType::iOS:
            return "iOS";
        case OSType::Unkown:
            return "Unkown";
    }
    return "";
}

void QuarnAdInit::Awake() {
    // PublishSurvivor returns false when another instance already holds the place; Start then must
    // not initialise the SDK again.
    gaveWay_ = !PublishSurvivor(instance, this);
}

void QuarnAdInit::Start() {
    if (gaveWay_) return;
    // Without a gate in the scene nothing would ever open it.
    if (!Find("QuarnATT")) {
        AdLog("QuarnATT is not found.");
        isATTChecked = true;
    }
    // Configuration and identifiers come before Initialize, so both are ready when the completion
    // flag releases the waiting components.
    InitRequestConfiguration();
    GetIDsFromCSV();
    // Cleared before Initialize, because clearing it afterwards could wipe out a completion
    // already reported.
    isMobileAdInitialized = false;
    // The callback holds a handle, not `this`, since completion may arrive after this component is
    // gone.
    ads::MobileAds::Initialize([self = Handle<QuarnAdInit>(this)](const auto& status) {
        if (QuarnAdInit* init = self.Get()) init->HandleInitCompleteAction(status);
    });
    ads::MobileAds::SetiOSAppPauseOnBackground(true);
}

void QuarnAdInit::InitRequestConfiguration() {
    ads::RequestConfiguration configuration;
    // Child-directed when asked, else unspecified: never "not child-directed".
    if (isChildMode)
        configuration.tagForChildDirectedTreatment = ads::TagForChildDirectedTreatment::True;
    if (isTestMode)
        configuration.testDeviceIds.insert(configuration.testDeviceIds.end(), testDevices.begin(),
                                           testDevices.end());
    ads::MobileAds::SetRequestConfiguration(configuration);
    AdLog(
        fmt::format("QuarnAdInit: RequestConfiguration is initialized. childMode: {}, testMode:{}",
                    TrueFalse(isChildMode), TrueFalse(isTestMode)));
}

void QuarnAdInit::GetIDsFromCSV() {
    list_Ids.clear();
    LoadCSV(kTableName, list_Ids);
    const std::string& product = Application::productName();
    // The loop does not stop at a match: if rows 1 and 3 both name this product, row 3 is kept.
    for (const ads::AdUnitRow& row : list_Ids) {
        auto it = row.find("ProductName");
        if (it != row.end() && it->second == product) dic_AdMobIds = row;  // the last one wins
    }
    if (!dic_AdMobIds) {
        AdLog(fmt::format("Product {} is not found in AdMobIDs CSV.", product));
        return;
    }
    // The eight columns are read without a fallback, so the chosen row must have all of them, not
    // just ProductName.
    const ads::AdUnitRow& row = *dic_AdMobIds;
    AppID_android = row.at("AppIDAndroid");
    IntersID_android = row.at("InterstitialIDAndroid");
    BannerID_android = row.at("BannerIDAndroid");
    OpenAdID_android = row.at("OpenAdIDAndroid");
    AppID_iOS = row.at("AppIDiOS");
    IntersID_iOS = row.at("InterstitialIDiOS");
    BannerID_iOS = row.at("BannerIDiOS");
    OpenAdID_iOS = row.at("OpenAdIDiOS");
}

// Rows are parsed into a local list and appended only if the whole table parses, so a bad table
// adds nothing. The closing line is logged on failure too; it then reports 0, as GetIDsFromCSV
// cleared the list first.
void QuarnAdInit::LoadCSV(const std::string& fileName, std::vector<ads::AdUnitRow>& list_csv) {
    const std::string path = Resources::PathOf(fileName + ".csv");
    std::string text, why;
    if (ReadRegularFile(path, ads::kMaxAdUnitTableBytes, text, why) != FileRead::Read) {
        AdLog(fmt::format("QuarnAdInit: {} cannot be read: {} {}; no ads", fileName, path, why));
    } else if (std::vector<ads::AdUnitRow> rows; !ads::ParseAdUnitTable(text, rows, why)) {
        AdLog(fmt::format("QuarnAdInit: {} {}; the table is not used, no ads", fileName, why));
    } else {
        for (ads::AdUnitRow& row : rows) list_csv.push_back(std::move(row));
    }
    AdLog(fmt::format("QuarnAdInit: {} Loaded: {}", fileName, list_csv.size()));
}

void QuarnAdInit::HandleInitCompleteAction(const ads::InitializationStatus&) {
    // The status is not inspected: any completion counts as ready.
    AdLog("QuarnAdInit: AdMob SDK Initialization complete.");
    isMobileAdInitialized = true;
    AdLog("QuarnAdInit: Set Ad Volume to 0.4f.");
    ads::MobileAds::SetApplicationVolume(0.4f);
}

std::string QuarnAdInit::GetId(AdType adType) const {
    if (!dic_AdMobIds) return {};
    // Interstitial on Android gives "InterstitialIDAndroid". A name with no such column yields an
    // empty string, the same answer as having no row.
    std::string column = fmt::format("{}ID{}", NameOf(adType), NameOf(osType));
    auto it = dic_AdMobIds->find(column);
    return it == dic_AdMobIds->end() ? std::string() : it->second;
}

}  // namespace dash
