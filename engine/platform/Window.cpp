/*
 * Owns an SDL window with its OpenGL context and drives the engine from it. Open starts SDL's
 * parts one by one and hands a GL backend to the engine's renderer; Close undoes whatever part of
 * that was reached, so Open can call it on failure. In the loop, PumpEvents turns queued SDL
 * events into input, focus changes, size changes or a quit request, the engine runs a frame, and
 * Present shows it. The Push functions feed the same SDL queue, so their events take effect at the
 * next PumpEvents. The drawable's size in pixels, kept in the state, is shared by the screen size,
 * the screenshots and the synthetic positions.
 */
#include "engine/platform/Window.h"

#include <epoxy/gl.h>
// epoxy first: SDL's OpenGL header must not define the GL names itself.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/AppFocus.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/SdlEvents.h"
#include "engine/platform/UiPainter.h"
#include "engine/render/GlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"

namespace dash {

namespace {

constexpr int kMinSide = 64, kMaxSide = 8192;
constexpr int kDefaultFrameRate = 60;
constexpr int64_t kDrawnBeforeShot = 3;  // frames drawn before a screenshot's own

/// Places every rectangle of the user interface again, parents first.
void LayoutInterface() {
    ForEachObject(
        [](GameObject& o) {
            if (auto* rect = o.GetComponent<RectTransform>()) rect->Layout();
            return true;
        },
        true);
}

}  // namespace

// What Open has started so far. Null handles and false flags mean "not started", which is how
// Close knows what to undo after a partial Open.
struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    bool padsStarted = false;
    bool gles = false;
    int pixelWidth = 0, pixelHeight = 0;
    SdlEventReader events;
    std::vector<uint8_t> pixels;

    // The window's size and its drawable's can differ on a high-density display, so the event
    // reader is given both. The screen size and the interface layout follow the drawable, and are
    // left alone when it has no area or has not changed, so repeated size events cost no second
    // layout.
    void ReadSize() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
        events.SetWindowSize(w, h, pixelWidth, pixelHeight);
        if (pixelWidth > 0 && pixelHeight > 0 &&
            (pixelWidth != Screen::width() || pixelHeight != Screen::height())) {
            Screen::SetSize(pixelWidth, pixelHeight);
            LayoutInterface();
        }
    }
};

Window::Window() : state_(std::make_unique<State>()) {}

Window::~Window() {
    Close();
}

bool Window::isOpen() const {
    return state_->window != nullptr;
}

bool Window::gles() const {
    return state_->gles;
}

bool Window::Open(const WindowOptions& options, std::string& why) {
    Close();
    State& s = *state_;
    // SDL would fall back to its invisible "offscreen" driver; that is no
    // display for a player. Asked for by name (SDL_VIDEODRIVER), it is fine.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    // Set as soon as the subsystem runs, so that Close on the failure paths below shuts it down
    // again.
    s.videoStarted = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // With SDL_VIDEODRIVER=dummy the driver is the one asked for and is accepted; with the
    // variable unset, ending up on "offscreen" is a failure.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        why = "no video driver reaches a screen";
        Close();
        return false;
    }
    // Game pads are welcome but not needed.
    s.padsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!s.padsStarted) Log::Info("Window: no game pad support ({})", SDL_GetError());

    // These attributes act on windows and contexts created afterwards, so they have to come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);

    const int w = std::clamp(options.width, kMinSide, kMaxSide);
    const int h = std::clamp(options.height, kMinSide, kMaxSide);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s.window) {
        why = SDL_GetError();
        Close();
        return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        why = std::string(options.gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 context: ") +
              SDL_GetError();
        Close();
        return false;
    }
    // The context must be current first: epoxy answers for the current context, and the backend
    // creates its GL objects in it.
    SDL_GL_MakeCurrent(s.window, s.context);
    s.gles = !epoxy_is_desktop_gl();
    // Vertical sync where the display has it; the loop keeps the pace otherwise.
    SDL_GL_SetSwapInterval(1);

    // Null when the GL version is too old, a shader does not link or a shadow map cannot be set
    // up.
    std::unique_ptr<RenderBackend> backend = MakeGlBackend();
    if (!backend) {
        why = "the OpenGL context cannot run the renderer";
        Close();
        return false;
    }
    Engine::Get().System<RenderSystem>().SetBackend(std::move(backend));
    Engine::Get().System<UiPainter>();
    s.ReadSize();
    Log::Info("Window: {}x{}{} on {}", s.pixelWidth, s.pixelHeight, s.gles ? " (OpenGL ES)" : "",
              SDL_GetCurrentVideoDriver());
    return true;
}

// Takes things down in the reverse order of Open: backend, context, window, subsystems. Handles
// and flags are reset on the way, so a repeated call, or one on a window that was never opened,
// finds none of them left to release.
void Window::Close() {
    State& s = *state_;
    if (s.context) {
        // The backend's GL objects go while their context is still current.
        SDL_GL_MakeCurrent(s.window, s.context);
        if (Engine::Exists())
            if (auto* renderer = Engine::Get().FindSystem<RenderSystem>())
                renderer->SetBackend(nullptr);
        SDL_GL_DeleteContext(s.context);
        s.context = nullptr;
    }
    // Open controllers have to go before their subsystem is shut down below.
    s.events.CloseControllers();
    if (s.window) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
    }
    if (s.padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (s.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.padsStarted = s.videoStarted = false;
}

// Empties the queue. Quit, size changes and the full-screen keys are dealt with here and go no
// further; everything else, focus events included, is passed on to the event reader.
void Window::PumpEvents() {
    State& s = *state_;
    if (!s.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            Application::Quit();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            s.ReadSize();
            continue;
        }
        // Leaving the window (or minimising it) sends the app to the background.
        if (e.type == SDL_WINDOWEVENT) {
            // There is no "continue" after this, so the reader sees the event as well.
            const auto event = e.window.event;
            if (event == SDL_WINDOWEVENT_FOCUS_LOST || event == SDL_WINDOWEVENT_MINIMIZED)
                AppFocus::Set(false);
            else if (event == SDL_WINDOWEVENT_FOCUS_GAINED || event == SDL_WINDOWEVENT_RESTORED)
                AppFocus::Set(true);
        }
        // Repeats are ignored, or holding F11 down would flip the mode again and again.
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
             (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
            const bool full = SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            // Takes over the new size at once instead of waiting for the size event.
            s.ReadSize();
            continue;
        }
        s.events.Read(e);
    }
}

void Window::Present() {
    if (state_->window) SDL_GL_SwapWindow(state_->window);
}

// Has to run before Present: after the buffers are swapped, the contents of the back buffer are
// undefined. The pixel buffer is kept in the state and reused from one shot to the next.
bool Window::SaveScreenshot(const std::string& path) {
    State& s = *state_;
    if (!s.window || !Engine::Exists()) return false;
    auto* renderer = Engine::Get().FindSystem<RenderSystem>();
    if (!renderer || !renderer->backend().ReadScreen(s.pixelWidth, s.pixelHeight, s.pixels)) {
        Log::Info("Screenshot: the screen cannot be read");
        return false;
    }
    return WritePng(path, s.pixelWidth, s.pixelHeight, s.pixels);
}

// Does not touch the screen size itself; that changes in PumpEvents when the window system reports
// the new size.
void Window::Resize(int width, int height) {
    if (!state_->window) return;
    SDL_SetWindowSize(state_->window, std::clamp(width, kMinSide, kMaxSide),
                      std::clamp(height, kMinSide, kMaxSide));
}

namespace {

// SDL_PushEvent returns 0 for an event that a filter dropped; that is not an error and is not
// logged.
void Push(SDL_Event& e) {
    e.common.timestamp = SDL_GetTicks();
    if (SDL_PushEvent(&e) < 0)
        Log::Info("Window: an event could not be queued ({})", SDL_GetError());
}

}  // namespace

// The modifier field stays 0, so a pushed Return never counts as Alt+Return in PumpEvents.
void Window::PushKey(Key key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(ScancodeOf(key));
    Push(e);
}

void Window::PushMouseMove(Vector2 p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(p.x);
    // SDL counts y from the top: in a drawable 720 pixels high, y = 700 becomes 20.
    e.motion.y = static_cast<int>(state_->pixelHeight - p.y);
    Push(e);
}

void Window::PushMouseButton(int button, bool down, Vector2 p) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // SDL's order is left, middle, right, while here 1 is right and 2 is middle. Any other number
    // becomes the left button.
    e.button.button = button == 1   ? SDL_BUTTON_RIGHT
                      : button == 2 ? SDL_BUTTON_MIDDLE
                                    : SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(p.x);
    e.button.y = static_cast<int>(state_->pixelHeight - p.y);
    Push(e);
}

// Finger positions are fractions of the window with y from the top: in 1280x720, (320, 540)
// becomes (0.25, 0.25). The lower bound of 1 avoids a division by zero before a window is open.
// Phases other than Began and Ended are sent as motion.
void Window::PushFinger(int64_t fingerId, TouchPhase phase, Vector2 p) {
    SDL_Event e{};
    e.type = phase == TouchPhase::Began   ? SDL_FINGERDOWN
             : phase == TouchPhase::Ended ? SDL_FINGERUP
                                          : SDL_FINGERMOTION;
    e.tfinger.fingerId = fingerId;
    e.tfinger.x = p.x / std::max(state_->pixelWidth, 1);
    e.tfinger.y = 1 - p.y / std::max(state_->pixelHeight, 1);
    e.tfinger.pressure = phase == TouchPhase::Ended ? 0 : 1;
    Push(e);
}

void Window::PushPadAxis(PadAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    // Indexed by PadAxis, so it must keep that enum's order.
    static constexpr SDL_GameControllerAxis kAxes[] = {
        SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTX,
        SDL_CONTROLLER_AXIS_RIGHTY};
    e.caxis.axis = static_cast<Uint8>(kAxes[static_cast<int>(axis)]);
    // 1 becomes 32767 and 0.5 becomes 16383; the clamp keeps larger values from overflowing the
    // 16-bit field.
    e.caxis.value = static_cast<Sint16>(std::clamp(value, -1.0f, 1.0f) * 32767);
    Push(e);
}

void Window::PushPadSouthButton(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
}

void Window::PushFocus(bool focused) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    if (state_->window) e.window.windowID = SDL_GetWindowID(state_->window);
    Push(e);
}

void Window::PushMinimized(bool minimized) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = minimized ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
    if (state_->window) e.window.windowID = SDL_GetWindowID(state_->window);
    Push(e);
}

// A turn of the loop reads events, runs one engine frame, takes the screenshot if due, presents,
// calls afterFrame, and then either stops or waits for the next frame. The limits are tested after
// the frame, so once the loop body gets past the quit check, at least one frame runs.
int64_t RunWindowed(Engine& engine, Window& window, const WindowLoopOptions& options) {
    int64_t frames = 0;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    auto* renderer = engine.FindSystem<RenderSystem>();
    const bool shooting = !options.screenshotPath.empty();
    while (window.isOpen() && !Application::quitRequested()) {
        window.PumpEvents();
        // The quit request may have come from the events just read; no further frame is run then.
        if (Application::quitRequested()) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        double dt = options.fixedFrameSeconds;
        // The first frame has no predecessor to measure from and is taken as 1/60 s.
        if (dt <= 0) dt = frames == 0 ? 1.0 / kDefaultFrameRate : (now - last) / frequency;
        last = now;
        // Before a screenshot only its last few frames are drawn (enough for
        // pictures redrawn every few frames); the game runs every frame.
        const bool unseen = shooting && frames + 1 < options.screenshotFrame - kDrawnBeforeShot;
        // With a screenshot at frame 180, frames 1 to 176 run undrawn, and 177 to 180 are drawn
        // and presented.
        if (renderer) renderer->SetPaused(unseen);
        engine.RunFrame(dt);
        ++frames;
        const bool shoot = shooting && frames >= options.screenshotFrame;
        if (shoot) window.SaveScreenshot(options.screenshotPath);
        if (!unseen) window.Present();
        if (options.afterFrame) options.afterFrame(frames);
        if (shoot || (options.maxFrames >= 0 && frames >= options.maxFrames)) break;
        if (options.fixedFrameSeconds > 0) continue;
        // Keep to the frame-rate target when the display does not.
        const int target =
            Application::targetFrameRate() > 0 ? Application::targetFrameRate() : kDefaultFrameRate;
        const double spent = (SDL_GetPerformanceCounter() - now) / frequency;
        const double wait = 1.0 / target - spent;
        // At a target of 60 with 10 ms spent, 6.67 ms remain and the delay is 6 ms. Time blocked
        // in Present on vertical sync counts as spent, so the two waits do not add up.
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    // The loop may have ended, for instance by a quit, while the renderer was still paused for a
    // coming screenshot.
    if (renderer) renderer->SetPaused(false);
    return frames;
}

}  // namespace dash
