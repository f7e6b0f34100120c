// Reading WAV files: the formats the game's clips come in, and the ways a
// file can be broken.
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace dash {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, as RIFF numbers are stored, and drops whatever lies above bit 15:
// 0x1234 becomes 0x34, 0x12.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// The low half goes first, so the whole number is little-endian too: 0x40000000 becomes 0, 0, 0,
// 0x40.
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so a shorter tag needs its padding spelled
// out, as in "fmt ".
void PutTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// The tests fill this by position, as in {1, 2, 22050, 16, 2}, so the order of the fields matters.
// Format 1 is integer PCM and 3 is float.
struct WavFormat {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // Wider than the 16-bit field it ends up in, so that -1 can't be mistaken for a real value.
    int blockAlign = -1;  ///< -1: the right one
};

Bytes FormatChunk(const WavFormat& s) {
    Bytes b;
    PutTag(b, "fmt ");
    // The size of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    Put32(b, 16);
    Put16(b, s.format);
    Put16(b, s.channels);
    Put32(b, s.rate);
    // Bytes in one frame: 2 channels of 16 bits give 4. The division rounds down, so 12-bit mono
    // gives 1.
    const uint16_t align =
        s.blockAlign >= 0 ? uint16_t(s.blockAlign) : uint16_t(s.channels * s.bits / 8);
    Put32(b, s.rate * align);
    Put16(b, align);
    Put16(b, s.bits);
    return b;
}

// A claimedSize other than 0 is written in place of the real size while the payload stays as it
// is, which is how a test makes a chunk that lies about its length.
Bytes Chunk(const char* tag, const Bytes& payload, uint32_t claimedSize = 0) {
    Bytes b;
    PutTag(b, tag);
    Put32(b, claimedSize ? claimedSize : uint32_t(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    // RIFF chunks start at even offsets, and the padding byte isn't counted in the size: a payload
    // of {1, 2, 3} says 3 but takes 4 bytes.
    if (payload.size() % 2 && !claimedSize) b.push_back(0);
    return b;
}

Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    PutTag(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutTag(b, "RIFF");
    // Counts "WAVE" and the chunks, but not the eight bytes of the tag and this size.
    Put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes Samples16(std::initializer_list<int16_t> values) {
    Bytes b;
    // The cast keeps the bit pattern, so -32768 is stored as 0x8000.
    for (int16_t v : values) Put16(b, uint16_t(v));
    return b;
}

TEST(WavFileTest, ReadsTheSampleFormatsAsFloats) {
    struct Case {
        const char* what;
        WavFormat format;
        Bytes data;
        std::vector<float> expected;
    };
    Bytes floats(8);
    const float f[2] = {0.5f, -0.25f};
    // Copied in the machine's own byte order, which matches the file's on a little-endian host.
    std::memcpy(floats.data(), f, 8);
    Bytes int32;
    // Full scale is 2^31, so 0x40000000 is 0.5, and 0xC0000000 read as signed is -0.5.
    Put32(int32, 0x40000000u);
    Put32(int32, 0xC0000000u);
    // 8-bit samples are centred on 128: (192 - 128) / 128 = 0.5. The 24-bit ones must have their
    // sign extended: 0xC00000 is -0x400000, and over 2^23 that is -0.5.
    const Case cases[] = {
        {"16-bit mono", {}, Samples16({16384, -32768}), {0.5f, -1}},
        {"8-bit unsigned", {1, 1, 8000, 8}, {128, 192, 0}, {0, 0.5f, -1}},
        {"24-bit", {1, 1, 22050, 24}, {0, 0, 0x40, 0, 0, 0xC0}, {0.5f, -0.5f}},
        {"32-bit integer", {1, 1, 22050, 32}, int32, {0.5f, -0.5f}},
        {"32-bit float stereo", {3, 2, 48000, 32}, floats, {0.5f, -0.25f}},
    };
    for (const Case& c : cases) {
        AudioClip clip;
        std::string error;
        ASSERT_TRUE(ParseWav(Riff({FormatChunk(c.format), Chunk("data", c.data)}), clip, error))
            << c.what << ": " << error;
        // Compared exactly: the expected values are fractions that a float holds without rounding.
        EXPECT_EQ(clip.samples, c.expected) << c.what;
        EXPECT_EQ(clip.channels, c.format.channels) << c.what;
        EXPECT_EQ(clip.frequency, int(c.format.rate)) << c.what;
        EXPECT_FLOAT_EQ(clip.length, float(clip.frames()) / c.format.rate) << c.what;
    }
}

TEST(WavFileTest, SkipsOtherChunksAndReadsAStreamedDataChunkAsFarAsItGoes) {
    AudioClip clip;
    std::string error;
    // An odd-sized LIST chunk (padded), then a data chunk claiming far more than it holds.
    Bytes file = Riff({Chunk("LIST", {1, 2, 3}), FormatChunk({}),
                       Chunk("data", Samples16({100, 200, 300}), 0xFFFFFFFFu)});
    ASSERT_TRUE(ParseWav(file, clip, error)) << error;
    // The data holds six bytes, three 16-bit mono frames, whatever its header claims.
    EXPECT_EQ(clip.frames(), 3);
}

TEST(WavFileTest, RefusesBrokenFilesWithAReason) {
    const Bytes data = Chunk("data", Samples16({1, 2}));
    // A complete, valid file, from which the cut one below is taken. Its first 30 bytes are the 12
    // of the RIFF header, the 8 of the chunk header and only 10 of the 16 format bytes.
    Bytes header = Riff({FormatChunk({}), data});
    struct Case {
        const char* what;
        Bytes file;
        const char* reason;
    };
    // Each reason is a part of the message, not all of it. The compressed case gives its block
    // size outright, since 4 bits / 8 would round down to 0. The wrong block claims 2 where 16-bit
    // stereo needs 4.
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"not a wave", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '},
         "not a RIFF/WAVE"},
        {"cut in the header", Bytes(header.begin(), header.begin() + 30), "format chunk runs past"},
        {"no format", Riff({data}), "no format chunk"},
        {"no data", Riff({FormatChunk({})}), "no data chunk"},
        {"empty data", Riff({FormatChunk({}), Chunk("data", {})}), "no samples"},
        {"compressed", Riff({FormatChunk({2, 1, 22050, 4, 1}), data}), "compressed"},
        {"three channels", Riff({FormatChunk({1, 3, 22050, 16}), data}), "3 channels"},
        {"no rate", Riff({FormatChunk({1, 1, 0, 16}), data}), "sample rate of 0"},
        {"huge rate", Riff({FormatChunk({1, 1, 0x7fffffffu, 16}), data}), "sample rate"},
        {"12-bit", Riff({FormatChunk({1, 1, 22050, 12}), data}), "12-bit"},
        {"64-bit float", Riff({FormatChunk({3, 1, 22050, 64}), data}), "64-bit"},
        {"wrong block", Riff({FormatChunk({1, 2, 22050, 16, 2}), data}), "block size"},
        {"short format", Riff({Chunk("fmt ", {1, 0, 1, 0}), data}), "too short"},
    };
    for (const Case& c : cases) {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(ParseWav(c.file, clip, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // A refused file must leave no samples behind in the clip.
        EXPECT_TRUE(clip.samples.empty()) << c.what;
    }
}

TEST(WavFileTest, BadOrMissingFileLoadsAsSilenceWithOneLogLine) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("dash-wav-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load below.
    std::ofstream(dir / "garbage.wav") << "this is no sound";
    // A folder with a clip's name: the path exists but can't be read as a file.
    fs::create_directories(dir / "folder.wav");
    for (const char* name : {"missing.wav", "garbage.wav", "folder.wav"}) {
        // Cleared for each name, so that the single line counted below belongs to this load.
        Log::Clear();
        ClipRef clip = LoadClip((dir / name).string(), "voice_fight");
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name, "voice_fight");
        EXPECT_EQ(clip->length, 0) << name;
        EXPECT_TRUE(clip->samples.empty()) << name;
        ASSERT_EQ(Log::Lines().size(), 1u) << name;
        EXPECT_NE(Log::Lines()[0].find(name), std::string::npos) << Log::Lines()[0];
    }
    fs::remove_all(dir);
}

// The committed voice lines: the format the script makes, short, and not silent.
TEST(WavFileTest, PackagedVoiceLinesAreShortMono22kHzAndAudible) {
    for (const char* name : {"ready", "fight", "clear", "failed"}) {
        Log::Clear();
        ClipRef clip = LoadClip(Resources::PathOf(std::string("voice/") + name + ".wav"), name);
        // A clip that fails to load still comes back, only silent, so the empty log is what shows
        // that the file was read.
        EXPECT_TRUE(Log::Lines().empty()) << (Log::Lines().empty() ? "" : Log::Lines()[0]);
        EXPECT_EQ(clip->channels, 1) << name;
        EXPECT_EQ(clip->frequency, 22050) << name;
        EXPECT_GT(clip->length, 0.2f) << name;
        EXPECT_LT(clip->length, 1.5f) << name;
        float peak = 0;
        // Takes the magnitude, so a loud negative swing counts as well.
        for (float v : clip->samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.3f) << name;
    }
}

}  // namespace
}  // namespace dash
