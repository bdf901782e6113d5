/*
 * Checks that the desktop bridge answers Android's haptic constants and calls, and admits when
 * nothing was performed.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "kits/haptics/java_bridge.h"

TEST(DesktopJavaBridge, AnswersTheHapticNamesAndTicksOnlyWithADevice) {
    auto bridge = kits::MakePlatformJavaBridge();
    EXPECT_EQ(bridge->GetStaticIntField("android/view/HapticFeedbackConstants", "VIRTUAL_KEY"), 1);
    EXPECT_EQ(bridge->GetStaticIntField("android/view/HapticFeedbackConstants", "LONG_PRESS"), 0);

    const auto view =
        bridge->CallObjectMethod(bridge->CurrentActivity(), "getWindow", "()Landroid/view/Window;");
    ASSERT_TRUE(view);
    const bool performed = bridge->CallBooleanMethod(view, "performHapticFeedback", "(I)Z", 1);
    // A build machine has no rumble device: the tick is then honestly reported as not performed.
    const bool hasDevice = SDL_WasInit(SDL_INIT_HAPTIC) != 0 && SDL_NumHaptics() > 0;
    if (!hasDevice) {
        EXPECT_FALSE(performed);
    }
    // An empty object is no view, so the answer must be false even where a device exists.
    EXPECT_FALSE(bridge->CallBooleanMethod(kits::JavaObject(), "performHapticFeedback", "(I)Z", 1));
}
