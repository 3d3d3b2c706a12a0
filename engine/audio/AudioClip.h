#pragma once
// A sound held fully decoded in memory as 32-bit float samples, interleaved,
// with one or two channels at the rate it was recorded. The mixer resamples
// from that rate (and by the playing voice's pitch) when it plays the clip,
// so a clip costs no conversion work per play.
//
// A short Ogg clip is read from its headers when it loads (layout, length,
// the parts of a chained stream) and decoded the first time its samples are
// needed, when the mixer plays it through a device; damaged data is reported
// then, naming the file, and the clip plays nothing. A run without sound
// (headless, or no device) decodes no clip, and a clip never played is never
// decoded.
//
// Long Ogg clips (music) are streamed instead: the clip keeps only its file
// and layout, and each play decodes it chunk by chunk into a small ring
// (audio::ClipStream), so a minute of music costs well under a megabyte.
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

namespace audio {
class ClipStream;
}

class AudioClip {
public:
    // Channels a clip keeps after loading; wider sources are folded down.
    static constexpr int MAX_CHANNELS = 2;
    // Ogg clips at least this long are streamed from their file.
    static constexpr double STREAM_MIN_SECONDS = 10;
    // Limits on what a file may declare, streamed or not; anything beyond is
    // refused at load (and a stream that runs past MAX_SECONDS stops there).
    static constexpr double MAX_SECONDS = 600;
    static constexpr int MAX_SAMPLE_RATE = 192'000;
    static constexpr int MAX_SOURCE_CHANNELS = 8;
    // Files decoded whole are read into memory first, up to this size.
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
    // Interleaved, Frames() * Channels() values, decoded now if they are not
    // yet; empty for a streamed clip, and for one whose file can no longer be
    // decoded (the reason logged once).
    const std::vector<float>& Samples() const;
    // Whether the samples are decoded and held.
    bool HasSamples() const { return !_samples.empty(); }
    bool IsStreamed() const { return _streamed; }
    // A fresh stream for one play of a streamed clip (null, logged, when the
    // file cannot be read any more).
    std::shared_ptr<audio::ClipStream> OpenStream() const;

private:
    // Only the factories above can name this, so every clip passes their checks.
    struct Checked {
        explicit Checked() = default;
    };

public:
    AudioClip(Checked, std::string name, std::vector<float> samples, int channels, int sampleRate);
    // A clip read from `file` as it plays (streamed) or decoded whole when its samples are first needed.
    AudioClip(Checked, std::string name, std::filesystem::path file, bool streamed, int64_t frames, int channels,
              int sampleRate);

private:
    std::string _name;
    std::filesystem::path _file;  // streamed from, or decoded from when needed
    bool _streamed = false;
    mutable std::vector<float> _samples;
    mutable bool _failed = false;  // the file could not be decoded: not tried again
    int64_t _frames = 0;
    int _channels = 1;
    int _sampleRate = 48000;
};

}  // namespace engine
