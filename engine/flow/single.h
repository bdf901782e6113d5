#pragma once

// Single-answer streams: a request that answers exactly once (a value, or an error), then completes.
//
//     Single<bool> ShowRewarded() {
//         return Single<bool>::Defer([](const Single<bool>::Emitter& answer) {
//             // runs when somebody subscribes, once per subscription
//             int token = kit.OnRewarded.Add([answer] { answer.Succeed(true); });
//             answer.OnDispose([token] { kit.OnRewarded.Remove(token); });
//         });
//     }
//     Subscription s = ShowRewarded().Subscribe([](bool earned) { ... });
//     s.Unsubscribe();                       // no answer will arrive after this
//     bool earned = co_await ShowRewarded();   // inside a routine
//
// Main thread only: a producer answering on another thread posts the answer with MainThread::Post.

#include <cassert>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/flow/routine.h"

namespace engine {

namespace detail {
struct SubscriptionState {
    virtual ~SubscriptionState() = default;
    virtual void Dispose() = 0;
    virtual bool Finished() const = 0;
};
}  // namespace detail

/// The subscriber's handle: Unsubscribe stops the answer from arriving and releases the request.
/// Dropping the handle does not unsubscribe.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::SubscriptionState> state) : _state(std::move(state)) {}
    void Unsubscribe() const {
        if (_state) {
            _state->Dispose();
        }
    }
    /// True until the answer arrived or the subscriber unsubscribed.
    bool Active() const { return _state && !_state->Finished(); }

private:
    std::shared_ptr<detail::SubscriptionState> _state;
};

template <class T>
class Single {
    struct State final : detail::SubscriptionState {
        std::function<void(T)> OnValue;
        std::function<void()> OnComplete;
        std::function<void(std::exception_ptr)> OnError;
        std::vector<std::function<void()>> Cleanups;
        bool Done = false;

        void Dispose() override {
            if (Done) {
                return;
            }
            Done = true;
            Release();
        }
        bool Finished() const override { return Done; }
        /// Drops the callbacks and runs the producer's cleanups, once.
        void Release() {
            OnValue = nullptr;
            OnComplete = nullptr;
            OnError = nullptr;
            auto cleanups = std::move(Cleanups);
            Cleanups.clear();
            for (auto& cleanup : cleanups) {
                RunGuarded("stream cleanup", cleanup);
            }
        }
    };

public:
    /// The producer's side of one subscription.
    class Emitter {
    public:
        explicit Emitter(std::shared_ptr<State> state) : _state(std::move(state)) {}
        /// Answers and completes. Only the first answer (value or error) counts; later ones are ignored,
        /// as are answers after the subscriber unsubscribed.
        void Succeed(T value) const {
            if (_state->Done) {
                return;
            }
            _state->Done = true;
            auto onValue = std::move(_state->OnValue);
            auto onComplete = std::move(_state->OnComplete);
            if (onValue) {
                RunGuarded("stream answer", [&] { onValue(std::move(value)); });
            }
            if (onComplete) {
                RunGuarded("stream completion", onComplete);
            }
            _state->Release();
        }
        void Fail(std::exception_ptr error) const {
            if (_state->Done) {
                return;
            }
            _state->Done = true;
            auto onError = std::move(_state->OnError);
            if (onError) {
                RunGuarded("stream error", [&] { onError(error); });
            } else {
                RunGuarded("stream without an error handler", [&] { std::rethrow_exception(error); });
            }
            _state->Release();
        }
        /// Runs `cleanup` when the stream completes or the subscriber unsubscribes (at once if that
        /// already happened).
        void OnDispose(std::function<void()> cleanup) const {
            if (_state->Done) {
                RunGuarded("stream cleanup", cleanup);
                return;
            }
            _state->Cleanups.push_back(std::move(cleanup));
        }
        bool Disposed() const { return _state->Done; }

    private:
        std::shared_ptr<State> _state;
    };

    using Producer = std::function<void(const Emitter&)>;

    /// A stream whose producer runs on each Subscribe (nothing happens before).
    static Single Defer(Producer producer) {
        assert(producer && "Single::Defer needs a producer");
        Single s;
        s._producer = std::make_shared<const Producer>(std::move(producer));
        return s;
    }
    /// A stream that answers `value` at once on subscription.
    static Single Just(T value) {
        return Defer([value](const Emitter& e) { e.Succeed(value); });
    }
    static Single Error(std::exception_ptr error) {
        return Defer([error](const Emitter& e) { e.Fail(error); });
    }

    /// Subscribes: starts the producer, which answers now or later. Without an error handler an error
    /// is written to the log.
    Subscription Subscribe(std::function<void(T)> onValue, std::function<void()> onComplete = {},
                           std::function<void(std::exception_ptr)> onError = {}) const {
        assert(_producer && "Subscribe on an empty Single");
        auto state = std::make_shared<State>();
        state->OnValue = std::move(onValue);
        state->OnComplete = std::move(onComplete);
        state->OnError = std::move(onError);
        Emitter emitter(state);
        try {
            (*_producer)(emitter);
        } catch (...) {
            emitter.Fail(std::current_exception());
        }
        return Subscription(std::move(state));
    }

    /// `co_await` inside a routine: waits for the answer (an error is thrown out of the co_await).
    /// The routine resumes in step 5 of the frame the answer arrives in, or at once if it was immediate.
    struct Awaiter {
        Single Source;
        std::shared_ptr<bool> Arrived = std::make_shared<bool>(false);
        std::optional<T> Value;
        std::exception_ptr Failure;
        Subscription Sub;

        Awaiter(Single source) : Source(std::move(source)) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter() { Sub.Unsubscribe(); }

        bool await_ready() const noexcept { return false; }
        bool await_suspend(detail::RoutineCoroutine h) {
            Sub = Source.Subscribe(
                [this](T v) {
                    Value = std::move(v);
                    *Arrived = true;
                },
                {},
                [this](std::exception_ptr e) {
                    Failure = e;
                    *Arrived = true;
                });
            if (*Arrived) {
                return false;
            }
            detail::Wait& wait = h.promise().Root->CurrentWait;
            wait = {};
            wait.Type = detail::Wait::Kind::Signal;
            wait.Signalled = Arrived;
            return true;
        }
        T await_resume() {
            if (Failure) {
                std::rethrow_exception(Failure);
            }
            return std::move(*Value);
        }
    };
    Awaiter operator co_await() const { return Awaiter(*this); }

private:
    std::shared_ptr<const Producer> _producer;
};

}  // namespace engine
