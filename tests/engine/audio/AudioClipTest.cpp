/*
 * Exercises audio clips built from raw samples, WAV files and Ogg files, and the moment a mixer
 * causes an Ogg clip to be decoded. Tests write generated or deliberately broken files into a
 * temporary directory that serves as the resource root, then load them by path or by name without
 * extension. Refusals are checked as a null clip together with an error, so the log capture has to
 * exist before the load that should fail. Tests that must encode an Ogg file first skip themselves
 * when the encoder library is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using engine::AudioClip;
using engine::Resources;
using engine::ScopedLogCapture;
using engine::testing::AudioTempDirectory;
using engine::testing::Sine;
using engine::testing::WavEncoding;
using engine::testing::WriteWav;

// The resource root is shared by the whole process, so it is pointed at this test's own directory
// and put back afterwards. The directory is a member and is destroyed only after TearDown has run,
// so the root does not outlive the folder it names.
class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(dir.Path()); }
    void TearDown() override { Resources::SetRoot("content"); }

    void WriteBytes(const std::string& name, const std::string& bytes) {
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the caller loads them. Binary mode and a std::string keep embedded zero bytes, and an
        // existing file is replaced.
        std::ofstream(dir.Path() / name, std::ios::binary) << bytes;
    }

    AudioTempDirectory dir;
};

TEST_F(AudioClipTest, FromSamplesKnowsItsLayoutAndLength) {
    // 48000 values over 2 channels are 24000 frames, which at 48000 Hz last 0.5 s.
    auto clip = AudioClip::FromSamples("tone", std::vector<float>(2 * 24000, 0.1f), 2, 48000);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "tone");
    EXPECT_EQ(clip->Frames(), 24000);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 48000);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
}

TEST_F(AudioClipTest, FromSamplesRejectsImpossibleLayouts) {
    struct Case {
        int channels, rate;
    };
    // Twelve values split evenly into 1, 2 or 3 channels, so a leftover partial frame cannot be
    // the reason for a refusal.
    for (const Case& c : {Case{0, 48000}, Case{3, 48000}, Case{1, 0}, Case{2, -44100}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
        ScopedLogCapture log;
        EXPECT_EQ(AudioClip::FromSamples("bad", std::vector<float>(12), c.channels, c.rate), nullptr);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "AudioClip 'bad'"));
    }
}

TEST_F(AudioClipTest, WavFilesOfEachEncodingDecodeToFloat) {
    struct Case {
        WavEncoding encoding;
        int channels, rate;
        float tolerance;
    };
    // Each tolerance is just above one step of the encoding: 1/32768 is about 0.00003 for 16 bits,
    // 1/128 about 0.008 for 8 bits.
    for (const Case& c : {Case{WavEncoding::Signed16, 1, 48000, 1e-4f}, Case{WavEncoding::Signed16, 2, 44100, 1e-4f},
                          Case{WavEncoding::Unsigned8, 1, 22050, 1e-2f}, Case{WavEncoding::Float32, 2, 8000, 1e-6f}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
        // A tenth of a second; every rate in the table divides by ten, so the 0.1 s length is
        // exact, as with 2205 frames at 22050 Hz.
        const size_t frames = static_cast<size_t>(c.rate) / 10;
        auto samples = Sine(frames, c.channels, c.rate);
        // All cases reuse one path, so the checks pass only if LoadFile reads the file anew each
        // time.
        WriteWav(dir.Path() / "tone.wav", samples, c.channels, c.rate, c.encoding);
        auto clip = AudioClip::LoadFile(dir.Path() / "tone.wav");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), "tone");
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->Frames(), static_cast<int64_t>(frames));
        EXPECT_NEAR(clip->Length(), 0.1f, 1e-6f);
        ASSERT_EQ(clip->Samples().size(), samples.size());
        for (size_t i : {size_t{1}, size_t{7}, samples.size() - 1})
            EXPECT_NEAR(clip->Samples()[i], samples[i], c.tolerance) << "sample " << i;
    }
}

TEST_F(AudioClipTest, TheResourceLoaderFindsWavOrOggAndMissingIsNullWithoutError) {
    WriteWav(dir.Path() / "beep.wav", Sine(480, 1, 48000), 1, 48000);
    ScopedLogCapture log;
    auto clip = Resources::Load<AudioClip>("beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 480);
    EXPECT_EQ(Resources::Load<AudioClip>("beep"), clip) << "loaded clips are shared";
    EXPECT_EQ(Resources::Load<AudioClip>("absent"), nullptr);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(AudioClipTest, ABrokenFileIsNullWithAnErrorNamingIt) {
    // The explicit length keeps the zero bytes; without it the string would end after five bytes.
    // The 16 bytes stop right after the fmt tag, before any format or data.
    const std::string riffWithoutData = std::string("RIFF\x24\0\0\0WAVEfmt ", 16);
    struct Case {
        const char* file;
        std::string bytes;
    };
    for (const Case& c : {Case{"noise.wav", "this is not a sound"}, Case{"short.wav", riffWithoutData},
                          Case{"noise.ogg", "OggS but not really"}, Case{"empty.ogg", ""}, Case{"tune.mp3", "ID3"}}) {
        SCOPED_TRACE(c.file);
        WriteBytes(c.file, c.bytes);
        ScopedLogCapture log;
        EXPECT_EQ(AudioClip::LoadFile(dir.Path() / c.file), nullptr);
        // Stops here if nothing was logged, because the next check takes the front of the message
        // list.
        ASSERT_EQ(log->Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log->Contains((dir.Path() / c.file).string())) << log->Messages().front();
    }
    // The loop's files are still in the directory, so loading by bare name meets a broken
    // noise.wav and has to report it too.
    ScopedLogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("noise"), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "noise.wav"));
}

// A PCM WAV with a hand-made header: what it claims need not be what it holds.
std::string Wav(uint32_t channels, uint32_t rate, uint32_t blockAlign, uint32_t claimedData, size_t actualData) {
    // Lowest byte first, as RIFF stores numbers: 48000 is 0xBB80, so four bytes come out as 80 BB
    // 00 00.
    auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    // The fields add up to the 16 bytes declared for the chunk. Bits per sample follow from the
    // block size, 2 * 8 / 1 = 16 for mono, and the max avoids dividing by zero when no channels
    // are claimed.
    std::string fmt = le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * blockAlign, 4) + le(blockAlign, 2) +
                      le(blockAlign * 8 / std::max<uint32_t>(channels, 1), 2);
    // Only the data chunk's size can disagree with the contents; the outer RIFF size is computed
    // from the real body.
    std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" + le(claimedData, 4) + std::string(actualData, '\0');
    return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

TEST_F(AudioClipTest, AWavHeaderThatClaimsTooMuchIsRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"sound", Wav(1, 48000, 2, 200, 200), nullptr},
        {"truncated data", Wav(1, 48000, 2, 1'000'000, 100),
         "the data chunk claims 1000000 bytes but the file holds only 100 after it"},
        {"an hour at one byte a second", Wav(1, 1, 1, 4000, 4000), "the data lasts 4000 s; clips last at most 600 s"},
        {"no channels", Wav(0, 48000, 2, 10, 10), "declares 0 channel(s)"},
        {"absurd rate", Wav(1, 2'000'000'000, 2, 10, 10), "declares 1 channel(s) at 2000000000 Hz"},
    };
    for (const Case& c : cases) {
        WriteBytes("claim.wav", c.bytes);
        ScopedLogCapture log;
        auto clip = AudioClip::LoadFile(dir.Path() / "claim.wav");
        // The case without an error is the control: 200 bytes at 2 per frame load as 100 frames,
        // which shows that the hand-made layout itself is accepted.
        if (!c.error) {
            ASSERT_NE(clip, nullptr) << c.name;
            EXPECT_EQ(clip->Frames(), 100) << c.name;
            continue;
        }
        EXPECT_EQ(clip, nullptr) << c.name;
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.error))
            << c.name << ": " << ::testing::PrintToString(log->Messages());
    }
}

TEST_F(AudioClipTest, TheShippedClickLoads) {
    Resources::SetRoot(std::string(FABULA_SOURCE_DIR) + "/content");
    auto click = Resources::Load<AudioClip>("audio/level/click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->Name(), "click");
    EXPECT_NEAR(click->Length(), 0.12f, 0.01f);
}

#ifdef FABULA_HAVE_VORBISENC
using engine::testing::WriteOgg;
#endif

TEST_F(AudioClipTest, OggFilesDecodeWhole) {
#ifndef FABULA_HAVE_VORBISENC
    GTEST_SKIP() << "libvorbisenc is not available to make an Ogg file to decode";
#else
    for (int channels : {1, 2}) {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        const int rate = 44100;
        const size_t frames = 11025;
        auto samples = Sine(frames, channels, rate, 440, 0.5f);
        WriteOgg(dir.Path() / "tune.ogg", samples, channels, rate);
        // Both passes load the same name and loaded clips are shared, so without this the stereo
        // pass could get the mono clip back.
        Resources::ClearCache();
        auto clip = Resources::Load<AudioClip>("tune");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), "tune");
        EXPECT_EQ(clip->Channels(), channels);
        EXPECT_EQ(clip->SampleRate(), rate);
        EXPECT_EQ(clip->Frames(), static_cast<int64_t>(frames));
        EXPECT_NEAR(clip->Length(), 0.25f, 1e-6f);
        // Lossy, but a plain tone survives closely in the middle of the clip.
        double error = 0;
        for (size_t i = samples.size() / 4; i < samples.size() * 3 / 4; ++i)
            error += std::abs(clip->Samples()[i] - samples[i]);
        // The loop covers the middle half of the values, so dividing by half the count gives the
        // mean absolute error.
        EXPECT_LT(error / static_cast<double>(samples.size() / 2), 0.02);
    }
#endif
}

// A short Ogg clip knows its length from its header and is decoded only when
// a mix that is heard plays it: keeping time decodes nothing.
TEST_F(AudioClipTest, AShortOggClipIsDecodedWhenAHeardMixFirstPlaysIt) {
#ifndef FABULA_HAVE_VORBISENC
    GTEST_SKIP() << "libvorbisenc is not available to make an Ogg file to decode";
#else
    const int rate = 48000;
    WriteOgg(dir.Path() / "tap.ogg", Sine(4800, 1, rate, 440, 0.5f), 1, rate);
    auto clip = AudioClip::LoadFile(dir.Path() / "tap.ogg");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->HasSamples());
    EXPECT_EQ(clip->Frames(), 4800);
    engine::audio::Mixer mixer(rate);
    mixer.SetRendering(false);
    auto voice = mixer.Play(clip);
    EXPECT_TRUE(mixer.IsActive(voice));
    // Only 480 of 4800 frames pass, so the voice is still playing when rendering is switched on.
    mixer.Advance(480);
    EXPECT_FALSE(clip->HasSamples()) << "keeping time needs no samples";
    mixer.SetRendering(true);
    EXPECT_TRUE(clip->HasSamples()) << "decoded for the device, before it first asks";
    // Two output values for each of the 2048 frames.
    std::vector<float> out(2 * 2048);
    mixer.Render(out.data(), 2048);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float v) { return v != 0; }));
#endif
}

TEST_F(AudioClipTest, AClipThatCanNoLongerBeDecodedIsReportedOnceAndPlaysNothing) {
#ifndef FABULA_HAVE_VORBISENC
    GTEST_SKIP() << "libvorbisenc is not available to make an Ogg file to decode";
#else
    const int rate = 48000;
    WriteOgg(dir.Path() / "tap.ogg", Sine(4800, 2, rate, 440, 0.5f), 2, rate);
    auto clip = AudioClip::LoadFile(dir.Path() / "tap.ogg");
    ASSERT_TRUE(clip);
    // The clip was already created from the intact file, so replacing the contents now makes the
    // later decoding fail, not the load.
    WriteBytes("tap.ogg", "gone");
    ScopedLogCapture log;
    engine::audio::Mixer mixer(rate);
    EXPECT_FALSE(mixer.IsActive(mixer.Play(clip)));
    // A second attempt must fail as well, yet without adding another error to the log.
    EXPECT_FALSE(mixer.IsActive(mixer.Play(clip)));
    ASSERT_EQ(log->Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, (dir.Path() / "tap.ogg").string()));
#endif
}

}  // namespace
