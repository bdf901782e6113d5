/*
 * Drives the skin shop through its public handlers and checks what a player would find afterwards:
 * button states, the money label, saved progress and the spawn events sent for the runner. Tests
 * first put owned skins and money into progress, then open the screen, run frames, click, and read
 * the results. The purchase has two stages that many tests lean on: the click pays and records the
 * skin, and the hop animation then ends with the runner being swapped. RunGrant plays that second
 * stage to its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/settings/settings.h"
#include "game/race/character_view.h"
#include "game/screens/menu_screen.h"
#include "game/screens/skin_screen.h"
#include "screens_fixture.h"

using namespace game;
using game::testing::ScreensTest;

class SkinScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // The player's runner as spawning leaves it: on route 2.
        engine::GameObject& runner = engine::GameObject::Create("Runner");
        auto& view = runner.AddComponent<CharacterView>();
        // A route other than zero lets a test tell a route copied from the player apart from a
        // plain zero in the spawn event.
        view.RouteIndex = 2;
        gameData->Player = &view;
    }

    // Takes the raw saved form, each index followed by a semicolon, so "0;2;" owns skins 0 and 2.
    // The reload makes progress parse that string again, which also lets tests feed it odd
    // entries. Call it before Show.
    void Own(const std::string& stored) {
        engine::Settings::SetString("Players", stored);
        Progress::Reload();
    }
    SkinScreen& Skins() { return *ui->SkinScreen; }
    // Does no range check, so the screen must have been opened, which makes the buttons, before an
    // index is used.
    SkinButton& ButtonAt(int i) { return *Skins().Buttons()[static_cast<size_t>(i)]; }
    bool UnlockShown() { return Skins().UnlockButton->GetGameObject().ActiveInHierarchy(); }

    /// Runs the grant to its end; returns the buttons in the order their punch began.
    std::vector<int> RunGrant() {
        std::vector<int> order;
        // The limit of 600 frames keeps a grant that never ends from hanging the run; the
        // expectation after the loop then reports it.
        for (int frame = 0; frame < 600 && Skins().IsGranting(); ++frame) {
            loop.RunFrame();
            for (int i = 0; i < static_cast<int>(Skins().Buttons().size()); ++i) {
                // A button at rest must have a scale of exactly 1, since any other value counts as
                // the start of its punch.
                const bool moving = ButtonAt(i).GetTransform().LocalScale != glm::vec3(1.0f);
                // A punch lasts several frames, so only the first sighting of a button is kept.
                // Two buttons first seen in the same frame are listed by index.
                if (moving && std::find(order.begin(), order.end(), i) == order.end()) {
                    order.push_back(i);
                }
            }
        }
        EXPECT_FALSE(Skins().IsGranting());
        return order;
    }
};

TEST_F(SkinScreenTest, OpeningMakesOneButtonPerSkinOnceWithOwnedLockedAndSelectedShown) {
    // Owning 0 and 2 out of four skins alternates unlocked and locked buttons, so a shifted index
    // would show up.
    Own("0;2;");
    Progress::SetCurrentPlayer(2);
    Skins().Show(true);
    Frames(1);
    // Asserts rather than expects, because the loop below indexes four buttons.
    ASSERT_EQ(Skins().Buttons().size(), 4u);
    const ButtonState expected[] = {ButtonState::Unlocked, ButtonState::Locked, ButtonState::Unlocked,
                                    ButtonState::Locked};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ButtonAt(i).Index, i);
        EXPECT_EQ(ButtonAt(i).State, expected[i]);
        EXPECT_EQ(ButtonAt(i).LockedRoot->ActiveSelf(), expected[i] == ButtonState::Locked);
        EXPECT_EQ(ButtonAt(i).IsSelected(), i == 2);
        EXPECT_TRUE(ButtonAt(i).Icon[0]->Sprite) << "skin " << i << " shows its character's icon";
    }
    // The count is taken after the first opening, so buttons made again by the second Show would
    // raise it.
    const int children = Skins().Root->ChildCount();
    Skins().OnBackClick();
    EXPECT_TRUE(ui->MenuScreen->IsShown());
    Skins().Show(true);
    EXPECT_EQ(Skins().Root->ChildCount(), children) << "the buttons are made once";
    EXPECT_EQ(Skins().Buttons().size(), 4u);
}

TEST_F(SkinScreenTest, ClickingAnOwnedSkinSwapsTheRunnerOnceAndLockedSkinsDoNothing) {
    Own("0;1;");
    Skins().Show(true);
    Frames(2);  // the buttons bind their clicks when they start

    // Skins 0 and 1 are owned, so 3 is locked and its click must change neither the current skin
    // nor the event queue.
    ButtonAt(3).Button->OnPointerClick();
    EXPECT_EQ(Progress::CurrentPlayer(), 0) << "a locked skin is ignored";
    EXPECT_TRUE(TakeEvents<SpawnCharacterEvent>().empty());

    ButtonAt(1).Button->OnPointerClick();
    EXPECT_EQ(Progress::CurrentPlayer(), 1);
    EXPECT_TRUE(ButtonAt(1).IsSelected());
    EXPECT_FALSE(ButtonAt(0).IsSelected());
    // Taking the events also removes them, so the later check sees only what the second click on
    // skin 1 sends.
    auto spawns = TakeEvents<SpawnCharacterEvent>();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].CharacterIndex, 1);
    EXPECT_EQ(spawns[0].RouteIndex, 2) << "on the player's own route";
    EXPECT_TRUE(spawns[0].isPlayer);

    ButtonAt(1).Button->OnPointerClick();
    EXPECT_TRUE(TakeEvents<SpawnCharacterEvent>().empty()) << "the selected skin again does nothing";
}

TEST_F(SkinScreenTest, UnlockNeedsThePriceAndTakesExactlyIt) {
    // One short of the price of 1000, the closest amount that must still be refused.
    Progress::SetMoney(999);
    Skins().Show(true);
    Frames(1);
    Skins().OnUnlockButtonClick();
    EXPECT_FALSE(Skins().IsGranting());
    EXPECT_EQ(Progress::Money(), 999);
    EXPECT_TRUE(UnlockShown()) << "still offered";
    EXPECT_EQ(Skins().Price->Text, "<sprite=0>1000");

    // The money changes while the screen stays open, so the click has to read the current balance
    // and not one remembered from opening.
    Progress::SetMoney(1000);
    Skins().OnUnlockButtonClick();
    EXPECT_EQ(Progress::Money(), 0);
    EXPECT_EQ(Skins().Amount->Text, "<sprite=0>0") << "the money label drops when the price is paid";
    EXPECT_FALSE(Skins().UnlockButton->Interactable);
    // Calls the handler directly, so a non-interactable button does not stop it; the handler
    // itself must ignore a press while a grant runs.
    Skins().OnUnlockButtonClick();  // pressed again during the grant
    EXPECT_EQ(Progress::Money(), 0);
    RunGrant();
    // One skin owned from the start plus the one just granted.
    EXPECT_EQ(Progress::Players().ReceivedSkins.size(), 2u);
    EXPECT_TRUE(Skins().UnlockButton->Interactable);
}

struct GrantCase {
    // Saved form that leaves exactly one of the four skins out; Chosen must be the index of that
    // skin.
    const char* Owned;
    int Chosen;
};

class SkinGrant : public SkinScreenTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(SkinGrant, PicksTheOnlyLockedSkinAndHopsOverEveryButtonUpToIt) {
    Own(GetParam().Owned);
    Progress::SetMoney(1000);
    Skins().Show(true);
    Frames(1);
    // Stops at the first click that starts a grant. The money covers a single purchase, so at most
    // one is made whichever seed gets there.
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        engine::Random::Seed(seed);
        Skins().OnUnlockButtonClick();
        if (Skins().IsGranting()) {
            break;
        }
    }
    ASSERT_TRUE(Skins().IsGranting());
    // The hops start at button 0 and end on the chosen one: a choice of 3 gives 0, 1, 2, 3, and a
    // choice of 0 gives just 0.
    std::vector<int> expectedHops;
    for (int i = 0; i <= GetParam().Chosen; ++i) {
        expectedHops.push_back(i);
    }
    EXPECT_EQ(RunGrant(), expectedHops);
    EXPECT_EQ(Progress::CurrentPlayer(), GetParam().Chosen);
    EXPECT_EQ(ButtonAt(GetParam().Chosen).State, ButtonState::Unlocked);
    EXPECT_TRUE(ButtonAt(GetParam().Chosen).IsSelected());
    auto spawns = TakeEvents<SpawnCharacterEvent>();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].CharacterIndex, GetParam().Chosen);

    EXPECT_FALSE(UnlockShown()) << "every skin is owned now";
    // Opening again works out the offer afresh, and it must stay hidden with nothing left to
    // unlock.
    Skins().OnBackClick();
    Skins().Show(true);
    EXPECT_FALSE(UnlockShown());
}

// The locked skin sits once at the end of the row and once at its start, the longest and shortest
// hop sequences.
INSTANTIATE_TEST_SUITE_P(LastLockedSkin, SkinGrant,
                         ::testing::Values(GrantCase{"0;1;2;", 3}, GrantCase{"1;2;3;", 0}));

// The price is paid before the hop animation; leaving the screen mid-way must not lose it.
TEST_F(SkinScreenTest, ShortOfThePriceUnlockLooksOffAndATapSaysWhy) {
    Progress::SetMoney(999);
    Skins().Show(true);
    Frames(1);
    auto* face = Skins().UnlockButton->GetGameObject().GetComponent<engine::Image>();
    // A copy of the colour, so the later comparison still has the look from before the money was
    // raised.
    const glm::vec4 shortLook = face->Color;
    EXPECT_FALSE(Skins().NoticePlate->ActiveSelf());
    Skins().OnUnlockButtonClick();
    EXPECT_TRUE(Skins().NoticePlate->ActiveSelf());
    EXPECT_EQ(Skins().Notice->Text, "Not enough money yet");
    // Long enough for the notice to hide by itself, with no further click.
    Seconds(2.5f);
    EXPECT_FALSE(Skins().NoticePlate->ActiveSelf());

    Skins().Show(false);
    Progress::SetMoney(1000);
    Skins().Show(true);
    Frames(1);
    EXPECT_NE(face->Color, shortLook) << "with the price in hand the button looks ready";
    Skins().OnUnlockButtonClick();
    EXPECT_FALSE(Skins().NoticePlate->ActiveSelf());
    RunGrant();
}

TEST_F(SkinScreenTest, LeavingDuringAGrantStillGivesThePaidSkin) {
    Own("0;1;2;");
    Progress::SetMoney(1000);
    Skins().Show(true);
    Frames(1);
    Skins().OnUnlockButtonClick();
    // Three frames put the back click in the middle of the hops; the assertion below confirms that
    // the grant has not already ended.
    Frames(3);
    ASSERT_TRUE(Skins().IsGranting());
    Skins().OnBackClick();
    // No frame runs after the back click, so leaving must finish the grant at once rather than on
    // a later update.
    EXPECT_FALSE(Skins().IsGranting());
    EXPECT_EQ(Progress::Players().ReceivedSkins, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Progress::CurrentPlayer(), 3);
    EXPECT_EQ(Progress::Money(), 0);

    Skins().Show(true);
    // The button was switched off when the grant began, so a grant cut short has to switch it on
    // again.
    EXPECT_TRUE(Skins().UnlockButton->Interactable);
    EXPECT_TRUE(ButtonAt(3).IsSelected());
    EXPECT_FALSE(UnlockShown());
}

// Whatever ends the run during the hop animation (a quit, a kill), what is on disk after the click's
// frame is the price paid together with the skin.
TEST_F(SkinScreenTest, TheClickStoresThePaymentAndTheSkinTogether) {
    Own("0;1;2;");
    Progress::SetMoney(1500);
    Skins().Show(true);
    Frames(1);
    Skins().OnUnlockButtonClick();
    ASSERT_TRUE(Skins().IsGranting());
    // Reads the settings directly, not through progress, and before any frame has run: 1500 less
    // the price of 1000 leaves 500.
    EXPECT_EQ(engine::Settings::GetInt("Money"), 500);
    EXPECT_EQ(engine::Settings::GetString("Players"), "0;1;2;3;");
    EXPECT_EQ(engine::Settings::GetInt("Player"), 3);
    EXPECT_TRUE(TakeEvents<SpawnCharacterEvent>().empty()) << "the runner changes when the hops end";
    RunGrant();
    // The same string as right after the click, so the end of the hops must not add the skin a
    // second time.
    EXPECT_EQ(engine::Settings::GetString("Players"), "0;1;2;3;");
    EXPECT_EQ(TakeEvents<SpawnCharacterEvent>().size(), 1u);
}

TEST_F(SkinScreenTest, RepeatedOrUnknownOwnedEntriesLeaveTheUnlockOffered) {
    // Seven entries but only two distinct skins that exist, 0 and 1. Comparing the number of
    // entries with the four buttons would wrongly hide the offer.
    Own("0;0;0;1;1;7;-3;");
    Progress::SetMoney(1000);
    Skins().Show(true);
    Frames(1);
    EXPECT_TRUE(UnlockShown()) << "skins 2 and 3 are still locked";
    Skins().OnUnlockButtonClick();
    ASSERT_TRUE(Skins().IsGranting());
    RunGrant();
    EXPECT_TRUE(UnlockShown()) << "one skin is still locked";
}

TEST_F(SkinScreenTest, ThePreviewIsShownExactlyWhileTheScreenIs) {
    engine::GameObject& preview = engine::GameObject::Create("Preview");
    // Starts inactive, so the first check proves that Show switched it on.
    preview.SetActive(false);
    gameData->Preview = &preview;
    Skins().Show(true);
    EXPECT_TRUE(preview.ActiveSelf());
    Skins().Show(false);
    EXPECT_FALSE(preview.ActiveSelf());
}
