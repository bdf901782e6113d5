#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

namespace engine {

enum class Projection { Perspective, Orthographic };
/// A base camera clears and draws the scene; an overlay camera draws only as part of a base camera's
/// stack, over it, after clearing depth.
enum class CameraRenderType { Base, Overlay };
enum class CameraClear { SolidColor, DepthOnly, Nothing };

/// Looks along its object's +Z with +Y up (screen +X is the object's +X). Active when its object is
/// active in the hierarchy and Enabled is set. The active base camera with the highest Depth draws the
/// frame; the cameras of its Stack follow in order.
class Camera : public Cloneable<Camera> {
public:
    engine::Projection Projection = engine::Projection::Perspective;
    /// Vertical field of view in degrees (perspective).
    float FieldOfView = 60.0f;
    /// Half the view's height in world units (orthographic).
    float OrthographicSize = 5.0f;
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    CameraClear ClearFlags = CameraClear::SolidColor;
    /// The camera background.
    glm::vec4 BackgroundColor{0.53f, 0.80f, 0.98f, 1.0f};
    /// Priority: among active base cameras the highest draws.
    float Depth = 0.0f;
    /// Bit n set: objects on layer n are drawn.
    uint32_t CullingMask = 0xFFFFFFFFu;
    CameraRenderType RenderType = CameraRenderType::Base;
    /// Overlay cameras drawn over this one, in order (only used on a base camera).
    std::vector<Ref<Camera>> Stack;
    bool Enabled = true;
    /// Takes the position, rotation and field of view of the top virtual camera every frame (see
    /// VirtualCamera); keeps its own when none is active.
    bool FollowVirtualCameras = false;
    /// Seconds a change of virtual camera takes to blend over (ease in and out); 0 cuts.
    float BlendTime = 1.0f;

    bool IsActive() const;
    bool SeesLayer(int layer) const { return (CullingMask >> layer) & 1u; }

    /// Width over height of the screen the camera draws on.
    static float Aspect();
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

    /// A window point (window units, origin top-left) to the world point at `depth` world units in front
    /// of the camera (for an orthographic camera, on the plane at that distance).
    glm::vec3 ScreenToWorldPoint(glm::vec2 screen, float depth) const;
    /// A world point to window units (x, y) and its distance in front of the camera (z).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;

    /// WorldToScreenPoint for many points of one moment: the camera's matrices are worked out once.
    struct ScreenProjector {
        glm::mat4 ViewProjection;
        glm::vec2 Size;
        glm::vec3 Position;
        glm::vec3 Forward;
        glm::vec3 operator()(glm::vec3 world) const;
    };
    ScreenProjector Projector() const;

    /// Every camera attached to an object, in creation order.
    static const std::vector<Camera*>& All();

    /// Moves every active camera that follows virtual cameras to its top virtual camera, blending
    /// over BlendTime when the top one changed. The host calls it once a frame, after tweens and
    /// before drawing (headless runs too, so cameras are where a player would see them).
    static void UpdateVirtualCameras(float deltaTime);

protected:
    void OnAttached() override;
    void OnDetaching() override;

private:
    // The virtual camera being followed and the pose the blend towards it started from.
    Ref<class VirtualCamera> _followed;
    glm::vec3 _blendFromPosition{0.0f};
    glm::quat _blendFromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _blendFromFieldOfView = 60.0f;
    float _blendElapsed = 0.0f;
    bool _blending = false;
};

/// A view without a picture of its own: where a following camera (Camera::FollowVirtualCameras) should
/// be and how wide it looks. Of the active virtual cameras the one with the highest Priority wins; on
/// equal priority the one switched on last. So the race rig's opening view, race view, the
/// checkpoint views and the finish view can be switched on and off while one real camera, with its
/// background and overlay stack (the input method), draws them all and glides from one to the next.
class VirtualCamera : public Cloneable<VirtualCamera, Behaviour> {
public:
    int Priority = 10;
    /// Vertical field of view in degrees.
    float FieldOfView = 60.0f;

    bool IsActive() const { return IsActiveAndEnabled(); }
    /// The winning active virtual camera, or null when none is on.
    static VirtualCamera* Top();
    static const std::vector<VirtualCamera*>& All();

protected:
    void OnAttached() override;
    void OnDetaching() override;
    void OnEnable() override;

private:
    uint64_t _activation = 0;
};

/// The cameras that draw this frame, in drawing order: the active base camera with the highest Depth
/// (the first of them on a tie), then the active cameras of its stack in stack order, whatever their
/// own render type. Each camera appears at most once. Empty when no base camera is active.
std::vector<Camera*> CameraDrawOrder(const std::vector<Camera*>& cameras);

}  // namespace engine
