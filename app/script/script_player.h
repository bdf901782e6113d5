#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "app/script/script.h"
#include "engine/input/input.h"

namespace game {
struct InputView;
}

namespace app {

/// What a scripted or automatic player needs from the run around it.
struct PlayerHooks {
    /// Ends the run after the current frame.
    std::function<void()> Quit;
    /// Saves the next drawn frame as a PNG; empty in headless runs, which draw nothing.
    std::function<void(const std::string& path)> Screenshot;
};

/// A person's finger on the screen: pointer events queued for the coming frames and injected through
/// engine/input one frame at a time, so the UI and the input methods see them as real touches.
class PointerHand {
public:
    /// Frames from the press of a tap to its release (a quick tap of about 50 ms).
    static constexpr int TapFrames = 3;

    void Press(glm::vec2 windowPoint);
    void Move(glm::vec2 windowPoint);
    void Release();
    /// A press, and the release TapFrames frames later.
    void Tap(glm::vec2 windowPoint);
    /// Nothing happens for `frames` frames.
    void Pause(int frames);

    /// Injects what is due this frame; call once per frame before input is applied.
    void Step();
    /// Events are still queued.
    bool Busy() const { return !_queue.empty(); }
    bool Held() const { return _held; }
    glm::vec2 Position() const { return _position; }
    void Clear();

private:
    struct Queued {
        /// Frames to wait before this event, counted from the previous one.
        int Delay = 0;
        std::optional<engine::PointerEvent> Event;
    };
    void Push(int delay, std::optional<engine::PointerEvent> event);

    std::deque<Queued> _queue;
    int _waited = 0;
    bool _held = false;
    bool _queuedHeld = false;
    glm::vec2 _position{0.0f};
    glm::vec2 _queuedPosition{0.0f};
};

/// The letters of the tiles not taken yet, in tile order: what a word can still be made from.
std::string FreeLetters(const game::InputView& view);

/// Makes one word with the active input method as a person would: on the letter circle a press on the
/// first tile, a move onto each next tile (a couple of frames on each) and a release; on the keyboard a
/// tap on a free tile for each letter, looked up again before each tap because the tiles glide, then a
/// tap on the enter key.
class WordMaker {
public:
    enum class Status { Running, Done, Failed };

    /// Checks that the word can be made from the free tiles now; on failure returns false with
    /// `error` saying which letter is missing (nothing is touched then). With `clearFirst`, on the
    /// keyboard, letters already typed count as free: they are taken back out of the word first (as a
    /// person clears a word that can no longer be finished), then the word is typed.
    bool Begin(const std::string& word, std::string& error, bool clearFirst = false);
    /// One frame of the gesture (drives `hand`; call before hand.Step()).
    Status Step(PointerHand& hand, std::string& error);
    bool Active() const { return _active; }

private:
    std::string _word;
    size_t _next = 0;
    bool _active = false;
    bool _keyboard = false;
    bool _enterTapped = false;
    int _settle = 0;
    /// Taps left to take typed letters back out of the word before typing; 0 when there is nothing
    /// to clear. Bounded, so that a tap that misses a moving tile cannot keep the maker going for ever.
    int _clearTaps = 0;
};

/// Where `start` taps: the first point of a fixed list (the middle of the screen, then points
/// around it) that no UI element covers, in window units; none when the UI covers all of them.
std::optional<glm::vec2> FindLevelPoint();

/// Runs a parsed script one frame at a time. Call BeforeFrame at the start of every frame, before
/// input is applied; what it injects is seen by that frame.
class ScriptPlayer {
public:
    ScriptPlayer(Script script, PlayerHooks hooks);

    void BeforeFrame();
    /// Every line has run (or the run failed).
    bool Finished() const { return _next >= _script.Actions.size() && !_running; }
    /// The first failure, "FILE:LINE: reason"; empty while all is well.
    const std::string& Error() const { return _error; }
    /// Reports a failure of the line that asked for the screenshot (the host saves it later).
    void ScreenshotFailed(const std::string& reason);

private:
    enum class Step { Next, Stay };
    Step Begin(const ScriptAction& action);
    Step Continue(const ScriptAction& action);
    /// The tap of `start`, on a point of the level that no UI covers, once there is one.
    Step TapLevel(const ScriptAction& action);
    void Fail(const ScriptAction& action, const std::string& reason);
    glm::vec2 ToWindow(glm::vec2 fraction) const;

    Script _script;
    PlayerHooks _hooks;
    size_t _next = 0;
    bool _running = false;
    long _framesLeft = 0;
    /// Frames `start` waits for the UI to leave some of the level free before it gives up.
    static constexpr long StartPatienceFrames = 30;
    bool _startTapped = false;
    double _until = 0.0;
    int _screenshotLine = 0;
    PointerHand _hand;
    WordMaker _word;
    std::string _error;
};

}  // namespace app
