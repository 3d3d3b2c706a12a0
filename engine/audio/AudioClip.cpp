#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <span>

#include "engine/audio/ClipDecoding.h"
#include "engine/base/FileContents.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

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

const bool g_clipLoaderRegistered = (Resources::RegisterLoader<AudioClip>(LoadClipResource), true);

}  // namespace

AudioClip::AudioClip(Checked, std::string name, std::vector<float> samples, int channels, int sampleRate)
    : _name(std::move(name)),
      _samples(std::move(samples)),
      _frames(static_cast<int64_t>(_samples.size() / static_cast<size_t>(channels))),
      _channels(channels),
      _sampleRate(sampleRate) {
    // A trailing partial frame cannot be played; keep the samples whole frames.
    _samples.resize(static_cast<size_t>(_frames) * static_cast<size_t>(channels));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int sampleRate) {
    (void)g_clipLoaderRegistered;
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
    if (ext != ".wav" && ext != ".ogg") {
        error = "unknown audio format '" + ext + "' (expected .wav or .ogg)";
    } else if (auto bytes = ReadFileContents(file, MAX_FILE_BYTES, error)) {
        std::span data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        decoded = ext == ".wav" ? audio::DecodeWav(data, error) : audio::DecodeOgg(data, error);
    }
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
