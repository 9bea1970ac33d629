// SPDX-License-Identifier: GPL-3.0-or-later
// The effects' reader: which wave files it plays and how their samples come out, and which it
// refuses and why, the moment they are opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "MediaFile.h"
#include "WaveSound.h"

namespace {

using Bytes = std::vector<char>;

// Takes the value apart from its lowest byte upwards, as RIFF files store numbers:
// Little(0x123456, 3) is 56 34 12.
Bytes Little(std::uint32_t value, int bytes)
{
    Bytes out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// The left side is taken by value and extended, so a chain of sums builds up one vector and leaves
// the named operands, such as Samples, unchanged.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Stops at the first zero byte, so it suits ids and forms but not binary content.
Bytes Text(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

// The id is written at whatever length it has, so it must be exactly four characters or the size
// field lands in the wrong place. Odd bodies get no padding byte.
Bytes Chunk(const char* id, const Bytes& body)
{
    return Text(id) + Little(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// The block size is rounded down to whole bytes: one channel of 4 bits gives 0, while 24 bit mono
// gives 3.
Bytes Format(int tag, int bits, int channels = 1, int rate = 44100)
{
    const int blockAlign = channels * bits / 8;
    return Chunk("fmt ", Little(tag, 2) + Little(channels, 2) + Little(rate, 4) + Little(rate * blockAlign, 4)
            + Little(blockAlign, 2) + Little(bits, 2));
}

// A 40 byte format: the usual 16, the number 22, and the 22 bytes it announces. The real kind of
// sample is in the first two bytes of the sub-format. The 14 after them are filler, and the row
// extensiblePcm still expects the file to play.
Bytes Extensible(int subFormat, int bits)
{
    return Chunk("fmt ", Little(0xFFFE, 2) + Little(1, 2) + Little(44100, 4) + Little(44100 * bits / 8, 4) + Little(bits / 8, 2)
            + Little(bits, 2) + Little(22, 2) + Little(bits, 2) + Little(4, 4) + Little(subFormat, 2) + Bytes(14, '\x10'));
}

Bytes Riff(const char* form, const Bytes& chunks)
{
    return Chunk("RIFF", Text(form) + chunks);
}

// The count must not exceed the size: nothing here limits it, and the iterator would run past the
// end.
Bytes Left(const Bytes& bytes, std::size_t count)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

const Bytes Samples = Chunk("data", Bytes(400, '\0'));

// Samples whose size a recorder that streamed them left open: sizeField in place of theirs.
Bytes Streamed(std::uint32_t sizeField, std::size_t bytes, const Bytes& riffSize = Little(0xFFFFFFFF, 4))
{
    // The length is given in bytes, two to a frame, so 44100 * 2 bytes are 44100 frames.
    return Text("RIFF") + riffSize + Text("WAVE") + Format(1, 16) + Text("data") + Little(sizeField, 4) + Bytes(bytes, '\x10');
}

struct Wave {
    // Also becomes the name of the test, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    Bytes bytes;
    const char* refused;    // part of the reason, or nothing when it plays
    std::size_t frames = 0; // when it plays and this is not 0: how many frames
};

// GoogleTest finds this by the type of its argument and prints the name instead of the bytes of
// the whole struct.
void PrintTo(const Wave& wave, std::ostream* out)
{
    *out << wave.name;
}

class WaveSoundTest : public testing::TestWithParam<Wave> {};

// An empty refusal means that the file played. A row expecting a reason therefore also fails when
// nothing was thrown, and an exception of another type is not caught here and fails the test as
// well.
TEST_P(WaveSoundTest, playsOrIsRefusedWithItsReason)
{
    std::string refusal;
    try {
        const WaveSound sound = WaveSound::Parse(GetParam().bytes);
        EXPECT_GT(sound.Frames(), 0U);
        if (GetParam().frames != 0) {
            EXPECT_EQ(sound.Frames(), GetParam().frames);
        }
    } catch (const std::invalid_argument& error) {
        refusal = error.what();
    }
    if (GetParam().refused)
        EXPECT_NE(refusal.find(GetParam().refused), std::string::npos) << refusal;
    else
        EXPECT_EQ(refusal, "");
}

// The cut file of 201 bytes has 44 before its samples, which leaves 157: 78 whole frames of two
// bytes and one byte over, which is dropped. A size of zero plays when samples follow it and is
// refused when nothing does.
INSTANTIATE_TEST_SUITE_P(Files, WaveSoundTest,
    testing::Values(
        Wave{"pcm16Mono", Riff("WAVE", Format(1, 16) + Samples), nullptr},
        Wave{"pcm8Stereo", Riff("WAVE", Format(1, 8, 2) + Samples), nullptr},
        Wave{"pcm24", Riff("WAVE", Format(1, 24) + Samples), nullptr},
        Wave{"pcm32", Riff("WAVE", Format(1, 32) + Samples), nullptr},
        Wave{"float32", Riff("WAVE", Format(3, 32) + Samples), nullptr},
        Wave{"extensiblePcm", Riff("WAVE", Extensible(1, 16) + Samples), nullptr},
        Wave{"otherChunksAroundTheFormat",
            Riff("WAVE", Chunk("LIST", Bytes(5, 'x') + Bytes(1, '\0')) + Format(1, 16) + Chunk("fact", Little(100, 4)) + Samples), nullptr},
        Wave{"anotherRiffForm", Riff("AVI ", Format(1, 16) + Samples), "見出しがありません"},
        Wave{"compressed", Riff("WAVE", Format(2, 4) + Samples), "PCM"},
        Wave{"extensibleOfAnotherKind", Riff("WAVE", Extensible(2, 16) + Samples), "PCM"},
        Wave{"float64", Riff("WAVE", Format(3, 64) + Samples), "PCM"},
        Wave{"noChannels", Riff("WAVE", Format(1, 16, 0) + Samples), "チャンネル"},
        Wave{"sixChannels", Riff("WAVE", Format(1, 16, 6) + Samples), "6 チャンネル"},
        Wave{"rateTooLow", Riff("WAVE", Format(1, 16, 1, 1000) + Samples), "1000 Hz"},
        Wave{"dataBeforeFormat", Riff("WAVE", Samples + Format(1, 16)), "データの前"},
        Wave{"noData", Riff("WAVE", Format(1, 16)), "音のデータがありません"},
        Wave{"emptyData", Riff("WAVE", Format(1, 16) + Chunk("data", {})), "音のデータがありません"},
        Wave{"cutOffFormat", Left(Riff("WAVE", Format(1, 16)), 30), "途中で切れて"},
        Wave{"otherChunkBeyondTheFile", Riff("WAVE", Text("LIST") + Little(100000, 4) + Format(1, 16) + Samples), "途中で切れて"},
        // Samples run to the end of the file when their size says more than there is, or nothing.
        Wave{"streamedWithTheLargestSize", Streamed(0xFFFFFFFF, 44100 * 2), nullptr, 44100},
        Wave{"streamedWithSizeZero", Streamed(0, 44100 * 2, Little(0, 4)), nullptr, 44100},
        Wave{"dataCutOffPlaysWhatIsThere", Left(Riff("WAVE", Format(1, 16) + Samples), 201), nullptr, 78},
        Wave{"streamedWithoutSamples", Streamed(0, 0), "音のデータがありません"}),
    [](const testing::TestParamInfo<Wave>& info) { return std::string(info.param.name); });

TEST(WaveSoundSamplesTest, comeOutAtSixteenBitsWhateverTheyWereStoredAs)
{
    // Wraps the data in a complete file and returns its first sample, so each line below tests one
    // conversion.
    const auto first = [](const Bytes& format, const Bytes& data) {
        return WaveSound::Parse(Riff("WAVE", format + Chunk("data", data))).Samples.front();
    };
    // Samples of 8 bits are unsigned with their middle at 128: 255 becomes 127 and 0 becomes -128,
    // each then scaled by 256.
    EXPECT_EQ(first(Format(1, 8), Bytes{'\xFF'}), 127 * 256);
    EXPECT_EQ(first(Format(1, 8), Bytes{'\0'}), -128 * 256);
    EXPECT_EQ(first(Format(1, 16), Little(0x8001, 2)), -32767);
    // The wider integers keep their upper 16 bits and lose the rest without rounding up: 0x123456
    // gives 0x1234.
    EXPECT_EQ(first(Format(1, 24), Little(0x123456, 3)), 0x1234);
    EXPECT_EQ(first(Format(1, 32), Little(0xFEDCBA98, 4)), static_cast<std::int16_t>(0xFEDC));
    float half = -0.5F;
    Bytes floating(4);
    std::memcpy(floating.data(), &half, 4);
    // Floating samples are scaled by 32768, so -0.5 gives -16384.
    EXPECT_EQ(first(Format(3, 32), floating), -16384);

    // A stereo frame of 16 bits takes 4 bytes, so 10 bytes hold two frames and half of a third.
    const WaveSound stereo = WaveSound::Parse(Riff("WAVE", Format(1, 16, 2, 22050) + Chunk("data", Bytes(10, '\0'))));
    EXPECT_EQ(stereo.Channels, 2);
    EXPECT_EQ(stereo.SampleRate, 22050);
    EXPECT_EQ(stereo.Frames(), 2U); // whole frames only
}

TEST(WaveSoundSamplesTest, aFileThatCannotBePlayedIsNamedWithTheReason)
{
    const auto path = std::filesystem::temp_directory_path() / ("zamiroka-compressed-" + std::to_string(std::random_device{}()) + ".wav");
    const Bytes bytes = Riff("WAVE", Format(2, 4) + Samples);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is opened for reading.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const MediaFile::Opened<WaveSound> opened = MediaFile::Open<WaveSound>(path.string());
    EXPECT_EQ(opened.Played, nullptr);
    EXPECT_NE(opened.Error.find("「" + path.string() + "」は再生できる WAVE ファイルではありません。PCM"), std::string::npos) << opened.Error;
    // The checks above do not end the test when they fail, so the file is removed in that case
    // too.
    std::filesystem::remove(path);
}

} // namespace
