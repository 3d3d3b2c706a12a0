#pragma once
// A list of callbacks raised together (a button's onClick). AddListener
// returns an id for RemoveListener. Raising works on a copy of the list, so a
// listener may add or remove listeners (itself included) while it runs.
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        int id = _nextId++;
        _listeners.emplace_back(id, std::move(listener));
        return id;
    }
    bool RemoveListener(int id) {
        return std::erase_if(_listeners, [id](const auto& l) { return l.first == id; }) > 0;
    }
    void RemoveAllListeners() { _listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }

    void Invoke(Args... args) const {
        auto listeners = _listeners;
        for (auto& [id, fn] : listeners)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 1;
};

}  // namespace engine::ui
