/*
 * Gives the ad components null-tolerant access to QuarnAdInit and to scene objects. Each call
 * looks up QuarnAdInit::instance afresh, so a wait that polls these functions notices an instance
 * appearing later.
 */
#include "game/ads/AdSupport.h"

#include <fmt/format.h>

#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdLog.h"
#include "game/ads/QuarnAdInit.h"
#include "game/match/Localizer.h"

namespace dash {

bool IsATTChecked() {
    QuarnAdInit* init = QuarnAdInit::instance.Get();
    return init && init->isATTChecked;
}

bool IsMobileAdInitialized() {
    QuarnAdInit* init = QuarnAdInit::instance.Get();
    return init && init->isMobileAdInitialized;
}

std::string AdUnitId(QuarnAdInit::AdType type) {
    QuarnAdInit* init = QuarnAdInit::instance.Get();
    return init ? init->GetId(type) : std::string();
}

void NoteMissingAdInit(std::string_view prefix) {
    if (!QuarnAdInit::instance)
        AdLog(fmt::format("{}: QuarnAdInit is not found; waiting for it", prefix));
}

// Each label's own text is the lookup key and is overwritten by the result, so a second call
// passes already localised text in.
void LocalizeActiveLabels() {
    for (Text* label : FindObjectsOfType<Text>())
        label->text = Localizer::LocalizedString(label->text);
}

void SendToObject(std::string_view object, std::string_view message) {
    if (GameObject* o = Find(object)) o->SendMessage(message);
}

}  // namespace dash
