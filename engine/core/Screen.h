// The screen in pixels, origin at the lower left, and the part of it free of
// cut-outs and system bars. Headless it is 1280 x 720 with no cut-outs; the
// window sets the real size, and each run starts from the headless size.
#pragma once

namespace dash {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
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
    static void SetSafeArea(const ScreenRect& r) { safeArea_ = r; }
    /// Back to the headless size with a full-screen safe area.
    static void Reset();

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
    static inline ScreenRect safeArea_{0, 0, kDefaultWidth, kDefaultHeight};
};

}  // namespace dash
