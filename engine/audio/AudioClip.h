#pragma once
// A sound held fully decoded in memory as 32-bit float samples, interleaved,
// with one or two channels at the rate it was recorded. The mixer resamples
// from that rate (and by the playing voice's pitch) when it plays the clip,
// so a clip costs no conversion work per play.
//
// Content names clips by resource path, "audio/click" for
// <content>/audio/click.wav or .ogg; the loader is registered with Resources.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Channels a clip keeps after loading; wider sources are folded down.
    static constexpr int MAX_CHANNELS = 2;
    // Limits on what a file may declare; anything beyond is refused at load.
    static constexpr double MAX_SECONDS = 600;
    static constexpr int MAX_SAMPLE_RATE = 192'000;
    static constexpr size_t MAX_FILE_BYTES = size_t{128} << 20;

    // A clip from interleaved samples (channels 1 or 2, rate > 0); null with an
    // error logged when the layout is impossible.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int sampleRate);
    // Decodes a .wav or .ogg file; null with an error naming the file when it
    // cannot be read. The clip is named after the file's stem.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

    const std::string& Name() const { return _name; }
    // Seconds at pitch 1.
    float Length() const { return static_cast<float>(static_cast<double>(_frames) / _sampleRate); }
    int64_t Frames() const { return _frames; }
    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    // Interleaved, Frames() * Channels() values.
    const std::vector<float>& Samples() const { return _samples; }

private:
    // Only the factories above can name this, so every clip passes their checks.
    struct Checked {
        explicit Checked() = default;
    };

public:
    AudioClip(Checked, std::string name, std::vector<float> samples, int channels, int sampleRate);

private:
    std::string _name;
    std::vector<float> _samples;
    int64_t _frames = 0;
    int _channels = 1;
    int _sampleRate = 48000;
};

}  // namespace engine
