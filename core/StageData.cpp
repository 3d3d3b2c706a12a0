// What a level template may set in its stage and answer records.
#include "core/StageData.h"

#include "engine/resources/TypeRegistry.h"

FABULA_RECORD(core::StageAnswerData, {
    field("spriteIcon", &core::StageAnswerData::spriteIcon);
    field("isCorrect", &core::StageAnswerData::isCorrect);
    field("animationName", &core::StageAnswerData::animationName);
});
FABULA_RECORD(core::StageData, {
    field("introAnimation", &core::StageData::introAnimation);
    field("idleAnimation", &core::StageData::idleAnimation);
    field("loopIdle", &core::StageData::loopIdle);
    field("answers", &core::StageData::answers);
});
