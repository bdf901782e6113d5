#pragma once

// Routines: step lists written as C++20 coroutines, owned by a GameObject (or one of its behaviours,
// see StartRoutine in engine/scene/behaviour.h) and resumed once per frame in step 5.
//
//     engine::Routine Countdown() {       // a member function of a behaviour
//         Label->SetText("3");
//         co_await engine::Seconds(1);     // game time
//         co_await engine::NextFrame();
//         co_await engine::Frames(3);
//         co_await SpawnBots();            // a sub-routine: runs to its end, then this one goes on
//     }
//     StartRoutine(Countdown());
//
// A routine runs at once up to its first wait, then resumes in step 5 of the frame its wait ends in;
// every wait lasts at least until the next frame. It stops for good (its frame is destroyed, nothing
// after the wait runs) when its object is deactivated or destroyed, when the behaviour that started it
// is destroyed, or on Stop / StopAllRoutines. Disabling a behaviour does not stop its routines.
//
// Lifetime: a routine keeps its parameters by value in its own frame, but a coroutine *lambda* keeps
// its captures in the lambda object, which is usually gone by the first resume. Write routines as
// member functions or free functions taking their parameters by value, never as capturing lambdas.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include "engine/core/object.h"
#include "engine/flow/coroutine.h"

namespace engine {

class Routine;
class RoutineHandle;

namespace detail {

/// What the innermost running routine of a chain waits for.
struct Wait {
    enum class Kind { None, Frames, GameSeconds, RealSeconds, Until, Signal };
    Kind Type = Kind::None;
    long Count = 0;     // Frames: how many
    double Amount = 0;  // seconds: how long
    long Frame = 0;     // frame count when the wait began (set on suspending)
    double Due = 0;     // seconds: the clock value at which it ends (set on suspending)
    std::function<bool()> Condition;
    std::shared_ptr<bool> Signalled;
};

struct RoutinePromise;
using RoutineCoroutine = co::coroutine_handle<RoutinePromise>;

struct RoutinePromise {
    Routine get_return_object() noexcept;
    co::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        co::coroutine_handle<> await_suspend(RoutineCoroutine self) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { Exception = std::current_exception(); }

    /// The routine awaiting this one (sub-routines), or none for the top of a chain.
    RoutineCoroutine Parent;
    /// The top of the chain: it holds the innermost running routine and its wait.
    RoutinePromise* Root = this;
    RoutineCoroutine Leaf;
    Wait CurrentWait;
    std::exception_ptr Exception;
    bool Done = false;
};

/// Base of the wait awaiters: they record their wait on the chain's root.
struct WaitAwaiter {
    Wait Pending;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoroutine h) noexcept;
    void await_resume() const noexcept {}
};

/// Whom a routine belongs to, as the scheduler sees it. The scene fills it in for its objects and
/// behaviours (StartRoutine in engine/scene/behaviour.h).
struct RoutineOwner {
    /// The owning object: its name goes into error messages.
    Ref<Object> Owner;
    /// Routines of one owner stop together (StopRoutinesOwnedBy).
    uint64_t Id = 0;
    /// The behaviour that started the routine, if any: the routine stops when it is destroyed.
    Ref<Object> StartedBy;
    bool HasStarter = false;
    /// False once the owner stopped being active or was destroyed; checked before every resume.
    std::function<bool()> StillRuns;
};

/// Starts a routine for `owner`: it runs at once up to its first wait.
RoutineHandle StartOwnedRoutine(RoutineOwner owner, Routine routine);
/// Stops (or marks for stopping) every routine of the owner / started by the behaviour.
void StopRoutinesOwnedBy(uint64_t ownerId);
void StopRoutinesStartedBy(const Object& starter);

}  // namespace detail

/// A routine: the return type of a coroutine function. Move-only; owning the coroutine frame.
class Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    explicit Routine(detail::RoutineCoroutine handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    detail::RoutineCoroutine Handle() const { return _handle; }
    bool Done() const { return !_handle || _handle.promise().Done; }
    /// Destroys the coroutine frame (its locals are destroyed; it never resumes).
    void Reset();

    /// Awaiting a routine runs it as a sub-routine: it starts at once and the awaiting routine goes on
    /// when it ends. An exception escaping it comes out of the co_await.
    struct SubAwaiter;
    SubAwaiter operator co_await() &&;

private:
    detail::RoutineCoroutine _handle;
};

struct Routine::SubAwaiter {
    Routine Child;
    bool await_ready() const noexcept { return Child.Done(); }
    co::coroutine_handle<> await_suspend(detail::RoutineCoroutine parent) noexcept;
    void await_resume();
};

inline Routine::SubAwaiter Routine::operator co_await() && {
    return SubAwaiter{std::move(*this)};
}

/// Waits one frame.
detail::WaitAwaiter NextFrame();
/// Waits `frames` frames (0: no wait at all).
struct FramesAwaiter : detail::WaitAwaiter {
    bool Skip = false;
    bool await_ready() const noexcept { return Skip; }
};
FramesAwaiter Frames(long frames);
/// Waits `seconds` of game time (scaled): resumes in the first frame at which that much has passed.
detail::WaitAwaiter Seconds(float seconds);
/// Waits `seconds` of real time (unscaled).
detail::WaitAwaiter RealSeconds(float seconds);
/// Waits until `condition` holds, checked once per frame from the next frame on.
detail::WaitAwaiter Until(std::function<bool()> condition);

/// A started routine; copyable, and harmless to use after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : _id(id) {}
    /// True while the routine has not ended or been stopped.
    bool Running() const;
    void Stop() const;
    explicit operator bool() const { return Running(); }

private:
    uint64_t _id = 0;
};

/// The routine scheduler, a static facility of the main thread.
class Routines {
public:
    /// Frame step 5 (first part): resumes every routine whose wait has ended, in start order.
    static void Tick();
    /// Routines running now.
    static size_t Count();
    /// Destroys every routine. For tests and shutdown; never from inside a routine.
    static void Reset();
};

}  // namespace engine
