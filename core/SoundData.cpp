// What a level template may set in its sound records.
#include "core/SoundData.h"

#include "engine/resources/TypeRegistry.h"

FABULA_RECORD(core::SoundData, {
    field("name", &core::SoundData::name);
    field("clip", &core::SoundData::clip);
    field("volume", &core::SoundData::volume);
    field("pitch", &core::SoundData::pitch);
});
