/*
 * Checks how clips are made from WAV bytes and from raw samples. A small writer builds WAV files
 * in memory, so the loader's result can be compared with known samples, channels and frequency.
 * Input that can't be used must give a null clip, and the tests look for its name in the log. The
 * log is shared by the whole process, so the test that reads it clears it first and turns its echo
 * back on afterwards.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace kvx {
namespace {

// Appends the lowest bytes of v, least significant first, as WAV requires. Put(b, 22050, 4)
// appends 22 56 00 00 in hex.
void Put(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A 16-bit PCM WAV file holding the given interleaved samples.
std::vector<std::uint8_t> Wav16(const std::vector<std::int16_t>& samples, int channels, int frequency) {
    std::vector<std::uint8_t> b;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. Six samples add 12 bytes, giving 48 here and a file of 56
    // bytes.
    Put(b, 36 + dataBytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(b, 16, 4);
    Put(b, 1, 2); // PCM
    Put(b, static_cast<std::uint32_t>(channels), 2);
    Put(b, static_cast<std::uint32_t>(frequency), 4);
    // Bytes per second, then bytes per frame, both with 2 bytes per sample. Stereo at 44100 Hz
    // gives 176400 and 4.
    Put(b, static_cast<std::uint32_t>(frequency * channels * 2), 4);
    Put(b, static_cast<std::uint32_t>(channels * 2), 2);
    Put(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put(b, dataBytes, 4);
    for (std::int16_t s : samples) Put(b, static_cast<std::uint16_t>(s), 2);
    return b;
}

TEST(AudioClip, WavLoadsAsFloatWithItsLayout) {
    struct Case {
        int channels;
        int frequency;
    };
    // Six values divide evenly into mono and stereo, as 6 and 3 frames. They include both ends of
    // the 16-bit range.
    const std::vector<std::int16_t> pcm = {0, 16384, -16384, 32767, -32768, 8192};
    for (Case c : {Case{1, 22050}, Case{2, 44100}}) {
        auto bytes = Wav16(pcm, c.channels, c.frequency);
        auto clip = AudioClip::LoadWav(bytes.data(), bytes.size(), "tone.wav");
        ASSERT_TRUE(clip) << c.channels << " channels";
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->samples(), static_cast<std::int64_t>(pcm.size()) / c.channels);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(pcm.size() / c.channels) / c.frequency);
        ASSERT_EQ(clip->data().size(), pcm.size());
        // The expected scale is 1/32768, so 16384 becomes 0.5 and -32768 becomes exactly -1.
        for (std::size_t i = 0; i < pcm.size(); ++i) EXPECT_NEAR(clip->data()[i], pcm[i] / 32768.0f, 1e-4) << i;
    }
}

TEST(AudioClip, BrokenInputGivesNoClipAndALogLine) {
    Log::SetEcho(false);
    Log::Clear();
    // Starts with the right four letters, so looking at the first tag alone would not be enough to
    // refuse it.
    const std::string junk = "RIFF not really a wave file";
    EXPECT_EQ(AudioClip::LoadWav(junk.data(), junk.size(), "junk.wav"), nullptr);
    EXPECT_TRUE(Log::Contains("junk.wav"));

    auto truncated = Wav16({1, 2, 3, 4}, 1, 22050);
    // Twenty bytes end right after the format chunk's length field, so the header promises content
    // that is not there.
    truncated.resize(20);
    EXPECT_EQ(AudioClip::LoadWav(truncated.data(), truncated.size(), "cut.wav"), nullptr);
    EXPECT_EQ(AudioClip::LoadWav(nullptr, 0, "empty.wav"), nullptr);
    EXPECT_EQ(AudioClip::LoadWav(std::string(KVX_TEST_DATA_DIR) + "/no_such_sound.wav"), nullptr);
    EXPECT_TRUE(Log::Contains("no_such_sound.wav"));

    // Twelve values do fill whole frames of six, so it is the channel count that is refused. The
    // next two fail on a half-filled stereo frame and on a rate of 10 Hz.
    EXPECT_EQ(AudioClip::Create("six", std::vector<float>(12), 6, 48000), nullptr);
    EXPECT_EQ(AudioClip::Create("odd", std::vector<float>(3), 2, 48000), nullptr);
    EXPECT_EQ(AudioClip::Create("slow", std::vector<float>(3), 1, 10), nullptr);
    EXPECT_TRUE(Log::Contains("odd"));
    Log::SetEcho(true);

    // Samples are interleaved, so two values in stereo are a single frame.
    auto ok = AudioClip::Create("ok", {0.5f, -0.5f}, 2, 48000);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->samples(), 1);
}

} // namespace
} // namespace kvx
