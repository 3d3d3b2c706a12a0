#pragma once
// Loading content by resource path: "Levels/Level0001" names
// <content root>/Levels/Level0001.<ext>, the extension chosen by the asset
// type's loader. Loaded assets are cached and shared; a missing resource is
// null, not an error. Asset types register a loader once (templates, text,
// settings records here; images, clips, fonts and skeletons in their modules).
//
// A resource whose file exists but does not load is remembered with the
// errors its loader logged: later loads return null at once, so a broken
// image used in twenty places is reported once, and every place that refers
// to it can name that cause (DescribeFailure). A loader that throws counts as
// failing; the exception never reaches the caller.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/TypeName.h"

namespace engine {

// The raw text of a .json or .txt resource.
struct TextAsset {
    std::string text;
    std::filesystem::path file;
};

class Resources {
public:
    // Given the full path without extension and the resource path; returns null when absent.
    using Loader =
        std::function<std::shared_ptr<void>(const std::filesystem::path& base, std::string_view resourcePath)>;

    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadUntyped(TypeId::Of<T>(), TypeName<T>(), path));
    }
    static std::shared_ptr<void> LoadUntyped(TypeId type, const std::string& typeName, std::string_view path);

    template <class T>
    static void RegisterLoader(Loader loader) {
        RegisterLoader(TypeId::Of<T>(), std::move(loader));
    }
    static void RegisterLoader(TypeId type, Loader loader);
    static bool HasLoader(TypeId type);

    // The first existing file among base + each extension (".json", ".png" ...;
    // "" for base itself). A file of the content folder whose real location
    // (through every link) lies outside it is refused with an error naming
    // both, and the search ends there.
    static std::optional<std::filesystem::path> FindFile(const std::filesystem::path& base,
                                                         std::initializer_list<std::string_view> extensions);
    // Every resource path under a folder of the root with one of the extensions, sorted.
    static std::vector<std::string> List(std::string_view folder, std::initializer_list<std::string_view> extensions);

    // Content paths stay inside the content folder: relative, no "..", no
    // backslash, no control character. Every path read from content obeys it,
    // and so does where it leads: see FindFile and RealLocationOutside.
    static bool IsContentPath(std::string_view path);
    // Where `file` really lies when a link takes it out of `folder` (both
    // resolved through every link); nothing when it stays inside or does not exist.
    static std::optional<std::filesystem::path> RealLocationOutside(const std::filesystem::path& file,
                                                                    const std::filesystem::path& folder);

    struct LoadFailure {
        std::string typeName;
        std::string resourcePath;
        std::vector<std::string> reasons;  // the errors logged while loading it
    };
    static const LoadFailure* FindFailure(TypeId type, std::string_view path);
    // Why Load returned null for a path: the first error of its failed load,
    // that the path leaves the content folder, or that no file is there.
    static std::string DescribeFailure(TypeId type, const std::string& typeName, std::string_view path);

    // Told of every load that yields an asset, from the cache or not, with its
    // type and resource path: how a tool learns what the content refers to.
    // One observer at a time; an empty function removes it.
    using LoadObserver = std::function<void(TypeId type, std::string_view resourcePath)>;
    static void SetLoadObserver(LoadObserver observer);

    // Drops cached assets nobody else holds, and those that only they held.
    // Returns how many went.
    static size_t UnloadUnused();
    // Drops every cached asset and remembered failure.
    static void ClearCache();
};

}  // namespace engine
