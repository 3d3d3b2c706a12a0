#pragma once
// Holds the candidate settings assets (set in the first scene on the object
// named "Settings") and, at start-up, picks one record of each declared class
// (core/SettingsCatalogue.h), making a default one where none is listed. The
// container knows the record classes only through that table, so records of
// the layers above the core (the game's settings) join it from their own
// library.
#include <memory>
#include <optional>
#include <vector>

#include "core/ISettings.h"
#include "engine/scene/Component.h"

namespace core {

class SettingsContainer : public engine::Component {
public:
    // For each declared class, its record among the listed assets; a default record where there is none.
    void FinalizeSettings();
    // Every record a default one.
    void CreateDefault();

    // The chosen record of exactly class T; null before the records are chosen,
    // or when T is not a declared record class of this program.
    template <class T>
    std::shared_ptr<T> Get() const {
        for (const auto& record : ActiveSettings)
            if (record && typeid(*record) == typeid(T)) return std::dynamic_pointer_cast<T>(record);
        return nullptr;
    }

    // Candidate assets by resource path; absent (nullopt) when the scene sets none.
    std::optional<std::vector<std::shared_ptr<SettingsAsset>>> allSettings;

    // The chosen records, in the places their classes declare.
    std::vector<std::shared_ptr<ISettings>> ActiveSettings;

protected:
    void Awake() override;
    bool WantsFrameUpdates() const override { return false; }
};

}  // namespace core
