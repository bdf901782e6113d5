#include <gtest/gtest.h>

#include "engine/math/functions.h"

using namespace engine;

TEST(MathFunctions, ScalarHelpers) {
    struct Case {
        const char* name;
        float actual, expected;
    };
    const Case cases[] = {
        {"Lerp middle", Lerp(2.0f, 4.0f, 0.25f), 2.5f},
        {"Lerp clamps below", Lerp(2.0f, 4.0f, -1.0f), 2.0f},
        {"Lerp clamps above", Lerp(2.0f, 4.0f, 3.0f), 4.0f},
        {"LerpUnclamped extrapolates", LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f},
        {"InverseLerp", InverseLerp(2.0f, 4.0f, 3.5f), 0.75f},
        {"InverseLerp reversed", InverseLerp(4.0f, 2.0f, 3.5f), 0.25f},
        {"InverseLerp empty range", InverseLerp(3.0f, 3.0f, 3.0f), 0.0f},
        {"MoveTowards steps", MoveTowards(1.0f, 5.0f, 1.5f), 2.5f},
        {"MoveTowards steps down", MoveTowards(1.0f, -5.0f, 1.5f), -0.5f},
        {"MoveTowards stops at target", MoveTowards(1.0f, 2.0f, 5.0f), 2.0f},
        {"Repeat", Repeat(5.5f, 2.0f), 1.5f},
        {"Repeat negative", Repeat(-0.5f, 2.0f), 1.5f},
        {"PingPong rising", PingPong(1.5f, 2.0f), 1.5f},
        {"PingPong falling", PingPong(3.0f, 2.0f), 1.0f},
        {"PingPong negative", PingPong(-1.0f, 2.0f), 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.actual, c.expected) << c.name;
    }
    const glm::vec3 moved = MoveTowards(glm::vec3(0.0f), glm::vec3(3, 4, 0), 2.5f);
    EXPECT_FLOAT_EQ(moved.x, 1.5f);
    EXPECT_FLOAT_EQ(moved.y, 2.0f);
}

TEST(MathFunctions, SmoothDampArrivesWithoutOvershoot) {
    // A camera easing towards a point 10 units away at 60 frames a second.
    float position = 0.0f;
    float velocity = 0.0f;
    glm::vec3 position3(0.0f);
    glm::vec3 velocity3(0.0f);
    float previous = position;
    for (int frame = 0; frame < 120; ++frame) {
        position = SmoothDamp(position, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        position3 = SmoothDamp(position3, glm::vec3(10, 0, 0), velocity3, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(position, 10.0f);
        ASSERT_GE(position, previous);  // monotone: no swinging back and forth
        ASSERT_LE(position3.x, 10.0f);
        previous = position;
        if (frame == 17) {
            // After one smoothing time it is well on its way but not there yet.
            EXPECT_GT(position, 5.0f);
            EXPECT_LT(position, 9.9f);
        }
    }
    EXPECT_NEAR(position, 10.0f, 0.01f);
    EXPECT_NEAR(position3.x, 10.0f, 0.01f);
    // A speed limit caps the step.
    float v = 0.0f;
    EXPECT_LE(SmoothDamp(0.0f, 100.0f, v, 0.3f, 0.1f, 2.0f), 2.0f * 0.3f + 1e-4f);
}
