/*
 * Turns camera settings and transforms into matrices, converts points between window and world,
 * moves real cameras to virtual ones and picks the cameras that draw. Both point conversions use
 * the same projection times view product. Attaching puts a camera in its type's registry and
 * detaching takes it out; the per-frame update walks those lists. That update writes the transform
 * and field of view the matrices are built from, so it has to run before drawing.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/registry.h"
#include "engine/render/display.h"
#include "engine/scene/game_object.h"

namespace engine {

bool Camera::IsActive() const {
    return Enabled && GetGameObject().ActiveInHierarchy();
}

float Camera::Aspect() {
    glm::vec2 size = Display::Size();
    // A display of zero height gives 1 instead of dividing by zero; 540 by 960 gives 0.5625.
    return size.y > 0 ? size.x / size.y : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    // The scene's axes put +Z forward with +X on the right of the screen; OpenGL looks down -Z, so the
    // camera's own space is mirrored in z. The renderer flips its front-face winding to match.
    glm::mat4 world = GetTransform().LocalToWorldMatrix();
    glm::vec3 scale = GetTransform().LossyScale();
    // Divides the object's scale out so that a scaled parent doesn't zoom the picture. The 1e-6
    // floor keeps a zero scale from dividing by zero.
    world = glm::scale(world, 1.0f / glm::max(glm::abs(scale), glm::vec3(1e-6f)));
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    if (Projection == engine::Projection::Orthographic) {
        const float h = OrthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, NearClip, FarClip);
    }
    return glm::perspective(glm::radians(FieldOfView), aspect, NearClip, FarClip);
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec2 screen, float depth) const {
    const glm::vec2 size = Display::Size();
    // Window y runs down and clip y runs up, hence the flip: in a 540 by 960 window, (270, 0)
    // becomes (0, 1).
    const glm::vec2 ndc(screen.x / size.x * 2.0f - 1.0f, 1.0f - screen.y / size.y * 2.0f);
    const glm::mat4 inverse = glm::inverse(ProjectionMatrix() * ViewMatrix());
    // Two points along the ray through the pixel, then the one `depth` in front of the camera.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
    const glm::vec3 forward = GetTransform().Forward();
    const glm::vec3 eye = GetTransform().Position();
    // Depth is measured along the forward axis, not along the slanted ray, so equal depths lie on
    // one plane parallel to the screen.
    const float da = glm::dot(a - eye, forward), db = glm::dot(b - eye, forward);
    if (std::abs(db - da) < 1e-6f) {
        return a;
    }
    return a + (b - a) * ((depth - da) / (db - da));
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    return Projector()(world);
}

Camera::ScreenProjector Camera::Projector() const {
    // A snapshot: moving the camera or resizing the display afterwards doesn't change a projector
    // already made.
    return {ProjectionMatrix() * ViewMatrix(), glm::vec2(Display::Size()), GetTransform().Position(),
            GetTransform().Forward()};
}

glm::vec3 Camera::ScreenProjector::operator()(glm::vec3 world) const {
    glm::vec4 clip = ViewProjection * glm::vec4(world, 1.0f);
    // Only a w close to zero is replaced. Behind a perspective camera w is negative, which mirrors
    // x and y, so a caller has to look at the sign of the returned distance.
    glm::vec3 ndc = glm::vec3(clip) / (std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f);
    const float distance = glm::dot(world - Position, Forward);
    return {(ndc.x * 0.5f + 0.5f) * Size.x, (0.5f - ndc.y * 0.5f) * Size.y, distance};
}

const std::vector<Camera*>& Camera::All() {
    return Registry<Camera>::All();
}
void Camera::OnAttached() {
    Registry<Camera>::Add(this);
}
void Camera::OnDetaching() {
    Registry<Camera>::Remove(this);
}

void Camera::UpdateVirtualCameras(float deltaTime) {
    VirtualCamera* top = VirtualCamera::Top();
    // Leaves `_followed` alone, so the same virtual camera coming back on later doesn't count as a
    // change and starts no new blend.
    if (top == nullptr) {
        return;
    }
    for (Camera* camera : All()) {
        if (!camera->FollowVirtualCameras || !camera->IsActive()) {
            continue;
        }
        Transform& transform = camera->GetTransform();
        if (camera->_followed.Get() != top) {
            // The first view is taken as it is; later changes glide from wherever the camera is now.
            camera->_blending = camera->_followed && camera->BlendTime > 0.0f;
            // Starting from the current pose means a switch in the middle of a blend carries on
            // from there without a jump.
            camera->_blendFromPosition = transform.Position();
            camera->_blendFromRotation = transform.Rotation();
            camera->_blendFromFieldOfView = camera->FieldOfView;
            camera->_blendElapsed = 0.0f;
            camera->_followed = top;
        }
        const Transform& target = top->GetTransform();
        glm::vec3 position = target.Position();
        glm::quat rotation = target.Rotation();
        float fieldOfView = top->FieldOfView;
        if (camera->_blending) {
            camera->_blendElapsed += deltaTime;
            const float t = std::clamp(camera->_blendElapsed / camera->BlendTime, 0.0f, 1.0f);
            // Smoothstep: a quarter of the way through the time, t = 0.25 gives 0.15625; halfway
            // gives 0.5.
            const float eased = t * t * (3.0f - 2.0f * t);
            position = glm::mix(camera->_blendFromPosition, position, eased);
            rotation = glm::slerp(camera->_blendFromRotation, rotation, eased);
            fieldOfView = glm::mix(camera->_blendFromFieldOfView, fieldOfView, eased);
            // Once t reaches 1 the following frames copy the target directly, with no lag behind a
            // moving one.
            camera->_blending = t < 1.0f;
        }
        transform.SetPositionAndRotation(position, rotation);
        camera->FieldOfView = fieldOfView;
    }
}

VirtualCamera* VirtualCamera::Top() {
    VirtualCamera* top = nullptr;
    for (VirtualCamera* v : All()) {
        // Two active cameras of priority 10 with activations 3 and 5: the one with 5 wins,
        // whatever their list order.
        if (v->IsActive() && (top == nullptr || v->Priority > top->Priority ||
                              (v->Priority == top->Priority && v->_activation > top->_activation))) {
            top = v;
        }
    }
    return top;
}

const std::vector<VirtualCamera*>& VirtualCamera::All() {
    return Registry<VirtualCamera>::All();
}
void VirtualCamera::OnAttached() {
    Behaviour::OnAttached();
    Registry<VirtualCamera>::Add(this);
}
void VirtualCamera::OnDetaching() {
    Registry<VirtualCamera>::Remove(this);
    Behaviour::OnDetaching();
}
void VirtualCamera::OnEnable() {
    // One counter serves all virtual cameras, so switching one off and on again makes it the
    // newest.
    static uint64_t activations = 0;
    _activation = ++activations;
}

std::vector<Camera*> CameraDrawOrder(const std::vector<Camera*>& cameras) {
    std::vector<Camera*> order;
    Camera* base = nullptr;
    for (Camera* camera : cameras) {
        // The strict comparison keeps the earlier camera when depths are equal.
        if (camera->RenderType == CameraRenderType::Base && camera->IsActive() &&
            (base == nullptr || camera->Depth > base->Depth)) {
            base = camera;
        }
    }
    if (base == nullptr) {
        return order;
    }
    order.push_back(base);
    for (const auto& ref : base->Stack) {
        Camera* overlay = ref.Get();
        // Skips empty references, the base itself, inactive cameras and repeats, so no camera
        // draws twice.
        if (overlay != nullptr && overlay != base && overlay->IsActive() &&
            std::find(order.begin(), order.end(), overlay) == order.end()) {
            order.push_back(overlay);
        }
    }
    return order;
}

}  // namespace engine
