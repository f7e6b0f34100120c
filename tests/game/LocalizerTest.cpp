/*
 * Checks the text lookup, which gives back the key on an English device and the table's text on a
 * Japanese one, and the mapping from language codes to these two languages.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "game/match/Localizer.h"

namespace dash {
namespace {

// Sets the device language for one test. The destructor puts back English, not the earlier
// language, and also runs when a test returns early.
struct LanguageGuard {
    explicit LanguageGuard(SystemLanguage l) { Application::SetSystemLanguage(l); }
    ~LanguageGuard() { Application::SetSystemLanguage(SystemLanguage::English); }
};

TEST(LocalizerTest, EnglishDevicesGetEveryTextUnchanged) {
    LanguageGuard en(SystemLanguage::English);
    for (const char* key : {"SCORE", "Clear!!", "Quenbry Dash Off", "anything"})
        EXPECT_EQ(Localizer::LocalizedString(key), key);
}

// Case and spaces count: "Score" and "SCORE " miss the table, and a miss gives back the key.
TEST(LocalizerTest, JapaneseDevicesGetTheTableWithExactKeys) {
    LanguageGuard ja(SystemLanguage::Japanese);
    struct Case {
        const char* key;
        const char* expected;
    };
    for (Case c :
         {Case{"SCORE", "スコア"}, Case{"Time Left", "残り時間"}, Case{"Clear!!", "逃げ切り成功！"},
          Case{"Failed.", "逃げ切り失敗！"}, Case{"Quenbry Dash Off", "くえんぶりかけっぴ"},
          Case{"TRY AGAIN", "もういちど"}, Case{"Score", "Score"}, Case{"SCORE ", "SCORE "},
          Case{"スコア", "スコア"}, Case{"", ""}})
        EXPECT_EQ(Localizer::LocalizedString(c.key), c.expected) << '"' << c.key << '"';
}

TEST(LocalizerTest, LanguageIsAskedOnEveryCall) {
    LanguageGuard ja(SystemLanguage::Japanese);
    EXPECT_EQ(Localizer::LocalizedString("START"), "スタート");
    Application::SetSystemLanguage(SystemLanguage::English);
    EXPECT_EQ(Localizer::LocalizedString("START"), "START");
}

TEST(LocalizerTest, LanguageCodesFromTheCommandLineOrLocale) {
    // The part before _ or - decides, in upper or lower case; "jam" merely begins with the code.
    for (const char* ja : {"ja", "ja_JP.UTF-8", "ja-JP", "JA"})
        EXPECT_EQ(Application::LanguageFromCode(ja), SystemLanguage::Japanese) << ja;
    for (const char* en : {"en", "C", "", "jam", "fr_FR", "xx"})
        EXPECT_EQ(Application::LanguageFromCode(en), SystemLanguage::English) << en;
}

}  // namespace
}  // namespace dash
