/*
 * Looks an English text up in a fixed table and returns a new string, either the Japanese entry or
 * the key itself. The language is tested first, so the table is built only once a Japanese device
 * asks for a text.
 */
#include "game/match/Localizer.h"

#include <string_view>
#include <unordered_map>

#include "engine/core/Application.h"

namespace dash {

namespace {
const std::unordered_map<std::string_view, std::string_view>& Table() {
    // Keys and values are views of string literals, which live as long as the program. An entry
    // made from a temporary string would be left dangling.
    static const std::unordered_map<std::string_view, std::string_view> table = {
        {"Velda Dash Off", "ヴェルダでかけっぴ"},
        {"Torsk Dash Off", "とるすくでかけっぴ"},
        {"Mirelo Dash Off", "みれろでかけっぴ"},
        {"Quenbry Dash Off", "くえんぶりかけっぴ"},
        {"Just Dash Off 90 seconds", "90秒間を逃げ切れ"},
        {"Level", "レベル"},
        {"Easy", "やさしい"},
        {"Normal", "ふつう"},
        {"Hard", "むずかしい"},
        {"Tilt", "チルト"},
        {"START", "スタート"},
        {"SCORE", "スコア"},
        {"Time Left", "残り時間"},
        {"ENERGY", "エネルギー"},
        {"Clear!!", "逃げ切り成功！"},
        {"Failed.", "逃げ切り失敗！"},
        {"TRY AGAIN", "もういちど"},
    };
    return table;
}
}  // namespace

std::string Localizer::LocalizedString(std::string_view key) {
    if (Application::systemLanguage() != SystemLanguage::Japanese) return std::string(key);
    // Only a whole match counts: "SCORE" is found, "SCORE 00000000" is not and comes back as it
    // is.
    auto it = Table().find(key);
    return std::string(it == Table().end() ? key : it->second);
}

}  // namespace dash
