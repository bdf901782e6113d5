#include "game/race/character_view.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"

namespace game {

const int32_t CharacterView::Win = engine::Animator::StringToHash("Win");

void CharacterView::SetRun(bool state) {
    if (auto* animator = Animator.Get()) {
        animator->SetBool(RunBool, state);
    }
}

void CharacterView::PlayWin() {
    if (auto* effect = BoosterEffect.Get()) {
        effect->SetActive(false);
    }
    if (auto* animator = Animator.Get()) {
        animator->SetTrigger(Win);
    }
}

void CharacterView::SpawnAnimation() {
    engine::Transform& transform = GetTransform();
    const float rest = transform.LocalPosition.y;
    transform.LocalPosition.y = rest + 2.0f;
    engine::Tweens::LocalMoveY(transform, rest, 0.2f).SetEase(engine::Ease::InQuad);
    // Arms up on the way down, a squash on landing.
    if (auto* animator = Animator.Get()) {
        animator->SetTrigger("Drop");
    }
}

}  // namespace game

namespace game {

void FaceCamera::Face() {
    // The base camera draws the scene; overlays above it draw the input method and the interface. It
    // is the first of engine::CameraDrawOrder, found here without building the whole order, as every
    // label asks for it every frame.
    engine::Camera* base = nullptr;
    for (engine::Camera* camera : engine::Camera::All()) {
        if (camera->RenderType == engine::CameraRenderType::Base && camera->IsActive() &&
            (base == nullptr || camera->Depth > base->Depth)) {
            base = camera;
        }
    }
    if (base == nullptr) {
        return;
    }
    // Text reads left to right from a camera looking along its object's +Z with the same up, so the
    // camera's own rotation lays it flat on the screen.
    GetTransform().SetRotation(base->GetTransform().Rotation());
}

void BoosterFlame::Update() {
    _time += engine::Time::DeltaTime();
    int index = 0;
    for (engine::Transform* flame : GetTransform().Children()) {
        const float phase = _time * 18.0f + static_cast<float>(index) * 2.1f;
        const float stretch = 1.0f + 0.25f * std::sin(phase) + 0.1f * std::sin(phase * 2.7f);
        flame->LocalScale.y = std::abs(flame->LocalScale.x) * 2.2f * stretch;
        ++index;
    }
}

void BoostBurst::OnEnable() {
    _age = 0.0f;
    Pose(0.0f);
}

void BoostBurst::Update() {
    _age += engine::Time::DeltaTime();
    if (_age >= Lifetime) {
        GetGameObject().SetActive(false);
        return;
    }
    Pose(_age / Lifetime);
}

void BoostBurst::Pose(float t) {
    // Out fast, then linger while fading.
    const float spread = 1.0f - (1.0f - t) * (1.0f - t);
    GetTransform().LocalScale = glm::vec3(0.4f + 1.6f * spread);
    for (auto& material : Materials) {
        material->Color.a = 0.85f * (1.0f - t);
    }
}

}  // namespace game
