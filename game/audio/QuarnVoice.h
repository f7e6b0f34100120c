// The announcer: voice lines at the start and end of a run, overlapping.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"

namespace dash {

class QuarnVoice : public Component {
public:
    enum class Clip : int { Ready = 0, Fight = 1, Clear = 2, Failed = 3 };

    static inline Handle<QuarnVoice> instance;
    std::vector<ClipRef> clips;  ///< indexed by Clip

    void Awake() override;
    void Voice(Clip clip);

private:
    Handle<AudioSource> audioSource;
};

}  // namespace dash
