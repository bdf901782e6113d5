/*
 * Checks a value that arrives once, later or never: a producer given to Defer starts on
 * subscription and answers through its emitter with a value or an error. The end of a
 * subscription, by answer or by unsubscribing, runs the cleanup the producer registered. A fake
 * kit plays the outside service, holding listeners until a test answers them and counting requests
 * and releases. The last tests await such answers inside routines, where an error arrives as an
 * exception and stopping the routine releases the request.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/flow/routine.h"
#include "engine/flow/single.h"
#include "engine/flow/timer.h"
#include "engine/scene/game_object.h"
#include "tests/engine/flow/flow_fixture.h"

namespace engine::testing {
namespace {

/// A stand-in for an outside kit that answers a request later, like a rewarded video closing.
struct Kit {
    // One slot per request. Slots are emptied but never erased, so the index a cleanup captured
    // keeps pointing at its own listener.
    std::vector<std::function<void(int)>> Listeners;
    int Requests = 0;
    int Released = 0;

    // The producer and its cleanup capture this, so the kit must outlive its open subscriptions.
    Single<int> Ask() {
        return Single<int>::Defer([this](const Single<int>::Emitter& answer) {
            ++Requests;
            // Read before the push, so it is the index the new listener gets.
            const size_t slot = Listeners.size();
            Listeners.push_back([answer](int v) { answer.Succeed(v); });
            answer.OnDispose([this, slot] {
                ++Released;
                Listeners[slot] = nullptr;
            });
        });
    }
    void AnswerAll(int v) {
        // Copied on purpose: a successful answer runs the cleanup, which sets this very slot to
        // null while the listener is still running. The copy keeps the callable alive until it
        // returns.
        for (auto listener : Listeners) {
            if (listener) {
                listener(v);
            }
        }
    }
};

using Singles = FlowTest;

TEST_F(Singles, HelloSingle) {
    Kit kit;
    Single<int> request = kit.Ask();
    EXPECT_EQ(kit.Requests, 0) << "nothing happens before a subscription";

    std::vector<std::string> heard;
    Subscription s = request.Subscribe([&](int v) { heard.push_back("value " + std::to_string(v)); },
                                       [&] { heard.push_back("complete"); });
    EXPECT_EQ(kit.Requests, 1);
    EXPECT_TRUE(s.Active());
    kit.AnswerAll(3);
    kit.AnswerAll(4);  // a second answer is ignored
    EXPECT_EQ(heard, (std::vector<std::string>{"value 3", "complete"}));
    EXPECT_FALSE(s.Active());
    EXPECT_EQ(kit.Released, 1) << "the request is released once it answered";

    // The returned handle is dropped and the answer still arrives, so letting go of a Subscription
    // does not unsubscribe.
    request.Subscribe([&](int v) { heard.push_back("again " + std::to_string(v)); });
    EXPECT_EQ(kit.Requests, 2) << "each subscription starts the producer afresh";
    kit.AnswerAll(5);
    EXPECT_EQ(heard.back(), "again 5");
}

TEST_F(Singles, UnsubscribingStopsTheAnswerAndReleasesTheRequestOnce) {
    Kit kit;
    bool heard = false;
    Subscription s = kit.Ask().Subscribe([&](int) { heard = true; });
    s.Unsubscribe();
    // The second call finds the subscription already ended, so the cleanup does not run again and
    // Released stays at 1.
    s.Unsubscribe();
    EXPECT_EQ(kit.Released, 1);
    kit.AnswerAll(1);
    EXPECT_FALSE(heard);
    EXPECT_FALSE(s.Active());
    Subscription().Unsubscribe();  // an empty handle is harmless
}

TEST_F(Singles, ErrorsReachTheErrorHandlerOrTheLog) {
    std::string failure;
    // An exception_ptr cannot be read directly; rethrowing it is the way to get at the message.
    auto message = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            failure = ex.what();
        }
    };
    Single<int>::Error(std::make_exception_ptr(std::runtime_error("no fill")))
        .Subscribe([](int) {}, {}, message);
    EXPECT_EQ(failure, "no fill");

    // A producer that throws fails its subscription; with no error handler the log hears of it.
    bool valueHeard = false;
    Single<int>::Defer([](const Single<int>::Emitter&) {
        throw std::runtime_error("kit crashed");
    }).Subscribe([&](int) { valueHeard = true; });
    EXPECT_FALSE(valueHeard);
    EXPECT_TRUE(Log::Contains("kit crashed", LogLevel::Exception));

    bool completed = false;
    // The value is there already, so both handlers run inside Subscribe, with no frame needed.
    Single<int>::Just(7).Subscribe([&](int v) { EXPECT_EQ(v, 7); }, [&] { completed = true; });
    EXPECT_TRUE(completed);
}

TEST_F(Singles, ACleanupAddedAfterTheEndRunsAtOnce) {
    int cleanups = 0;
    // Succeed ends the subscription while the producer is still running. A cleanup registered
    // after that has no later end to wait for, so it must run on the spot or the resource would
    // leak.
    Single<int>::Defer([&](const Single<int>::Emitter& e) {
        e.Succeed(1);
        EXPECT_TRUE(e.Disposed());
        e.OnDispose([&] { ++cleanups; });
    }).Subscribe([](int) {});
    EXPECT_EQ(cleanups, 1);
}

/// Waits for the kit inside a routine, as the win screen waits for the rewarded video.
class Waiter : public Behaviour {
public:
    // Must be set before Begin, because Run uses it before its first wait.
    Kit* Source = nullptr;
    std::vector<std::string> Heard;
    void Begin() { StartRoutine(Run()); }

private:
    Routine Run() {
        Heard.push_back("asked");
        // Subscribes and suspends the routine until the kit answers.
        const int v = co_await Source->Ask();
        Heard.push_back(fmt::format("got {} in frame {}", v, Time::FrameCount()));
        try {
            // The error is rethrown here, so an ordinary try block handles it. Neither this await
            // nor the one on Just costs a frame: both go on in frame 5.
            co_await Single<int>::Error(std::make_exception_ptr(std::runtime_error("refused")));
        } catch (const std::runtime_error& e) {
            Heard.push_back(e.what());
        }
        const int now = co_await Single<int>::Just(9);
        Heard.push_back(fmt::format("immediate {} in frame {}", now, Time::FrameCount()));
    }
};

TEST_F(Singles, RoutinesAwaitTheAnswer) {
    Kit kit;
    auto& waiter = GameObject::Create("win screen").AddComponent<Waiter>();
    waiter.Source = &kit;
    loop.RunFrame();
    waiter.Begin();
    // Made in frame 1, so it fires in frame 4. The routine does not go on inside AnswerAll but in
    // the following frame, hence "got 2 in frame 5".
    Timer::AfterFrames(3, [&] { kit.AnswerAll(2); });  // answered in step 5 of frame 4
    Frames(5);
    EXPECT_EQ(waiter.Heard,
              (std::vector<std::string>{"asked", "got 2 in frame 5", "refused", "immediate 9 in frame 5"}));
}

TEST_F(Singles, ARoutineStoppedWhileWaitingReleasesTheRequest) {
    Kit kit;
    auto& object = GameObject::Create("win screen");
    auto& waiter = object.AddComponent<Waiter>();
    waiter.Source = &kit;
    waiter.Begin();
    loop.RunFrame();
    // Destroys the waiting routine, which gives up its subscription: the request is released
    // although no answer came.
    object.SetActive(false);
    EXPECT_EQ(kit.Released, 1);
    kit.AnswerAll(2);  // a late answer must not reach the destroyed routine frame
    Frames(2);
    EXPECT_EQ(waiter.Heard, (std::vector<std::string>{"asked"}));
}

}  // namespace
}  // namespace engine::testing
