// The play scene's heads-up display: score, clock, gauge, the start panel
// and the finish panel. Holds no game state; the match controller tells it
// what to show. Labels are formatted here and translated through Localizer.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace dash {

class CanvasController : public Component {
public:
    static inline Handle<CanvasController> instance;

    Handle<GameObject> mapView;
    Handle<Text> labScore;
    Handle<Slider> sliderLife;
    Handle<Text> labTime;
    Handle<GameObject> panelStart;
    Handle<GameObject> panelFinish;
    Handle<Text> textFinishMessage;
    Handle<Text> textFinishScore;
    /// The on-screen control rig (stick and buttons), hidden at the finish.
    Handle<GameObject> controlRig;

    void Awake() override;
    void Start() override;

    void ShowScore(float score);
    void ShowTimeLeft(float timeLeft);
    void HidePanelStart();
    void ShowPanelFinish(float score, std::string_view message);
    void ShowLife(float amount);

    /// "SCORE 00012345": the translated word, then at least eight digits.
    static std::string FormatScore(float score);
    /// "Time Left 1'30.0": minutes, two-digit seconds, tenths cut (not rounded).
    static std::string FormatTimeLeft(float timeLeft);
    /// Every active label in the loaded scenes passed through the localiser.
    static void TranslateActiveLabels();

private:
    long long shownTenths_ = -1;  // what labTime shows, to skip unchanged writes
};

}  // namespace dash
