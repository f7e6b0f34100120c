// SDL events into the engine's input: keys, the mouse and fingers (as the
// pointer, touches and user-interface pointer events) and game pads (as
// the named virtual axes and buttons). Private to engine/platform.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Math.h"

union SDL_Event;

namespace dash {

enum class Key : int;

/// SDL's scancode for a key of ours (SDL_SCANCODE_UNKNOWN for Key::Unknown).
int ScancodeOf(Key key);

class SdlEventReader {
public:
    ~SdlEventReader();
    /// The window's size in window coordinates and in pixels (they differ on
    /// high-density screens); positions are turned into pixels, origin at
    /// the lower left.
    void SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    /// Feeds one event to the engine's input.
    void Read(const SDL_Event& event);
    /// Closes the game pads that are open.
    void CloseControllers();

private:
    Vector2 MousePixel(int x, int y) const;
    Vector2 FingerPixel(float x, float y) const;
    int FingerSlot(int64_t fingerId, bool allocate);
    void ReadControllerAxis(int axis, int value);

    int windowWidth_ = 1, windowHeight_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
    /// SDL finger ids by slot; slot i is touch finger i and UI pointer i + 1
    /// (pointer 0 is the mouse).
    std::array<int64_t, 9> fingers_{};
    std::array<bool, 9> fingerUsed_{};
    std::array<void*, 4> controllers_{};  // SDL_GameController*
};

}  // namespace dash
