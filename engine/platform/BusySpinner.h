// The system's busy indicator on the screen: while the application shows it
// (Application::StartActivityIndicator, during a scene switch), a ring of
// dots turns at the lower right of the safe area, over everything else.
//
//   engine.System<BusySpinner>();   // the windowed loop; headless has no screen
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"

namespace dash {

class Overlay;

class BusySpinner : public EngineSystem {
public:
    static constexpr int kDots = 8;
    static constexpr double kTurnSeconds = 1.0;  ///< one turn of the bright dot
    static constexpr float kRadius = 22;         ///< pixels from the ring's centre to a dot's
    static constexpr float kDotSize = 9;         ///< pixels
    static constexpr float kMargin = 48;  ///< pixels from the safe area's corner to the centre

    /// After the user interface has filled the overlay, before the renderer draws it.
    int Priority() const override { return 95; }
    void Render() override;

    /// Adds the ring as it looks `seconds` after start-up, in `safeArea`.
    static void Draw(Overlay& overlay, double seconds, const ScreenRect& safeArea);
};

}  // namespace dash
