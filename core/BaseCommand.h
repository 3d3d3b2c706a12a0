#pragma once
// One step of a SequenceCommand. A concrete command overrides Execute, does
// its work (now or later) and calls DispatchComplete once.
#include <string>
#include <vector>

#include "core/Delegate.h"

namespace core {

using CommandCompleteHandler = Delegate<void(bool success)>;

class BaseCommand {
public:
    virtual ~BaseCommand() = default;

    // Raises Complete with `success` for every listener; nothing without one.
    virtual void DispatchComplete(bool success);
    virtual void Execute() {}
    // The command's text form in the sequence's log: its full class name unless overridden.
    virtual std::string ToString() const;

    // The Complete event.
    void AddCompleteListener(const CommandCompleteHandler& handler) { _complete.push_back(handler); }
    void RemoveCompleteListener(const CommandCompleteHandler& handler);

private:
    std::vector<CommandCompleteHandler> _complete;
};

}  // namespace core
