/*
 * Tests the ring of letter tiles through simulated touches and keys: a swipe collects letters, the
 * label and the line follow it, and the release submits the word. Gestures go in through Press,
 * MoveTo, Release and Swipe, gameData.CurrentWord shows the word while it is being made, and
 * TakeWords() hands over what was submitted. Many checks sit in the middle of a gesture, so the
 * order of steps matters. Later tests cover the help path, the word animation, the sound setting,
 * typed keys, shuffling and the tiles' screen points.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/renderers.h"
#include "engine/tween/tween.h"
#include "game/race/decorations.h"
#include "input_fixture.h"

namespace game::testing {
namespace {

class LetterCircle : public InputTest {
protected:
    // The order of the letters sets the tile numbers: in "etanos", e is 0, t is 1, a is 2, n is 3,
    // o is 4 and s is 5. The tests address tiles by letter or by number.
    InputCircle& MakeCircle(const std::string& letters) { return Make<InputCircle>("InputCircle", letters); }

    /// The screen point of a world point on the circle's plane.
    glm::vec2 Screen(const InputCircle& circle, glm::vec3 world) {
        // The depth that the camera returns is dropped, since touches are two-dimensional.
        return glm::vec2(circle.Camera->WorldToScreenPoint(world));
    }
    std::vector<char> SelectedLetters(const InputCircle& circle) {
        std::vector<char> letters;
        for (const auto& s : circle.CurrentState.Selected) {
            // A selected tile may have been replaced in the middle of a word, so an empty entry
            // gives '?' and is not dereferenced.
            letters.push_back(s ? s->Letter() : '?');
        }
        return letters;
    }
};

TEST_F(LetterCircle, SwipeAcrossTilesSubmitsTheWordOnRelease) {
    InputCircle& circle = MakeCircle("etanos");
    // PlayCount() is a running total, so the test compares differences and not the number itself.
    const long playsBefore = engine::Audio::PlayCount();

    Press(TileAt('n'));
    EXPECT_EQ(gameData.CurrentWord, "n");
    EXPECT_EQ(circle.CurrentWordLabel->Text, "n");
    MoveTo(TileAt('o'));
    MoveTo(TileAt('t'));
    EXPECT_EQ(gameData.CurrentWord, "not");
    EXPECT_EQ(circle.CurrentWordLabel->Text, "not");
    // One point for each letter. The finger rests on the last tile, so there is no extra point for
    // it.
    EXPECT_EQ(circle.LineRenderer->PositionCount(), 3);
    Symbol* t = circle.Symbols()[1].Get();
    EXPECT_EQ(t->Back->Color, t->SelectedColor);
    EXPECT_TRUE(TakeWords().empty()) << "nothing is submitted before the release";
    EXPECT_EQ(engine::Audio::PlayCount() - playsBefore, 3) << "one touch sound per letter";

    Release();
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"not"});
    EXPECT_EQ(gameData.CurrentWord, "");
    EXPECT_EQ(circle.CurrentWordLabel->Text, "");
    EXPECT_EQ(circle.LineRenderer->PositionCount(), 0);
    EXPECT_TRUE(circle.CurrentState.Selected.empty());
    for (const auto& symbol : circle.Symbols()) {
        EXPECT_EQ(symbol->Back->Color, symbol->NormalColor);
    }
    EXPECT_EQ(circle.CurrentState.LastSymbol.Get(), t) << "the last tile is remembered after the release";

    // A tap without moving is a word of one letter.
    Tap(TileAt('a'));
    // "not" is no longer in the list because the earlier TakeWords() removed it.
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"a"});
}

TEST_F(LetterCircle, TilesStandEvenlyRoundTheRingWithUprightLetters) {
    InputCircle& circle = MakeCircle("etanos");
    ASSERT_EQ(circle.Symbols().size(), 6u);
    const glm::vec3 center = circle.Root->Position();
    // Negative means that nothing has been measured yet. The first tile sets the radius and the
    // others are compared with it, so the test does not fix the ring's size.
    float radius = -1.0f;
    for (int i = 0; i < 6; ++i) {
        Symbol& symbol = *circle.Symbols()[size_t(i)];
        EXPECT_EQ(symbol.Letter(), "etanos"[i]);
        EXPECT_EQ(symbol.Label->Text, std::string(1, "etanos"[i]));
        // Six tiles stand 360 / 6 = 60 degrees apart about the z axis, so tile 2 is turned by 120
        // degrees.
        const glm::quat expected = glm::angleAxis(glm::radians(60.0f * float(i)), glm::vec3(0, 0, 1));
        EXPECT_NEAR(std::abs(glm::dot(symbol.GetTransform().LocalRotation, expected)), 1.0f, 1e-5f) << i;
        // A w of 1 or -1 means no rotation in the world, so the label has to undo the turn of its
        // tile, such as the 120 degrees of tile 2.
        const glm::quat upright = symbol.Label->GetTransform().Rotation();
        EXPECT_NEAR(std::abs(upright.w), 1.0f, 1e-5f) << "letter " << i << " is upright";
        // Every tile is the same distance from the centre.
        const float r = glm::distance(symbol.Center(), center);
        if (radius < 0) {
            radius = r;
        }
        EXPECT_NEAR(r, radius, 1e-4f);
    }
    // Tiles are big enough for a finger: at least 48 pixels across on a 540 x 960 window.
    const glm::vec2 a = TileAt('e'), b = TileAt('t');
    EXPECT_GT(glm::distance(a, b), 48.0f);

    // A new set replaces the tiles.
    circle.Init("cilpen");
    Frame();
    // Six and not twelve: the old tiles have left the ring by the end of one frame.
    EXPECT_EQ(circle.Root->ChildCount(), 6);
    EXPECT_EQ(circle.Symbols()[0]->Letter(), 'c');
}

TEST_F(LetterCircle, EachTileServesOnceAndSwipingBackTakesTheLastOneOff) {
    InputCircle& circle = MakeCircle("etanos");
    Press(TileAt('e'));
    MoveTo(TileAt(1));  // t
    MoveTo(TileAt(2));  // a
    EXPECT_EQ(gameData.CurrentWord, "eta");

    // With e, t, a selected, only t, the one before the last, would undo a step. The e is two back
    // and already in use, so touching it neither adds nor removes.
    MoveTo(TileAt(0));  // e again, not the one before the last: nothing changes
    EXPECT_EQ(gameData.CurrentWord, "eta");
    EXPECT_EQ(SelectedLetters(circle), (std::vector<char>{'e', 't', 'a'}));

    MoveTo(TileAt(1));  // back onto t: a comes off
    EXPECT_EQ(gameData.CurrentWord, "et");
    EXPECT_EQ(circle.CurrentWordLabel->Text, "et");
    EXPECT_EQ(circle.LineRenderer->PositionCount(), 2);
    EXPECT_EQ(circle.Symbols()[2]->Back->Color, circle.Symbols()[2]->NormalColor);

    MoveTo(TileAt(0));  // back onto e: t comes off
    EXPECT_EQ(gameData.CurrentWord, "e");
    MoveTo(TileAt(0));  // staying on the last tile never empties the word
    EXPECT_EQ(gameData.CurrentWord, "e");
    MoveTo(TileAt(2));  // a tile that came off can be taken again
    // The t came off earlier, so a now follows e directly.
    EXPECT_EQ(gameData.CurrentWord, "ea");
    Release();
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"ea"});
}

TEST_F(LetterCircle, SwipeLineRunsOnToTheFingerOnlyNearTheRing) {
    InputCircle& circle = MakeCircle("etanos");
    const glm::vec3 center = circle.Root->Position();
    Press(TileAt('e'));
    MoveTo(TileAt('t'));
    ASSERT_EQ(circle.LineRenderer->PositionCount(), 2);

    // Between tiles, near the centre: a third point follows the finger.
    const glm::vec3 near = center + glm::vec3(0.1f, 0.2f, 0.0f);
    // The point lies about 0.22 from the centre, well inside the limit of 3. Points 0 and 1 are
    // the tiles e and t, so the finger's point is index 2.
    MoveTo(Screen(circle, near));
    ASSERT_EQ(circle.LineRenderer->PositionCount(), 3);
    EXPECT_NEAR(circle.LineRenderer->GetPosition(2).x, near.x, 1e-3f);
    EXPECT_NEAR(circle.LineRenderer->GetPosition(2).y, near.y, 1e-3f);
    EXPECT_EQ(gameData.CurrentWord, "et") << "the finger between tiles adds nothing";

    // Farther than 3 from the centre the line ends at the last tile again.
    MoveTo(Screen(circle, center + glm::vec3(0.0f, 3.2f, 0.0f)));
    // What remains is one point for each of the two tiles, with index 1 on t, the last one taken.
    EXPECT_EQ(circle.LineRenderer->PositionCount(), 2);
    EXPECT_NEAR(glm::distance(circle.LineRenderer->GetPosition(1), circle.Symbols()[1]->Center()), 0.0f,
                1e-4f);

    Release();
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"et"});
}

TEST_F(LetterCircle, NothingIsReadWhileHiddenOrWithoutATile) {
    InputCircle& circle = MakeCircle("etanos");
    // Hiding comes before the press, so the touch on n must be ignored from its start.
    circle.Show(false);
    Press(TileAt('n'));
    Release();
    EXPECT_EQ(gameData.CurrentWord, "");
    EXPECT_TRUE(TakeWords().empty());

    circle.Show(true);
    Press(Screen(circle, circle.Root->Position()));  // the middle of the ring, no tile
    Release();
    EXPECT_TRUE(TakeWords().empty()) << "a release with nothing selected submits nothing";

    // The keyboard's system leaves the circle alone.
    EXPECT_EQ(engine::RefCast<InputKeyboard>(gameData.InputCircle).Get(), nullptr);
}

TEST_F(LetterCircle, SwipeStartingOffTheTilesBeginsAtTheFirstTileItReaches) {
    InputCircle& circle = MakeCircle("etanos");
    // The press selects nothing but the gesture stays open, so the first tile reached by a move
    // begins the word.
    Press(Screen(circle, circle.Root->Position()));
    MoveTo(TileAt('n'));
    MoveTo(TileAt('o'));
    EXPECT_EQ(gameData.CurrentWord, "no");
    Release();
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"no"});
    EXPECT_TRUE(circle.CurrentState.Selected.empty());
    EXPECT_EQ(gameData.CurrentWord, "");
    for (const auto& symbol : circle.Symbols()) {
        EXPECT_EQ(symbol->Back->Color, symbol->NormalColor) << "no letter stays stuck on the ring";
    }
}

TEST_F(LetterCircle, APressOnAPanelOverTheRingIsThePanelsNotALetter) {
    InputCircle& circle = MakeCircle("etanos");
    // The panel covers the ring, so it takes the press. The move that follows must not start a
    // word either, although it passes over a tile.
    engine::GameObject& panel = PanelOverEverything();

    Press(TileAt('n'));
    MoveTo(TileAt('o'));
    EXPECT_EQ(gameData.CurrentWord, "") << "a press on the panel starts no word";
    Release();
    EXPECT_TRUE(TakeWords().empty());
    EXPECT_TRUE(circle.CurrentState.Selected.empty());

    // With the panel gone the same swipe makes the word.
    panel.SetActive(false);
    Press(TileAt('n'));
    MoveTo(TileAt('o'));
    Release();
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"no"});
}

TEST_F(LetterCircle, WordSwipedOverReplacedTilesIsStillSubmitted) {
    InputCircle& circle = MakeCircle("etanos");
    Press(TileAt('n'));
    MoveTo(TileAt('o'));
    // The tiles behind n and o are replaced while the finger is down, but the word made so far has
    // to survive. The next move goes to the centre of the ring, so no new tile joins it.
    circle.Init("cilpen");
    MoveTo(Screen(circle, circle.Root->Position()));
    EXPECT_EQ(circle.Root->ChildCount(), 6);
    Release();
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"no"});

    // The finger resting where a new tile appears takes it into the word.
    Press(TileAt('c'));
    circle.Init("etanos");
    // Tile 4 of "etanos" is o, so the word mixes both sets: c from the tiles that were there at
    // the press, o from the new ones.
    MoveTo(TileAt(4));
    Release();
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"co"});
}

TEST_F(LetterCircle, HelpPathSpellsTheWordOnTheFirstMatchingTiles) {
    InputCircle& circle = MakeCircle("etanos");
    engine::LineRenderer& help = *circle.HelpLineRenderer;
    EXPECT_FALSE(help.GetGameObject().ActiveSelf());

    circle.ShowHelp("not", true);
    EXPECT_TRUE(help.GetGameObject().ActiveInHierarchy());
    ASSERT_EQ(help.PositionCount(), 3);
    // e t a n o s: n is tile 3, o tile 4, t tile 1.
    EXPECT_EQ(help.GetPosition(0), circle.Symbols()[3]->Center());
    EXPECT_EQ(help.GetPosition(1), circle.Symbols()[4]->Center());
    EXPECT_EQ(help.GetPosition(2), circle.Symbols()[1]->Center());
    auto* pointer = help.GetComponentInChildren<MoveToLineRenderer>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->GetTransform().Position(), help.GetPosition(0));

    // The pointer walks along the path.
    const glm::vec3 start = pointer->GetTransform().Position();
    // Ten frames are enough to see the pointer leave its start; the test leaves its exact speed
    // open.
    Frame(10);
    EXPECT_GT(glm::distance(pointer->GetTransform().Position(), start), 0.1f);

    // A letter no tile carries leaves its point where it was; a doubled letter uses the same tile.
    circle.ShowHelp("nzz", true);
    // The n sets point 0 again. No tile carries z, so points 1 and 2 still show o and t from the
    // call before; both words have three letters, so the number of points stays the same.
    EXPECT_EQ(help.GetPosition(0), circle.Symbols()[3]->Center());
    EXPECT_EQ(help.GetPosition(1), circle.Symbols()[4]->Center()) << "kept from \"not\"";
    EXPECT_EQ(help.GetPosition(2), circle.Symbols()[1]->Center()) << "kept from \"not\"";
    circle.ShowHelp("ee", true);
    // Both points sit on the single e tile. The help path may use a tile twice, whereas a swipe
    // takes each tile once.
    EXPECT_EQ(help.GetPosition(0), help.GetPosition(1));

    circle.ShowHelp("", false);
    EXPECT_FALSE(help.GetGameObject().ActiveSelf());
}

TEST_F(LetterCircle, WordAnimationRisesFadesAndGoes) {
    InputCircle& circle = MakeCircle("etanos");
    const glm::vec3 labelPlace = circle.CurrentWordLabel->GetTransform().Position();
    const glm::vec4 red{1, 0, 0, 1};
    circle.WordAnimation(gameData, "Duplicate:\nnot", red);
    engine::TextMesh* copy = nullptr;
    // The copy is looked up by its text among all renderers. The cast leaves out those that are
    // not text, and the circle's own label cannot match because it is empty.
    for (auto* text : engine::Renderer::All()) {
        auto* t = dynamic_cast<engine::TextMesh*>(text);
        if (t != nullptr && t->Text == "Duplicate:\nnot") {
            copy = t;
        }
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform().Parent(), nullptr) << "the copy stands free";
    EXPECT_EQ(copy->GetGameObject().Layer(), InputLayer);
    // The reference turns empty when the object is destroyed, which a raw pointer could not show,
    // so copy is not used after this.
    engine::Ref<engine::TextMesh> ref(copy);
    Frame(30);  // half a second
    ASSERT_TRUE(ref);
    EXPECT_GT(ref->GetTransform().Position().y, labelPlace.y + 0.3f);
    EXPECT_NEAR(ref->Color.a, 0.0f, 1e-4f);
    EXPECT_NEAR(ref->Color.r, 1.0f, 1e-4f);
    EXPECT_NEAR(ref->Color.g, 0.0f, 1e-4f);
    // 30 + 32 = 62 frames, a little over a second. The text is already fully faded at the half
    // second while its object is still alive, and the object is gone by now.
    Frame(32);
    EXPECT_FALSE(ref) << "destroyed when the animation is over";
    EXPECT_EQ(circle.CurrentWordLabel->Text, "") << "the label itself is untouched";
}

TEST_F(LetterCircle, TouchSoundFollowsTheSoundSetting) {
    MakeCircle("etanos");
    // The touch sound goes by the setting that SetMusicOn writes. With it off the swipe is silent,
    // but the word must still be submitted.
    Progress::SetMusicOn(false);
    const long before = engine::Audio::PlayCount();
    Swipe("not");
    EXPECT_EQ(engine::Audio::PlayCount(), before);
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"not"});
}

// The physical keyboard works on the ring too: letters take free tiles in order, Backspace gives the
// last one back, Enter submits.
TEST_F(LetterCircle, TypedKeysMakeAndSubmitTheWord) {
    InputCircle& circle = MakeCircle("etanos");
    using Kind = engine::KeyEvent::Kind;
    // Four keys are queued before a single frame, so that frame has to read them all and in order.
    // N, o and e find tiles; x has none and must not disturb the word.
    for (char32_t c : {U'N', U'o', U'e', U'x'}) {
        engine::Input::InjectKey({Kind::Letter, c});
    }
    Frame();
    EXPECT_EQ(gameData.CurrentWord, "noe") << "upper case finds its tile; a letter not on offer is ignored";
    EXPECT_EQ(SelectedLetters(circle), (std::vector<char>{'n', 'o', 'e'}));
    // Backspace takes the e off "noe", leaving "no", and the t then makes "not". Both keys are
    // handled in one frame, so their order counts.
    engine::Input::InjectKey({Kind::Backspace, 0});
    engine::Input::InjectKey({Kind::Letter, U't'});
    Frame();
    EXPECT_EQ(gameData.CurrentWord, "not");
    EXPECT_EQ(circle.CurrentWordLabel->Text, "not");
    EXPECT_EQ(circle.LineRenderer->PositionCount(), 3);
    EXPECT_TRUE(TakeWords().empty());
    // Enter does what the release does for a swipe: it submits the word, then clears the selection
    // and the label.
    engine::Input::InjectKey({Kind::Enter, 0});
    Frame();
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"not"});
    EXPECT_TRUE(circle.CurrentState.Selected.empty());
    EXPECT_EQ(circle.CurrentWordLabel->Text, "");
    engine::Input::InjectKey({Kind::Enter, 0});
    Frame();
    EXPECT_TRUE(TakeWords().empty()) << "Enter with no word submits nothing";
}

TEST_F(LetterCircle, ShuffleMovesTheSameLettersToNewPlacesAndTheTilesStillWork) {
    InputCircle& circle = MakeCircle("etanos");
    // RingOrder() lists the letters by place, so index k is the letter that stands at place k of
    // the ring.
    const std::string before = circle.RingOrder();
    circle.Shuffle();
    const std::string after = circle.RingOrder();
    // A shuffle that happened to leave the order as it was would fail here, so Shuffle() has to
    // change it for these letters.
    EXPECT_NE(after, before);
    std::string sortedBefore = before, sortedAfter = after;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    EXPECT_EQ(sortedAfter, sortedBefore) << "the same letters";
    // The angles are read after 40 frames, to give the tiles time to reach their new places.
    Frame(40);
    // Every tile stands at its new place: the letter at place k is at angle k of the ring.
    const size_t n = circle.Symbols().size();
    for (const auto& symbol : circle.Symbols()) {
        const glm::quat rotation = symbol->GetTransform().LocalRotation;
        // glm::angle has no sign; the direction is in the axis. An axis pointing along negative z
        // therefore makes the angle negative, so a turn to 300 degrees may be read as -60.
        const float degrees =
            glm::degrees(glm::angle(rotation)) * (glm::axis(rotation).z < 0.0f ? -1.0f : 1.0f);
        // Turns the angle into a place number. With six tiles, -60 becomes 300 and 300 / 60 gives
        // place 5. Rounding takes up small errors, and the remainder wraps a full turn: 359.9
        // rounds to 6, which becomes place 0.
        const int place =
            static_cast<int>(std::lround((degrees < 0 ? degrees + 360.0f : degrees) / (360.0f / n))) %
            static_cast<int>(n);
        EXPECT_EQ(after[static_cast<size_t>(place)], symbol->Letter());
    }
    Swipe("not");
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"not"}) << "a swipe finds the tiles where they went";

    Press(TileAt('n'));
    const std::string midWord = circle.RingOrder();
    // The press on n has already taken a letter, so this call must leave the ring as it is.
    circle.Shuffle();
    EXPECT_EQ(circle.RingOrder(), midWord) << "no shuffle while a word is being made";
    Release();
}

TEST_F(LetterCircle, TileScreenPointsFollowTheWindowTheLensAndTheCamera) {
    InputCircle& circle = MakeCircle("etanos");
    // The expected points are projected through the camera afresh on each call, so positions
    // remembered from before a change would not match.
    auto expectTilesWhereTheCameraSeesThem = [&](const char* after) {
        const InputView view = circle.Describe();
        ASSERT_EQ(view.Tiles.size(), circle.Symbols().size()) << after;
        for (size_t i = 0; i < view.Tiles.size(); ++i) {
            const glm::vec2 expected = Screen(circle, circle.Symbols()[i]->Center());
            EXPECT_NEAR(view.Tiles[i].ScreenPosition.x, expected.x, 1e-3f) << after << ", tile " << i;
            EXPECT_NEAR(view.Tiles[i].ScreenPosition.y, expected.y, 1e-3f) << after << ", tile " << i;
        }
        // The points alone are the very same figures (the found-words list asks for them every frame).
        std::vector<glm::vec2> points{{-1.0f, -1.0f}};
        // The list goes in with one stray entry and must come out with exactly one point for each
        // tile, so TilePositions has to replace the contents and not add to them.
        circle.TilePositions(points);
        ASSERT_EQ(points.size(), view.Tiles.size()) << after;
        for (size_t i = 0; i < points.size(); ++i) {
            // Exact equality, unlike the tolerance of 1e-3 above: both methods must arrive at
            // identical numbers.
            EXPECT_EQ(points[i], view.Tiles[i].ScreenPosition) << after << ", tile " << i;
        }
    };
    // Kept so that later checks can show the point really moved. Without it, a change that had no
    // effect would pass unnoticed.
    const glm::vec2 before = circle.Describe().Tiles[0].ScreenPosition;
    expectTilesWhereTheCameraSeesThem("at first");

    // The second size is three times the first (360 x 3 = 1080, 780 x 3 = 2340), so mixing up the
    // two would shift the points.
    engine::Display::Set({360, 780}, {1080, 2340});
    expectTilesWhereTheCameraSeesThem("a narrower window");
    EXPECT_NE(circle.Describe().Tiles[0].ScreenPosition, before);

    // Both sizes are equal again, so the difference checked below does not come from the narrow
    // window.
    engine::Display::Set({540, 960}, {540, 960});
    // The orthographic size and the field of view change together, so the picture changes
    // whichever of the two the camera's projection uses.
    circle.Camera->OrthographicSize *= 1.5f;
    circle.Camera->FieldOfView += 20.0f;
    expectTilesWhereTheCameraSeesThem("a wider lens");
    EXPECT_NE(circle.Describe().Tiles[0].ScreenPosition, before);

    circle.Camera->GetTransform().LocalPosition += glm::vec3(0.5f, 0.25f, 0.0f);
    expectTilesWhereTheCameraSeesThem("a moved camera");

    // The lens and camera changes above are still in force, so the points must take in all of them
    // together with the moved ring.
    circle.Root->LocalPosition += glm::vec3(-0.3f, 0.2f, 0.0f);
    expectTilesWhereTheCameraSeesThem("a moved ring");
}

}  // namespace
}  // namespace game::testing
