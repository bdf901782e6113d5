#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <glm/glm.hpp>

namespace engine {

/// a + (b - a) * t with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
inline glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
/// a + (b - a) * t for any t.
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

/// Where `value` lies between a and b, as a fraction clamped to [0, 1]; 0 when a equals b.
inline float InverseLerp(float a, float b, float value) {
    return a != b ? std::clamp((value - a) / (b - a), 0.0f, 1.0f) : 0.0f;
}

/// Moves `current` towards `target` by at most `maxDelta`, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + std::copysign(maxDelta, target - current);
}
inline glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 toTarget = target - current;
    const float distance = glm::length(toTarget);
    if (distance <= maxDelta || distance == 0.0f) {
        return target;
    }
    return current + toTarget / distance * maxDelta;
}

/// Wraps t into [0, length): Repeat(5.5, 2) is 1.5, Repeat(-0.5, 2) is 1.5. Length must be positive.
inline float Repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

/// std::fmod(x, y), to the bit, with a quick path for a positive x below 2^24 times a positive y
/// (an animation's time within its clip's length). fmod's answer is exact; so is x - q y worked in
/// double with a whole q, as both are whole multiples of y's last bit and need fewer than 53 bits. And
/// q is the whole part of the double quotient: a remainder other than 0 is at least y's last bit, so
/// the quotient stands at least 2^-24 clear of a whole number, far more than double rounding moves it.
inline float Fmod(float x, float y) {
    if (x > 0.0f && y > 0.0f && std::isfinite(y) && x < y * 16777216.0f) {
        const double dx = x;
        const double dy = y;
        return static_cast<float>(dx - static_cast<double>(static_cast<int64_t>(dx / dy)) * dy);
    }
    return std::fmod(x, y);
}

/// Goes 0 -> length -> 0 as t rises: PingPong(3, 2) is 1.
inline float PingPong(float t, float length) {
    const float wrapped = Repeat(t, length * 2.0f);
    return length - std::abs(wrapped - length);
}

/// Eases `current` towards `target` like a critically damped spring that takes about `smoothTime`
/// seconds to arrive; `velocity` carries the spring's state from call to call (start it at 0).
/// Never overshoots the target. Used by cameras that follow a moving point.
template <class T>
T SmoothDamp(const T& current, const T& target, T& velocity, float smoothTime, float deltaTime,
             float maxSpeed = std::numeric_limits<float>::infinity()) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A close approximation of exp(-x) that stays stable for large steps.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    T change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    if constexpr (std::is_same_v<T, float>) {
        change = std::clamp(change, -maxChange, maxChange);
    } else {
        const float length = glm::length(change);
        if (length > maxChange) {
            change = change / length * maxChange;
        }
    }
    const T goal = current - change;
    const T temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    T result = goal + (change + temp) * decay;
    // Stop at the target rather than swing past it.
    if constexpr (std::is_same_v<T, float>) {
        if ((target - current > 0.0f) == (result > target)) {
            result = target;
            velocity = 0.0f;
        }
    } else {
        if (glm::dot(target - current, result - target) > 0.0f) {
            result = target;
            velocity = T(0.0f);
        }
    }
    return result;
}

}  // namespace engine
