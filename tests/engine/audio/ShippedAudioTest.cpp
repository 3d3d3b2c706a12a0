// The shipped sounds and music, decoded as the game decodes them: each sound
// is levelled for its kind (ambience under the effects, the effects under the
// voices and the UI's sounds), nothing clips, and the music sits under the
// effects at the volume the game plays it and loops without a step.
//
// "Heard" is the RMS of a sound's 50 ms blocks that lie within 20 dB of its
// loudest, as content-src/art/synth.py levels them: silence around a bark
// does not make it quieter, two seconds of rain count as two seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/ClipDecoding.h"

namespace {

namespace fs = std::filesystem;

const fs::path ROOT = FABULA_SOURCE_DIR;
constexpr double BLOCK_SECONDS = 0.05;
constexpr double GATE_DB = 20;
constexpr double CEILING_DB = -1;     // no shipped sample above it
constexpr double KIND_GAP_DB = 2;     // between the loudest of a kind and the quietest of the kind over it
constexpr double SEAM_STEP_DB = 3;    // between the RMS of a loop's last and first 50 ms
constexpr double MUSIC_UNDER_DB = 3;  // the music at its volume, under the quietest effect

struct Measured {
    std::string name;  // "level/rain"
    std::string kind;
    double peakDb = 0;
    double heardDb = 0;
};

double Db(double meanSquare) {
    return 10 * std::log10(std::max(meanSquare, 1e-12));
}

double MeanSquare(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return to > from ? sum / static_cast<double>(to - from) : 0;
}

double PeakDb(const std::vector<float>& samples) {
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    return 20 * std::log10(std::max(peak, 1e-6f));
}

double HeardDb(const engine::audio::DecodedAudio& audio) {
    const auto block =
        static_cast<size_t>(std::lround(BLOCK_SECONDS * audio.sampleRate)) * static_cast<size_t>(audio.channels);
    const size_t shortest = block / 5;  // a last block of at least 10 ms counts
    std::vector<double> levels;
    for (size_t from = 0; from < audio.samples.size(); from += block) {
        size_t to = std::min(from + block, audio.samples.size());
        if (to - from >= shortest || levels.empty()) levels.push_back(MeanSquare(audio.samples, from, to));
    }
    double top = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
    double sum = 0;
    int heard = 0;
    for (double level : levels)
        if (level >= top * std::pow(10, -GATE_DB / 10)) {
            sum += level;
            ++heard;
        }
    return heard ? Db(sum / heard) : -INFINITY;
}

engine::audio::DecodedAudio Decode(const fs::path& file) {
    std::string error;
    auto audio = engine::audio::DecodeOgg(file, error);
    EXPECT_TRUE(audio) << file << ": " << error;
    return audio ? std::move(*audio) : engine::audio::DecodedAudio{};
}

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// Every sound of content/audio, measured, with the kind its recipe gives it.
class ShippedAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!sounds.empty()) return;  // measured once for both suites
        const auto book = ReadJson(ROOT / "content-src/audio/sounds.json");
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(ROOT / "content/audio"))
            if (entry.path().extension() == ".ogg") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            Measured m;
            m.name = file.parent_path().filename().string() + "/" + file.stem().string();
            const auto group = book.find(file.parent_path().filename().string());
            if (group != book.end() && group->is_object() && group->contains(file.stem().string()))
                m.kind = (*group)[file.stem().string()].value("kind", "");
            auto audio = Decode(file);
            m.peakDb = PeakDb(audio.samples);
            m.heardDb = HeardDb(audio);
            sounds.push_back(m);
        }
    }

    static std::vector<Measured> OfKind(const std::string& kind) {
        std::vector<Measured> found;
        std::copy_if(sounds.begin(), sounds.end(), std::back_inserter(found),
                     [&](const Measured& m) { return m.kind == kind; });
        return found;
    }

    static const Measured& Loudest(const std::vector<Measured>& of) {
        return *std::max_element(of.begin(), of.end(),
                                 [](const Measured& a, const Measured& b) { return a.heardDb < b.heardDb; });
    }

    static const Measured& Quietest(const std::vector<Measured>& of) {
        return *std::min_element(of.begin(), of.end(),
                                 [](const Measured& a, const Measured& b) { return a.heardDb < b.heardDb; });
    }

    static inline std::vector<Measured> sounds;
};

TEST_F(ShippedAudioTest, EverySoundHasAKindAndNoneClips) {
    ASSERT_FALSE(sounds.empty());
    const std::vector<std::string> kinds = {"ambience", "effect", "voice", "ui"};
    for (const auto& m : sounds) {
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), m.kind), kinds.end())
            << m.name << ": no recipe with a kind (ambience, effect, voice, ui) in content-src/audio/sounds.json";
        EXPECT_LE(m.peakDb, CEILING_DB + 0.05) << m.name << " peaks at " << m.peakDb << " dBFS";
    }
}

TEST_F(ShippedAudioTest, KindsAreLevelledInOrder) {
    struct Case {
        std::string under, over;
    };
    for (const auto& [under, over] : std::vector<Case>{{"ambience", "effect"}, {"effect", "voice"}, {"effect", "ui"}}) {
        auto low = OfKind(under), high = OfKind(over);
        ASSERT_FALSE(low.empty()) << "no " << under;
        ASSERT_FALSE(high.empty()) << "no " << over;
        const auto& loud = Loudest(low);
        const auto& quiet = Quietest(high);
        EXPECT_LE(loud.heardDb + KIND_GAP_DB, quiet.heardDb)
            << "the loudest " << under << ", " << loud.name << " (" << loud.heardDb << " dBFS), is not " << KIND_GAP_DB
            << " dB under the quietest " << over << ", " << quiet.name << " (" << quiet.heardDb << " dBFS)";
    }
}

// The music, decoded whole, with the volume the game plays it at.
class ShippedMusicTest : public ShippedAudioTest {
protected:
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(ROOT / "content/music"))
            if (entry.path().extension() == ".ogg") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        ASSERT_FALSE(files.empty());
        volume = ReadJson(ROOT / "content/settings/GameAudioSettings.json").value("musicVolume", 0.7);
    }

    std::vector<fs::path> files;
    double volume = 0;
};

TEST_F(ShippedMusicTest, LoopsWithoutAStep) {
    for (const auto& file : files) {
        const auto audio = Decode(file);
        const auto channels = static_cast<size_t>(audio.channels);
        const auto window = static_cast<size_t>(std::lround(BLOCK_SECONDS * audio.sampleRate)) * channels;
        const auto& s = audio.samples;
        ASSERT_GT(s.size(), 2 * window) << file;
        const double last = Db(MeanSquare(s, s.size() - window, s.size()));
        const double first = Db(MeanSquare(s, 0, window));
        EXPECT_LE(std::abs(first - last), SEAM_STEP_DB)
            << file.filename() << ": the last 50 ms at " << last << " dBFS, the first at " << first;
        // The waveform runs on across the seam: its step there is no bigger than the steps inside.
        for (size_t c = 0; c < channels; ++c) {
            float inner = 0;
            for (size_t i = c + channels; i < s.size(); i += channels)
                inner = std::max(inner, std::abs(s[i] - s[i - channels]));
            EXPECT_LT(std::abs(s[c] - s[s.size() - channels + c]), 0.5f * inner) << file.filename() << " channel " << c;
        }
    }
}

TEST_F(ShippedMusicTest, SitsUnderTheEffects) {
    const auto effects = OfKind("effect");
    ASSERT_FALSE(effects.empty());
    const auto& quiet = Quietest(effects);
    for (const auto& file : files) {
        const auto audio = Decode(file);
        const double played = Db(MeanSquare(audio.samples, 0, audio.samples.size())) + 20 * std::log10(volume);
        EXPECT_LE(played + MUSIC_UNDER_DB, quiet.heardDb)
            << file.filename() << " plays at " << played << " dBFS (volume " << volume << "), not " << MUSIC_UNDER_DB
            << " dB under the quietest effect, " << quiet.name << " (" << quiet.heardDb << " dBFS)";
        EXPECT_LE(PeakDb(audio.samples), CEILING_DB + 0.05) << file.filename();
    }
}

}  // namespace
