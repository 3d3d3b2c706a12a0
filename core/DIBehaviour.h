#pragma once
// Base of scene components that want injected fields and the bus. It injects
// itself when created, then runs OnAppInitialized; it keeps its own record of
// its subscriptions and drops them all when destroyed.
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/NotificationHandler.h"
#include "engine/scene/Component.h"

namespace core {

class DIBehaviour : public engine::Component {
public:
    // True once injected and OnAppInitialized has returned.
    bool IsStarted() const { return _started; }
    // Ends in the first frame in which the component has started.
    engine::Routine WaitForStarted();

    // Handlers recorded for a type (0 when none).
    size_t SubscriptionCount(NotificationType type) const;

protected:
    // Overrides call the base first.
    void Awake() override;
    virtual void OnAppInitialized() {}
    // Overrides call the base first.
    void OnDestroy() override;

    void Dispatch(NotificationType type, const NotificationParamsPtr& params = nullptr);
    // Forwards to the bus only when the handler is new for the type.
    void Subscribe(NotificationType type, const NotificationHandler& handler);
    // Forwards to the bus only when the handler was recorded for the type.
    void Unsubscribe(NotificationType type, const NotificationHandler& handler);

private:
    bool _started = false;
    std::optional<std::unordered_map<NotificationType, std::vector<NotificationHandler>>> _subscriptions;
};

}  // namespace core
