#include "ui/LoadingWhell.h"

#include "engine/resources/TypeRegistry.h"

namespace ui {

// The template fields are private: this table is the one place that sets them.
struct LoadingWhellFields {
    static void Describe(engine::FieldTable<LoadingWhell>& field) {
        field("rotationTime", &LoadingWhell::_rotationTime);
        field("wheel", &LoadingWhell::_wheel);
    }
};

}  // namespace ui

FABULA_COMPONENT(ui::LoadingWhell, { ui::LoadingWhellFields::Describe(field); });
