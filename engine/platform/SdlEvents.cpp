/*
 * Translates SDL events into calls on Input, UiInput and VirtualInput. Read picks the case by
 * event type; helpers convert positions to pixels with a lower-left origin, map keys and buttons,
 * and scale stick values. The reader itself keeps the window sizes from SetWindowSize, the finger
 * slots and the open game pads. SetWindowSize has to follow each change of window size, or pointer
 * positions come out wrong.
 */
#include "engine/platform/SdlEvents.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/PointerEvents.h"

namespace dash {

namespace {

/// Stick travel ignored around the centre (worn sticks rest off it).
constexpr float kDeadZone = 0.2f;

/// Our keys and SDL's scancodes, both ways.
struct KeyCode {
    Key key;
    SDL_Scancode code;
};
// KeyOf and ScancodeOf both search this table, so one new row serves both directions. A key
// without a row produces no input.
constexpr KeyCode kKeyCodes[] = {
    {Key::Escape, SDL_SCANCODE_ESCAPE},
    {Key::R, SDL_SCANCODE_R},
    {Key::Space, SDL_SCANCODE_SPACE},
    {Key::Return, SDL_SCANCODE_RETURN},
    {Key::W, SDL_SCANCODE_W},
    {Key::A, SDL_SCANCODE_A},
    {Key::S, SDL_SCANCODE_S},
    {Key::D, SDL_SCANCODE_D},
    {Key::C, SDL_SCANCODE_C},
    {Key::V, SDL_SCANCODE_V},
    {Key::Z, SDL_SCANCODE_Z},
    {Key::X, SDL_SCANCODE_X},
    {Key::F, SDL_SCANCODE_F},
    {Key::Up, SDL_SCANCODE_UP},
    {Key::Down, SDL_SCANCODE_DOWN},
    {Key::Left, SDL_SCANCODE_LEFT},
    {Key::Right, SDL_SCANCODE_RIGHT},
    {Key::LeftShift, SDL_SCANCODE_LSHIFT},
    {Key::LeftControl, SDL_SCANCODE_LCTRL},
    {Key::LeftAlt, SDL_SCANCODE_LALT},
};

std::optional<Key> KeyOf(SDL_Scancode code) {
    for (const KeyCode& k : kKeyCodes)
        if (k.code == code) return k.key;
    return std::nullopt;
}

}  // namespace

int ScancodeOf(Key key) {
    for (const KeyCode& k : kKeyCodes)
        if (k.key == key) return k.code;
    return SDL_SCANCODE_UNKNOWN;
}

namespace {

// SDL numbers the buttons left, middle, right; here right is 1 and middle is 2. Other buttons give
// -1 and are dropped by Read.
int MouseButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

/// A stick's raw value as -1..1 with the dead zone taken out.
float StickValue(int raw) {
    // The raw range reaches -32768, which divides to slightly below -1, hence the clamp.
    float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
    float magnitude = std::abs(v);
    if (magnitude < kDeadZone) return 0;
    // Rescaling lets the value rise from 0 at the edge of the dead zone instead of jumping to 0.2.
    // Half travel gives (0.5 - 0.2) / 0.8 = 0.375, with the sign put back.
    return std::copysign((magnitude - kDeadZone) / (1 - kDeadZone), v);
}

}  // namespace

SdlEventReader::~SdlEventReader() {
    CloseControllers();
}

void SdlEventReader::SetWindowSize(int windowWidth, int windowHeight, int pixelWidth,
                                   int pixelHeight) {
    // Sizes of at least 1 keep MousePixel from dividing by zero when a size is reported as 0.
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    pixelWidth_ = std::max(pixelWidth, 1);
    pixelHeight_ = std::max(pixelHeight, 1);
}

// SDL counts y from the top, so it is flipped. In an 800x600 window with 1600x1200 pixels, (100,
// 50) becomes (200, 1100).
Vector2 SdlEventReader::MousePixel(int x, int y) const {
    float sx = float(pixelWidth_) / windowWidth_, sy = float(pixelHeight_) / windowHeight_;
    return {x * sx, pixelHeight_ - y * sy};
}

// SDL gives finger positions as fractions of the window, so only the pixel size matters: (0.25,
// 0.1) at 1600x1200 becomes (400, 1080).
Vector2 SdlEventReader::FingerPixel(float x, float y) const {
    return {x * pixelWidth_, (1 - y) * pixelHeight_};
}

// Looks for the finger among the used slots first and takes the lowest free one only when allowed
// to. A finger keeps its slot until it lifts: if slots 0 and 1 are taken and the first finger
// leaves, the next new one gets 0 while the other stays at 1.
int SdlEventReader::FingerSlot(int64_t fingerId, bool allocate) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingerUsed_[i] && fingers_[i] == fingerId) return static_cast<int>(i);
    if (!allocate) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = fingerId;
            return static_cast<int>(i);
        }
    return -1;  // more fingers than we follow: ignored
}

// The pads share these axes, so the latest event wins whichever pad sent it. SDL's stick y grows
// downwards; the minus sign makes up positive.
void SdlEventReader::ReadControllerAxis(int axis, int value) {
    const float v = StickValue(value);
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            VirtualInput::SetAxis(VirtualInput::kHorizontal, v);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            VirtualInput::SetAxis(VirtualInput::kVertical, -v);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            VirtualInput::SetAxis(VirtualInput::kMouseX, v);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            VirtualInput::SetAxis(VirtualInput::kMouseY, -v);
            break;
        default:
            break;
    }
}

// Clearing each slot makes a second call do nothing, so the destructor may follow an explicit
// close.
void SdlEventReader::CloseControllers() {
    for (void*& c : controllers_)
        if (c) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
            c = nullptr;
        }
}

void SdlEventReader::Read(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats of a held key are dropped, so holding it counts as one press.
            if (e.key.repeat) break;
            if (auto key = KeyOf(e.key.keysym.scancode)) Input::SetKey(*key, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, read as a finger
            Vector2 p = MousePixel(e.motion.x, e.motion.y);
            Input::SetMousePosition(p);
            UiInput::PointerMove(p, 0);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also reports touches as mouse buttons; without this check a tap would press
            // twice, as mouse and as finger.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = MouseButtonOf(e.button.button);
            if (button < 0) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vector2 p = MousePixel(e.button.x, e.button.y);
            Input::SetMousePosition(p);
            Input::SetMouseButton(button, down);
            // Only the left button acts as the user-interface pointer; right and middle reach
            // Input alone.
            if (button == 0) down ? UiInput::PointerDown(p, 0) : UiInput::PointerUp(p, 0);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a finger going down may claim a slot. Moves and lifts of a finger that found
            // none get -1 and are ignored.
            const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            Vector2 p = FingerPixel(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) {
                Input::TouchDown(slot, p);
                UiInput::PointerDown(p, slot + 1);
            } else if (e.type == SDL_FINGERMOTION) {
                Input::TouchMove(slot, p);
                UiInput::PointerMove(p, slot + 1);
            } else {
                Input::TouchUp(slot, p);
                UiInput::PointerUp(p, slot + 1);
                // Freed last, since both calls above still use the slot number.
                fingerUsed_[slot] = false;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // With four pads open there is no empty slot, and a further one is not opened.
            auto free = std::find(controllers_.begin(), controllers_.end(), nullptr);
            if (free == controllers_.end()) break;
            // For an added pad, `which` is a device index; for a removed one it is an instance id,
            // which is why removal compares instance ids.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                *free = pad;
                Log::Info("Game pad: {}",
                          SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed");
            }
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            for (void*& c : controllers_) {
                auto* pad = static_cast<SDL_GameController*>(c);
                if (!pad ||
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which)
                    continue;
                SDL_GameControllerClose(pad);
                c = nullptr;
                // A pad pulled out mid-run must not leave the runner running.
                for (const char* axis : {VirtualInput::kHorizontal, VirtualInput::kVertical,
                                         VirtualInput::kMouseX, VirtualInput::kMouseY})
                    VirtualInput::SetAxis(axis, 0);
                VirtualInput::SetButtonUp(VirtualInput::kJump);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            ReadControllerAxis(e.caxis.axis, e.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button != SDL_CONTROLLER_BUTTON_A) break;  // the south button
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                VirtualInput::SetButtonDown(VirtualInput::kJump);
            else
                VirtualInput::SetButtonUp(VirtualInput::kJump);
            break;
        default:
            break;
    }
}

}  // namespace dash
