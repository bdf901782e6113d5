/*
 * Tests the vibration tick against a fake Java bridge that counts the calls made to it and hands
 * back fixed values. HapticTest moves the fake into Haptic but keeps a raw pointer, to change its
 * answer, and a shared pointer to its counts. HapticSettingTest adds an in-memory settings store,
 * so the player's stored switch can be tested together with the tick. Haptic's switch and bridge
 * are static, so they are set before each test and put back after it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/settings/settings.h"
#include "game/persistence/progress.h"
#include "game/services/haptic.h"

using game::Haptic;

namespace {
/// Answers like Android does, with made-up constants, and counts what is asked of it.
struct FakeBridge final : kits::IJavaBridge {
    struct Counts {
        std::map<std::string, int> Reads;
        int Performed = 0;
        int LastConstant = -1;
    };
    // Held by shared pointer because the fixture gives the bridge away and still has to read the
    // counts, whatever becomes of the bridge.
    std::shared_ptr<Counts> counts = std::make_shared<Counts>();
    bool answer = true;

    int GetStaticIntField(std::string_view className, std::string_view field) override {
        ++counts->Reads[std::string(className) + "." + std::string(field)];
        // Two different values let LastConstant show which constant was used: 41 after Do(), 42
        // after DoDeath().
        return field == "VIRTUAL_KEY" ? 41 : 42;
    }
    kits::JavaObject CurrentActivity() override {
        ++counts->Reads["activity"];
        return kits::JavaObject(std::make_shared<int>(1));
    }
    kits::JavaObject CallObjectMethod(const kits::JavaObject& target, std::string_view method,
                                      std::string_view) override {
        ++counts->Reads[std::string(method)];
        // An empty target gives an empty result, so a break in the chain from activity to view is
        // carried along and can show up at the EXPECT_TRUE(target) in CallBooleanMethod.
        return target ? kits::JavaObject(std::make_shared<int>(2)) : kits::JavaObject();
    }
    bool CallBooleanMethod(const kits::JavaObject& target, std::string_view method,
                           std::string_view signature, int argument) override {
        EXPECT_TRUE(target);
        EXPECT_EQ(method, "performHapticFeedback");
        EXPECT_EQ(signature, "(I)Z");
        ++counts->Performed;
        counts->LastConstant = argument;
        return answer;
    }
};

class HapticTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<FakeBridge>();
        // The pointer and the counts must be taken before the move below, which leaves fake null.
        bridge = fake.get();
        counts = fake->counts;
        Haptic::SetBridge(std::move(fake));
        Haptic::IsOn = true;
    }
    void TearDown() override {
        Haptic::IsOn = true;
        Haptic::SetBridge(nullptr);
    }

    FakeBridge* bridge = nullptr;
    std::shared_ptr<FakeBridge::Counts> counts;
};
}  // namespace

TEST_F(HapticTest, DoTicksWithTheKeyConstantAndReadsTheBridgeOnce) {
    EXPECT_TRUE(Haptic::Do());
    EXPECT_TRUE(Haptic::Do());
    EXPECT_TRUE(Haptic::DoDeath());

    EXPECT_EQ(counts->Performed, 3);
    // DoDeath() came last, so 42 is left here although the two calls before it ticked with 41.
    EXPECT_EQ(counts->LastConstant, 42);
    EXPECT_EQ(Haptic::mHapticFeedbackManager->HapticFeedbackConstantsKey, 41);
    EXPECT_EQ(Haptic::mHapticFeedbackManager->HapticFeedbackConstantsKeyDeath, 42);
    // Three ticks, yet one read of each kind: what the first tick looked up has to be kept for the
    // later ones.
    for (const auto& [what, times] : counts->Reads) {
        EXPECT_EQ(times, 1) << what;
    }
    EXPECT_EQ(counts->Reads.size(), 5u);  // two constants, the activity, its window, the view
}

TEST_F(HapticTest, TheSystemsRefusalIsPassedBack) {
    bridge->answer = false;
    EXPECT_FALSE(Haptic::Do());
    EXPECT_EQ(counts->LastConstant, 41);
}

TEST_F(HapticTest, SwitchedOffDoesNotTouchTheBridge) {
    Haptic::IsOn = false;
    EXPECT_FALSE(Haptic::Do());
    EXPECT_FALSE(Haptic::DoDeath());
    // If an earlier test in the same process has already ticked, this holds only when SetBridge
    // drops the old manager.
    EXPECT_EQ(Haptic::mHapticFeedbackManager, nullptr);
    EXPECT_TRUE(counts->Reads.empty());
    EXPECT_EQ(counts->Performed, 0);
}

// The player's vibration switch, stored with the progress, silences the tick without touching the
// bridge; switched back on, the tick comes back.
class HapticSettingTest : public HapticTest {
protected:
    // The store starts empty, so the first expectation of the test sees the default and not a
    // saved value. TearDown undoes the steps in reverse order.
    void SetUp() override {
        HapticTest::SetUp();
        engine::Settings::OpenInMemory();
    }
    void TearDown() override {
        engine::Settings::Close();
        HapticTest::TearDown();
    }
};

TEST_F(HapticSettingTest, TheVibrationSettingIsOnByDefaultAndOffMeansNoBuzz) {
    EXPECT_TRUE(game::Progress::VibrationOn());
    EXPECT_TRUE(Haptic::Do());
    EXPECT_EQ(counts->Performed, 1);

    game::Progress::SetVibrationOn(false);
    EXPECT_FALSE(Haptic::Do());
    EXPECT_FALSE(Haptic::DoDeath());
    // Still 1, so neither call made while the setting was off got as far as performHapticFeedback.
    EXPECT_EQ(counts->Performed, 1);

    game::Progress::SetVibrationOn(true);
    EXPECT_TRUE(Haptic::Do());
    EXPECT_EQ(counts->Performed, 2);
}
