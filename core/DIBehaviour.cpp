/*
 * Injects a scene component on Awake and ties its bus subscriptions to its lifetime. Subscribe and
 * Unsubscribe keep a private record beside the bus, and OnDestroy walks that record to withdraw
 * whatever is left. Bus calls are skipped while no App exists.
 */
#include "core/DIBehaviour.h"

#include <algorithm>

#include "core/App.h"
#include "core/Inject.h"

namespace core {

void DIBehaviour::Awake() {
    // Outside a running system (a tool building templates) there is nothing to inject from.
    if (App::Instance()) App::Inject(*this);
    // Runs after injection, so overrides can use injected fields; WaitForStarted keeps waiting
    // until this returns.
    OnAppInitialized();
    _started = true;
}

engine::Routine DIBehaviour::WaitForStarted() {
    co_await engine::WaitUntil([this] { return _started; });
}

size_t DIBehaviour::SubscriptionCount(NotificationType type) const {
    if (!_subscriptions) return 0;
    auto it = _subscriptions->find(type);
    return it == _subscriptions->end() ? 0 : it->second.size();
}

void DIBehaviour::Dispatch(NotificationType type, const NotificationParamsPtr& params) {
    if (App* app = App::Instance()) app->Dispatch(type, params);
}

void DIBehaviour::Subscribe(NotificationType type, const NotificationHandler& handler) {
    if (!_subscriptions) _subscriptions.emplace();
    auto& handlers = (*_subscriptions)[type];
    // Equality is that of Delegate: the same method on the same object counts as a repeat, but an
    // ownerless lambda written out twice counts as two handlers.
    if (std::find(handlers.begin(), handlers.end(), handler) != handlers.end()) return;
    handlers.push_back(handler);
    if (App* app = App::Instance()) app->Subscribe(type, handler);
}

void DIBehaviour::Unsubscribe(NotificationType type, const NotificationHandler& handler) {
    if (!_subscriptions) return;
    auto it = _subscriptions->find(type);
    if (it == _subscriptions->end()) return;
    auto found = std::find(it->second.begin(), it->second.end(), handler);
    if (found == it->second.end()) return;
    // One erase is enough, since Subscribe never records an equal handler twice.
    it->second.erase(found);
    if (App* app = App::Instance()) app->Unsubscribe(type, handler);
}

void DIBehaviour::OnDestroy() {
    if (!_subscriptions) return;
    // Calls the bus directly, because this class's own Unsubscribe would erase from the vectors
    // being walked.
    if (App* app = App::Instance())
        for (auto& [type, handlers] : *_subscriptions)
            for (auto& handler : handlers) app->Unsubscribe(type, handler);
    _subscriptions.reset();
}

}  // namespace core

FABULA_INJECTION(core::DIBehaviour, {});
