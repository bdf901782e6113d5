#include "engine/input/input.h"

#include <deque>

namespace engine {

namespace {

struct InputState {
    bool down = false, held = false, up = false;
    glm::vec2 position{0.0f};
    std::vector<KeyEvent> keys;
    std::deque<PointerEvent> pointerQueue;
    std::vector<KeyEvent> keyQueue;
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

void Input::BeginFrame() {
    auto& s = State();
    s.down = s.up = false;
    s.keys.clear();
    s.keys.swap(s.keyQueue);
    while (!s.pointerQueue.empty()) {
        const PointerEvent& e = s.pointerQueue.front();
        if (e.Type == PointerEvent::Kind::Down) {
            if (s.up) {
                break;  // released earlier this frame: this press belongs to the next one
            }
            if (!s.held) {
                s.down = s.held = true;
            }
        } else if (e.Type == PointerEvent::Kind::Up) {
            if (s.down) {
                break;  // pressed this frame: let this frame see the press alone
            }
            if (s.held) {
                s.held = false;
                s.up = true;
            }
        }
        s.position = e.Position;
        s.pointerQueue.pop_front();
    }
}

void Input::Reset() {
    State() = InputState{};
}

}  // namespace engine
