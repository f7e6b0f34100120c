// A virtual screen for window tests and measurements on machines without
// one: an X server (Xvfb) started on a display it picks itself (-displayfd,
// so servers started side by side never share one), DISPLAY pointed at it
// for this process, and both undone when it stops.
//
//   VirtualDisplay x;
//   if (std::string why; !x.Start(why)) GTEST_SKIP() << why;
#pragma once

#include <optional>
#include <string>

namespace dash {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay() { Stop(); }

    /// Starts the server with a 24-bit screen of the given size; false with
    /// `why` when it cannot be started here (no Xvfb installed, for one).
    bool Start(std::string& why, int width = 1280, int height = 720);
    /// The display name (":5"); empty until started.
    const std::string& display() const { return display_; }
    /// Stops the server and puts DISPLAY back.
    void Stop();

private:
    int pid_ = -1;
    std::string display_;
    std::optional<std::string> savedDisplay_, savedDriver_;
    bool changedEnvironment_ = false;
};

}  // namespace dash
