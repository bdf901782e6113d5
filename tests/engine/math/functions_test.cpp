#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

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

TEST(MathFunctions, FmodGivesTheLibraryAnswerToTheBit) {
    // Near whole multiples is where a quotient rounded the wrong way would show; the rest check that
    // the slow path keeps the library's answers for signs, zeros, infinities and huge quotients.
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    const float lengths[] = {0.625f, 1.0f / 1.6f, 1.0f / 1.9f, 3.0f, 2.2f, 1e-30f, 7e-45f, 3e38f};
    std::vector<float> times = {0.0f,
                                -0.0f,
                                1e-7f,
                                0.5f,
                                60.0f,
                                1e9f,
                                3.4e38f,
                                -2.5f,
                                std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN()};
    for (const float length : lengths) {
        for (int k : {1, 2, 3, 7, 96, 1000, 16777215, 16777216, 16777217}) {
            const float multiple = static_cast<float>(k) * length;
            times.push_back(multiple);
            times.push_back(std::nextafter(multiple, 0.0f));
            times.push_back(std::nextafter(multiple, std::numeric_limits<float>::infinity()));
        }
    }
    // An animation's clock: the frame time added on, frame by frame, for a minute.
    float clock = 0.0f;
    for (int frame = 0; frame < 3600; ++frame) {
        clock += 1.0f / 60.0f;
        times.push_back(clock);
    }
    for (const float length : lengths) {
        for (const float t : times) {
            const float expected = std::fmod(t, length);
            const float got = Fmod(t, length);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(got)) << t << " mod " << length;
            } else {
                EXPECT_EQ(bits(got), bits(expected)) << t << " mod " << length;
            }
        }
    }
}
