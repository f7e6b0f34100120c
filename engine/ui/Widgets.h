// User-interface state: labels, images, sliders, buttons, toggles, drop-down lists.
//
// These hold what the screen shows; the renderer draws them and the pointer
// routing (engine/ui/PointerEvents.h) drives buttons and toggles. Everything
// works headless, so tests read labels and press buttons directly.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/PointerEvents.h"

namespace dash {

/// A text label, drawn in its rectangle with the game's font (Font.h).
class Text : public Component {
public:
    std::string text;
    bool raycastTarget = false;  ///< labels let pointers through by default
    Color color;
    int fontSize = 24;  ///< pixels from the font's ascent to its descent
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool shadow = true;  ///< a dark copy one pixel down and right: readable on the sky
    /// Drawn smaller, never larger, when the text is wider than its rectangle.
    bool shrinkToFit = true;
};

/// A picture or a plain coloured rectangle.
class Image : public Component {
public:
    std::string sprite;  ///< name of the picture; empty for a plain rectangle
    TextureRef texture;  ///< the picture (a camera's render target, a map); null: plain
    Color color;
    bool raycastTarget = true;  ///< takes pointer events for its object
    float fillAmount = 1;       ///< the share drawn, from the left
};

/// A value between minValue and maxValue; writes are clamped. Drawn as a
/// bar filled from the left to the value.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    Color backgroundColor{0, 0, 0, 0.45f};
    Color fillColor{0.35f, 0.85f, 1, 1};
    float value() const { return value_; }
    void SetValue(float v);
    /// The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;

private:
    float value_ = 0;
};

/// A clickable button; Click() runs the handlers in the order added.
class Button : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(const PointerEventData&) override { Click(); }
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    /// Runs the click handlers (when interactable and active).
    void Click();
};

class ToggleGroup;

/// An on/off switch, optionally one of a group of which one is on.
class Toggle : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(const PointerEventData&) override { Click(); }
    Handle<ToggleGroup> group;
    /// Run whenever the value changes, by a click or by code.
    std::vector<std::function<void(bool)>> onValueChanged;
    /// Run after each click (by the pointer or a script), changed or not.
    std::vector<std::function<void()>> onClick;
    bool isOn() const { return isOn_; }
    /// Switches; switching on turns the group's other toggles off.
    void SetIsOn(bool on);
    /// What a click does: switches on (in a group) or flips (alone), then
    /// runs onClick (when active and enabled).
    void Click();

private:
    bool isOn_ = false;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    /// The group's toggles in the scene that are on.
    std::vector<Toggle*> ActiveToggles() const;
    void NotifyToggleOn(Toggle& t);
    void Register(Toggle& t) { toggles_.emplace_back(&t); }
    /// The registered toggles that still exist, in registration order.
    std::vector<Toggle*> toggles() const;

private:
    std::vector<Handle<Toggle>> toggles_;
};

/// A drop-down list: one of `options` is selected. Picking an entry (the
/// renderer's list, or SetValue) runs the handlers when the choice changes.
///
/// A click opens the list under the box: one entry per option, over
/// everything else on the screen, and a screen-wide catcher behind it. A click
/// on an entry picks it; a click anywhere else closes the list unchanged.
class Dropdown : public Component, public IPointerClickHandler {
public:
    std::vector<std::string> options;
    std::vector<std::function<void(int)>> onValueChanged;
    /// The selected entry's index (0 while the list is empty).
    int value() const { return value_; }
    /// Selects entry `index`, clamped to the list; handlers run on a change.
    void SetValue(int index);

    void OnPointerClick(const PointerEventData&) override;
    /// Opens the list (nothing when there are no options) or closes it.
    void Show();
    void Hide();
    bool expanded() const { return static_cast<bool>(list_); }
    void OnDisable() override { Hide(); }
    void OnDestroy() override { Hide(); }

private:
    int value_ = 0;
    Handle<GameObject> list_;  // the catcher and the entries, under the interface's root
};

}  // namespace dash
