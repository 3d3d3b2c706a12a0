/*
 * Each command's completion drives the sequence: success calls Execute for the next command,
 * failure calls Finish, which drops the remaining ones.
 */
#include "core/SequenceCommand.h"

#include <stdexcept>

#include "core/Inject.h"
#include "engine/base/Log.h"

namespace core {

void SequenceCommand::OnAppInitialized() {
    DIBehaviour::OnAppInitialized();
    // Keeps the sequence alive when one of its commands changes the scene.
    engine::DontDestroyOnLoad(GetGameObject());
    Execute();
}

void SequenceCommand::AddCommand(std::shared_ptr<BaseCommand> command) {
    if (!command) throw std::invalid_argument("SequenceCommand.AddCommand: the command must be present");
    _commands.push_back(std::move(command));
}

void SequenceCommand::Execute() {
    if (_commands.empty()) {
        Finish();
        return;
    }
    std::shared_ptr<BaseCommand> command = _commands.front();
    engine::Log::Info("Next command => " + command->ToString());
    _commands.pop_front();
    _started.push_back(command);
    // The command is off the queue and has its listener before it runs, because it may complete
    // inside its own Execute and so re-enter this method for the next one.
    command->AddCompleteListener({this, &SequenceCommand::OnCommandComplete});
    command->Execute();
}

void SequenceCommand::OnCommandComplete(bool success) {
    if (success) {
        Execute();
        return;
    }
    Finish();
}

void SequenceCommand::Finish() {
    _commands.clear();
    engine::Destroy(GetGameObject());
}

}  // namespace core

FABULA_INJECTION(core::SequenceCommand, { inject.Base<core::DIBehaviour>(); });
