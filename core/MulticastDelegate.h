#pragma once
// A list of delegates raised together: an event that parts add themselves to
// and remove themselves from with an equal delegate. Raising walks a copy of
// the list, so a handler may add or remove handlers (itself included) while
// it runs; a member handler whose object is gone is skipped.
#include <algorithm>
#include <vector>

#include "core/Delegate.h"

namespace core {

template <class Signature>
class MulticastDelegate;

template <class... Args>
class MulticastDelegate<void(Args...)> {
public:
    using Handler = Delegate<void(Args...)>;

    void Add(const Handler& handler) {
        if (handler) _handlers.push_back(handler);
    }
    // Removes the most recently added equal handler; false when there was none.
    bool Remove(const Handler& handler) {
        auto found = std::find(_handlers.rbegin(), _handlers.rend(), handler);
        if (found == _handlers.rend()) return false;
        _handlers.erase(std::next(found).base());
        return true;
    }
    void Clear() { _handlers.clear(); }
    bool Empty() const { return _handlers.empty(); }
    size_t Count() const { return _handlers.size(); }

    void Invoke(Args... args) const {
        if (_handlers.empty()) return;
        std::vector<Handler> snapshot = _handlers;
        for (const Handler& handler : snapshot)
            if (handler.CanInvoke()) handler(args...);
    }

private:
    std::vector<Handler> _handlers;
};

}  // namespace core
