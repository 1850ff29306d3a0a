#pragma once
// A list of callbacks a widget fires (a click, a changed value). Listeners may add or
// remove listeners while the event runs; those changes apply from the next Invoke.
#include <functional>
#include <utility>
#include <vector>

namespace kvx {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& l : snapshot)
            if (l) l(args...);
    }

private:
    std::vector<Listener> listeners_;
};

} // namespace kvx
