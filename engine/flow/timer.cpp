/*
 * Keeps callbacks in one list, each with a due value on the game clock, the real clock or the
 * frame counter. Tick runs the due ones in the order they were added, not by due value. One shared
 * flag, also passed to the TimerHandle, marks a timer as over, whether it has run or lost its
 * owner, and flagged timers are erased at the end of Tick. The list has no lock, so calls belong
 * on one thread.
 */
#include "engine/flow/timer.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// Summed float steps can land just below the due value; without this margin such a timer would run
// one frame late.
constexpr double ClockTolerance = 1e-6;

enum class Clock { Game, Real, Frames };

struct Pending {
    Clock Kind;
    long Frame;  // frame count when made
    double Due;  // clock value (or frame count) at which it runs
    std::function<void()> Callback;
    Ref<Object> Owner;
    // Recorded when the timer is made, so an owner that has died is not mistaken for no owner.
    bool HasOwner;
    std::shared_ptr<bool> Cancelled;
};

std::vector<Pending>& Timers() {
    static std::vector<Pending> timers;
    return timers;
}

TimerHandle Add(Clock kind, double amount, std::function<void()> callback, const Object* owner) {
    assert(callback && "Timer needs a callback");
    Pending p;
    p.Kind = kind;
    p.Frame = Time::FrameCount();
    switch (kind) {
        case Clock::Game:
            p.Due = Time::GameTime() + amount;
            break;
        case Clock::Real:
            p.Due = Time::RealtimeSinceStartup() + amount;
            break;
        case Clock::Frames:
            // At least one frame ahead: AfterFrames(0) and AfterFrames(1) made in frame 10 are
            // both due in frame 11.
            p.Due = static_cast<double>(p.Frame) + std::max(1.0, amount);
            break;
    }
    p.Callback = std::move(callback);
    p.HasOwner = owner != nullptr;
    if (owner != nullptr) {
        p.Owner = Ref<Object>(const_cast<Object*>(owner));
    }
    p.Cancelled = std::make_shared<bool>(false);
    TimerHandle handle(p.Cancelled);
    Timers().push_back(std::move(p));
    return handle;
}

bool Due(const Pending& p) {
    const long frame = Time::FrameCount();
    switch (p.Kind) {
        case Clock::Game:
            // A delay of zero still waits for a later frame than the one the timer was made in.
            return frame > p.Frame && Time::GameTime() + ClockTolerance >= p.Due;
        case Clock::Real:
            return frame > p.Frame && Time::RealtimeSinceStartup() + ClockTolerance >= p.Due;
        case Clock::Frames:
            return static_cast<double>(frame) >= p.Due;
    }
    return true;
}

}  // namespace

TimerHandle Timer::After(float seconds, std::function<void()> callback, const Object* owner) {
    return Add(Clock::Game, seconds, std::move(callback), owner);
}

TimerHandle Timer::AfterRealtime(float seconds, std::function<void()> callback, const Object* owner) {
    return Add(Clock::Real, seconds, std::move(callback), owner);
}

TimerHandle Timer::AfterFrames(long frames, std::function<void()> callback, const Object* owner) {
    return Add(Clock::Frames, static_cast<double>(frames), std::move(callback), owner);
}

void Timer::Tick() {
    auto& timers = Timers();
    // Timers made by callbacks wait for a later frame: the count is taken here.
    const size_t count = timers.size();
    // A callback may also clear the list (Reset), so the size is checked on every turn.
    for (size_t i = 0; i < count && i < timers.size(); ++i) {
        Pending& p = timers[i];
        if (*p.Cancelled) {
            continue;
        }
        // Checked before the due time, so a callback does not run once its owner is gone, and the
        // timer is dropped without waiting to come due.
        if (p.HasOwner && !p.Owner.Alive()) {
            *p.Cancelled = true;
            continue;
        }
        if (Due(p)) {
            *p.Cancelled = true;
            // Moved out: the callback may add timers, which can move the vector.
            auto callback = std::move(p.Callback);
            RunGuarded("timer", callback);
        }
    }
    std::erase_if(timers, [](const Pending& p) { return *p.Cancelled; });
}

// Leaves out timers whose owner has died, even before Tick has flagged them.
size_t Timer::PendingCount() {
    return std::count_if(Timers().begin(), Timers().end(),
                         [](const Pending& p) { return !*p.Cancelled && (!p.HasOwner || p.Owner.Alive()); });
}

void Timer::Reset() {
    // The flags outlive the list through the handles' shared pointers, so they are set before the
    // timers go.
    for (auto& p : Timers()) {
        *p.Cancelled = true;
    }
    Timers().clear();
}

}  // namespace engine
