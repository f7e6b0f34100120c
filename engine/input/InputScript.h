// Input scripts: timed input for headless runs and tests (`--input FILE`).
//
//   # run north, jump after four seconds
//   0    Vertical=1
//   4.0  Jump=down
//   4.1  Jump=up
//
// One event per line: `TIME NAME=VALUE [NAME=VALUE ...]`.
//  - TIME: seconds of game time since the script started playing (the run's
//    first scene), a plain decimal number, never less than the line before.
//  - NAME: a standard virtual axis ("Horizontal", "Vertical", "Mouse X",
//    "Mouse Y") with a VALUE from -1 to 1, held until changed; or a standard
//    virtual button ("Jump", "Fire2") or a key ("Space", "C", "LeftShift",
//    see KeyName) with the VALUE `down` or `up`. A name may hold a space
//    ("Mouse X=0.5"); there is no space around `=`.
//  - `click=NAME`: a click on the active button or toggle whose object is
//    named NAME (letters, digits, '_', '-', '.'), delivered by the handler
//    the platform sets (SetClickHandler); one log line when nothing is there.
//  - `down` counts as pressed in the first frame at or after TIME; `down`
//    and `up` at the same time are one press.
//  - `#` starts a comment; blank lines are ignored.
// A malformed script is refused as a whole, with the line and what is wrong;
// nothing of it is played.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace dash {

struct InputScriptEvent {
    enum class Kind { Axis, Button, Key, Click };
    double time = 0;  ///< seconds since the script started
    Kind kind = Kind::Axis;
    std::string name;   ///< the axis, button or key name as written; for clicks the object's
    float value = 0;    ///< axes: -1 .. 1
    bool down = false;  ///< buttons and keys: pressed (else released)
    Key key = Key::Unknown;
    int line = 0;  ///< 1-based line of the script
};

struct InputScript {
    std::vector<InputScriptEvent> events;  ///< in time order
};

/// Scripts larger than this are refused unread.
inline constexpr size_t kMaxInputScriptBytes = 1 << 20;

/// Parses `text`. On success fills `out` and returns true; otherwise returns
/// false, leaves `out` empty and sets `error` to "line N: what is wrong".
bool ParseInputScript(std::string_view text, InputScript& out, std::string& error);
/// Reads and parses the file at `path`; `error` also says when the file is
/// missing, unreadable or larger than kMaxInputScriptBytes (it does not
/// repeat the path).
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error);

/// Plays a script into the keys and the virtual input, at the start of each
/// frame's input step (before the keys are applied).
class InputScriptPlayer : public EngineSystem {
public:
    int Priority() const override { return -110; }
    /// Clicks the button or toggle on the object of that name; false when none.
    using ClickHandler = std::function<bool(std::string_view objectName)>;

    /// Starts playing `script`; its time 0 is the current game time.
    void Play(InputScript script);
    /// Who delivers `click=` events (the user interface; set by the platform).
    void SetClickHandler(ClickHandler handler) { clickHandler_ = std::move(handler); }
    /// True once every event has been played (or nothing plays).
    bool finished() const { return next_ >= script_.events.size(); }
    void BeginFrame() override;

private:
    InputScript script_;
    ClickHandler clickHandler_;
    size_t next_ = 0;
    double origin_ = 0;
};

}  // namespace dash
