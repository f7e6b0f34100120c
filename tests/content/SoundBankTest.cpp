// The game's clips: every one made, audible, of a sensible length, and the
// music loops seamless.
#include "content/sounds/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/sounds/Music.h"
#include "engine/core/Log.h"

namespace dash {
namespace {

// The largest distance of a sample from zero, on either side. An empty clip gives 0 and so fails
// the audibility check.
float Peak(const AudioClip& c) {
    float peak = 0;
    for (float v : c.samples) peak = std::max(peak, std::abs(v));
    return peak;
}

// The sum is kept in double because adding many small squares in float would lose precision in a
// long clip. The check for an empty clip avoids a division by zero.
float Rms(const AudioClip& c) {
    double sum = 0;
    for (float v : c.samples) sum += double(v) * v;
    return c.samples.empty() ? 0 : float(std::sqrt(sum / c.samples.size()));
}

TEST(SoundBankTest, EveryClipIsAudibleAndNamedOnce) {
    std::set<std::string> names;
    for (const ClipRef& c : sounds::All()) {
        ASSERT_NE(c, nullptr);
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(c->name).second) << c->name;
        EXPECT_GT(c->length, 0.02f) << c->name;
        // Exact equality works only because the length is computed with the same double division
        // and the same narrowing to float.
        EXPECT_EQ(c->length, float(double(c->frames()) / c->frequency)) << c->name;
        EXPECT_GT(Peak(*c), 0.3f) << c->name;
        // Samples beyond 1 would be outside the full range.
        EXPECT_LE(Peak(*c), 1.0f) << c->name;
        EXPECT_GT(Rms(*c), 0.01f) << c->name;
    }
    // A clip added to or removed from the bank has to be matched here.
    EXPECT_EQ(names.size(), 22u);
}

TEST(SoundBankTest, MusicLoopsAreShortAndJoinWithoutAJump) {
    std::vector<ClipRef> music = {sounds::LoadingMusic(), sounds::MenuMusic(), sounds::WinMusic(),
                                  sounds::LoseMusic()};
    music.insert(music.end(), sounds::PlayMusic().begin(), sounds::PlayMusic().end());
    for (const ClipRef& c : music) {
        EXPECT_GE(c->length, 6.0f) << c->name;
        EXPECT_LE(c->length, 20.0f) << c->name;
        // Across the join the wave moves no more than it does within the loop.
        float largestStep = 0;
        // The largest jump between neighbouring samples is the clip's own measure. The step from
        // the last sample back to the first may not exceed it, or the loop would click.
        for (size_t i = 1; i < c->samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(c->samples[i] - c->samples[i - 1]));
        EXPECT_LE(std::abs(c->samples.front() - c->samples.back()), largestStep) << c->name;
    }
}

TEST(SoundBankTest, ThreePlayTracksThatDifferAndRepeatExactly) {
    const std::vector<ClipRef>& play = sounds::PlayMusic();
    ASSERT_EQ(play.size(), 3u);
    // All three pairs are compared, since the first track could equal the third while both differ
    // from the second.
    EXPECT_NE(play[0]->samples, play[1]->samples);
    EXPECT_NE(play[1]->samples, play[2]->samples);
    EXPECT_NE(play[0]->samples, play[2]->samples);
    // The track is generated a second time and compared sample by sample with the one in the list.
    EXPECT_EQ(music::PlayB(), play[1]->samples) << "made the same way every time";
}

TEST(SoundBankTest, EffectsAndVoiceLinesAreShort) {
    for (ClipRef c : {sounds::Jump(), sounds::CrystalPickUp(), sounds::Spark(), sounds::KnockDown(),
                      sounds::Click(), sounds::Toggle(), sounds::Start(), sounds::Restart(),
                      sounds::BackToMenu(), sounds::Footstep(), sounds::Landing()})
        EXPECT_LE(c->length, 1.0f) << c->name;
    // A footstep is over before the next one of a run comes (about 0.3 s apart).
    EXPECT_LE(sounds::Footstep()->length, 0.2f);
    ASSERT_EQ(sounds::VoiceLines().size(), 4u);
    for (const ClipRef& c : sounds::VoiceLines()) EXPECT_LE(c->length, 1.5f) << c->name;
}

}  // namespace
}  // namespace dash
