/*
 * Builds clips from sample arrays or from .wav and .ogg files, and settles when each one's samples
 * get decoded. A .wav is decoded while it loads. An .ogg is only probed then: a long one opens a
 * new decoder for every play, a shorter one keeps its path and layout until Samples() is first
 * called. The frame count, channels and rate fixed at load stay the clip's for good, so a later
 * decode has to fit them. Failures are logged and come back as null, or as an empty sample vector
 * from Samples().
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <span>

#include "engine/audio/ClipDecoding.h"
#include "engine/audio/ClipStream.h"
#include "engine/base/FileContents.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Going through unsigned char matters: std::tolower is undefined for a negative char, which a
// non-ASCII extension could hold. ".OGG" becomes ".ogg".
std::string LowerExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

std::shared_ptr<void> LoadClipResource(const std::filesystem::path& base, std::string_view) {
    auto file = Resources::FindFile(base, {".wav", ".ogg"});
    if (!file) return nullptr;
    return AudioClip::LoadFile(*file);
}

using BytesDecoder = std::optional<audio::DecodedAudio> (*)(std::span<const uint8_t>, std::string&);

// Short clips are read whole (within AudioClip::MAX_FILE_BYTES) and decoded from memory.
std::optional<audio::DecodedAudio> DecodeFileBytes(const std::filesystem::path& file, BytesDecoder decode,
                                                   std::string& error) {
    // The size limit applies before any decoding; a failed read leaves its reason in `error` for
    // the caller to log.
    auto bytes = ReadFileContents(file, AudioClip::MAX_FILE_BYTES, error);
    if (!bytes) return std::nullopt;
    return decode(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), error);
}

// Registration happens as a side effect of initializing this constant; the comma expression only
// supplies its value.
const bool g_clipLoaderRegistered = (Resources::RegisterLoader<AudioClip>(LoadClipResource), true);

}  // namespace

// `_frames` is computed from the member `_samples`, not the moved-from parameter, so `_samples`
// must stay declared before `_frames` in the class. Five samples in two channels give 2 frames,
// and the vector is cut to 4.
AudioClip::AudioClip(Checked, std::string name, std::vector<float> samples, int channels, int sampleRate)
    : _name(std::move(name)),
      _samples(std::move(samples)),
      _frames(static_cast<int64_t>(_samples.size() / static_cast<size_t>(channels))),
      _channels(channels),
      _sampleRate(sampleRate) {
    // A trailing partial frame cannot be played; keep the samples whole frames.
    _samples.resize(static_cast<size_t>(_frames) * static_cast<size_t>(channels));
}

AudioClip::AudioClip(Checked, std::string name, std::filesystem::path file, bool streamed, int64_t frames, int channels,
                     int sampleRate)
    : _name(std::move(name)),
      _file(std::move(file)),
      _streamed(streamed),
      _frames(frames),
      _channels(channels),
      _sampleRate(sampleRate) {}

const std::vector<float>& AudioClip::Samples() const {
    // An empty file path marks a clip built from samples: if it holds none, there is nothing to
    // decode.
    if (!_samples.empty() || _streamed || _file.empty() || _failed) return _samples;
    std::string error;
    auto decoded = DecodeFileBytes(_file, audio::DecodeOgg, error);
    // Samples in another layout would be misread, since `_channels` and `_sampleRate` keep their
    // values from load. With the layout unchanged, the length is forced to the header's: 1000
    // stereo frames always give 2000 values, missing ones filled with silence.
    if (decoded && (decoded->channels != _channels || decoded->sampleRate != _sampleRate))
        error = Format("it is {0} channels at {1} Hz now, not the {2} at {3} Hz it was when it loaded",
                       decoded->channels, decoded->sampleRate, _channels, _sampleRate);
    else if (decoded && !decoded->samples.empty()) {
        // The header's length is the clip's: a few frames more or fewer in the data do not move it.
        decoded->samples.resize(static_cast<size_t>(_frames) * static_cast<size_t>(_channels), 0.0f);
        _samples = std::move(decoded->samples);
        return _samples;
    } else if (decoded)
        error = "the file holds no samples";
    // Set before returning so that later calls stop at the first check instead of reading the file
    // and logging again.
    _failed = true;
    Log::Error("AudioClip: cannot load '{0}': {1}", _file.string(), error);
    return _samples;
}

std::shared_ptr<audio::ClipStream> AudioClip::OpenStream() const {
    if (!IsStreamed()) return nullptr;
    std::string error;
    auto decoder = audio::OpenOggStream(_file, error);
    if (!decoder) {
        Log::Error("AudioClip '{0}': cannot stream '{1}': {2}", _name, _file.string(), error);
        return nullptr;
    }
    // Each call wraps its own decoder, so simultaneous plays of one clip keep separate positions.
    return std::make_shared<audio::ClipStream>(std::move(decoder), _name);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int sampleRate) {
    (void)g_clipLoaderRegistered;
    // The constructor divides by `channels` and Length() by the rate, so zero must be stopped
    // here. An empty sample vector is accepted and gives a clip of 0 frames.
    if (channels < 1 || channels > MAX_CHANNELS || sampleRate <= 0) {
        Log::Error("AudioClip '{0}': cannot hold {1} channels at {2} Hz (1 or 2 channels, a positive rate)", name,
                   channels, sampleRate);
        return nullptr;
    }
    return std::make_shared<AudioClip>(Checked{}, std::move(name), std::move(samples), channels, sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    const std::string ext = LowerExtension(file);
    std::string error;
    std::optional<audio::DecodedAudio> decoded;
    if (ext == ".ogg") {
        // The header tells the length: long clips stream from the file.
        auto probe = audio::OpenOggStream(file, error);
        // At 44100 Hz the threshold is 441000 frames: a clip of exactly that length streams, one
        // frame fewer is decoded whole.
        const bool streamed =
            probe && probe->Frames() >= static_cast<int64_t>(STREAM_MIN_SECONDS * probe->SampleRate());
        if (streamed)
            return std::make_shared<AudioClip>(Checked{}, file.stem().string(), file, true, probe->Frames(),
                                               probe->Channels(), probe->SampleRate());
        // A short clip is decoded when it is first played; what its headers say is checked now.
        if (probe && !probe->SameChannelsThroughout())
            error = "the stream changes its channel count part-way";
        else if (probe && probe->Frames() > 0)
            return std::make_shared<AudioClip>(Checked{}, file.stem().string(), file, false, probe->Frames(),
                                               probe->Channels(), probe->SampleRate());
        else if (probe)
            error = "the file holds no samples";
    } else if (ext == ".wav") {
        decoded = DecodeFileBytes(file, audio::DecodeWav, error);
    } else {
        error = "unknown audio format '" + ext + "' (expected .wav or .ogg)";
    }
    // An empty result is turned into a failure so that it shares the single log and null return
    // below.
    if (decoded && decoded->samples.empty()) {
        decoded.reset();
        error = "the file holds no samples";
    }
    if (!decoded) {
        Log::Error("AudioClip: cannot load '{0}': {1}", file.string(), error);
        return nullptr;
    }
    return FromSamples(file.stem().string(), std::move(decoded->samples), decoded->channels, decoded->sampleRate);
}

}  // namespace engine
