/*
 * Turns the synthesised music and effects and the recorded voice lines into clips, and keeps each
 * one in a function-local static. The single-clip getters go through Kept, while PlayMusic and
 * VoiceLines each keep a whole vector. The first call of a getter pays for the synthesis or file
 * reading; later calls return the stored result.
 */
#include "content/sounds/SoundBank.h"

#include "content/sounds/Effects.h"
#include "content/sounds/Music.h"
#include "content/sounds/Synth.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Resources.h"

namespace dash::sounds {

namespace {

ClipRef Synthesised(const char* name, std::vector<float> (*make)()) {
    return MakeClip(name, make(), synth::kRate);
}

/// The clip `Make` synthesises, made the first time it is asked for and kept.
template <std::vector<float> (*Make)()>
ClipRef Kept(const char* name) {
    // Each Make function instantiates its own Kept and so has its own static. The name counts only
    // on the first call: asking again for the same Make under another name would return the clip
    // already made.
    static const ClipRef clip = Synthesised(name, Make);
    return clip;
}

}  // namespace

ClipRef LoadingMusic() {
    return Kept<music::Loading>("bgm_loading");
}
ClipRef MenuMusic() {
    return Kept<music::Menu>("bgm_menu");
}
ClipRef WinMusic() {
    return Kept<music::Win>("bgm_win");
}
ClipRef LoseMusic() {
    return Kept<music::Lose>("bgm_lose");
}
ClipRef Jump() {
    return Kept<effects::Jump>("se_jump");
}
ClipRef CrystalPickUp() {
    return Kept<effects::CrystalPickUp>("se_powerup");
}
ClipRef Spark() {
    return Kept<effects::Spark>("se_spark");
}
ClipRef KnockDown() {
    return Kept<effects::KnockDown>("se_knockdown");
}
ClipRef Click() {
    return Kept<effects::Click>("se_click");
}
ClipRef Toggle() {
    return Kept<effects::Toggle>("se_toggle");
}
ClipRef Start() {
    return Kept<effects::Start>("se_start");
}
ClipRef Restart() {
    return Kept<effects::Restart>("se_reload");
}
ClipRef BackToMenu() {
    return Kept<effects::BackToMenu>("se_menu");
}
ClipRef Footstep() {
    return Kept<effects::Footstep>("se_footstep");
}
ClipRef Landing() {
    return Kept<effects::Landing>("se_landing");
}

const std::vector<ClipRef>& PlayMusic() {
    // The vector is itself the store, so Kept is not needed; the first call renders all three
    // tracks together.
    static const std::vector<ClipRef> tracks = {Synthesised("bgm_play_a", music::PlayA),
                                                Synthesised("bgm_play_b", music::PlayB),
                                                Synthesised("bgm_play_c", music::PlayC)};
    return tracks;
}

const std::vector<ClipRef>& VoiceLines() {
    static const std::vector<ClipRef> lines = [] {
        std::vector<ClipRef> out;
        // Callers rely on this order. For example, "ready" reads voice/ready.wav and names the
        // clip voice_ready.
        for (const char* name : {"ready", "fight", "clear", "failed"})
            out.push_back(LoadClip(Resources::PathOf(std::string("voice/") + name + ".wav"),
                                   std::string("voice_") + name));
        return out;
    }();
    return lines;
}

std::vector<ClipRef> All() {
    std::vector<ClipRef> all = {LoadingMusic(), MenuMusic()};
    // Both iterators belong to one vector only because PlayMusic returns a reference to its
    // static.
    all.insert(all.end(), PlayMusic().begin(), PlayMusic().end());
    for (ClipRef c : {WinMusic(), LoseMusic(), Jump(), CrystalPickUp(), Spark(), KnockDown(),
                      Click(), Toggle(), Start(), Restart(), BackToMenu(), Footstep(), Landing()})
        all.push_back(c);
    all.insert(all.end(), VoiceLines().begin(), VoiceLines().end());
    return all;
}

}  // namespace dash::sounds
