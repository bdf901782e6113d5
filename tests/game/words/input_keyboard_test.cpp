/*
 * Drives a keyboard-style input method through injected taps and key presses and checks the word,
 * the tiles and the submitted words after each step. A test first makes the keyboard, which also
 * puts it in gameData, where the pointer helpers look up tile positions. Each injected event is
 * followed by a frame, in which the host behaviour runs the input systems and moves submitted
 * words into the list that TakeWords empties. Tiles glide between a home row and a word row, so
 * checks on resting positions run 60 frames first, while checks on the word and on taken tiles
 * need no wait.
 */
#include <algorithm>
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/renderers.h"
#include "input_fixture.h"

namespace game::testing {
namespace {

class Keyboard : public InputTest {
protected:
    // Must run before Enter, TileAt or a tap on a tile, since those read gameData.InputCircle,
    // which Make sets.
    InputKeyboard& MakeKeyboard(const std::string& letters) {
        return Make<InputKeyboard>("InputKeyboard", letters);
    }
    glm::vec2 Enter() { return gameData.InputCircle->Describe().EnterScreenPosition; }
    bool EnterOn(const InputKeyboard& keyboard) { return keyboard.EnterButton->GetGameObject().ActiveSelf(); }
    // Every tile is taken to be as wide as the first, so the keyboard needs at least one letter.
    float Width(const InputKeyboard& keyboard) { return keyboard.Letters.front()->Size.x; }
    /// The tiles of the word row, in word order.
    std::string WordRow(const InputKeyboard& keyboard) {
        // The string follows child order under WordRoot, not screen position, so it is right even
        // while tiles are still gliding. Children without a KeyboardSymbol are skipped.
        std::string row;
        for (engine::Transform* child : keyboard.WordRoot->Children()) {
            if (auto* s = child->GetGameObject().GetComponent<KeyboardSymbol>()) {
                row += s->Letter();
            }
        }
        return row;
    }
    void Key(char32_t letter) {
        engine::Input::InjectKey({engine::KeyEvent::Kind::Letter, letter});
        Frame();
    }
    // For keys that carry no character, such as Enter and Backspace; the letter is passed as 0.
    void Key(engine::KeyEvent::Kind kind) {
        engine::Input::InjectKey({kind, 0});
        Frame();
    }
};

TEST_F(Keyboard, TappedTilesMakeTheWordAndEnterSubmitsIt) {
    InputKeyboard& keyboard = MakeKeyboard("etanos");
    EXPECT_FALSE(EnterOn(keyboard));
    // Plays are compared as a difference, so sounds made before this point do not count.
    const long playsBefore = engine::Audio::PlayCount();

    Tap(TileAt('n'));
    EXPECT_TRUE(EnterOn(keyboard));
    Tap(TileAt('o'));
    Tap(TileAt('t'));
    EXPECT_EQ(gameData.CurrentWord, "not");
    EXPECT_EQ(keyboard.CurrentWordLabel->Text, "not");
    EXPECT_EQ(WordRow(keyboard), "not");
    // In "etanos" the n is tile 3. As the first letter tapped, it gets Current 0, its place in the
    // word row rather than its home index.
    KeyboardSymbol& n = *keyboard.Letters[3];
    EXPECT_TRUE(n.Taken);
    EXPECT_EQ(n.Current, 0);
    EXPECT_EQ(n.Back->Color, n.SelectedColor);
    EXPECT_TRUE(TakeWords().empty());
    EXPECT_EQ(engine::Audio::PlayCount() - playsBefore, 3);

    Tap(Enter());
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"not"});
    EXPECT_EQ(engine::Audio::PlayCount() - playsBefore, 3) << "the enter key makes no touch sound";
    EXPECT_EQ(gameData.CurrentWord, "");
    EXPECT_EQ(keyboard.CurrentWordLabel->Text, "") << "the submitted word leaves with its animation";
    EXPECT_FALSE(EnterOn(keyboard));
    EXPECT_EQ(keyboard.WordRoot->ChildCount(), 0);
    for (int i = 0; i < 6; ++i) {
        KeyboardSymbol& tile = *keyboard.Letters[size_t(i)];
        EXPECT_FALSE(tile.Taken);
        // Current goes back to the home index, so the n that held 0 in the word row holds 3 again.
        EXPECT_EQ(tile.Current, tile.StartIndex);
        EXPECT_EQ(tile.GetTransform().SiblingIndex(), i) << "home row back in letter order";
        EXPECT_EQ(tile.Back->Color, tile.NormalColor);
    }

    // Tiles glide home; after a second every one stands on its home slot.
    Frame(60);
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 p = keyboard.Letters[size_t(i)]->GetTransform().LocalPosition;
        // Slot i of a row of n tiles is at width * (i - n / 2). With six tiles, slot 0 is at -3
        // widths and slot 5 at +2.
        EXPECT_NEAR(p.x, Width(keyboard) * float(i - 3), 1e-4f) << i;
    }

    // The enter key submits even a single letter.
    Tap(TileAt('s'));
    Tap(Enter());
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"s"});
}

TEST_F(Keyboard, ATapOnAPanelOverTheKeyboardIsThePanelsNotALetter) {
    InputKeyboard& keyboard = MakeKeyboard("etanos");
    engine::GameObject& panel = PanelOverEverything();
    Tap(TileAt('n'));
    EXPECT_EQ(gameData.CurrentWord, "");
    EXPECT_FALSE(keyboard.Letters[3]->Taken);
    // The same tap now reaches the tile, which shows that the panel alone held it back.
    panel.SetActive(false);
    Tap(TileAt('n'));
    EXPECT_EQ(gameData.CurrentWord, "n");
}

TEST_F(Keyboard, SlotsOfBothRowsAreCentred) {
    InputKeyboard& keyboard = MakeKeyboard("etanos");
    const float w = Width(keyboard);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(keyboard.GetTargetPosition(*keyboard.Letters[size_t(i)], i).x, w * float(i - 3), 1e-5f);
        EXPECT_NEAR(keyboard.Letters[size_t(i)]->GetTransform().LocalPosition.x, w * float(i - 3), 1e-5f)
            << "Init puts the tiles on their slots at once";
    }
    Tap(TileAt('e'));
    Tap(TileAt('t'));
    // Taken tiles are measured against the word row, which now has two tiles: slot 0 is at width *
    // (0 - 1) and slot 1 at 0.
    EXPECT_NEAR(keyboard.GetTargetPosition(*keyboard.Letters[0], 0).x, -w, 1e-5f);
    EXPECT_NEAR(keyboard.GetTargetPosition(*keyboard.Letters[1], 1).x, 0.0f, 1e-5f);
    Frame(60);
    EXPECT_NEAR(keyboard.Letters[0]->GetTransform().LocalPosition.x, -w, 1e-4f);
    EXPECT_NEAR(keyboard.Letters[1]->GetTransform().LocalPosition.x, 0.0f, 1e-4f);
}

TEST_F(Keyboard, LongLetterSetsFitANarrowScreen) {
    // A tall phone: 360 x 780 window units, seven letters.
    engine::Display::Set({360, 780}, {1080, 2340});
    MakeKeyboard("cilpens");
    const InputView view = gameData.InputCircle->Describe();
    ASSERT_EQ(view.Tiles.size(), 7u);
    for (size_t i = 0; i < view.Tiles.size(); ++i) {
        const glm::vec2 p = view.Tiles[i].ScreenPosition;
        // Seven centres at least 48 apart span 288 units, which fits in the 312 between the two
        // margins.
        EXPECT_GT(p.x, 24.0f) << i;
        EXPECT_LT(p.x, 360.0f - 24.0f) << i;
        if (i > 0) {
            EXPECT_GE(p.x - view.Tiles[i - 1].ScreenPosition.x, 48.0f) << "tiles stay a finger wide";
        }
    }
    Tap(TileAt('p'));
    Tap(TileAt('e'));
    Tap(TileAt('n'));
    EXPECT_EQ(gameData.CurrentWord, "pen");

    // When the letters fit, the rows keep their size.
    engine::Display::Set({540, 960}, {540, 960});
    // Init runs again on the same keyboard after the display has changed, so the scale read below
    // belongs to the wide window.
    engine::RefCast<InputKeyboard>(gameData.InputCircle)->Init("etanos");
    Frame();
    EXPECT_EQ(engine::RefCast<InputKeyboard>(gameData.InputCircle)->Root->LocalScale.x, 1.0f);
}

TEST_F(Keyboard, TakingATileOffClosesTheGap) {
    InputKeyboard& keyboard = MakeKeyboard("abc");
    Tap(TileAt('a'));
    Tap(TileAt('b'));
    Tap(TileAt('c'));
    Frame(60);
    KeyboardSymbol& b = *keyboard.Letters[1];
    KeyboardSymbol& c = *keyboard.Letters[2];
    const glm::vec3 bAt = b.GetTransform().Position();

    // TileAt('b') finds only free tiles, so the taken b is reached through its world position.
    // Half its size is added to land inside the tile.
    Tap(glm::vec2(keyboard.Camera->WorldToScreenPoint(bAt + glm::vec3(b.Size * 0.5f, 0.0f))));
    EXPECT_EQ(gameData.CurrentWord, "ac");
    EXPECT_EQ(WordRow(keyboard), "ac");
    // c moves down from 2 to 1 because b left the slot before it. b also reads 1, but that is its
    // home index.
    EXPECT_EQ(c.Current, 1);
    EXPECT_FALSE(b.Taken);
    EXPECT_EQ(b.Current, 1);
    EXPECT_EQ(b.GetTransform().Parent(), keyboard.Root.Get());
    EXPECT_TRUE(EnterOn(keyboard));

    Frame(60);
    const float w = Width(keyboard);
    EXPECT_NEAR(c.GetTransform().LocalPosition.x, 0.0f, 1e-4f) << "second slot of a row of two";
    EXPECT_NEAR(b.GetTransform().LocalPosition.x, w * (1.0f - 1.5f), 1e-4f) << "home slot 1 of three";

    // The same tile twice leaves nothing, and the enter key goes off with the last letter.
    Tap(TileAt('b'));
    // The first tap put b back at the end, making "acb"; this one hits b where it is now, on its
    // way to the word row, and takes it off again.
    Tap(glm::vec2(
        keyboard.Camera->WorldToScreenPoint(b.GetComponent<engine::Collider2D>()->WorldBounds().Center())));
    EXPECT_EQ(gameData.CurrentWord, "ac");
    Key(engine::KeyEvent::Kind::Backspace);
    Key(engine::KeyEvent::Kind::Backspace);
    EXPECT_EQ(gameData.CurrentWord, "");
    EXPECT_FALSE(EnterOn(keyboard));
}

TEST_F(Keyboard, EnterKeyCannotBePressedWhileOff) {
    MakeKeyboard("etanos");
    // Describe still gives a position for the enter key while it is off, so this tap lands where
    // the key would be.
    Tap(Enter());
    EXPECT_TRUE(TakeWords().empty());
    EXPECT_EQ(gameData.CurrentWord, "");
}

TEST_F(Keyboard, TilesWithTheSameLetterAreSeparate) {
    InputKeyboard& keyboard = MakeKeyboard("eet");
    Tap(TileAt('t'));
    Tap(TileAt('e'));
    // The first e is taken by now, so TileAt passes over it and gives the second.
    Tap(TileAt('e'));
    EXPECT_EQ(gameData.CurrentWord, "tee");
    EXPECT_TRUE(keyboard.Letters[0]->Taken);
    EXPECT_TRUE(keyboard.Letters[1]->Taken);
    EXPECT_EQ(FindFreeTile(keyboard.Describe(), 'e'), nullptr);
}

TEST_F(Keyboard, NewLettersMidWordKeepTheWordAndTakeOffTheRightLetter) {
    InputKeyboard& keyboard = MakeKeyboard("abc");
    Tap(TileAt('a'));
    Tap(TileAt('b'));
    keyboard.Init("xyz");
    Frame();
    EXPECT_EQ(gameData.CurrentWord, "ab") << "the old letters stay at the front of the word";
    EXPECT_TRUE(EnterOn(keyboard));
    // The word and the row now differ: "ab" is kept as text, but no tile stands for it.
    EXPECT_EQ(keyboard.WordRoot->ChildCount(), 0);

    Tap(TileAt('x'));
    EXPECT_EQ(gameData.CurrentWord, "abx");
    // Freeing x takes x off, not the letter at x's place in the row.
    Tap(TileAt(0));
    // x is at 0 in the row but at 2 in "abx". Removing by row place alone would drop the a and
    // leave "bx".
    EXPECT_EQ(gameData.CurrentWord, "ab");
    Tap(Enter());
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"ab"});
}

TEST_F(Keyboard, TapInTheFrameTheLettersArriveCountsOnlyTheNewTiles) {
    InputKeyboard& keyboard = MakeKeyboard("abc");
    Tap(TileAt('a'));
    // Init and a tap in the same frame: the old tiles are still in the word row until the frame ends.
    keyboard.Init("xyz");
    // No frame runs between Init and this press, so the press is handled while the old a tile is
    // still under the word row.
    engine::Input::Inject({engine::PointerEvent::Kind::Down, TileAt('y')});
    Frame();
    Release();
    EXPECT_EQ(gameData.CurrentWord, "ay");
    // y is first among the new tiles. Counting the old a tile would have given 1.
    EXPECT_EQ(keyboard.Letters[1]->Current, 0);
    Tap(TileAt(1));
    EXPECT_EQ(gameData.CurrentWord, "a");
}

TEST_F(Keyboard, PhysicalKeysTapTilesAndEnter) {
    InputKeyboard& keyboard = MakeKeyboard("etanos");
    // The upper-case key still finds the lower-case n tile.
    Key(U'N');
    Key(U'o');
    Key(U't');
    Key(U'q');  // no tile carries it
    EXPECT_EQ(gameData.CurrentWord, "not");
    Key(engine::KeyEvent::Kind::Backspace);
    EXPECT_EQ(gameData.CurrentWord, "no");
    // Backspace takes off the last letter, t, which is tile 1 in "etanos".
    EXPECT_FALSE(keyboard.Letters[1]->Taken);
    Key(engine::KeyEvent::Kind::Enter);
    EXPECT_EQ(TakeWords(), std::vector<std::string>{"no"});
    Key(engine::KeyEvent::Kind::Enter);
    EXPECT_TRUE(TakeWords().empty()) << "Enter does nothing while the enter key is off";

    keyboard.Show(false);
    Key(U'e');
    // TileAt still finds the tile while the keyboard is hidden, so the tap is aimed at a real
    // place and is ignored there.
    Tap(TileAt('t'));
    EXPECT_EQ(gameData.CurrentWord, "") << "nothing is read while the keyboard is hidden";
}

TEST_F(Keyboard, WordSurvivesHidingAndShowing) {
    InputKeyboard& keyboard = MakeKeyboard("etanos");
    Tap(TileAt('t'));
    keyboard.Show(false);
    Frame();
    keyboard.Show(true);
    Frame();
    Tap(TileAt('o'));
    EXPECT_EQ(gameData.CurrentWord, "to");
}

// The tutorial's first door in keyboard mode: the tiles to tap light up, a tile for each letter.
TEST_F(Keyboard, HelpLightsTheTilesOfTheWordAndOffTakesItBack) {
    InputKeyboard& keyboard = MakeKeyboard("tonnes");
    // "tonnes" has o, n, n, e side by side in that order, so the lit tiles read in layout order
    // spell the help word itself.
    keyboard.ShowHelp("onne", true);
    std::string lit;
    for (const auto& tile : keyboard.Letters) {
        if (tile->Back->Color != tile->NormalColor) {
            lit += tile->Letter();
        }
    }
    EXPECT_EQ(lit, "onne") << "both n tiles, in layout order";
    keyboard.ShowHelp("", false);
    for (const auto& tile : keyboard.Letters) {
        EXPECT_EQ(tile->Back->Color, tile->NormalColor);
    }
}

TEST_F(Keyboard, ShuffleGlidesTheSameTilesToNewSlots) {
    InputKeyboard& keyboard = MakeKeyboard("etanos");
    // Reads the letters from left to right by where the tiles stand, because the order of Letters
    // says nothing about the screen.
    auto order = [&] {
        std::vector<std::pair<float, char>> placed;
        for (const auto& tile : keyboard.Letters) {
            placed.emplace_back(tile->GetTransform().LocalPosition.x, tile->Letter());
        }
        std::sort(placed.begin(), placed.end());
        std::string letters;
        for (const auto& [x, letter] : placed) {
            letters += letter;
        }
        return letters;
    };
    const std::string before = order();
    // A shuffle may by chance give back the same order, which would fail the comparison below; a
    // fixed seed keeps the result the same on every run.
    engine::Random::Seed(7);
    keyboard.Shuffle();
    Frame(60);
    const std::string after = order();
    EXPECT_NE(after, before);
    // Sorted copies must match: the shuffle may move letters but not lose, add or double one.
    std::string a = after, b = before;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    Tap(TileAt('n'));
    Tap(TileAt('o'));
    Tap(TileAt('t'));
    EXPECT_EQ(gameData.CurrentWord, "not") << "the tiles answer where they went";
}

}  // namespace
}  // namespace game::testing
