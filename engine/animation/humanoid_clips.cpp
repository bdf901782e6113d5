#include "engine/animation/humanoid_clips.h"

#include <algorithm>
#include <cmath>

namespace engine::HumanoidClips {

namespace {

constexpr float Tau = 6.28318530718f;

glm::quat AboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f));
}
glm::quat AboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}
glm::quat AboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

/// AboutX(degrees) and AboutX(-degrees) from one sine and cosine, to the same bits: the sine of a
/// negated angle is the negated sine and the cosine the same (both are worked out from the angle's
/// square and the angle itself, sign for sign), and the half-angle is negated exactly.
struct MirroredX {
    glm::quat Forward;
    glm::quat Back;
};
MirroredX AboutXBothWays(float degrees) {
    const glm::vec3 axis(1.0f, 0.0f, 0.0f);
    const float half = glm::radians(degrees) * 0.5f;
    const float s = std::sin(half);
    const float c = std::cos(half);
    return {glm::quat(c, axis * s), glm::quat(c, axis * -s)};
}

}  // namespace

AnimationClip Idle(float breathPeriod) {
    return {
        [breathPeriod](float t, Pose& pose) {
            const float breath = std::sin(Tau * t / breathPeriod);
            pose[Bone::Body].Scale = {1.0f + 0.012f * breath, 1.0f + 0.025f * breath, 1.0f + 0.012f * breath};
            pose[Bone::Body].Offset.y = 0.01f * breath;
            pose[Bone::Head].Offset.y = 0.015f * breath;
            // The head looks round once over two breaths.
            pose[Bone::Head].Rotation =
                AboutY(10.0f * std::sin(Tau * t / (2.0f * breathPeriod))) * AboutX(-3.0f * breath);
            pose[Bone::LeftArm].Rotation = AboutZ(-6.0f - 3.0f * breath);
            pose[Bone::RightArm].Rotation = AboutZ(6.0f + 3.0f * breath);
        },
        breathPeriod * 2.0f, true};
}

AnimationClip Run(float stridesPerSecond) {
    // The fixed leans are turned once here; the clip runs every frame for every runner.
    const glm::quat bodyLean = AboutX(10.0f);
    const glm::quat headLean = AboutX(-6.0f);
    const glm::quat leftArmOut = AboutZ(-10.0f);
    const glm::quat rightArmOut = AboutZ(10.0f);
    return {[=](float t, Pose& pose) {
                const float phase = Tau * stridesPerSecond * t;
                const float swing = std::sin(phase);
                // Two footfalls a stride: the body is highest between them.
                const float bob = std::abs(swing);
                pose[Bone::Body].Offset.y = 0.09f * bob;
                pose[Bone::Body].Rotation = bodyLean * AboutY(6.0f * swing);
                pose[Bone::Body].Scale = {1.0f, 0.97f + 0.05f * bob, 1.0f};
                pose[Bone::Head].Rotation = headLean * AboutY(-4.0f * swing);
                const MirroredX legs = AboutXBothWays(38.0f * swing);
                pose[Bone::LeftLeg].Rotation = legs.Forward;
                pose[Bone::RightLeg].Rotation = legs.Back;
                pose[Bone::LeftLeg].Offset.y = 0.04f * std::max(0.0f, -swing);
                pose[Bone::RightLeg].Offset.y = 0.04f * std::max(0.0f, swing);
                // Arms swing against the legs, bent forward a little, held slightly out.
                pose[Bone::LeftArm].Rotation = AboutX(-15.0f - 45.0f * swing) * leftArmOut;
                pose[Bone::RightArm].Rotation = AboutX(-15.0f + 45.0f * swing) * rightArmOut;
            },
            1.0f / stridesPerSecond, true};
}

AnimationClip Cheer(float jumpPeriod) {
    return {
        [jumpPeriod](float t, Pose& pose) {
            const float u = std::fmod(t, jumpPeriod) / jumpPeriod;
            // Crouch (0 to 0.2), air (0.2 to 0.8), land (0.8 to 1).
            float height = 0.0f;
            float squash = 0.0f;
            if (u < 0.2f) {
                squash = std::sin(u / 0.2f * 3.14159265f) * 0.6f;
            } else if (u < 0.8f) {
                const float a = (u - 0.2f) / 0.6f;
                height = 4.0f * a * (1.0f - a) * 0.55f;
            } else {
                squash = std::sin((u - 0.8f) / 0.2f * 3.14159265f);
            }
            pose[Bone::Body].Offset.y = height - 0.06f * squash;
            pose[Bone::Body].Scale = {1.0f + 0.08f * squash, 1.0f - 0.12f * squash, 1.0f + 0.08f * squash};
            const float wave = std::sin(Tau * 2.0f * t);
            pose[Bone::LeftArm].Rotation = AboutZ(-150.0f - 15.0f * wave);
            pose[Bone::RightArm].Rotation = AboutZ(150.0f - 15.0f * wave);
            pose[Bone::Head].Rotation = AboutX(-12.0f) * AboutZ(6.0f * wave);
            // Knees tuck while airborne.
            const float tuck = height > 0.0f ? height / 0.55f : 0.0f;
            pose[Bone::LeftLeg].Rotation = AboutX(-35.0f * tuck);
            pose[Bone::RightLeg].Rotation = AboutX(-35.0f * tuck);
        },
        jumpPeriod, true};
}

AnimationClip Drop(float fallTime) {
    const float settle = 0.3f;
    return {
        [fallTime, settle](float t, Pose& pose) {
            if (t < fallTime) {
                const float a = t / fallTime;
                pose[Bone::LeftArm].Rotation = AboutZ(-120.0f * (1.0f - 0.3f * a));
                pose[Bone::RightArm].Rotation = AboutZ(120.0f * (1.0f - 0.3f * a));
                pose[Bone::LeftLeg].Rotation = AboutX(-15.0f);
                pose[Bone::RightLeg].Rotation = AboutX(15.0f);
                pose[Bone::Body].Scale = {0.94f, 1.1f, 0.94f};
                return;
            }
            // A damped spring back from the landing squash.
            const float s = std::min((t - fallTime) / settle, 1.0f);
            const float squash = std::exp(-4.0f * s) * std::cos(3.14159265f * 2.0f * s) * (1.0f - s);
            pose[Bone::Body].Scale = {1.0f + 0.15f * squash, 1.0f - 0.22f * squash, 1.0f + 0.15f * squash};
            pose[Bone::Body].Offset.y = -0.08f * std::max(0.0f, squash);
            pose[Bone::LeftArm].Rotation = AboutZ(-84.0f * (1.0f - s));
            pose[Bone::RightArm].Rotation = AboutZ(84.0f * (1.0f - s));
        },
        fallTime + settle, false};
}

}  // namespace engine::HumanoidClips
