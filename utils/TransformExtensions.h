#pragma once
namespace engine {
class Transform;
}

namespace utils {

class TransformExtensions {
public:
    // Empties a container: each child is detached first (destruction waits for
    // the end of the frame), so the container has no children when this returns.
    static void ClearChilds(engine::Transform* transform);
};

}  // namespace utils
