// What a level template may set in its bubble records.
#include "core/BubbleData.h"

#include "engine/resources/TypeRegistry.h"

// Pairs each text name with its value. A new BubbleType needs a pair here and a case in the three
// bubble switches of GameSettings.
FABULA_ENUM(core::BubbleType, {{"Speech", core::BubbleType::Speech},
                               {"Thoughts", core::BubbleType::Thoughts},
                               {"Action", core::BubbleType::Action}});
// Each string is a data name kept apart from the member it points to. Renaming a member leaves
// existing data readable as long as the string stays, while changing a string breaks the match
// with data written under the old one.
FABULA_RECORD(core::BubbleData, {
    field("boneName", &core::BubbleData::boneName);
    field("textId", &core::BubbleData::textId);
    field("bubbleType", &core::BubbleData::bubbleType);
    field("duration", &core::BubbleData::duration);
    field("delay", &core::BubbleData::delay);
    field("scale", &core::BubbleData::scale);
    field("offset", &core::BubbleData::offset);
    field("direction", &core::BubbleData::direction);
    field("scaleAnimation", &core::BubbleData::scaleAnimation);
    field("scaleAnimationOverride", &core::BubbleData::scaleAnimationOverride);
    field("scaleAnimationSettings", &core::BubbleData::scaleAnimationSettings);
    field("alphaAnimation", &core::BubbleData::alphaAnimation);
    field("alphaAnimationOverride", &core::BubbleData::alphaAnimationOverride);
    field("alphaAnimationSettings", &core::BubbleData::alphaAnimationSettings);
});
