#include <gtest/gtest.h>

#include <limits>

#include "engine/render/display.h"

namespace {

class DisplaySafeArea : public ::testing::Test {
protected:
    void TearDown() override { engine::Display::Reset(); }
};

}  // namespace

TEST_F(DisplaySafeArea, KeepsWhatThePageGivesWithinReasonAndResetForgetsIt) {
    engine::Display::Set({540, 960}, {1080, 1920});
    EXPECT_EQ(engine::Display::SafeArea(), engine::SafeAreaInsets{}) << "a desktop has no notch";

    engine::Display::SetSafeArea({44.0f, 0.0f, 34.0f, 0.0f});
    EXPECT_EQ(engine::Display::SafeArea(), (engine::SafeAreaInsets{44.0f, 0.0f, 34.0f, 0.0f}));

    // Nonsense from outside reads as no inset; an inset never takes more than a third of its side,
    // also after the window shrinks under it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    engine::Display::SetSafeArea({-5.0f, nan, 2000.0f, std::numeric_limits<float>::infinity()});
    EXPECT_EQ(engine::Display::SafeArea(), (engine::SafeAreaInsets{0.0f, 0.0f, 320.0f, 0.0f}));
    engine::Display::SetSafeArea({0.0f, 300.0f, 0.0f, 0.0f});
    engine::Display::Set({600, 400}, {600, 400});
    EXPECT_EQ(engine::Display::SafeArea().Right, 200.0f);

    engine::Display::Reset();
    EXPECT_EQ(engine::Display::SafeArea(), engine::SafeAreaInsets{});
}
