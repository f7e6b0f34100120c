// The windowed loop: an SDL2 window with an OpenGL 3.3 core context (or,
// asked for, an OpenGL ES 3.0 one, the phone's API), the renderer's OpenGL
// backend, and the frame loop that reads the window's events into the
// engine's input, runs the frame and shows it.
//
//   Window window;
//   if (std::string why; !window.Open({.gles = true}, why)) ... // no display: headless
//   RunWindowed(engine, window, {.screenshotPath = "shot.png", .screenshotFrame = 180});
//
// Losing the window's focus, or minimising it, sends the app to the
// background, and getting it back brings the app to the foreground
// (engine/core/AppFocus.h).
// Keys: F11 (or Alt+Return) switches full screen. The window is resizable;
// the screen size (engine/core/Screen.h) follows it and the user interface
// is laid out again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace dash {

struct WindowOptions {
    int width = Screen::kDefaultWidth;  ///< pixels [Limit: 64..8192]
    int height = Screen::kDefaultHeight;
    bool gles = false;  ///< an OpenGL ES 3.0 context instead of OpenGL 3.3 core
    bool fullscreen = false;
    std::string title = "Dash Off";
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and its context and gives the engine's renderer the
    /// OpenGL backend. False, with `why` set, when there is no display or no
    /// suitable context; nothing is left open then.
    bool Open(const WindowOptions& options, std::string& why);
    /// Takes the backend back from the renderer and closes (also on destruction).
    void Close();
    bool isOpen() const;

    /// Reads the waiting window events into the engine's input; a close
    /// request asks the application to quit.
    void PumpEvents();
    /// Shows the frame just drawn.
    void Present();
    /// Writes the frame just drawn (before Present) as a PNG.
    bool SaveScreenshot(const std::string& path);
    /// True when the context is OpenGL ES.
    bool gles() const;
    /// Asks for a new size in pixels (the screen follows once the window has it).
    void Resize(int width, int height);

    // ---- Synthetic events (tests and demos): put in the window's event queue
    // and read by PumpEvents exactly as a device's own. Positions are pixels
    // from the window's lower-left corner.
    enum class PadAxis { LeftX, LeftY, RightX, RightY };
    void PushKey(Key key, bool down);
    void PushMouseMove(Vector2 position);
    void PushMouseButton(int button, bool down, Vector2 position);  ///< 0 primary, 1, 2
    void PushFinger(int64_t fingerId, TouchPhase phase, Vector2 position);
    /// A game pad's stick, -1..1 with +y down as the pads report it.
    void PushPadAxis(PadAxis axis, float value);
    void PushPadSouthButton(bool down);
    /// The window losing or getting the focus; minimised or restored.
    void PushFocus(bool focused);
    void PushMinimized(bool minimized);

private:
    struct State;
    std::unique_ptr<State> state_;
};

struct WindowLoopOptions {
    int64_t maxFrames = -1;  ///< stop after this many frames; -1 for none
    /// Every frame this long in game time, drawn as fast as possible (for
    /// screenshots and measurements); 0 runs in real time at the frame-rate
    /// target (Application::targetFrameRate, 60 when unset).
    double fixedFrameSeconds = 0;
    std::string screenshotPath;  ///< written after frame `screenshotFrame`, then the loop ends
    int64_t screenshotFrame = 180;
    /// Called after every frame with its number (counting from 1).
    std::function<void(int64_t)> afterFrame;
};

/// Runs frames until the application quits, the window is closed, or a
/// frame limit or screenshot ends it. Returns the number of frames run.
int64_t RunWindowed(Engine& engine, Window& window, const WindowLoopOptions& options);

}  // namespace dash
