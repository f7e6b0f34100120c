// Translates the game's English interface texts into Japanese on Japanese
// devices. The English text is the key; anything not in the table, and
// everything on other devices, comes back unchanged.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace dash {

class Localizer : public Component {
public:
    /// Japanese text for `key` on a Japanese device, else `key` itself.
    /// Keys compare exactly; the device language is asked on every call.
    static std::string LocalizedString(std::string_view key);
};

}  // namespace dash
