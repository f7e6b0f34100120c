// Reading clips from WAV files (RIFF/WAVE): integer PCM of 8, 16, 24 or 32
// bits, or 32-bit float; mono or stereo; any rate from 1 kHz to 192 kHz.
//
//   ClipRef fight = LoadClip(Resources::PathOf("voice/fight.wav"), "voice_fight");
//
// The reader trusts nothing in the file: chunk sizes are checked against
// what is there (a data chunk that claims more than the file holds, as
// streamed files do, is read as far as it goes), unknown chunks are
// skipped, and float samples that are not finite read as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/Audio.h"

namespace dash {

/// Files larger than this are refused unread.
inline constexpr size_t kMaxWavBytes = 32u << 20;

/// Parses a whole WAV file. True with `out` filled (its name untouched);
/// false with `error` saying what is wrong.
bool ParseWav(std::span<const uint8_t> bytes, AudioClip& out, std::string& error);

/// The clip in the WAV file at `path`, named `name`. A missing, unreadable
/// or malformed file gives one log line and a silent clip of no length.
ClipRef LoadClip(const std::string& path, std::string name);

}  // namespace dash
