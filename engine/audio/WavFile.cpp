/*
 * Turns the bytes of a WAV file into interleaved float samples in -1..1. LoadClip reads the file
 * into memory and hands it to ParseWav, which walks the chunks, has ReadFormat check the format
 * chunk, then converts the data chunk through Sample. Conversion waits until the walk is over, so
 * the format may come after the data. The frame count and Sample rely on a format that passed
 * ReadFormat. Parse errors travel up as text, which LoadClip logs before it returns a silent clip.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"

namespace dash {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
    if (size < 16) {
        error = "the format chunk is too short";
        return false;
    }
    f.tag = U16(p);
    f.channels = U16(p + 2);
    // Capped so that the value fits an int: 0xFFFFFFFF becomes 0x7fffffff, which the range check
    // below refuses.
    f.rate = static_cast<int>(std::min<uint32_t>(U32(p + 4), 0x7fffffff));
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == kFormatExtensible) {
        if (size < 40) {
            error = "the extensible format chunk is too short";
            return false;
        }
        f.tag = U16(p + 24);  // the sub-format GUID starts with the plain format tag
    }
    if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
        error = "the samples are compressed (format " + std::to_string(f.tag) + "), not PCM";
        return false;
    }
    if (f.channels != 1 && f.channels != 2) {
        error = std::to_string(f.channels) + " channels (1 or 2 are read)";
        return false;
    }
    if (f.rate < kMinRate || f.rate > kMaxRate) {
        error = "a sample rate of " + std::to_string(f.rate) + " Hz";
        return false;
    }
    const bool bitsOk = f.tag == kFormatFloat
                            ? f.bits == 32
                            : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    if (!bitsOk) {
        error = std::to_string(f.bits) + "-bit samples";
        return false;
    }
    // A frame must be exactly its samples side by side, as ParseWav steps through them: 2 channels
    // of 24 bits need 2 * 24 / 8 = 6 bytes. This also rules out 0, which ParseWav would divide by.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = "a block size of " + std::to_string(f.blockAlign) + " bytes for " +
                std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

float Sample(const uint8_t* p, const Format& f) {
    switch (f.bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0, 255 gives
            // about 0.992.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
        case 24: {
            // The left shift drops the fourth byte and puts the sample's sign bit on top; the
            // right shift copies that sign down. FF FF FF becomes 0xFFFFFF00, then -1.
            int32_t v = static_cast<int32_t>(U32(p) << 8) >> 8;  // only 3 bytes are read below
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            if (f.tag == kFormatFloat) {
                float v;
                std::memcpy(&v, p, 4);
                // The finite test comes first because clamp would let NaN through.
                return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
            }
            return static_cast<float>(static_cast<double>(static_cast<int32_t>(U32(p))) /
                                      2147483648.0);
    }
}

}  // namespace

bool ParseWav(std::span<const uint8_t> bytes, AudioClip& out, std::string& error) {
    if (bytes.size() > kMaxWavBytes) {
        error = "the file is larger than " + std::to_string(kMaxWavBytes) + " bytes";
        return false;
    }
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    Format format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = U32(chunk + 4);
        // Cannot wrap below zero, since the loop condition ensures that the 8 header bytes are
        // there.
        const size_t left = bytes.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > left) {
                error = "the format chunk runs past the end of the file";
                return false;
            }
            if (!ReadFormat(chunk + 8, size, format, error)) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !data) {
            data = chunk + 8;
            dataBytes = std::min<size_t>(size, left);  // streamed files claim more than they hold
        }
        // Leaving here keeps the sum below from wrapping in 32 bits, as size is then less than the
        // file's own length. A 5-byte chunk at 12 puts the next one at 12 + 8 + 5 + 1 = 26.
        if (size >= left) break;
        at += 8 + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFormat) {
        error = "no format chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    // Rounds down, so an incomplete last frame is dropped: 10 bytes in blocks of 4 give 2 frames.
    const size_t frames = dataBytes / static_cast<size_t>(format.blockAlign);
    if (frames == 0) {
        error = "no samples";
        return false;
    }
    const int bytesPerSample = format.bits / 8;
    std::vector<float> samples(frames * static_cast<size_t>(format.channels));
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint8_t* p = data + i * static_cast<size_t>(bytesPerSample);
        if (format.bits == 24) {
            // Sample loads four bytes through U32, which for the last 24-bit sample could reach
            // past the end of the buffer.
            uint8_t four[4] = {p[0], p[1], p[2], 0};
            samples[i] = Sample(four, format);
        } else {
            samples[i] = Sample(p, format);
        }
    }
    // The output is first written here, so a failed parse leaves the caller's clip as it was.
    out.samples = std::move(samples);
    out.channels = format.channels;
    out.frequency = format.rate;
    out.length = static_cast<float>(static_cast<double>(frames) / format.rate);
    return true;
}

ClipRef LoadClip(const std::string& path, std::string name) {
    auto silent = [&](const std::string& why) {
        // Logged before the name is moved into the clip below.
        Log::Info("Audio: cannot use clip \"{}\" ({}): {}; it stays silent", path, name, why);
        auto c = std::make_shared<AudioClip>();
        c->name = std::move(name);
        c->length = 0;
        return c;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return silent("the file cannot be opened");
    // Read in pieces up to one byte past the limit: the size on disk is not trusted.
    std::vector<uint8_t> bytes;
    constexpr size_t kPiece = 64 * 1024;
    while (in && bytes.size() <= kMaxWavBytes) {
        const size_t had = bytes.size();
        bytes.resize(had + kPiece);
        in.read(reinterpret_cast<char*>(bytes.data() + had), kPiece);
        // Trims the piece to what was read; the last one is usually short.
        bytes.resize(had + static_cast<size_t>(in.gcount()));
    }
    // Only bad() counts here, because reaching the end of the file also sets the fail bit.
    if (in.bad()) return silent("the file cannot be read");
    auto clip = std::make_shared<AudioClip>();
    std::string error;
    if (!ParseWav(bytes, *clip, error)) return silent(error);
    clip->name = std::move(name);
    return clip;
}

}  // namespace dash
