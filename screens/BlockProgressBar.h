#pragma once
// The stage bar: one block per stage of the level, filled as stages are
// completed, between the marker of the level being played and the marker of
// the next level, which takes the reached look once the last block fills. On
// the catalogue's last level no level comes next: its marker shows the finish
// mark instead of a number.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Sprite;
class Template;
}  // namespace engine
namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace screens {

class BlockProgressBarElement;

class BlockProgressBar : public engine::Component {
public:
    // Set by the template.
    engine::Ref<engine::ui::RectTransform> container;  // parent of the blocks
    std::shared_ptr<engine::Template> blockPrefab;     // one block (a BlockProgressBarElement at its root)
    engine::Ref<engine::ui::Text> currentLevelText;
    engine::Ref<engine::ui::Text> nextLevelText;
    engine::Ref<engine::ui::Image> currentLevelImage;
    engine::Ref<engine::ui::Image> nextLevelImage;
    engine::Ref<engine::GameObject> finishMark;          // in the next marker, shown on the last level
    std::shared_ptr<engine::Sprite> currentLevelSprite;  // a reached level
    std::shared_ptr<engine::Sprite> nextLevelSprite;     // a level still ahead

    // Empties the bar.
    void Clear();
    // Adds `count` blocks and shows the numbers of the level played and the next one (or the finish mark).
    void AddBlocks(int32_t count);
    void AddBlock();
    // Fills the first `progress` blocks.
    void SetProgress(int32_t progress);
    int32_t Count() const { return static_cast<int32_t>(_blocks.size()); }
    const std::vector<engine::Ref<BlockProgressBarElement>>& Blocks() const { return _blocks; }

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    std::vector<engine::Ref<BlockProgressBarElement>> _blocks;
};

}  // namespace screens
