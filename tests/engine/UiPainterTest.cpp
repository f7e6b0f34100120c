// The interface as drawn: images, sliders and labels become overlay quads
// at their rectangles, in hierarchy order, only while active; wide labels
// shrink into their rectangles.
#include <algorithm>

#include "TestScene.h"
#include "engine/platform/UiPainter.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace dash {
namespace {

// The tests build rectangles under one canvas, paint them into an overlay of their own and check
// the quads that come out, so no window is needed.
class UiPainterTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Screen::SetSize(1280, 720);
        canvas = Rect("Canvas", nullptr, {0, 0}, {0, 0}, {0, 0});
        // Anchors in opposite corners with a sizeDelta of zero make the canvas exactly as large as
        // the screen.
        canvas->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
        canvas->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
    }
    /// A rectangle `size` large, its centre `at` from its parent's lower-left corner.
    GameObject* Rect(const char* name, GameObject* parent, Vector2 at, Vector2 size,
                     Vector2 anchor = {0, 0}) {
        GameObject* o = CreateGameObject(name, parent ? &parent->transform() : nullptr);
        auto* rt = o->AddComponent<RectTransform>();
        // Both anchors are the same point, so sizeDelta is the whole size. The position is that of
        // the middle: a size of (200, 100) at (200, 150) covers (100, 100) to (300, 200).
        rt->sizeDelta = size;
        rt->SetAnchors(anchor, anchor);
        rt->SetAnchoredPosition(at);
        return o;
    }
    /// The quads painted, as rectangles with their colours.
    struct Quad {
        ScreenRect rect;
        Color color;
    };
    // Paints once into the cleared overlay and turns the vertex list back into rectangles. A quad
    // is six vertices, two triangles, of which the first and the third are opposite corners. The
    // first vertex's colour stands for the whole quad.
    std::vector<Quad> Paint() {
        overlay.Clear();
        painter.Paint(overlay, Font::Default());
        std::vector<Quad> quads;
        const auto& v = overlay.vertices();
        // Written as i + 5 < size() so that an empty list ends the loop at once; size() - 5 would
        // wrap round, being unsigned.
        for (size_t i = 0; i + 5 < v.size(); i += 6) {
            const Vector2 lo = v[i].position, hi = v[i + 2].position;
            quads.push_back({{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, v[i].color});
        }
        return quads;
    }
    UiPainter painter;
    Overlay overlay;
    GameObject* canvas = nullptr;
};

TEST_F(UiPainterTest, ImagesAreDrawnAtTheirRectanglesParentsFirst) {
    GameObject* panel = Rect("Panel", canvas, {200, 150}, {200, 100});
    panel->AddComponent<Image>()->color = {1, 0, 0, 1};
    // Anchored at the panel's middle, (200, 150), so a width of 50 puts its left edge at 200 - 25
    // = 175.
    GameObject* inner = Rect("Inner", panel, {0, 0}, {50, 20}, {0.5f, 0.5f});
    inner->AddComponent<Image>()->color = {0, 0, 1, 1};
    const auto quads = Paint();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].rect.x, 100);
    EXPECT_FLOAT_EQ(quads[0].rect.y, 100);
    EXPECT_FLOAT_EQ(quads[0].rect.width, 200);
    EXPECT_EQ(quads[0].color.r, 1);
    EXPECT_FLOAT_EQ(quads[1].rect.x, 175);  // centred in the panel: on top of it
    EXPECT_EQ(quads[1].color.b, 1);
}

TEST_F(UiPainterTest, InactiveObjectsAndTheirChildrenAreNotDrawn) {
    GameObject* panel = Rect("Panel", canvas, {200, 150}, {200, 100});
    panel->AddComponent<Image>();
    Rect("Child", panel, {0, 0}, {10, 10})->AddComponent<Image>();
    panel->SetActive(false);
    EXPECT_TRUE(Paint().empty());
    panel->SetActive(true);
    // Switches off the image alone, not the object, so the child stays active and keeps its quad.
    panel->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(Paint().size(), 1u);  // the child still shows
}

TEST_F(UiPainterTest, SlidersFillToTheirValueAndImagesToTheirFillAmount) {
    GameObject* gauge = Rect("Gauge", canvas, {200, 100}, {200, 16});
    auto* slider = gauge->AddComponent<Slider>();
    slider->maxValue = 10;
    // 2.5 of 10 is a quarter, so the fill is 50 of the 200 wide track. A slider gives two quads,
    // track first.
    slider->SetValue(2.5f);
    GameObject* bar = Rect("Bar", canvas, {200, 300}, {100, 10});
    // An image has no track behind it: one quad, 0.4 * 100 = 40 wide.
    bar->AddComponent<Image>()->fillAmount = 0.4f;
    const auto quads = Paint();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].rect.width, 200);  // the track
    EXPECT_FLOAT_EQ(quads[1].rect.width, 50);   // a quarter filled
    EXPECT_FLOAT_EQ(quads[2].rect.width, 40);
}

TEST_F(UiPainterTest, LabelsDrawTheirGlyphsInsideTheirRectangleWithAShadow) {
    // Covers x from 40 to 360 and y from 660 to 700; the checks below allow 2 more on each side.
    GameObject* o = Rect("Score", canvas, {200, 680}, {320, 40});
    auto* label = o->AddComponent<Text>();
    label->text = "SCORE 00012345";
    label->fontSize = 28;
    label->color = {1, 1, 0, 1};
    // The text has 14 characters, but the space gives no quad, so there are 13 shadows and 13
    // glyphs.
    const auto quads = Paint();
    // 13 glyphs with ink, each with its shadow first.
    ASSERT_EQ(quads.size(), 26u);
    for (size_t i = 0; i < quads.size(); ++i) {
        const ScreenRect& r = quads[i].rect;
        EXPECT_GE(r.x, 40 - 2);
        EXPECT_LE(r.x + r.width, 360 + 2);
        EXPECT_GE(r.y, 660 - 2);
        EXPECT_LE(r.y + r.height, 700 + 2);
        // The shadows of the whole label are painted before its first glyph, so no shadow can
        // cover a neighbouring letter. The channels tell them apart: the label's yellow has red at
        // 1, a shadow has it at 0.
        if (i < 13)
            EXPECT_EQ(quads[i].color.r, 0) << "shadows come first";
        else
            EXPECT_EQ(quads[i].color.g, 1);
    }
    label->shadow = false;
    EXPECT_EQ(Paint().size(), 13u);
}

TEST_F(UiPainterTest, AWideLabelShrinksIntoItsRectangle) {
    // Covers x from 540 to 740, the limits used below with 1 to spare.
    GameObject* o = Rect("Title", canvas, {640, 360}, {200, 60});
    auto* label = o->AddComponent<Text>();
    label->text = "Just Dash Off 90 seconds";
    label->fontSize = 44;
    label->shadow = false;
    for (const Quad& q : Paint()) {
        EXPECT_GE(q.rect.x, 540 - 1);
        EXPECT_LE(q.rect.x + q.rect.width, 740 + 1);
    }
    label->shrinkToFit = false;
    // Stays 0 if nothing is painted, so the last check also demands glyphs. Unshrunk, the text
    // must run more than 60 past the right edge at 740.
    float right = 0;
    for (const Quad& q : Paint()) right = std::max(right, q.rect.x + q.rect.width);
    EXPECT_GT(right, 800);
}

TEST_F(UiPainterTest, ADropdownShowsItsChoice) {
    GameObject* o = Rect("Camera", canvas, {200, 200}, {200, 32});
    o->AddComponent<Image>();
    auto* list = o->AddComponent<Dropdown>();
    list->options = {"Near", "Far"};
    // The options come first because the value is clamped to those present; with an empty list it
    // would end up as 0.
    list->SetValue(1);
    const auto quads = Paint();
    EXPECT_EQ(quads.size(), 1u + 3u);  // the box and "Far"
}

}  // namespace
}  // namespace dash
