/*
 * Checks how raw input becomes what the game reads once a frame. Pointer events, injected directly
 * or translated from SDL events, wait in a queue until BeginFrame takes as many as one frame may
 * show. The pointer tests turn each frame into a short string and compare it with the expected
 * one. The SDL tests also cover which finger or mouse counts as the pointer, and how text and key
 * events become key presses that last one frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "engine/input/input.h"
#include "tests/fresh_process.h"

namespace engine {

namespace {

/// One frame as the game sees it: "D" down, "H" held, "U" up, then the position.
std::string Frame() {
    // Takes the next events off the queue, so each call to this helper is a new frame and the
    // order of calls matters.
    Input::BeginFrame();
    std::string s;
    s += Input::PointerDown() ? "D" : "-";
    s += Input::PointerHeld() ? "H" : "-";
    s += Input::PointerUp() ? "U" : "-";
    const glm::vec2 p = Input::PointerPosition();
    // Cut to whole numbers so that the positions compare exactly as text.
    return s + "@" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

PointerEvent Down(float x, float y) {
    return {PointerEvent::Kind::Down, {x, y}};
}
PointerEvent Move(float x, float y) {
    return {PointerEvent::Kind::Move, {x, y}};
}
PointerEvent Up(float x, float y) {
    return {PointerEvent::Kind::Up, {x, y}};
}

struct QueueCase {
    const char* What;
    std::vector<PointerEvent> Events;
    // Its length also sets how many frames the test runs.
    std::vector<std::string> Frames;
};

class PointerQueue : public FreshProcess, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(PointerQueue, EveryPressAndReleaseIsSeenInAFrameOfItsOwn) {
    for (const auto& e : GetParam().Events) {
        // The whole list is queued before the first frame, as if it had all happened between two
        // frames.
        Input::Inject(e);
    }
    std::vector<std::string> frames;
    for (size_t i = 0; i < GetParam().Frames.size(); ++i) {
        frames.push_back(Frame());
    }
    EXPECT_EQ(frames, GetParam().Frames) << GetParam().What;
}

// Moves are folded together, but a press or a release ends its frame. In the swipe the first frame
// stops at the press, at 1,1; the second takes both moves and the release and shows only the last
// position, 4,4. A press while held and a release while not held cause no edge, so they take up no
// frame of their own.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerQueue,
    ::testing::Values(
        QueueCase{"hover", {Move(5, 5), Move(9, 8)}, {"---@9,8", "---@9,8"}},
        QueueCase{
            "click between two frames", {Down(10, 20), Up(12, 22)}, {"DH-@10,20", "--U@12,22", "---@12,22"}},
        QueueCase{"swipe", {Down(1, 1), Move(2, 2), Move(3, 3), Up(4, 4)}, {"DH-@1,1", "--U@4,4"}},
        QueueCase{"double tap",
                  {Down(1, 1), Up(1, 1), Down(7, 7), Up(7, 7)},
                  {"DH-@1,1", "--U@1,1", "DH-@7,7", "--U@7,7", "---@7,7"}},
        QueueCase{"a second press while held changes nothing",
                  {Down(1, 1), Down(5, 5), Up(6, 6)},
                  {"DH-@1,1", "--U@6,6"}},
        QueueCase{"a release with nothing held is only a move", {Up(3, 4)}, {"---@3,4"}},
        QueueCase{"held across frames", {Down(1, 1)}, {"DH-@1,1", "-H-@1,1", "-H-@1,1"}}));

// ---- What SDL delivers --------------------------------------------------------------------------

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's window
// units.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class SdlPointer : public FreshProcess {
protected:
    // Width and height differ so that a mix-up of the axes shows: 0.5 of 500 and 0.25 of 1000 both
    // give 250.
    const glm::ivec2 size{500, 1000};
};

TEST_F(SdlPointer, TheFirstFingerIsThePrimaryPointerAndWinsOverTheMouse) {
    Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f), size);
    // SDL can also report a touch as a mouse event, marked with this id. If it counted, one tap
    // would press twice.
    Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 400, 900, SDL_TOUCH_MOUSEID), size);  // synthetic
    Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f), size);     // second finger
    Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), size);  // real mouse, finger is down
    EXPECT_EQ(Frame(), "DH-@250,250") << "finger coordinates are turned into window units";
    // Fingers are told apart by their id, so the release of finger 2 leaves the press of finger 1
    // held.
    Input::HandleSdlEvent(Finger(SDL_FINGERUP, 2, 0.9f, 0.9f), size);
    EXPECT_EQ(Frame(), "-H-@250,250") << "the second finger lifting is not a release";
    Input::HandleSdlEvent(Finger(SDL_FINGERMOTION, 1, 0.6f, 0.3f), size);
    Input::HandleSdlEvent(Finger(SDL_FINGERUP, 1, 0.6f, 0.3f), size);
    EXPECT_EQ(Frame(), "--U@300,300");

    Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 40, 60, 0, SDL_BUTTON_RIGHT), size);
    EXPECT_EQ(Frame(), "---@300,300") << "only the left button presses";
    // By now finger 1 has lifted, so the mouse is listened to again. Press and release are both
    // queued here and come out in two frames.
    Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 40, 60), size);
    Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 41, 61), size);
    EXPECT_EQ(Frame(), "DH-@40,60") << "with no finger down the mouse is the pointer";
    EXPECT_EQ(Frame(), "--U@41,61");

    // Left down on purpose: if the reset kept this finger as the pointer, the mouse press after it
    // would be ignored.
    Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f), size);
    Input::Reset();
    Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 7, 8), size);
    EXPECT_EQ(Frame(), "DH-@7,8") << "a reset forgets the finger too";
}

TEST_F(SdlPointer, TypedLettersBackspaceAndEnterBecomeKeys) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL delivers text as UTF-8. The two escaped bytes are one letter and must come out as one
    // key, not two.
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "a\xC3\xA9 ");
    Input::HandleSdlEvent(text, size);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    Input::HandleSdlEvent(key, size);
    key.key.keysym.sym = SDLK_RETURN;
    Input::HandleSdlEvent(key, size);
    Input::BeginFrame();
    const auto& keys = Input::Keys();
    // Two letters, Backspace and Enter, in the order they were delivered. Asserted, so that the
    // indexing below stays in range.
    ASSERT_EQ(keys.size(), 4u) << "the space is not a letter";
    EXPECT_EQ(keys[0].Letter, U'a');
    EXPECT_EQ(keys[1].Letter, U'\u00e9');
    EXPECT_EQ(keys[2].Type, KeyEvent::Kind::Backspace);
    EXPECT_EQ(keys[3].Type, KeyEvent::Kind::Enter);
    Input::BeginFrame();
    EXPECT_TRUE(Input::Keys().empty()) << "keys last one frame";
}

}  // namespace

}  // namespace engine
