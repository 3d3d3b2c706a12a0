/*
 * Tells listeners how a command ended, and supplies its log text and listener removal.
 */
#include "core/BaseCommand.h"

#include <algorithm>

#include "engine/base/TypeName.h"

namespace core {

void BaseCommand::DispatchComplete(bool success) {
    // Iterates over a copy, because a listener may add or remove listeners while it runs; one
    // removed midway is still called in this round.
    const std::vector<CommandCompleteHandler> listeners = _complete;
    for (const auto& listener : listeners)
        if (listener.CanInvoke()) listener(success);
}

std::string BaseCommand::ToString() const {
    return engine::DynamicTypeName(*this);
}

void BaseCommand::RemoveCompleteListener(const CommandCompleteHandler& handler) {
    // Takes out the first equal handler only, so one added twice must be removed twice.
    auto it = std::find(_complete.begin(), _complete.end(), handler);
    if (it != _complete.end()) _complete.erase(it);
}

}  // namespace core
