/*
 * Loads content by type and resource path through loaders registered per type, with one
 * process-wide state holding the root, the cache and the remembered failures. A load passes the
 * loader lookup and the path check, then tries the cache, then the failures, and only then runs
 * the loader; errors logged during that run become the reasons DescribeFailure draws on. FindFile
 * ties a path to a real file and guards the root against links. Changing the root empties both
 * cache and failures.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/base/ControlCharacters.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

struct ResourceState {
    std::filesystem::path root = "content";
    std::unordered_map<TypeId, Resources::Loader, TypeIdHash> loaders;
    // Keyed by type hash and resource path, so one path can be cached separately as two different
    // types. The cache's own reference counts as one, which UnloadUnused relies on.
    std::map<std::pair<size_t, std::string>, std::shared_ptr<void>> cache;
    std::map<std::pair<size_t, std::string>, Resources::LoadFailure> failures;
    // Types already reported as having no loader. ClearCache leaves this list alone, so the error
    // is not repeated after a root change.
    std::vector<TypeId> warnedTypes;
    Resources::LoadObserver observer;
};

// A function-local static is built on first use, so a loader registered while globals are still
// being initialised finds the state ready, whatever the order of the source files.
ResourceState& State() {
    static ResourceState state;
    return state;
}

std::shared_ptr<void> LoadText(const std::filesystem::path& base, std::string_view) {
    auto file = Resources::FindFile(base, {".json", ".txt"});
    if (!file) return nullptr;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, but str() still gives "", so it loads as an empty
    // asset rather than null.
    text << in.rdbuf();
    auto asset = std::make_shared<TextAsset>();
    asset->text = text.str();
    asset->file = *file;
    return asset;
}

const bool g_textLoaderRegistered = (Resources::RegisterLoader<TextAsset>(LoadText), true);

// Whether `file` is named as a place inside the content folder, before any link is followed.
bool NamedInsideRoot(const std::filesystem::path& file) {
    std::error_code ec;
    // Purely textual: with root "content", "content/Levels/A.json" becomes "Levels/A.json" and
    // counts as inside, while "content/../A.json" becomes "../A.json" and does not. Both sides are
    // made absolute first, as a relative path cannot be compared with an absolute one.
    const std::filesystem::path inside = std::filesystem::absolute(file, ec).lexically_normal().lexically_relative(
        std::filesystem::absolute(State().root, ec).lexically_normal());
    return !inside.empty() && *inside.begin() != "..";
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    State().root = std::move(root);
    // Keys hold paths relative to the root, so an old entry would answer for a different file
    // under the new one.
    ClearCache();
}

const std::filesystem::path& Resources::Root() {
    return State().root;
}

void Resources::SetLoadObserver(LoadObserver observer) {
    State().observer = std::move(observer);
}

void Resources::RegisterLoader(TypeId type, Loader loader) {
    State().loaders[type] = std::move(loader);
}

bool Resources::HasLoader(TypeId type) {
    return State().loaders.count(type) > 0;
}

std::shared_ptr<void> Resources::LoadUntyped(TypeId type, const std::string& typeName, std::string_view path) {
    (void)g_textLoaderRegistered;
    auto& state = State();
    auto loader = state.loaders.find(type);
    if (loader == state.loaders.end()) {
        if (std::find(state.warnedTypes.begin(), state.warnedTypes.end(), type) == state.warnedTypes.end()) {
            state.warnedTypes.push_back(type);
            Log::Error("Resources: no loader is registered for {0}", typeName);
        }
        return nullptr;
    }
    if (!IsContentPath(path)) {
        Log::Warning("Resources: '{0}' is not a resource path inside the content folder", path);
        return nullptr;
    }
    auto key = std::make_pair(type.Hash(), std::string(path));
    if (auto it = state.cache.find(key); it != state.cache.end()) {
        if (state.observer) state.observer(type, path);
        return it->second;
    }
    // Checked after the cache and before the loader, so a known failure returns null without
    // logging its errors again.
    if (state.failures.count(key)) return nullptr;

    std::shared_ptr<void> loaded;
    std::vector<std::string> reasons;
    {
        // The capture must span the catch block too: the error logged there for an exception is
        // then collected as a reason like the loader's own.
        ScopedLogCapture capture;
        try {
            loaded = loader->second(state.root / std::string(path), path);
        } catch (const std::exception& e) {
            loaded = nullptr;
            Log::Error("{0}: the {1} at this resource path cannot be read: {2}", path, typeName, e.what());
        }
        for (auto& line : capture->Messages(LogLevel::Error))
            if (std::find(reasons.begin(), reasons.end(), line) == reasons.end()) reasons.push_back(std::move(line));
    }
    // A null result with no logged error is not remembered, so a file that was merely absent is
    // looked for again on the next load.
    if (loaded) {
        state.cache[key] = loaded;
        if (state.observer) state.observer(type, path);
    } else if (!reasons.empty())
        state.failures[key] = LoadFailure{typeName, std::string(path), std::move(reasons)};
    return loaded;
}

bool Resources::IsContentPath(std::string_view path) {
    // A leading '/' has to go because joining an absolute path to the root with operator/ would
    // discard the root.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    if (FindControlCharacter(path)) return false;
    std::filesystem::path p{std::string(path)};
    // Compares whole parts, so "Levels/a..b" passes and "Levels/../b" does not.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// The pointer leads into the failure map. Later failures of other paths do not move it, but
// ClearCache and SetRoot end its life.
const Resources::LoadFailure* Resources::FindFailure(TypeId type, std::string_view path) {
    auto& failures = State().failures;
    auto it = failures.find(std::make_pair(type.Hash(), std::string(path)));
    return it == failures.end() ? nullptr : &it->second;
}

std::string Resources::DescribeFailure(TypeId type, const std::string& typeName, std::string_view path) {
    if (!IsContentPath(path)) return Format("'{0}' is not a resource path inside the content folder", path);
    if (!HasLoader(type)) return "no loader is registered for " + typeName;
    // front() needs at least one reason, which holds because LoadUntyped stores a failure only
    // when `reasons` is not empty.
    if (const LoadFailure* failure = FindFailure(type, path)) return failure->reasons.front();
    return std::string(path) + ": no such file in the content folder";
}

std::optional<std::filesystem::path> Resources::RealLocationOutside(const std::filesystem::path& file,
                                                                    const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(file, ec);
    if (ec) return std::nullopt;
    const std::filesystem::path realFolder = std::filesystem::canonical(folder, ec);
    // A folder that cannot be resolved contains nothing, so the file is reported as outside.
    if (ec) return real;
    const std::filesystem::path inside = real.lexically_relative(realFolder);
    if (inside.empty() || *inside.begin() == "..") return real;
    return std::nullopt;
}

std::optional<std::filesystem::path> Resources::FindFile(const std::filesystem::path& base,
                                                         std::initializer_list<std::string_view> extensions) {
    std::error_code ec;
    for (auto ext : extensions) {
        std::filesystem::path candidate = base;
        // Appends to the name instead of replacing an extension: "Levels/A.v2" with ".json" gives
        // "Levels/A.v2.json".
        candidate += std::string(ext);
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        // A link must not carry content in from elsewhere on the machine.
        if (NamedInsideRoot(candidate))
            if (auto real = RealLocationOutside(candidate, State().root)) {
                Log::Error("{0}: its real location '{1}' is outside the content folder; not read", candidate.string(),
                           real->string());
                return std::nullopt;
            }
        return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> Resources::List(std::string_view folder, std::initializer_list<std::string_view> extensions) {
    std::vector<std::string> out;
    std::error_code ec;
    auto dir = State().root / std::string(folder);
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec || !it->is_regular_file()) continue;
        auto ext = it->path().extension().string();
        // extension() yields only the last one, dot included, so "A.v2.json" is matched by ".json"
        // and not by ".v2.json".
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        auto rel = std::filesystem::relative(it->path(), State().root, ec);
        // "content/Levels/A.json" ends up as "Levels/A", the form Load takes. A.json and A.txt
        // both listed would give the same path twice.
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

size_t Resources::UnloadUnused() {
    size_t removed = 0;
    auto& cache = State().cache;
    // An asset let go may have been what held another (a sprite its texture): again until nothing more goes.
    for (size_t before = removed + 1; removed != before;) {
        before = removed;
        for (auto it = cache.begin(); it != cache.end();) {
            // A count of 1 means only the cache holds the asset. If a texture is visited before
            // the sprite holding it, the first pass drops the sprite, the second the texture, and
            // the third removes nothing and ends the loop with 2.
            if (it->second.use_count() == 1) {
                it = cache.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
    }
    return removed;
}

void Resources::ClearCache() {
    State().cache.clear();
    State().failures.clear();
}

}  // namespace engine
