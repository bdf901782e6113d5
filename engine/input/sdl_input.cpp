/*
 * Sorts SDL events by type and passes the useful ones on as pointer events, key events or a loss
 * of focus. Nothing the game reads changes here: the Inject calls only store, and
 * Input::BeginFrame applies what they stored. A touch spans several events, so the finger being
 * followed is remembered between calls, and Input::Reset clears it through ResetTouchState. That
 * state changes as events arrive, not at the frame start, so mouse events are dropped from the
 * moment a finger lands until it lifts.
 */
#include <SDL.h>

#include "engine/input/input.h"
#include "engine/input/touch_state.h"
#include "engine/render/text_markup.h"

namespace engine {

namespace {
// The finger that is the primary pointer while it is down.
bool fingerActive = false;
// Meaningful only while fingerActive is true; a lifted finger's id stays here until the next touch
// overwrites it.
SDL_FingerID finger = 0;
}  // namespace

void detail::ResetTouchState() {
    fingerActive = false;
    finger = 0;
}

void Input::HandleSdlEvent(const SDL_Event& event, glm::ivec2 windowSize) {
    // SDL events go through the same queue as injected ones, so scripts and the window behave alike.
    const glm::vec2 size(windowSize);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as synthetic mouse events; the finger events below handle them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                fingerActive) {
                return;
            }
            Inject({event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                    {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}});
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || fingerActive) {
                return;
            }
            Inject({PointerEvent::Kind::Move,
                    {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}});
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives touch positions as fractions of the window, unlike mouse positions: (0.5,
            // 0.25) in an 800 by 600 window becomes (400, 150).
            const glm::vec2 p(event.tfinger.x * size.x, event.tfinger.y * size.y);
            if (event.type == SDL_FINGERDOWN) {
                if (fingerActive) {
                    return;  // the first finger stays the primary pointer
                }
                fingerActive = true;
                finger = event.tfinger.fingerId;
                Inject({PointerEvent::Kind::Down, p});
            } else if (fingerActive && event.tfinger.fingerId == finger) {
                if (event.type == SDL_FINGERUP) {
                    // A second finger still down does not take over; the next finger to land
                    // becomes the pointer.
                    fingerActive = false;
                    Inject({PointerEvent::Kind::Up, p});
                } else {
                    Inject({PointerEvent::Kind::Move, p});
                }
            }
            return;
        }
        case SDL_TEXTINPUT:
            for (char32_t c : DecodeUtf8(event.text.text)) {
                // One text event can hold several characters. Space and the control codes below it
                // are skipped, so they never arrive as letters.
                if (c > U' ') {
                    InjectKey({KeyEvent::Kind::Letter, c});
                }
            }
            return;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                InjectKey({KeyEvent::Kind::Backspace, 0});
            } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                InjectKey({KeyEvent::Kind::Enter, 0});
            } else if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) &&
                       event.key.repeat == 0) {
                InjectKey({KeyEvent::Kind::Back, 0});
            }
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_HIDDEN ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                // Sets a flag rather than queueing, so several of these events before one frame
                // count as a single loss.
                InjectFocusLost();
            }
            return;
        default:
            return;
    }
}

}  // namespace engine
