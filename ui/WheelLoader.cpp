/*
 * Registers the view's type with the fields of its base.
 */
#include "ui/WheelLoader.h"

#include "engine/resources/TypeRegistry.h"

FABULA_COMPONENT(ui::WheelLoader, { field.Base<ui::BaseViewController>(); });
