/*
 * Defines the one pointer behind Instance(), null until a controller publishes itself.
 */
#include "core/IGameController.h"

namespace core {

IGameController* IGameController::_instance = nullptr;

}  // namespace core
