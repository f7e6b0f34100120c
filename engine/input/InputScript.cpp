/*
 * Turns script text into a time-ordered list of input events and replays them against game time.
 * LoadInputScript reads a file of bounded size and hands its text to ParseInputScript, which cuts
 * it into lines; ParseLine splits a line into a time and its pairs, and ParsePair decides what
 * kind of event one pair is. The parsing helpers return false with the reason in `what`, and
 * ParseInputScript puts the line number in front. Play stores a parsed script with its starting
 * time, after which BeginFrame hands each due event to the virtual input, the keys or the click
 * handler.
 */
#include "engine/input/InputScript.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"

namespace dash {

namespace {

constexpr size_t kQuotedMax = 32;  // longer tokens are cut in messages

/// A token for a message: printable ASCII as it is, other bytes as \xNN.
std::string Quoted(std::string_view token) {
    std::string out = "\"";
    for (size_t i = 0; i < token.size() && i < kQuotedMax; ++i) {
        auto c = static_cast<unsigned char>(token[i]);
        // The quote and the backslash are escaped too, so a quote inside the token cannot be taken
        // for the closing one. The limit counts input bytes: 32 unprintable bytes become 128
        // characters.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
            out += static_cast<char>(c);
        else
            out += fmt::format("\\x{:02x}", c);
    }
    if (token.size() > kQuotedMax) out += "...";
    return out + "\"";
}

// '\r' counts as a space because LoadInputScript reads in binary mode, where a line ending in
// "\r\n" keeps its '\r' after the split at '\n'.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

/// The next whitespace-separated word of `rest`, removed from it; empty at the end.
std::string_view NextWord(std::string_view& rest) {
    size_t start = 0;
    while (start < rest.size() && IsSpace(rest[start])) ++start;
    size_t end = start;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    // The word is a view into the caller's text, not a copy. With only spaces left, start and end
    // both reach the end of `rest`, which gives the empty word that callers stop on.
    std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

/// A plain decimal number (no sign other than a leading '-', no hex, no
/// infinities); false with `what` set otherwise.
bool ParseNumber(std::string_view token, double& value, std::string& what) {
    const char* first = token.data();
    const char* last = token.data() + token.size();
    // from_chars ignores the locale and stops at the first character that does not fit. "0x10" is
    // read as 0 and stops at the 'x', so the `end != last` test below refuses it; "1e400" is
    // reported as out of range.
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        what = Quoted(token) + " is out of range";
        return false;
    }
    if (ec != std::errc() || end != last) {
        what = Quoted(token) + " is not a number";
        return false;
    }
    // from_chars accepts the words "nan" and "inf" as numbers. A NaN has to be refused here
    // because the later range and order tests are all false for it and would let it through.
    if (std::isnan(value)) {
        what = Quoted(token) + " is NaN, not a number";
        return false;
    }
    if (std::isinf(value)) {
        what = Quoted(token) + " is infinite";
        return false;
    }
    return true;
}

bool IsObjectName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

/// One NAME=VALUE of a line into `e` (its time and line already set).
bool ParsePair(std::string_view name, std::string_view value, InputScriptEvent& e,
               std::string& what) {
    e.name = std::string(name);
    if (VirtualInput::IsStandardAxis(name)) {
        e.kind = InputScriptEvent::Kind::Axis;
        double v = 0;
        if (!ParseNumber(value, v, what)) {
            what = "the value of " + Quoted(name) + ": " + what;
            return false;
        }
        // The range is tested on the double, before narrowing, so a value just above 1 is refused
        // rather than rounded to 1.0f and accepted.
        if (v < -1 || v > 1) {
            what = "the value " + Quoted(value) + " of " + Quoted(name) + " is outside -1..1";
            return false;
        }
        e.value = static_cast<float>(v);
        return true;
    }
    if (name == "click") {
        e.kind = InputScriptEvent::Kind::Click;
        // For a click the object's name stands on the value side, so it replaces the "click"
        // stored above.
        e.name = std::string(value);
        if (!IsObjectName(value)) {
            what = "click=" + Quoted(value) + ": an object name has letters, digits, '_', '-', '.'";
            return false;
        }
        return true;
    }
    std::optional<Key> key = KeyFromName(name);
    // Standard buttons are tested before keys, so a name that is both goes to the virtual button
    // and not to the key.
    if (VirtualInput::IsStandardButton(name)) {
        e.kind = InputScriptEvent::Kind::Button;
    } else if (key) {
        e.kind = InputScriptEvent::Kind::Key;
        e.key = *key;
    } else {
        what = "unknown name " + Quoted(name) +
               " (axes: Horizontal, Vertical, Mouse X, Mouse Y; buttons: Jump, Fire2; a key; "
               "or click)";
        return false;
    }
    if (value == "down" || value == "up") {
        e.down = value == "down";
        return true;
    }
    what = Quoted(name) + " takes down or up, not " + Quoted(value);
    return false;
}

/// One line without its comment; appends its events. False with `what` set.
bool ParseLine(std::string_view line, int number, double& lastTime,
               std::vector<InputScriptEvent>& events, std::string& what) {
    std::string_view rest = line;
    std::string_view timeWord = NextWord(rest);
    if (timeWord.empty()) return true;  // blank
    double time = 0;
    if (!ParseNumber(timeWord, time, what)) {
        what = "the time " + what;
        return false;
    }
    if (time < 0) {
        what = "the time " + Quoted(timeWord) + " is negative";
        return false;
    }
    // Equal times are allowed, so events of one moment can be spread over several lines. The order
    // matters to BeginFrame, which stops at the first event that is not yet due.
    if (time < lastTime) {
        what = fmt::format("the time {} comes before the previous line's {}", Quoted(timeWord),
                           lastTime);
        return false;
    }
    lastTime = time;

    // NAME=VALUE pairs; a name may span words ("Mouse X=1").
    std::string name;
    int pairs = 0;
    // Words without '=' collect in `name` until one with '=' completes the pair. "Mouse X=1" comes
    // as "Mouse" and "X=1", which gives the name "Mouse X" and the value "1". Runs of spaces
    // inside a name shrink to one.
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
        size_t eq = word.find('=');
        if (eq == std::string_view::npos) {
            if (!name.empty()) name += ' ';
            name += word;
            continue;
        }
        // "Jump =down" arrives as "Jump" and "=down". Without this test it would be taken as a
        // valid Jump=down, since the name is already filled.
        if (eq == 0 && !name.empty()) {
            what = "a space stands between " + Quoted(name) + " and '='; write NAME=VALUE";
            return false;
        }
        if (!name.empty()) name += ' ';
        name += word.substr(0, eq);
        // Only the first '=' splits the word, so "Jump=down=up" has the value "down=up", which
        // ParsePair refuses.
        std::string_view value = word.substr(eq + 1);
        if (name.empty()) {
            what = Quoted(word) + " has no name before '='";
            return false;
        }
        if (value.empty()) {
            what = Quoted(name) + " has no value after '='";
            return false;
        }
        InputScriptEvent e;
        e.time = time;
        e.line = number;
        if (!ParsePair(name, value, e, what)) return false;
        events.push_back(std::move(e));
        ++pairs;
        // The next pair on the line starts with an empty name; otherwise "Jump=down Fire2=down"
        // would look up "Jump Fire2" second.
        name.clear();
    }
    if (!name.empty()) {
        what = Quoted(name) + " has no '=VALUE'";
        return false;
    }
    if (pairs == 0) {
        what = "the time " + Quoted(timeWord) + " has no NAME=VALUE after it";
        return false;
    }
    return true;
}

}  // namespace

bool ParseInputScript(std::string_view text, InputScript& out, std::string& error) {
    out.events.clear();
    std::vector<InputScriptEvent> events;
    double lastTime = 0;
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without '\n' takes the rest of the text. A final '\n' does not open another
        // line, so "a\nb\n" counts two.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::string what;
        if (!ParseLine(line, number, lastTime, events, what)) {
            error = fmt::format("line {}: {}", number, what);
            return false;
        }
    }
    out.events = std::move(events);
    return true;
}

bool LoadInputScript(const std::string& path, InputScript& out, std::string& error) {
    out.events.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "the file cannot be opened";
        return false;
    }
    std::string text;
    // One byte more than the limit is asked for, so that a file of exactly the limit can be told
    // from a larger one without reading the rest of it.
    text.resize(kMaxInputScriptBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = "the file cannot be read";
        return false;
    }
    // Reading a shorter file sets the fail and end-of-file bits, which is the normal case; only
    // bad() above is an error. gcount() gives the bytes that really arrived.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxInputScriptBytes) {
        error = fmt::format("the file is larger than {} bytes", kMaxInputScriptBytes);
        return false;
    }
    return ParseInputScript(text, out, error);
}

void InputScriptPlayer::Play(InputScript script) {
    // The systems it feeds exist before its first frame, so that nothing
    // of the script waits a frame for them to be made.
    Engine::Get().System<InputSystem>();
    Engine::Get().System<VirtualInputSystem>();
    script_ = std::move(script);
    // The position and the origin restart together, so calling this in the middle of a script
    // drops its remaining events and counts the new one from now.
    next_ = 0;
    origin_ = Time::timeAsDouble();
}

void InputScriptPlayer::BeginFrame() {
    // The same tolerance as the fixed steps: sums of 1/60 land a hair short.
    const double now = Time::timeAsDouble() - origin_ + 1e-9;
    // A long frame plays several events in script order. With events at 4.0 and 4.1 and a step
    // from 3.9 to 4.2, Jump=down and Jump=up both go out in one frame, and VirtualButton's queue
    // still makes a press of them.
    for (; next_ < script_.events.size() && script_.events[next_].time <= now; ++next_) {
        const InputScriptEvent& e = script_.events[next_];
        switch (e.kind) {
            case InputScriptEvent::Kind::Axis:
                VirtualInput::SetAxis(e.name, e.value);
                break;
            case InputScriptEvent::Kind::Button:
                if (e.down)
                    VirtualInput::SetButtonDown(e.name);
                else
                    VirtualInput::SetButtonUp(e.name);
                break;
            case InputScriptEvent::Kind::Key:
                Input::SetKey(e.key, e.down);
                break;
            case InputScriptEvent::Kind::Click:
                // `e` refers into script_.events, which has to stay in place until the handler has
                // returned and the log line is written.
                if (!clickHandler_)
                    Log::Info("Input script line {}: click={} needs the user interface; ignored",
                              e.line, e.name);
                else if (!clickHandler_(e.name))
                    Log::Info("Input script line {}: no active button or toggle named \"{}\"",
                              e.line, e.name);
                break;
        }
    }
}

}  // namespace dash
