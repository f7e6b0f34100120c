// Picks the edition from the product name and fits the shared scene to it:
// loads the edition's city on top, sets the title and licence texts, and
// places the spawn cloud, the runner and the camera rig from one table.
// Acts once, at creation, so everything stands in place before any Start.
//
// The edition table is the one source of each edition's placement: the city
// generator starts each city where the table puts the runner.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace dash {

struct Edition {
    const char* key;  ///< product-name prefix and city scene name
    const char* licenceWord;
    const char* title;  ///< English title, a key of the localiser
    Vector3 spawnCloudPosition;
    Vector3 spawnCloudScale;
    Vector3 runnerPosition;
    float runnerHeading;     ///< degrees about world up
    Vector3 cameraPosition;  ///< used only in a scene without a runner
    float cameraHeading;
};

inline constexpr size_t kEditionCount = 4;

/// The four editions, by index.
const std::array<Edition, kEditionCount>& Editions();

class AppChanger : public Component {
public:
    Handle<Text> textTitle;    ///< designed text contains "Velda"
    Handle<Text> textLicence;  ///< designed text contains "Pellor"

    void Awake() override;

    /// The index of the last edition key `productName` starts with, or -1.
    static int ChooseEdition(std::string_view productName);

    const std::string& edition() const { return appName; }
    int editionIndex() const { return appID; }

private:
    std::string appName;
    int appID = 0;
};

/// Replaces every occurrence of `from` in `text` by `to`.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace dash
