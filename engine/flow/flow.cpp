/*
 * Steps routines, timers and the main-thread queue in that order, so jobs they post run in the
 * same step.
 */
#include "engine/flow/flow.h"

#include "engine/flow/main_thread.h"
#include "engine/flow/routine.h"
#include "engine/flow/timer.h"

namespace engine {

void Flow::Step() {
    Routines::Tick();
    Timer::Tick();
    MainThread::Drain();
}

void Flow::Reset() {
    Routines::Reset();
    Timer::Reset();
    MainThread::Reset();
}

}  // namespace engine
