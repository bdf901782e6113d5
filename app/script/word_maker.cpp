/*
 * Checks that a word can be made, then plays it out as queued pointer events. Begin validates
 * against a snapshot of the input method's view and resets the counters; Step then works as a
 * small state machine, passing through clearing, letters and finishing. Each Step queues at most
 * one gesture on the hand and returns Running until that has drained, so the caller has to keep
 * stepping both. The view is fetched again before each gesture, so taps and moves aim at current
 * tile positions.
 */
#include <fmt/format.h>

#include "app/script/script_player.h"
#include "engine/core/services.h"
#include "game/model/game_data.h"
#include "game/words/input_ui.h"

namespace app {

namespace {

// Frames the finger rests on each tile of a swipe, and frames between keyboard taps: about as quick
// as a practised player.
constexpr int SwipeFramesPerTile = 3;
constexpr int KeyboardSettleFrames = 4;

// The pointer is looked up on each call and not kept between frames, so a level that ends midway
// shows up as an error. InputCircle may hold the keyboard too; callers tell them apart by the
// view's Kind.
game::IInputUI* ActiveInput(std::string& error) {
    auto* data = engine::Services::Get<game::GameData>();
    if (data == nullptr || !data->InputCircle) {
        error = "word: no input method is active (no level is running)";
        return nullptr;
    }
    return data->InputCircle.Get();
}

}  // namespace

std::string FreeLetters(const game::InputView& view) {
    std::string letters;
    for (const auto& tile : view.Tiles) {
        if (!tile.Taken) {
            letters += tile.Letter;
        }
    }
    return letters;
}

bool WordMaker::Begin(const std::string& word, std::string& error, bool clearFirst) {
    // Cleared first, so a refused Begin also abandons any word still in progress.
    _active = false;
    game::IInputUI* input = ActiveInput(error);
    if (input == nullptr) {
        return false;
    }
    game::InputView view = input->Describe();
    int typed = 0;
    if (clearFirst && view.Kind == game::InputKind::Keyboard) {
        for (auto& tile : view.Tiles) {
            typed += tile.Taken ? 1 : 0;
            tile.Taken = false;
        }
    }
    if (!view.Shown) {
        error = "word: the input method is not shown";
        return false;
    }
    if (word.empty()) {
        error = "word: the word is empty";
        return false;
    }
    // Every letter is checked before anything is touched, so a failed line leaves the game as it was.
    if (!game::PlanWord(view, word)) {
        // Tiles are used up in a copy, so a repeated letter needs its own tile: "ABBA" with a
        // single B fails at the second B. The message can still list every free letter from the
        // untouched view.
        game::InputView probe = view;
        for (char c : word) {
            game::InputTileView* tile = nullptr;
            for (auto& t : probe.Tiles) {
                if (!t.Taken && t.Letter == c) {
                    tile = &t;
                    break;
                }
            }
            if (tile == nullptr) {
                error = fmt::format("word {}: no free tile carries '{}' (free letters: '{}')", word, c,
                                    FreeLetters(view));
                return false;
            }
            tile->Taken = true;
        }
    }
    _word = word;
    _next = 0;
    _keyboard = view.Kind == game::InputKind::Keyboard;
    _enterTapped = false;
    _settle = 0;
    // Three tries per typed letter: 4 letters allow 12 taps.
    _clearTaps = typed > 0 ? 3 * typed : 0;
    _active = true;
    return true;
}

WordMaker::Status WordMaker::Step(PointerHand& hand, std::string& error) {
    // Done is also the answer after a failure, so the caller must act on Failed when it is
    // returned.
    if (!_active) {
        return Status::Done;
    }
    if (hand.Busy()) {
        return Status::Running;
    }
    if (_settle > 0) {
        --_settle;
        return Status::Running;
    }
    game::IInputUI* input = ActiveInput(error);
    if (input == nullptr) {
        _active = false;
        return Status::Failed;
    }
    game::InputView view = input->Describe();
    // Lifts a finger that is still down, so a failed swipe does not leave the touch held.
    auto fail = [&](std::string reason) {
        error = std::move(reason);
        _active = false;
        if (hand.Held()) {
            hand.Release();
        }
        return Status::Failed;
    };
    if (_clearTaps > 0) {
        // The last typed letter first, as a person backs out of a word.
        const game::InputTileView* typed = nullptr;
        // The rightmost taken tile counts as the last typed: with taken tiles at x 100, 160 and
        // 220, the one at 220 is tapped.
        for (const auto& tile : view.Tiles) {
            if (tile.Taken && (typed == nullptr || tile.ScreenPosition.x > typed->ScreenPosition.x)) {
                typed = &tile;
            }
        }
        if (typed != nullptr) {
            --_clearTaps;
            hand.Tap(typed->ScreenPosition);
            _settle = KeyboardSettleFrames;
            return Status::Running;
        }
        // Drops the unused tries; otherwise the next letter typed would be taken back out.
        _clearTaps = 0;
    }
    if (_next < _word.size()) {
        const game::InputTileView* tile = game::FindFreeTile(view, _word[_next]);
        if (tile == nullptr) {
            return fail(fmt::format("word {}: no free tile carries '{}' any more (free letters: '{}')", _word,
                                    _word[_next], FreeLetters(view)));
        }
        if (_keyboard) {
            hand.Tap(tile->ScreenPosition);
            _settle = KeyboardSettleFrames;
        } else {
            if (_next == 0) {
                hand.Press(tile->ScreenPosition);
            } else {
                hand.Move(tile->ScreenPosition);
            }
            hand.Pause(SwipeFramesPerTile - 1);
        }
        ++_next;
        return Status::Running;
    }
    if (!_keyboard) {
        // Done waits for a later step, once the queued release has gone through.
        if (hand.Held()) {
            hand.Release();
            return Status::Running;
        }
        _active = false;
        return Status::Done;
    }
    if (!_enterTapped) {
        if (!view.EnterShown) {
            return fail(fmt::format("word {}: the enter key is not shown", _word));
        }
        hand.Tap(view.EnterScreenPosition);
        _enterTapped = true;
        return Status::Running;
    }
    _active = false;
    return Status::Done;
}

}  // namespace app
