#pragma once

namespace game {

/// Puts every process-wide facility of the engine and the game back as a fresh process has it: the
/// engine's (engine::FrameLoop::ResetAllFacilities: objects, routines, clocks, input, services,
/// templates, settings, log, ...), the object pool's copies, the stored progress read so far, the
/// state dump's sections, the haptics (on, over the platform's bridge) and the development switch.
/// For the tests and for tools that run many games in one process; never while a host is open. Kept,
/// as a fresh process of the same executable has them: the kits the app chose and the read-only caches
/// of files (pictures, sounds, the common-word list); and the clocks' fixed step, which belongs to
/// the frame loop that set it.
void ResetProcess();

}  // namespace game
