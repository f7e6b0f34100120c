// The alert view: a panel with a message label, an OK button and a loading
// slider. OK calls back a scene object by message by name, then removes the
// view. The full-screen ad layers run their loading slider on it
// (LoadingSlider.h): the HUD's finish panel carries one, and so does the
// loading scene.
#pragma once

#include <string>

#include "engine/ui/Widgets.h"

namespace dash {

class AlertViewController : public Component {
public:
    Handle<Text> textMessage;      ///< the message label (set in the scene, not written here)
    Handle<Button> buttonOk;       ///< the OK button; its press runs DoButtonOkPressed
    Handle<Slider> sliderLoading;  ///< the loading slider, 0 to 2 s

    /// Clears the callback.
    void ShowAlertView(const std::string& msg);
    /// OK will send `obj` the message `cbm`.
    void ShowAlertView(const std::string& msg, GameObject* obj, const std::string& cbm);
    /// The same; with `withInterstitial` the active "QuarnInterstitial" object
    /// (if there is one) gets "ShowLoadingSlider" with this view.
    void ShowAlertView(const std::string& msg, GameObject* obj, const std::string& cbm,
                       bool withInterstitial);
    /// Sends the callback (if set), then removes the view's object.
    void DoButtonOkPressed();

    GameObject* callbackObject() const { return callbackObject_.Get(); }
    const std::string& callbackMethod() const { return callBackMethod; }

private:
    Handle<GameObject> callbackObject_;
    bool hasCallback_ = false;
    std::string callBackMethod;
};

}  // namespace dash
