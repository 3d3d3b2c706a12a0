#pragma once
// Plays animation clips on its object and the objects below it: each frame
// the playing clip's curves are sampled at the clip time and written to the
// properties they name. One clip plays at a time; Play restarts from 0.
// A clip that does not loop holds its last values and stops at its end.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class ClipAnimation : public Component {
public:
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimationClip> clip;  // the default clip
    bool playAutomatically = false;
    bool useUnscaledTime = false;

    UIEvent<const std::string&> onFinished;

    void AddClip(std::shared_ptr<AnimationClip> added, std::string name = {});
    AnimationClip* GetClip(std::string_view name) const;
    // False (and a warning) when there is no clip of that name.
    bool Play(std::string_view name);
    bool Play();
    void Stop();
    bool IsPlaying() const { return _playing != nullptr; }
    bool IsPlaying(std::string_view name) const { return _playing && _playing->name == name; }
    float ClipLength(std::string_view name) const;
    float Time() const { return _time; }
    // Writes the clip's values at `time` without playing it.
    void Sample(std::string_view name, float time);

protected:
    void Start() override;
    void Update() override;

private:
    void SampleClip(const AnimationClip& c, float time);

    std::shared_ptr<AnimationClip> _playing;
    float _time = 0;
};

}  // namespace engine::ui
