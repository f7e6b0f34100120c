// The music player: one track at a time, chosen by name; Play picks one of
// the play tracks at random.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"

namespace dash {

class BGMController : public Component {
public:
    enum class Clip : int { Loading = 0, Menu = 1, Win = 2, Lose = 3, Play = 4 };

    static inline Handle<BGMController> instance;

    ClipRef bgmLoading, bgmMenu, bgmWin, bgmLose;
    std::vector<ClipRef> bgmPlay;
    Handle<AudioSource> audioSource;

    void Awake() override;
    /// Stops the current track and starts the chosen one.
    void PlayBGM(Clip clip);
    void Mute(bool flg);

private:
    std::vector<ClipRef> listClips;
};

}  // namespace dash
