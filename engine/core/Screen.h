// The screen in pixels, origin at the lower left, and the part of it free of
// cut-outs and system bars. Headless it is 1280 x 720 with no cut-outs; the
// window sets the real size, and each run starts from the headless size.
// A phone's cut-outs can be simulated as insets from the edges
// (SetSafeAreaInsets): the safe area then follows every change of size.
#pragma once

namespace dash {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// Pixels cut off at each edge of the screen.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width() { return width_; }
    static int height() { return height_; }
    /// Sets the size; the safe area follows when it covered the whole screen.
    static void SetSize(int w, int h);
    /// The part of the screen free of cut-outs and system bars.
    static ScreenRect safeArea() { return safeArea_; }
    /// Sets the safe area as it is (insets set before are forgotten).
    static void SetSafeArea(const ScreenRect& r) {
        safeArea_ = r;
        hasInsets_ = false;
    }
    /// The safe area is the screen less `insets`, now and after every change of
    /// size. False (and nothing changes) when they leave no area, or one is
    /// negative or not a number.
    static bool SetSafeAreaInsets(const ScreenInsets& insets);
    /// Back to the headless size with a full-screen safe area.
    static void Reset();

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
    static inline ScreenRect safeArea_{0, 0, kDefaultWidth, kDefaultHeight};
    static inline ScreenInsets insets_;
    static inline bool hasInsets_ = false;
};

}  // namespace dash
