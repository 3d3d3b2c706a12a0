// Ogg Vorbis through libvorbisfile, decoded whole at load: the game's clips
// are short, and a decoded clip can be shared by any number of voices.
#include <vorbis/vorbisfile.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipDecoding.h"

namespace engine::audio {

namespace {

std::string VorbisErrorText(int code) {
    switch (code) {
        case OV_EREAD:
            return "read error";
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis stream";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EBADHEADER:
            return "bad Vorbis header";
        case OV_EFAULT:
            return "decoder fault";
        case OV_EBADLINK:
            return "corrupt stream link";
        case OV_EINVAL:
            return "invalid stream";
        default:
            return "decoder error " + std::to_string(code);
    }
}

struct VorbisFile {
    OggVorbis_File file{};
    bool open = false;
    ~VorbisFile() {
        if (open) ov_clear(&file);
    }
};

}  // namespace

std::optional<DecodedAudio> DecodeOgg(const std::filesystem::path& path, std::string& error) {
    VorbisFile vf;
    if (int rc = ov_fopen(path.string().c_str(), &vf.file); rc < 0) {
        error = VorbisErrorText(rc);
        return std::nullopt;
    }
    vf.open = true;
    const vorbis_info* info = ov_info(&vf.file, -1);
    if (!info || info->channels < 1 || info->rate <= 0) {
        error = "no audio stream";
        return std::nullopt;
    }
    const int sourceChannels = info->channels;
    DecodedAudio out;
    // Wider layouts fold to mono: Vorbis orders surround channels differently
    // per count, and a phone game never ships them.
    out.channels = sourceChannels <= AudioClip::MAX_CHANNELS ? sourceChannels : 1;
    out.sampleRate = static_cast<int>(info->rate);
    if (ogg_int64_t total = ov_pcm_total(&vf.file, -1); total > 0)
        out.samples.reserve(static_cast<size_t>(total) * static_cast<size_t>(out.channels));

    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long frames = ov_read_float(&vf.file, &pcm, 4096, &section);
        if (frames == 0) break;
        if (frames == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
        if (frames < 0) {
            error = VorbisErrorText(static_cast<int>(frames));
            return std::nullopt;
        }
        for (long i = 0; i < frames; ++i) {
            if (out.channels == sourceChannels) {
                for (int c = 0; c < sourceChannels; ++c) out.samples.push_back(pcm[c][i]);
            } else {
                float sum = 0;
                for (int c = 0; c < sourceChannels; ++c) sum += pcm[c][i];
                out.samples.push_back(sum / static_cast<float>(sourceChannels));
            }
        }
    }
    return out;
}

}  // namespace engine::audio
