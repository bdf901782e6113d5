#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace game {

/// A list of handlers raised together, for widgets whose owners react to them (a switch's new value,
/// a clicked skin button). Handlers run in the order added.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void AddListener(Handler handler) { _handlers.push_back(std::move(handler)); }
    void RemoveAllListeners() { _handlers.clear(); }
    int ListenerCount() const { return static_cast<int>(_handlers.size()); }

    void Invoke(Args... args) const {
        // A handler may add listeners; the copy keeps the walk valid and raises only the earlier ones.
        auto handlers = _handlers;
        for (const auto& handler : handlers) {
            handler(args...);
        }
    }

private:
    std::vector<Handler> _handlers;
};

}  // namespace game
