/*
 * Checks that a canvas with QuarnSafeArea gets anchors equal to the safe area's corners as
 * fractions of the screen, so that its children keep clear of the insets, and that Screen refuses
 * insets it cannot use.
 */
#include <gtest/gtest.h>

#include "content/UiBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "game/ads/QuarnSafeArea.h"

namespace dash {
namespace {

TEST(QuarnSafeAreaTest, AnchorsBecomeTheSafeAreasCornersAndTheChildrenFollow) {
    struct Case {
        int w, h;
        ScreenInsets insets;
        Vector2 min, max;
    };
    // Insets are left, top, right, bottom. For 2400x1080 with {120, 0, 60, 40} the lower corner is
    // 120/2400, 40/1080 and the upper one (2400 - 60)/2400, 1.
    for (Case c :
         {Case{1280, 720, {}, {0, 0}, {1, 1}},
          Case{1080, 2400, {0, 100, 0, 0}, {0, 0}, {1, 2300.0f / 2400}},
          Case{2400, 1080, {120, 0, 60, 40}, {120.0f / 2400, 40.0f / 1080}, {2340.0f / 2400, 1}}}) {
        Engine engine;
        Screen::SetSize(c.w, c.h);
        ASSERT_TRUE(Screen::SetSafeAreaInsets(c.insets));
        GameObject* child = nullptr;
        SceneManager::RegisterBuilder("Ui", [&](Scene& s) {
            GameObject* canvas = ui::AddCanvas(s, "Canvas");
            canvas->AddComponent<QuarnSafeArea>();
            // Anchored to the top left corner with its centre 50 in and 50 down; at 100x100 its
            // edges touch that corner.
            child = ui::AddRect(s, canvas, "TopLeft", {0, 1}, {50, -50}, {100, 100});
        });
        SceneManager::LoadScene("Ui");
        // The builder runs by now, so child must not be used earlier.
        engine.ProcessLoads();
        engine.RunFrame(1.0 / 60);
        auto* rect = Find("Canvas")->GetComponent<RectTransform>();
        EXPECT_FLOAT_EQ(rect->anchorMin().x, c.min.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(rect->anchorMin().y, c.min.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(rect->anchorMax().x, c.max.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(rect->anchorMax().y, c.max.y) << c.w << "x" << c.h;
        // A label at the top left stays at the safe area's top left.
        ScreenRect r = child->GetComponent<RectTransform>()->screenRect();
        EXPECT_NEAR(r.x, c.insets.left, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y + r.height, c.h - c.insets.top, 0.01f) << c.w << "x" << c.h;
    }
}

TEST(QuarnSafeAreaTest, InsetsThatLeaveNothingAreRefusedAndTheSafeAreaFollowsTheSize) {
    Engine engine;
    // 700 + 600 is more than the width of 1280, so nothing would be left.
    EXPECT_FALSE(Screen::SetSafeAreaInsets({700, 0, 600, 0}));
    EXPECT_FALSE(Screen::SetSafeAreaInsets({-1, 0, 0, 0}));
    // A refused call leaves the safe area as it was.
    EXPECT_FLOAT_EQ(Screen::safeArea().width, 1280);
    ASSERT_TRUE(Screen::SetSafeAreaInsets({0, 100, 0, 50}));
    // The insets are kept in pixels across the change of size: 2400 - 100 - 50 = 2250.
    Screen::SetSize(1080, 2400);
    ScreenRect r = Screen::safeArea();
    EXPECT_FLOAT_EQ(r.y, 50);
    EXPECT_FLOAT_EQ(r.height, 2250);
    EXPECT_FLOAT_EQ(r.width, 1080);
}

}  // namespace
}  // namespace dash
