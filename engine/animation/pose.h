#pragma once

#include <array>
#include <functional>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// The parts of a jointed figure that the procedural clips move. Each is a transform placed at its
/// joint (the hip, the neck, a shoulder, a hip socket), with its mesh hanging below it, so turning the
/// bone swings the limb about the joint.
enum class Bone : int { Body, Head, LeftArm, RightArm, LeftLeg, RightLeg };
inline constexpr int BoneCount = 6;

/// The child object names a rig looks for, by bone ("Body", "Head", "LeftArm", ...).
std::string_view BoneName(Bone bone);

/// How far a bone is moved from its rest placement: an offset added to its rest position, a rotation
/// applied after its rest rotation and a factor on its rest scale.
struct BonePose {
    glm::vec3 Offset{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Scale{1.0f};
};

/// One moment of an animation: a placement for every bone, all at rest by default.
struct Pose {
    std::array<BonePose, BoneCount> Bones{};

    BonePose& operator[](Bone bone) { return Bones[static_cast<size_t>(bone)]; }
    const BonePose& operator[](Bone bone) const { return Bones[static_cast<size_t>(bone)]; }

    /// `from` at weight 0, `to` at weight 1, bone by bone (rotations along the shortest arc).
    static Pose Blend(const Pose& from, const Pose& to, float weight);
};

/// An animation: writes the pose at `time` seconds since the clip began into a pose at rest.
using ClipFunction = std::function<void(float time, Pose& pose)>;

struct AnimationClip {
    ClipFunction Sample;
    /// Seconds; a looping clip repeats with this period, a one-shot clip holds its last pose after it.
    float Length = 1.0f;
    bool Loop = true;
};

}  // namespace engine
