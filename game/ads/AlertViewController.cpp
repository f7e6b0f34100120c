/*
 * Stores one callback, an object plus a message name, and sends it when OK is pressed. The object
 * is held by handle, so it may disappear while the view is open.
 */
#include "game/ads/AlertViewController.h"

#include "engine/core/Scene.h"

namespace dash {

void AlertViewController::ShowAlertView(const std::string& msg) {
    callbackObject_.Reset();
    callBackMethod.clear();
    hasCallback_ = false;
}

void AlertViewController::ShowAlertView(const std::string& msg, GameObject* obj,
                                        const std::string& cbm) {
    callbackObject_ = obj;
    callBackMethod = cbm;
    hasCallback_ = true;
}

void AlertViewController::ShowAlertView(const std::string& msg, GameObject* obj,
                                        const std::string& cbm, bool withInterstitial) {
    // The callback is stored before the interstitial is told, so a receiver that inspects this
    // view already finds it set.
    ShowAlertView(msg, obj, cbm);
    if (!withInterstitial) return;
    if (GameObject* interstitial = Find("QuarnInterstitial"))
        interstitial->SendMessage("ShowLoadingSlider", Handle<AlertViewController>(this));
}

void AlertViewController::DoButtonOkPressed() {
    // A callback object that is gone (or lacks the method) gets nothing.
    if (hasCallback_)
        if (GameObject* target = callbackObject_.Get()) target->SendMessage(callBackMethod);
    // Taken down after the callback, so the receiver still finds the view active.
    GameObject& own = gameObject();
    own.SetActive(false);
    Destroy(&own);
}

}  // namespace dash
