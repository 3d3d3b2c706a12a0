#pragma once
// The sample scene's one behaviour: it tells the log what the engine does
// (start-up, frames, time, a routine's waits), so a run shows the loop working.
#include "engine/scene/Component.h"

namespace sample {

class SampleNarrator : public engine::Component {
public:
    float reportEverySeconds = 1.0f;
    int reports = 3;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Narrate();
};

}  // namespace sample
