#include "engine/input/input.h"
#include "engine/input/touch_state.h"

#include <deque>
#include <utility>

namespace engine {

namespace {

struct InputState {
    bool down = false, held = false, up = false;
    glm::vec2 position{0.0f};
    std::vector<KeyEvent> keys;
    std::deque<PointerEvent> pointerQueue;
    std::vector<KeyEvent> keyQueue;
    bool focusLost = false;
    bool focusLostQueued = false;
};

InputState& State() {
    static InputState state;
    return state;
}

}  // namespace

bool Input::PointerDown() {
    return State().down;
}
bool Input::PointerHeld() {
    return State().held;
}
bool Input::PointerUp() {
    return State().up;
}
glm::vec2 Input::PointerPosition() {
    return State().position;
}
const std::vector<KeyEvent>& Input::Keys() {
    return State().keys;
}

void Input::Inject(PointerEvent event) {
    State().pointerQueue.push_back(event);
}
void Input::InjectKey(KeyEvent event) {
    State().keyQueue.push_back(event);
}

bool Input::FocusLost() {
    return State().focusLost;
}

void Input::InjectFocusLost() {
    State().focusLostQueued = true;
}

void Input::BeginFrame() {
    auto& s = State();
    s.focusLost = std::exchange(s.focusLostQueued, false);
    s.down = s.up = false;
    s.keys.clear();
    s.keys.swap(s.keyQueue);
    // A press or a release ends what this frame takes from the queue, so the frame sees it at the
    // point where it happened; moves queued after it belong to the next frame.
    while (!s.pointerQueue.empty()) {
        const PointerEvent e = s.pointerQueue.front();
        s.pointerQueue.pop_front();
        s.position = e.Position;
        if (e.Type == PointerEvent::Kind::Down && !s.held) {
            s.down = s.held = true;
            break;
        }
        if (e.Type == PointerEvent::Kind::Up && s.held) {
            s.held = false;
            s.up = true;
            break;
        }
    }
}

void Input::Reset() {
    State() = InputState{};
    detail::ResetTouchState();
}

}  // namespace engine
