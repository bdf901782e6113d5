#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kits {

/// A kit event that handlers subscribe to. Subscribing returns a token that removes the handler again.
/// A handler may unsubscribe itself or others while the event is being raised: a removed handler is not
/// called any more, a handler added during the raise waits for the next one. The handler list is
/// guarded, so a kit may raise an event from its own thread while the game subscribes on the main
/// thread; the handlers themselves run on the raising thread.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Subscribe(Handler handler) {
        std::lock_guard lock(_mutex);
        const Token token = ++_lastToken;
        _handlers.push_back({token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }

    /// Removes the handler of `token`; unknown or already removed tokens are ignored.
    void Unsubscribe(Token token) {
        std::lock_guard lock(_mutex);
        std::erase_if(_handlers, [token](const Entry& e) { return e.token == token; });
    }

    void Raise(Args... args) {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(_mutex);
            snapshot = _handlers;
        }
        for (const auto& entry : snapshot) {
            if (IsSubscribed(entry.token)) {
                (*entry.handler)(args...);
            }
        }
    }

    bool IsSubscribed(Token token) const {
        std::lock_guard lock(_mutex);
        return std::any_of(_handlers.begin(), _handlers.end(),
                           [token](const Entry& e) { return e.token == token; });
    }

    size_t HandlerCount() const {
        std::lock_guard lock(_mutex);
        return _handlers.size();
    }

private:
    struct Entry {
        Token token;
        std::shared_ptr<Handler> handler;
    };

    mutable std::mutex _mutex;
    std::vector<Entry> _handlers;
    Token _lastToken = 0;
};

}  // namespace kits
