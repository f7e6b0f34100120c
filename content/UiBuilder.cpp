/*
 * Builds interface objects in layers: every builder ends in AddUiObject, which creates the object,
 * sets its layer and places its rectangle. AddRect and AddFill choose between a fixed size and
 * stretching, and the widget builders add images, texts and controls on top. Labels, buttons and
 * toggles are returned as components, so a caller can go on to set them up directly.
 */
#include "content/UiBuilder.h"

namespace dash::ui {

namespace {

constexpr int kUiLayer = 5;

/// A UI object under `parent` (null: a scene root) stretched between the
/// anchor points `anchorMin` and `anchorMax`, its centre `at` pixels from
/// them, `size` pixels larger than the span they make.
GameObject* AddUiObject(Scene& scene, GameObject* parent, const char* name, Vector2 anchorMin,
                        Vector2 anchorMax, Vector2 at, Vector2 size) {
    GameObject* o = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->layer = kUiLayer;
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetAnchoredPosition(at);
    return o;
}

}  // namespace

GameObject* AddCanvas(Scene& scene, const char* name) {
    return AddUiObject(scene, nullptr, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

GameObject* AddRect(Scene& scene, GameObject* parent, const char* name, Vector2 anchor, Vector2 at,
                    Vector2 size) {
    // Using one point for both anchors makes the span between them zero, so `size` is the whole
    // size and does not follow the parent's.
    return AddUiObject(scene, parent, name, anchor, anchor, at, size);
}

GameObject* AddFill(Scene& scene, GameObject* parent, const char* name) {
    return AddUiObject(scene, parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

Text* AddLabel(Scene& scene, GameObject* parent, const char* name, const char* text, Vector2 anchor,
               Vector2 at, Vector2 size, int fontSize) {
    auto* label = AddRect(scene, parent, name, anchor, at, size)->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    return label;
}

GameObject* AddPanel(Scene& scene, GameObject* parent, const char* name, Vector2 size,
                     Color color) {
    GameObject* panel = AddRect(scene, parent, name, {0.5f, 0.5f}, {0, 0}, size);
    panel->AddComponent<Image>()->color = color;
    return panel;
}

Button* AddButton(Scene& scene, GameObject* parent, const char* name, const char* labelName,
                  const char* caption, Vector2 anchor, Vector2 at, Vector2 size) {
    GameObject* o = AddRect(scene, parent, name, anchor, at, size);
    o->AddComponent<Image>()->color = {0.95f, 0.55f, 0.15f, 1};
    auto* button = o->AddComponent<Button>();
    // The caption's rectangle fills the button, so it follows whatever size the button has.
    auto* label = AddFill(scene, o, labelName)->AddComponent<Text>();
    label->text = caption;
    return button;
}

Toggle* AddToggle(Scene& scene, GameObject* parent, const char* name, const char* labelName,
                  const char* caption, ToggleGroup* group, Vector2 anchor, Vector2 at,
                  Vector2 size) {
    GameObject* o = AddRect(scene, parent, name, anchor, at, size);
    o->AddComponent<Image>()->color = {1, 1, 1, 0.85f};
    auto* toggle = o->AddComponent<Toggle>();
    toggle->group = group;
    // The group is optional: with null the toggle belongs to none. Otherwise both sides must know
    // each other, hence the pointer above and the registration here.
    if (group) group->Register(*toggle);
    // The checkmark: a square at the left that shows the toggle's state.
    GameObject* mark =
        AddRect(scene, o, "Checkmark", {0, 0.5f}, {size.y / 2, 0}, {size.y * 0.5f, size.y * 0.5f});
    auto* markImage = mark->AddComponent<Image>();
    markImage->color = {0.95f, 0.55f, 0.15f, 1};
    // Lets the pointer pass through the mark to the toggle's own image beneath it.
    markImage->raycastTarget = false;
    // Starts hidden; from here on only the handler below shows or hides it, when the toggle's
    // value changes.
    mark->SetActive(false);
    // The handler keeps a handle, not a raw pointer, and tests it on each call, so a mark that is
    // already gone is skipped.
    Handle<GameObject> markHandle = mark;
    toggle->onValueChanged.push_back([markHandle](bool on) {
        if (GameObject* m = markHandle.Get()) m->SetActive(on);
    });
    // The label takes what the checkmark's square leaves. For a 200 x 40 toggle the mark covers x
    // 10 to 30, and the label is 160 wide with its centre 20 right of the middle, covering 40 to
    // 200.
    GameObject* label =
        AddRect(scene, o, labelName, {0.5f, 0.5f}, {size.y / 2, 0}, {size.x - size.y, size.y});
    auto* text = label->AddComponent<Text>();
    text->text = caption;
    text->color = {0.1f, 0.1f, 0.1f, 1};
    return toggle;
}

}  // namespace dash::ui
