#pragma once

#include <vector>

#include <glm/glm.hpp>

union SDL_Event;

namespace engine {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind Type = Kind::Move;
    /// Window units, origin top-left, y down.
    glm::vec2 Position{0.0f};
};

/// A key of the physical keyboard that the game understands: letters, Backspace and Enter for the
/// word, Back (Escape on a keyboard, the back key of a phone) for the pause.
struct KeyEvent {
    enum class Kind { Letter, Backspace, Enter, Back };
    Kind Type = Kind::Letter;
    /// The typed character for letters (already upper- or lower-case as typed).
    char32_t Letter = 0;
};

/// The primary pointer and the typed keys, as seen by this frame. The first touch finger is the
/// primary pointer while it is down; the mouse otherwise. Events from SDL and injected ones (input
/// scripts, tests) queue up and are applied at the start of the next frame, at most one press and one
/// release per frame: a click that starts and ends between two frames is seen as a press in one frame
/// and a release in the next, so nothing that reads the pointer misses either. A frame sees a press
/// or release at the point where it happened; moves queued after it are applied in the next frame.
class Input {
public:
    /// Went down in this frame.
    static bool PointerDown();
    /// Is held; true in the frame it went down too, false in the frame it was released.
    static bool PointerHeld();
    /// Was released in this frame.
    static bool PointerUp();
    /// Last known position in window units.
    static glm::vec2 PointerPosition();
    /// Typed letters, Backspace, Enter and Back of this frame, in order.
    static const std::vector<KeyEvent>& Keys();
    /// The window (or the web page) stopped being the one the player looks at since the last frame:
    /// it lost the keyboard focus, or was hidden. The game pauses on it.
    static bool FocusLost();

    /// Queues a pointer event, applied by the next BeginFrame.
    static void Inject(PointerEvent event);
    static void InjectKey(KeyEvent event);
    /// Queues a loss of focus, seen by FocusLost in the next frame (the platform layer calls it).
    static void InjectFocusLost();
    /// Turns an SDL event into queued pointer and key events (mouse, touch, text, keys).
    static void HandleSdlEvent(const SDL_Event& event, glm::ivec2 windowSize);

    /// Step 1 of the frame: forget the last frame's transitions and apply the queued events.
    static void BeginFrame();
    /// Back to no pointer, nothing queued (tests, each run of the loop).
    static void Reset();
};

}  // namespace engine
