/*
 * Runs coroutines from a list of entries, each owning the frame of a top routine. Starting one
 * resumes it until it suspends; the awaiter leaves its wait in the top promise, where Tick checks
 * it and then resumes the innermost routine, Leaf. A sub-routine shares its parent's Root, so a
 * whole chain has one wait and one Leaf. Stopping destroys the frame at once, or after it suspends
 * if it is running, while the entry stays listed until the end of a Tick. The list has no lock, so
 * calls belong on one thread.
 */
#include "engine/flow/routine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// Clock values are sums of float steps: a wait of exactly 1 s at 1/60 s per frame must end on the
// 60th frame, not the 61st.
constexpr double ClockTolerance = 1e-6;

struct Entry {
    uint64_t Id = 0;
    Ref<Object> Owner;
    uint64_t OwnerId = 0;
    Ref<Object> StartedBy;
    bool HasBehaviour = false;
    std::function<bool()> OwnerRuns;
    Routine Body;
    bool Stopped = false;
    // Number of Resume calls now inside the body; the frame must not be destroyed while it is
    // above zero.
    int Resuming = 0;
};

struct Scheduler {
    std::vector<std::unique_ptr<Entry>> entries;
    // Entries per owner id, counting stopped ones until Tick erases them. It lets
    // StopRoutinesOwnedBy return without a scan when the owner has none.
    std::unordered_map<uint64_t, int> perOwner;
    // Starts at 1 because id 0 marks a RoutineHandle that refers to no routine.
    uint64_t nextId = 1;
};

Scheduler& S() {
    static Scheduler scheduler;
    return scheduler;
}

// Rethrowing is the way to reach the message inside an exception_ptr. The owner may be gone by
// now, so its name is read only if the reference still holds.
void LogRoutineException(const std::exception_ptr& error, const Entry& e) {
    std::string owner = e.Owner ? e.Owner->Name : std::string("a destroyed object");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        Log::Exception(std::runtime_error(fmt::format("routine on '{}': {}", owner, ex.what())));
    } catch (...) {
        Log::Exception(std::runtime_error(fmt::format("routine on '{}': unknown exception", owner)));
    }
}

void Stop(Entry& e) {
    if (!e.Stopped) {
        e.Stopped = true;
    }
    // A routine that is running now (it stopped itself, or deactivated its own object) is destroyed
    // once it suspends, never from under its own feet.
    if (e.Resuming == 0) {
        e.Body.Reset();
    }
}

void Resume(Entry& e) {
    auto& root = e.Body.Handle().promise();
    // Cleared before resuming, because the body records its next wait during the resume and
    // clearing afterwards would erase it.
    root.CurrentWait = {};
    ++e.Resuming;
    // Returns when the chain suspends on a wait or its top routine ends, even if several
    // sub-routines finished on the way.
    root.Leaf.resume();
    --e.Resuming;
    if (root.Done) {
        if (root.Exception) {
            LogRoutineException(root.Exception, e);
        }
        e.Stopped = true;
    }
    // Also covers a body that was stopped during its own resume: Stop could only mark it then, and
    // this second call frees the frame.
    if (e.Stopped) {
        Stop(e);
    }
}

bool OwnerStillRuns(const Entry& e) {
    if (!e.Owner || !e.OwnerRuns()) {
        return false;
    }
    // HasBehaviour separates a routine started without a behaviour, which goes on, from one whose
    // behaviour has been destroyed, which ends.
    return !e.HasBehaviour || e.StartedBy.Alive();
}

bool WaitOver(detail::Wait& wait) {
    const long frame = Time::FrameCount();
    using Kind = detail::Wait::Kind;
    switch (wait.Type) {
        case Kind::None:
            return true;
        case Kind::Frames:
            // Frames(3) begun in frame 10 ends in frame 13.
            return frame >= wait.Frame + wait.Count;
        case Kind::GameSeconds:
            // The frame test makes even Seconds(0) last until the next frame: begun in frame 10,
            // it ends in frame 11 at the earliest.
            return frame > wait.Frame && Time::GameTime() + ClockTolerance >= wait.Due;
        case Kind::RealSeconds:
            return frame > wait.Frame && Time::RealtimeSinceStartup() + ClockTolerance >= wait.Due;
        case Kind::Until:
            return frame > wait.Frame && wait.Condition();
        case Kind::Signal:
            // No frame test here: an answer that arrives before the tick lets the routine resume
            // in that same frame.
            return *wait.Signalled;
    }
    return true;
}

Entry* Find(uint64_t id) {
    for (auto& e : S().entries) {
        if (e->Id == id) {
            return e.get();
        }
    }
    return nullptr;
}

}  // namespace

namespace detail {

Routine RoutinePromise::get_return_object() noexcept {
    return Routine(RoutineCoroutine::from_promise(*this));
}

// Returning the parent's handle passes control straight to it without going through the scheduler.
// The finished child stays suspended, since the parent's awaiter still owns it and reads its
// exception next.
co::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(RoutineCoroutine self) noexcept {
    auto& p = self.promise();
    p.Done = true;
    if (p.Parent) {
        p.Root->Leaf = p.Parent;
        return p.Parent;
    }
    return co::noop_coroutine();
}

// Stores the wait on the root, the one place Tick looks, however deep the waiting routine is. The
// clock is read on suspending, not when the awaiter was made: Seconds(2) awaited at game time 5 is
// due at 7.
void WaitAwaiter::await_suspend(RoutineCoroutine h) noexcept {
    Wait& wait = h.promise().Root->CurrentWait;
    wait = std::move(Pending);
    wait.Frame = Time::FrameCount();
    if (wait.Type == Wait::Kind::GameSeconds) {
        wait.Due = Time::GameTime() + wait.Amount;
    } else if (wait.Type == Wait::Kind::RealSeconds) {
        wait.Due = Time::RealtimeSinceStartup() + wait.Amount;
    }
}

RoutineHandle StartOwnedRoutine(RoutineOwner owner, Routine routine) {
    assert(routine.Valid() && "StartRoutine needs a routine (the result of calling a coroutine function)");
    auto& s = S();
    auto entry = std::make_unique<Entry>();
    Entry& e = *entry;
    e.Id = s.nextId++;
    e.Owner = std::move(owner.Owner);
    e.OwnerId = owner.Id;
    e.StartedBy = std::move(owner.StartedBy);
    e.HasBehaviour = owner.HasStarter;
    e.OwnerRuns = std::move(owner.StillRuns);
    e.Body = std::move(routine);
    // The top routine is its own innermost one until it awaits a sub-routine.
    e.Body.Handle().promise().Leaf = e.Body.Handle();
    // The reference e stays valid: moving the pointer leaves the Entry where it is on the heap,
    // even if the body starts routines and the vector grows.
    s.entries.push_back(std::move(entry));
    ++s.perOwner[e.OwnerId];
    // Runs at once up to its first wait.
    Resume(e);
    return RoutineHandle(e.Id);
}

void StopRoutinesOwnedBy(uint64_t ownerId) {
    auto& s = S();
    auto it = s.perOwner.find(ownerId);
    if (it == s.perOwner.end() || it->second == 0) {
        return;
    }
    for (auto& e : s.entries) {
        if (!e->Stopped && e->OwnerId == ownerId) {
            Stop(*e);
        }
    }
}

void StopRoutinesStartedBy(const Object& starter) {
    for (auto& e : S().entries) {
        if (!e->Stopped && e->HasBehaviour && e->StartedBy.Get() == &starter) {
            Stop(*e);
        }
    }
}

}  // namespace detail

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        Reset();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

void Routine::Reset() {
    if (_handle) {
        _handle.destroy();
        _handle = {};
    }
}

// Links the child into the chain and starts it by returning its handle, as it has been suspended
// since its creation. Root is copied from the parent, so a grandchild also points to the top
// routine.
co::coroutine_handle<> Routine::SubAwaiter::await_suspend(detail::RoutineCoroutine parent) noexcept {
    auto& child = Child._handle.promise();
    child.Parent = parent;
    child.Root = parent.promise().Root;
    child.Root->Leaf = Child._handle;
    return Child._handle;
}

// Rethrows inside the parent, which can catch it. If it doesn't, the parent's promise stores the
// exception in turn, and so on up to the top routine, where Resume logs it.
void Routine::SubAwaiter::await_resume() {
    if (Child._handle && Child._handle.promise().Exception) {
        std::rethrow_exception(Child._handle.promise().Exception);
    }
}

detail::WaitAwaiter NextFrame() {
    detail::WaitAwaiter a;
    a.Pending.Type = detail::Wait::Kind::Frames;
    a.Pending.Count = 1;
    return a;
}

FramesAwaiter Frames(long frames) {
    FramesAwaiter a;
    a.Pending.Type = detail::Wait::Kind::Frames;
    a.Pending.Count = frames;
    // A count of zero or less makes await_ready true, so the routine goes on without suspending.
    a.Skip = frames <= 0;
    return a;
}

detail::WaitAwaiter Seconds(float seconds) {
    detail::WaitAwaiter a;
    a.Pending.Type = detail::Wait::Kind::GameSeconds;
    a.Pending.Amount = seconds;
    return a;
}

detail::WaitAwaiter RealSeconds(float seconds) {
    detail::WaitAwaiter a;
    a.Pending.Type = detail::Wait::Kind::RealSeconds;
    a.Pending.Amount = seconds;
    return a;
}

detail::WaitAwaiter Until(std::function<bool()> condition) {
    assert(condition && "Until needs a condition");
    detail::WaitAwaiter a;
    a.Pending.Type = detail::Wait::Kind::Until;
    a.Pending.Condition = std::move(condition);
    return a;
}

// An id that is no longer listed counts as ended, so handles may outlive their entries.
bool RoutineHandle::Running() const {
    Entry* e = _id != 0 ? Find(_id) : nullptr;
    return e != nullptr && !e->Stopped;
}

void RoutineHandle::Stop() const {
    if (Entry* e = _id != 0 ? Find(_id) : nullptr) {
        engine::Stop(*e);
    }
}

void Routines::Tick() {
    auto& s = S();
    // Routines started during the tick have already run up to their first wait.
    const size_t count = s.entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *s.entries[i];
        if (e.Stopped) {
            continue;
        }
        if (!OwnerStillRuns(e)) {
            Stop(e);
            continue;
        }
        bool over = false;
        // An Until condition is the caller's code and may throw; that ends this routine only, and
        // the tick goes on with the others.
        try {
            over = WaitOver(e.Body.Handle().promise().CurrentWait);
        } catch (...) {
            LogRoutineException(std::current_exception(), e);
            Stop(e);
            continue;
        }
        if (over) {
            Resume(e);
        }
    }
    // Entries are erased only after the loop, so indexes hold while bodies run. The order of the
    // rest is kept, and perOwner drops by one for each erased entry.
    std::erase_if(s.entries, [&s](const std::unique_ptr<Entry>& e) {
        if (e->Stopped && e->Resuming == 0) {
            if (--s.perOwner[e->OwnerId] <= 0) {
                s.perOwner.erase(e->OwnerId);
            }
            return true;
        }
        return false;
    });
}

size_t Routines::Count() {
    return std::count_if(S().entries.begin(), S().entries.end(),
                         [](const std::unique_ptr<Entry>& e) { return !e->Stopped; });
}

// nextId is not reset, so a handle from before the call does not match a routine started later.
void Routines::Reset() {
    auto& s = S();
    // Destroying a frame may destroy awaiters that touch the scheduler: empty it first.
    auto entries = std::move(s.entries);
    s.entries.clear();
    s.perOwner.clear();
    entries.clear();
}

}  // namespace engine
