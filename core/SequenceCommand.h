#pragma once
// Runs commands one after another and stops at the first failure. The
// sequence starts by itself when it is created (after injection), so its
// commands must be added by then (a subclass adds them in its constructor);
// it destroys its own object when the list runs out or a command fails.
#include <deque>
#include <memory>
#include <vector>

#include "core/BaseCommand.h"
#include "core/DIBehaviour.h"
#include "engine/scene/GameObject.h"

namespace core {

class SequenceCommand : public DIBehaviour {
public:
    // A new object "SequenceCommand" carrying a new T.
    template <class T>
    static T* Create() {
        static_assert(std::is_base_of_v<SequenceCommand, T>);
        return engine::GameObject::Create("SequenceCommand")->AddComponent<T>();
    }

    void AddCommand(std::shared_ptr<BaseCommand> command);
    // Runs the next command, or destroys the sequence when none is left.
    void Execute();

    size_t PendingCommandCount() const { return _commands.size(); }

protected:
    void OnAppInitialized() override;

private:
    void OnCommandComplete(bool success);
    void Finish();

    std::deque<std::shared_ptr<BaseCommand>> _commands;
    // Commands already started stay alive as long as the sequence: they may complete later.
    std::vector<std::shared_ptr<BaseCommand>> _started;
};

}  // namespace core
