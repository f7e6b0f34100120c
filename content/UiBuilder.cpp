#include "content/UiBuilder.h"

namespace dash::ui {

GameObject* AddCanvas(Scene& scene, const char* name) {
    GameObject* canvas = scene.CreateObject(name);
    canvas->layer = 5;  // UI
    auto* rt = canvas->AddComponent<RectTransform>();
    rt->sizeDelta = {0, 0};
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetAnchoredPosition({0, 0});
    return canvas;
}

GameObject* AddRect(Scene& scene, GameObject* parent, const char* name, Vector2 anchor, Vector2 at,
                    Vector2 size) {
    GameObject* o = scene.CreateObject(name, &parent->transform());
    o->layer = 5;
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(at);
    return o;
}

GameObject* AddFill(Scene& scene, GameObject* parent, const char* name) {
    GameObject* o = scene.CreateObject(name, &parent->transform());
    o->layer = 5;
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {0, 0};
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetAnchoredPosition({0, 0});
    return o;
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
    auto* label = AddFill(scene, o, labelName)->AddComponent<Text>();
    label->text = caption;
    return button;
}

}  // namespace dash::ui
