// Fuzz target: the input-script reader (--input FILE).
//
// Whatever the text, parsing ends with a verdict. A refusal names a line of
// the text and leaves no events; an accepted script has finite times that
// never go down, axis values within -1..1, and only the names it may hold
// (clicks name an object in letters, digits, '_', '-' and '.').
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/input/InputScript.h"
#include "engine/input/VirtualInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    dash::InputScript script;
    std::string error;
    if (!dash::ParseInputScript(text, script, error)) {
        if (!script.events.empty() || error.rfind("line ", 0) != 0) std::abort();
        const long line = std::strtol(error.c_str() + 5, nullptr, 10);
        const long lines = 1 + static_cast<long>(std::count(text.begin(), text.end(), '\n'));
        if (line < 1 || line > lines) std::abort();
        return 0;
    }
    double last = 0;
    int lastLine = 0;
    for (const dash::InputScriptEvent& e : script.events) {
        if (!std::isfinite(e.time) || e.time < last || e.line < lastLine) std::abort();
        last = e.time;
        lastLine = e.line;
        switch (e.kind) {
            case dash::InputScriptEvent::Kind::Axis:
                if (!dash::VirtualInput::IsStandardAxis(e.name) || !(e.value >= -1 && e.value <= 1))
                    std::abort();
                break;
            case dash::InputScriptEvent::Kind::Button:
                if (!dash::VirtualInput::IsStandardButton(e.name)) std::abort();
                break;
            case dash::InputScriptEvent::Kind::Key:
                if (dash::KeyFromName(e.name) != e.key) std::abort();
                break;
            case dash::InputScriptEvent::Kind::Click:
                // An object name of letters, digits, '_', '-' and '.' only.
                if (e.name.empty()) std::abort();
                for (char c : e.name)
                    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' &&
                        c != '.')
                        std::abort();
                break;
        }
    }
    return 0;
}
