// The busy indicator on the screen: drawn only while shown, a ring at the
// lower right of the safe area whose bright dot goes round once a second.
#include "engine/platform/BusySpinner.h"

#include "TestScene.h"
#include "engine/core/Application.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"

namespace dash {
namespace {

// Checks the busy spinner in two ways. One test runs engine frames and counts draw calls while the
// activity indicator is switched on and off. The other calls Draw directly with a chosen time and
// rectangle and inspects the vertices, so it depends on no clock. TearDown resets Screen, whose
// state is shared between tests.
class BusySpinnerTest : public test::SceneTest {
protected:
    void TearDown() override { Screen::Reset(); }
};

TEST_F(BusySpinnerTest, DrawnOnlyWhileTheIndicatorIsShown) {
    RenderSystem& renderer = engine.System<RenderSystem>();
    engine.System<BusySpinner>();
    Frames(2);
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    Application::StartActivityIndicator();
    Frames(1);
    EXPECT_EQ(renderer.stats().drawCalls, 1) << "the ring, one run of the overlay";
    Application::StopActivityIndicator();
    Frames(1);
    EXPECT_EQ(renderer.stats().drawCalls, 0);
}

TEST_F(BusySpinnerTest, RingSitsInTheSafeAreaAndItsBrightDotGoesRound) {
    // The centre is x 600, y 340. With y growing upwards, the lower right quarter is x 600 to 1100
    // and y 40 to 340.
    const ScreenRect safe{100, 40, 1000, 600};
    auto brightest = [&](double seconds) {
        Overlay overlay;
        BusySpinner::Draw(overlay, seconds, safe);
        // Six vertices a dot: two triangles forming a square.
        EXPECT_EQ(overlay.vertices().size(), size_t(6 * BusySpinner::kDots));
        Vector2 at{0, 0};
        float alpha = 0;
        for (const OverlayVertex& v : overlay.vertices()) {
            EXPECT_GT(v.position.x, safe.x + safe.width / 2);
            EXPECT_LT(v.position.x, safe.x + safe.width);
            EXPECT_GT(v.position.y, safe.y);
            EXPECT_LT(v.position.y, safe.y + safe.height / 2);
            // The strict comparison keeps the first vertex of the brightest dot, so results at two
            // times compare the same corner.
            if (v.color.a > alpha) {
                alpha = v.color.a;
                at = v.position;
            }
        }
        return at;
    };
    const Vector2 start = brightest(0);
    // One dot's share of a turn must already move the bright spot.
    EXPECT_NE(brightest(BusySpinner::kTurnSeconds / BusySpinner::kDots), start);
    EXPECT_EQ(brightest(BusySpinner::kTurnSeconds), start) << "one turn a second";
}

}  // namespace
}  // namespace dash
