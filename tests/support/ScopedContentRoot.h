#pragma once
// Points the resource root at a folder for the lifetime of the object (the
// resource cache emptied on the way in and out), then back where it was.
#include <filesystem>

#include "engine/resources/Resources.h"

namespace testsupport {

class ScopedContentRoot {
public:
    explicit ScopedContentRoot(const std::filesystem::path& root) : _old(engine::Resources::Root()) {
        engine::Resources::SetRoot(root);
        engine::Resources::ClearCache();
    }
    ~ScopedContentRoot() {
        engine::Resources::SetRoot(_old);
        engine::Resources::ClearCache();
    }
    ScopedContentRoot(const ScopedContentRoot&) = delete;
    ScopedContentRoot& operator=(const ScopedContentRoot&) = delete;

private:
    std::filesystem::path _old;
};

}  // namespace testsupport
