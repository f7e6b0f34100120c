// Every clip the game plays, by what it is for. Music and effects are
// synthesised (Music.h, Effects.h) and the announcer's lines are read from
// the packaged WAV files (assets/voice, made by scripts/make-voice-lines),
// each once per process, on first use, then shared.
//
//   bgm->bgmMenu = sounds::MenuMusic();
//   motor->seJump = sounds::Jump();
//
// A voice file that is missing or damaged gives one log line and a silent
// clip of no length (the run goes on without that line).
#pragma once

#include <vector>

#include "engine/audio/Audio.h"

namespace dash::sounds {

// Music: looping tracks.
ClipRef LoadingMusic();
ClipRef MenuMusic();
/// The run's tracks, one picked at random for each run.
const std::vector<ClipRef>& PlayMusic();
ClipRef WinMusic();
ClipRef LoseMusic();

// Effects.
ClipRef Jump();
ClipRef CrystalPickUp();
ClipRef Spark();
ClipRef KnockDown();
ClipRef Click();
ClipRef Toggle();
ClipRef Start();
ClipRef Restart();
ClipRef BackToMenu();
ClipRef Footstep();
ClipRef Landing();

/// The announcer's lines in the order of the voice player's clips:
/// "Ready", "Fight", "Clear", "Failed".
const std::vector<ClipRef>& VoiceLines();

/// Every clip above (tests, the clip list).
std::vector<ClipRef> All();

}  // namespace dash::sounds
