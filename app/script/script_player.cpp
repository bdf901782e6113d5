/*
 * Plays a parsed script frame by frame and turns its pointer actions into injected input events.
 * Each BeforeFrame call begins or continues actions until one has to stay, then lets the hand send
 * the events due in that frame. The hand keeps two views of the pointer: where the queue will
 * leave it, used when queuing more, and what has been injected so far. The first failure ends the
 * script: Fail records it, drops the queued events and calls the quit hook.
 */
#include "app/script/script_player.h"

#include <array>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/render/display.h"
#include "engine/ui/ui.h"
#include "game/level/state_dump.h"
#include "game/model/game_data.h"

namespace app {

// The delay counts frames after the entry before it; an entry without an event is a pause.
void PointerHand::Push(int delay, std::optional<engine::PointerEvent> event) {
    _queue.push_back({delay, event});
}

// A press while one is already queued as held first queues an Up at the last queued position, so
// downs and ups alternate. Behind other entries the event comes one frame later; in an empty queue
// it has no delay and leaves with the next Step.
void PointerHand::Press(glm::vec2 windowPoint) {
    if (_queuedHeld) {
        Release();
    }
    Push(_queue.empty() ? 0 : 1, engine::PointerEvent{engine::PointerEvent::Kind::Down, windowPoint});
    _queuedHeld = true;
    _queuedPosition = windowPoint;
}

void PointerHand::Move(glm::vec2 windowPoint) {
    Push(_queue.empty() ? 0 : 1, engine::PointerEvent{engine::PointerEvent::Kind::Move, windowPoint});
    _queuedPosition = windowPoint;
}

void PointerHand::Release() {
    Push(_queue.empty() ? 0 : 1, engine::PointerEvent{engine::PointerEvent::Kind::Up, _queuedPosition});
    _queuedHeld = false;
}

void PointerHand::Tap(glm::vec2 windowPoint) {
    Press(windowPoint);
    Push(TapFrames, engine::PointerEvent{engine::PointerEvent::Kind::Up, windowPoint});
    _queuedHeld = false;
}

void PointerHand::Pause(int frames) {
    if (frames > 0) {
        Push(frames, std::nullopt);
    }
}

void PointerHand::Step() {
    // Events with no delay between them go out in the same frame; a delay of n holds the rest back
    // for n frames.
    while (!_queue.empty()) {
        Queued& front = _queue.front();
        // The frame that raises _waited to the delay also sends the event. With a delay of 2 after
        // a Down in frame 10, frame 11 counts to 1 and returns, and frame 12 counts to 2 and
        // sends.
        if (_waited < front.Delay) {
            ++_waited;
            if (_waited < front.Delay) {
                return;
            }
        }
        _waited = 0;
        if (front.Event) {
            engine::Input::Inject(*front.Event);
            _position = front.Event->Position;
            if (front.Event->Type == engine::PointerEvent::Kind::Down) {
                _held = true;
            } else if (front.Event->Type == engine::PointerEvent::Kind::Up) {
                _held = false;
            }
        }
        _queue.pop_front();
        // Without this return the next entry would start counting in the same frame, and a delay
        // of 1 would be no delay at all.
        if (!_queue.empty() && _queue.front().Delay > 0) {
            return;
        }
    }
}

// Brings the queued view back to what was really injected. After a Down whose Up was dropped here,
// _queuedHeld is true, so the next Press releases first.
void PointerHand::Clear() {
    _queue.clear();
    _waited = 0;
    _queuedHeld = _held;
    _queuedPosition = _position;
}

std::optional<glm::vec2> FindLevelPoint() {
    glm::vec2 size = engine::Display::Size();
    // The middle of the level first: it is where a player taps, and the menu keeps it free.
    static constexpr std::array<glm::vec2, 13> Fractions{{
        {0.5f, 0.5f},
        {0.5f, 0.4f},
        {0.5f, 0.6f},
        {0.3f, 0.5f},
        {0.7f, 0.5f},
        {0.5f, 0.3f},
        {0.5f, 0.7f},
        {0.2f, 0.35f},
        {0.8f, 0.35f},
        {0.2f, 0.65f},
        {0.8f, 0.65f},
        {0.5f, 0.2f},
        {0.5f, 0.8f},
    }};
    for (glm::vec2 f : Fractions) {
        glm::vec2 point = f * size;
        if (!engine::Ui::IsOverUI(point)) {
            return point;
        }
    }
    return std::nullopt;
}

ScriptPlayer::ScriptPlayer(Script script, PlayerHooks hooks)
    : _script(std::move(script)), _hooks(std::move(hooks)) {}

glm::vec2 ScriptPlayer::ToWindow(glm::vec2 fraction) const {
    return fraction * glm::vec2(engine::Display::Size());
}

// Keeps the first reason and ignores later ones. Moving _next to the end stops BeforeFrame from
// starting more actions, and the cleared hand has nothing left to send.
void ScriptPlayer::Fail(const ScriptAction& action, const std::string& reason) {
    if (_error.empty()) {
        _error = fmt::format("{}:{}: {}", _script.File, action.Line, reason);
    }
    _running = false;
    _next = _script.Actions.size();
    _hand.Clear();
    if (_hooks.Quit) {
        _hooks.Quit();
    }
}

// Uses the line remembered by Begin, since the script may have moved on from the screenshot
// action. Fail reads only the line of the action it gets.
void ScriptPlayer::ScreenshotFailed(const std::string& reason) {
    ScriptAction at;
    at.Line = _screenshotLine;
    Fail(at, reason);
}

void ScriptPlayer::BeforeFrame() {
    while (_error.empty() && _next < _script.Actions.size()) {
        const ScriptAction& action = _script.Actions[_next];
        // An action that returns Next costs no frame: after a dump or a screenshot the loop goes
        // on to the following action in the same call.
        Step step = _running ? Continue(action) : Begin(action);
        // Checked before the step, so after Fail it does not matter which step is returned.
        if (!_error.empty()) {
            return;
        }
        if (step == Step::Stay) {
            _running = true;
            break;
        }
        _running = false;
        ++_next;
    }
    _hand.Step();
}

ScriptPlayer::Step ScriptPlayer::Begin(const ScriptAction& action) {
    using Kind = ScriptAction::Kind;
    switch (action.Type) {
        case Kind::Wait:
            // _until is a deadline on the clock of the current action: RealtimeSinceStartup for
            // wait, GameTime for until. Continue has to compare with the same one.
            _until = engine::Time::RealtimeSinceStartup() + action.Seconds;
            return Continue(action);
        case Kind::Frames:
            // Calling Continue now counts the coming frame as the first: "frames 2" stays for two
            // calls and ends in the third, where the next action begins. "frames 0" ends at once.
            _framesLeft = action.Count;
            return Continue(action);
        case Kind::Press:
            _hand.Press(ToWindow(action.Point));
            return Step::Stay;
        case Kind::Move:
            _hand.Move(ToWindow(action.Point));
            return Step::Stay;
        case Kind::Release:
            if (!_hand.Held()) {
                Fail(action, "release: the pointer is not pressed");
                return Step::Next;
            }
            _hand.Release();
            return Step::Stay;
        case Kind::Tap:
            _hand.Tap(ToWindow(action.Point));
            return Step::Stay;
        case Kind::Click: {
            // Looked up once, without the patience that start has, so a script has to wait for the
            // button itself. ScreenPosition goes to the hand without ToWindow, which converts
            // fractions.
            auto target = engine::Ui::FindClickable(action.Text);
            if (!target) {
                Fail(action, fmt::format("click: no button or switch named '{}' is shown", action.Text));
                return Step::Next;
            }
            if (!target->Widget->Interactable) {
                Fail(action, fmt::format("click: '{}' is shown but cannot be pressed now", action.Text));
                return Step::Next;
            }
            _hand.Tap(target->ScreenPosition);
            return Step::Stay;
        }
        case Kind::Start:
            // An overlay may still cover the level for a few frames (the loading screen goes one
            // frame after the level is up): a person would wait for it, so the tap waits too.
            _framesLeft = StartPatienceFrames;
            _startTapped = false;
            return TapLevel(action);
        case Kind::Word: {
            std::string error;
            if (!_word.Begin(action.Text, error)) {
                Fail(action, error);
                return Step::Next;
            }
            return Continue(action);
        }
        case Kind::Until:
            _until = engine::Time::GameTime() + action.Seconds;
            return Continue(action);
        case Kind::Dump: {
            std::string error;
            if (!game::StateDump::WriteFile(action.Text, error)) {
                Fail(action, "dump: " + error);
            }
            return Step::Next;
        }
        case Kind::Screenshot:
            if (!_hooks.Screenshot) {
                engine::Log::Warning(
                    fmt::format("{}:{}: screenshot: a headless run draws nothing, {} not written",
                                _script.File, action.Line, action.Text));
                return Step::Next;
            }
            _screenshotLine = action.Line;
            _hooks.Screenshot(action.Text);
            return Step::Next;
        case Kind::Quit:
            // BeforeFrame still adds one to this; its test for _next below the size holds the
            // script ended all the same.
            _next = _script.Actions.size();
            if (_hooks.Quit) {
                _hooks.Quit();
            }
            return Step::Next;
    }
    return Step::Next;
}

ScriptPlayer::Step ScriptPlayer::Continue(const ScriptAction& action) {
    using Kind = ScriptAction::Kind;
    switch (action.Type) {
        case Kind::Wait:
            // The small margin lets a clock that rounding left a hair short count as arrived,
            // instead of costing one more frame.
            return engine::Time::RealtimeSinceStartup() + 1e-9 >= _until ? Step::Next : Step::Stay;
        case Kind::Frames:
            if (_framesLeft <= 0) {
                return Step::Next;
            }
            --_framesLeft;
            return Step::Stay;
        case Kind::Word: {
            std::string error;
            switch (_word.Step(_hand, error)) {
                case WordMaker::Status::Running:
                    return Step::Stay;
                case WordMaker::Status::Failed:
                    Fail(action, error);
                    return Step::Next;
                case WordMaker::Status::Done:
                    return Step::Next;
            }
            return Step::Next;
        }
        case Kind::Until: {
            auto* data = engine::Services::Get<game::GameData>();
            // The state is tested before the clock, so reaching it in the very frame of the
            // deadline counts as success. Without GameData the wait goes on until the timeout.
            if (data != nullptr && data->State == action.State) {
                return Step::Next;
            }
            if (engine::Time::GameTime() >= _until) {
                Fail(action, data != nullptr
                                 ? fmt::format("until {}: still {} after {} s", game::ToString(action.State),
                                               game::ToString(data->State), action.Seconds)
                                 : fmt::format("until {}: no level is running after {} s",
                                               game::ToString(action.State), action.Seconds));
                return Step::Next;
            }
            return Step::Stay;
        }
        case Kind::Start:
            return _startTapped ? (_hand.Busy() ? Step::Stay : Step::Next) : TapLevel(action);
        default:
            // Pointer actions last until their events are out.
            return _hand.Busy() ? Step::Stay : Step::Next;
    }
}

ScriptPlayer::Step ScriptPlayer::TapLevel(const ScriptAction& action) {
    if (auto point = FindLevelPoint()) {
        _hand.Tap(*point);
        _startTapped = true;
        return Step::Stay;
    }
    // Here _framesLeft is the remaining patience. From a patience of 2 it goes 1, 0, -1: two calls
    // stay and the third fails.
    if (--_framesLeft < 0) {
        Fail(action,
             fmt::format("start: the UI covers the whole level, there is nowhere to tap (waited {} frames)",
                         StartPatienceFrames));
        return Step::Next;
    }
    return Step::Stay;
}

}  // namespace app
