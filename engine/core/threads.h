#pragma once

namespace engine {

/// Whether this build can start threads: every desktop build can, a web build only when it is built
/// with them (the game's page is not: a threaded page needs cross-origin isolation from its host).
/// Where there are none, work a worker would take off the main thread runs on the main thread.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool ThreadsAvailable = true;
#else
inline constexpr bool ThreadsAvailable = false;
#endif

}  // namespace engine
