#pragma once
// Which asset files of a content folder something the game loads refers to.
// While the validator loads the folder the way the game does, every load the
// engine resolves is recorded: template and scene fields, settings assets and
// the levels' records all reach their clips, sprites, fonts and skeletons
// through it. A loaded skeleton brings the region images of its skins; the
// code's own resource paths are named in one list. An asset file under
// ASSET_FOLDERS that none of these reaches is reported as unused.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/base/TypeName.h"

namespace tools {

class ValidationCollector;

class AssetReferences {
public:
    // The folders that hold assets; the rest of the content (scenes, templates, settings, levels, text
    // tables, input scripts) are what the game starts from. A licence (.txt) and a sprite's sidecar (read
    // with its image) are not assets of their own.
    static const std::vector<std::string> ASSET_FOLDERS;

    // Records loads under `contentDir` until destroyed.
    explicit AssetReferences(std::filesystem::path contentDir);
    ~AssetReferences();
    AssetReferences(const AssetReferences&) = delete;
    AssetReferences& operator=(const AssetReferences&) = delete;

    // Loads made while one lives are the validator looking at a file by itself, not a reference to it.
    class OwnLook {
    public:
        explicit OwnLook(AssetReferences& references) : _references(references) { ++_references._ownLooks; }
        ~OwnLook() { --_references._ownLooks; }
        OwnLook(const OwnLook&) = delete;
        OwnLook& operator=(const OwnLook&) = delete;

    private:
        AssetReferences& _references;
    };

    // The asset files (paths relative to the content folder, sorted) that nothing refers to.
    std::vector<std::string> Unreferenced() const;
    // A warning for each, naming the file; a note when there is none.
    void Report(ValidationCollector& collector) const;
    // Decodes every picture and sound loaded as a reference, as the game does
    // when it first draws or plays one (loading reads their headers only), so
    // data damaged past a header is reported too: the decoders log each
    // failure, naming the file.
    void DecodeMedia();

private:
    void Loaded(engine::TypeId type, std::string_view resourcePath);
    std::set<std::string> RegionImages() const;

    std::filesystem::path _contentDir;
    std::set<std::string> _resources;  // resource paths loaded as references
    std::set<std::string> _skeletons;  // the skeletons among them
    std::set<std::string> _pictures;   // the textures
    std::set<std::string> _sounds;     // the clips
    int _ownLooks = 0;
};

}  // namespace tools
