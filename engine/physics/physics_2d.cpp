/*
 * Answers which 2D collider lies under a world point, and keeps a cached world box for each
 * collider. A collider enters the registry when attached and leaves it when detaching, and each
 * enable stamps it with a higher number. Point queries walk that registry, skip colliders that
 * don't take part, and let the highest stamp win. The shared hit test carries the point into local
 * space and leaves the shape's own geometry to the box and circle overrides.
 */
#include "engine/physics/physics_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// Shared by all 2D colliders. It is raised before use, so the first stamp is 1 and 0 means never
// enabled.
uint64_t& EnableCounter() {
    static uint64_t counter = 0;
    return counter;
}

}  // namespace

bool Collider2D::TakesPart() const {
    return IsActiveAndEnabled() && !IsPendingDestroy() && !GetGameObject().IsPendingDestroy();
}

bool Collider2D::OverlapPoint(glm::vec2 point) const {
    const glm::mat4 toWorld = GetTransform().LocalToWorldMatrix();
    // The world box first: most colliders are nowhere near the point, and it spares the inverse.
    const glm::vec3 center(toWorld * glm::vec4(Offset, 0.0f, 1.0f));
    if (std::abs(point.x - center.x) > WorldHalfExtent(toWorld, 0) ||
        std::abs(point.y - center.y) > WorldHalfExtent(toWorld, 1)) {
        return false;
    }
    if (std::abs(glm::determinant(toWorld)) < 1e-12f) {
        return false;  // squashed flat: covers nothing
    }
    // The inverse divides by the determinant, so the flatness check has to come first.
    const glm::mat4 toLocal = glm::inverse(toWorld);
    // The line through (x, y) along world Z, in local space, meets the local plane z = 0.
    const glm::vec3 origin(toLocal * glm::vec4(point, 0.0f, 1.0f));
    const glm::vec3 along(toLocal * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    if (std::abs(along.z) < 1e-6f) {
        return false;  // seen edge-on
    }
    // Slides along the line until z is 0: with origin.z = 2 and along.z = 0.5 it steps back 4
    // times `along`.
    const glm::vec3 hit = origin - along * (origin.z / along.z);
    return ContainsLocal(glm::vec2(hit) - Offset);
}

Bounds Collider2D::WorldBounds() const {
    const Transform& transform = GetTransform();
    const uint64_t version = transform.WorldVersion();
    const glm::vec2 figures = Figures();
    // Source guards against a cache copied from another collider, and its initial null forces the
    // first computation.
    if (_placed.Source == this && _placed.Version == version && _placed.Offset == Offset &&
        _placed.Figures == figures) {
        return _placed.Box;
    }
    const glm::mat4 toWorld = transform.LocalToWorldMatrix();
    const glm::vec3 center(toWorld * glm::vec4(Offset, 0.0f, 1.0f));
    glm::vec3 half;
    for (int axis = 0; axis < 3; ++axis) {
        half[axis] = WorldHalfExtent(toWorld, axis);
    }
    _placed = {this, version, Offset, figures, {center - half, center + half}};
    return _placed.Box;
}

const std::vector<Collider2D*>& Collider2D::All() {
    return Registry<Collider2D>::All();
}

void Collider2D::OnAttached() {
    Registry<Collider2D>::Add(this);
}

void Collider2D::OnDetaching() {
    Registry<Collider2D>::Remove(this);
}

void Collider2D::OnEnable() {
    _enableOrder = ++EnableCounter();
}

bool BoxCollider2D::ContainsLocal(glm::vec2 local) const {
    // The absolute value lets a negative Size cover the same area as a positive one.
    const glm::vec2 half = glm::abs(Size) * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y;
}

float BoxCollider2D::WorldHalfExtent(const glm::mat4& toWorld, int axis) const {
    const glm::vec2 half = glm::abs(Size) * 0.5f;
    // Both local axes add to the reach: a 2 by 2 box turned 45 degrees about Z reaches about 0.707
    // + 0.707 = 1.414 along x.
    return std::abs(toWorld[0][axis]) * half.x + std::abs(toWorld[1][axis]) * half.y;
}

bool CircleCollider2D::ContainsLocal(glm::vec2 local) const {
    return glm::dot(local, local) <= Radius * Radius;
}

float CircleCollider2D::WorldHalfExtent(const glm::mat4& toWorld, int axis) const {
    // A circle mapped by the matrix is an ellipse; its reach along a world axis is exact this way.
    const float a = toWorld[0][axis];
    const float b = toWorld[1][axis];
    return std::abs(Radius) * std::sqrt(a * a + b * b);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(glm::vec2 point) {
    std::vector<Collider2D*> hits;
    for (Collider2D* c : Collider2D::All()) {
        if (c->TakesPart() && c->OverlapPoint(point)) {
            hits.push_back(c);
        }
    }
    // Newest first; equal stamps keep registry order, which agrees with the strict comparison in
    // OverlapPoint.
    std::stable_sort(hits.begin(), hits.end(), [](const Collider2D* a, const Collider2D* b) {
        return a->EnableOrder() > b->EnableOrder();
    });
    return hits;
}

Collider2D* Physics2D::OverlapPoint(glm::vec2 point) {
    Collider2D* best = nullptr;
    for (Collider2D* c : Collider2D::All()) {
        // Comparing stamps first spares the matrix work for a collider that could not win anyway.
        if (c->TakesPart() && (best == nullptr || c->EnableOrder() > best->EnableOrder()) &&
            c->OverlapPoint(point)) {
            best = c;
        }
    }
    return best;
}

}  // namespace engine
