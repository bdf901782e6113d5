#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "engine/core/registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

using Shape = WorldVolume;

const Shape& ShapeOf(const Collider& c) {
    return c.Volume();
}

bool BoxesTouch(const Bounds& a, const Bounds& b) {
    return a.Min.x <= b.Max.x && b.Min.x <= a.Max.x && a.Min.y <= b.Max.y && b.Min.y <= a.Max.y &&
           a.Min.z <= b.Max.z && b.Min.z <= a.Max.z;
}

bool SphereSphere(const Shape& a, const Shape& b) {
    const glm::vec3 d = a.Center - b.Center;
    const float r = a.Radius + b.Radius;
    return glm::dot(d, d) <= r * r;
}

bool SphereBox(const Shape& sphere, const Shape& box) {
    // The point of the box nearest to the sphere's centre.
    const glm::vec3 d = sphere.Center - box.Center;
    glm::vec3 nearest = box.Center;
    for (int i = 0; i < 3; ++i) {
        nearest += box.Axis[i] * std::clamp(glm::dot(d, box.Axis[i]), -box.Half[i], box.Half[i]);
    }
    const glm::vec3 gap = sphere.Center - nearest;
    return glm::dot(gap, gap) <= sphere.Radius * sphere.Radius;
}

bool BoxBox(const Shape& a, const Shape& b) {
    // Separating axes of two oriented boxes: three face normals of each, then the nine edge crossings.
    float r[3][3];
    float absR[3][3];
    // A small slack keeps near-parallel edges from producing a zero axis that "separates" everything.
    constexpr float Slack = 1e-6f;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.Axis[i], b.Axis[j]);
            absR[i][j] = std::abs(r[i][j]) + Slack;
        }
    }
    const glm::vec3 d = b.Center - a.Center;
    const glm::vec3 t(glm::dot(d, a.Axis[0]), glm::dot(d, a.Axis[1]), glm::dot(d, a.Axis[2]));
    for (int i = 0; i < 3; ++i) {
        const float ra = a.Half[i];
        const float rb = b.Half[0] * absR[i][0] + b.Half[1] * absR[i][1] + b.Half[2] * absR[i][2];
        if (std::abs(t[i]) > ra + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.Half[0] * absR[0][j] + a.Half[1] * absR[1][j] + a.Half[2] * absR[2][j];
        const float rb = b.Half[j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = a.Half[i1] * absR[i2][j] + a.Half[i2] * absR[i1][j];
            const float rb = b.Half[j1] * absR[i][j2] + b.Half[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

bool ShapesOverlap(const Shape& a, const Shape& b) {
    if (a.IsSphere && b.IsSphere) {
        return SphereSphere(a, b);
    }
    if (a.IsSphere) {
        return SphereBox(a, b);
    }
    if (b.IsSphere) {
        return SphereBox(b, a);
    }
    return BoxBox(a, b);
}

/// Two colliders overlapping, the older one first.
struct Contact {
    uint64_t FirstId = 0;
    uint64_t SecondId = 0;
    Ref<Collider> First;
    Ref<Collider> Second;

    bool operator<(const Contact& o) const {
        return FirstId != o.FirstId ? FirstId < o.FirstId : SecondId < o.SecondId;
    }
};

/// A pair found overlapping in this step, before anything is told.
struct Found {
    uint64_t FirstId = 0;
    uint64_t SecondId = 0;
    Collider* First = nullptr;
    Collider* Second = nullptr;

    bool operator<(const Found& o) const {
        return FirstId != o.FirstId ? FirstId < o.FirstId : SecondId < o.SecondId;
    }
    Contact Held() const { return {FirstId, SecondId, Ref<Collider>(First), Ref<Collider>(Second)}; }
};

struct State {
    /// Sorted; the pairs that overlapped at the last step.
    std::vector<Contact> contacts;
    /// Scratch, kept to save allocations: the shapes taking part, in registry order.
    std::vector<const Shape*> shapes;
    std::vector<Found> found;
    /// The shapes sorted along the sweep axis, each with its place in `shapes`, and the colliders that
    /// took part, in registry order: when the same ones take part in the next step, this order is nearly
    /// right already (they moved a little).
    struct Sorted {
        const Shape* Volume;
        size_t At;
    };
    std::vector<Sorted> sorted;
    std::vector<const Collider*> taking;
};

bool SamePairs(const std::vector<Found>& found, const std::vector<Contact>& contacts) {
    return std::equal(
        found.begin(), found.end(), contacts.begin(), contacts.end(),
        [](const Found& f, const Contact& c) { return f.FirstId == c.FirstId && f.SecondId == c.SecondId; });
}

State& S() {
    static State state;
    return state;
}

bool BothTakePart(const Contact& c) {
    return c.First && c.Second && c.First->TakesPart() && c.Second->TakesPart();
}

}  // namespace

bool Collider::TakesPart() const {
    return IsActiveAndEnabled() && !IsPendingDestroy() && !GetGameObject().IsPendingDestroy();
}

const std::vector<Collider*>& Collider::All() {
    return Registry<Collider>::All();
}

void Collider::OnAttached() {
    Registry<Collider>::Add(this);
}

void Collider::OnDetaching() {
    Registry<Collider>::Remove(this);
}

const WorldVolume& Collider::Volume() const {
    const Transform& transform = GetTransform();
    const uint64_t version = transform.WorldVersion();
    const glm::vec3 figures = Figures();
    if (!_placed.Valid || _placed.Volume.Source != this || _placed.Version != version ||
        _placed.Center != Center || _placed.Figures != figures) {
        const glm::mat4 m = transform.LocalToWorldMatrix();
        WorldVolume& v = _placed.Volume;
        v = WorldVolume{};
        v.Source = this;
        v.Center = glm::vec3(m * glm::vec4(Center, 1.0f));
        Place(m, v);
        _placed.Version = version;
        _placed.Center = Center;
        _placed.Figures = figures;
        _placed.Valid = true;
    }
    return _placed.Volume;
}

void SphereCollider::Place(const glm::mat4& m, WorldVolume& s) const {
    const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                          glm::length(glm::vec3(m[2])));
    s.Radius = std::abs(Radius) * std::max({scale.x, scale.y, scale.z});
    s.Box = {s.Center - glm::vec3(s.Radius), s.Center + glm::vec3(s.Radius)};
}

void BoxCollider::Place(const glm::mat4& m, WorldVolume& s) const {
    s.IsSphere = false;
    glm::vec3 reach(0.0f);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(m[i]);
        const float length = glm::length(column);
        if (length > 0.0f) {
            s.Axis[i] = column / length;
        }
        s.Half[i] = std::abs(Size[i]) * 0.5f * length;
        reach += glm::abs(s.Axis[i]) * s.Half[i];
    }
    s.Box = {s.Center - reach, s.Center + reach};
}

Bounds SphereCollider::WorldBounds() const {
    return ShapeOf(*this).Box;
}

Bounds BoxCollider::WorldBounds() const {
    return ShapeOf(*this).Box;
}

void Physics::Notify(Collider& trigger, Collider& other, bool enter) {
    std::vector<Ref<Behaviour>> told;
    for (Behaviour* b : trigger.GetGameObject().GetComponents<Behaviour>()) {
        told.emplace_back(b);
    }
    const Ref<Collider> triggerAlive(&trigger);
    const Ref<Collider> otherAlive(&other);
    for (const Ref<Behaviour>& b : told) {
        // An earlier callback may have switched either side off.
        if (!b || !triggerAlive || !otherAlive || !trigger.TakesPart() || !other.TakesPart() ||
            !b->IsActiveAndEnabled()) {
            continue;
        }
        if (enter) {
            SceneManager::Guard("OnTriggerEnter", [&] { b->OnTriggerEnter(other); });
        } else {
            SceneManager::Guard("OnTriggerExit", [&] { b->OnTriggerExit(other); });
        }
    }
}

bool Physics::Overlaps(const Collider& a, const Collider& b) {
    const Shape& sa = ShapeOf(a);
    const Shape& sb = ShapeOf(b);
    return BoxesTouch(sa.Box, sb.Box) && ShapesOverlap(sa, sb);
}

void Physics::Step() {
    State& s = S();
    s.shapes.clear();
    for (Collider* c : Collider::All()) {
        if (c->TakesPart()) {
            s.shapes.push_back(&ShapeOf(*c));
        }
    }
    // Sweep and prune along the axis the volumes spread most on (a level's track runs along one
    // axis): after sorting by the boxes' low edges, a shape can only meet the shapes that start
    // before its high edge.
    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    for (size_t i = 0; i < s.shapes.size(); ++i) {
        const glm::vec3 c = s.shapes[i]->Box.Center();
        low = i == 0 ? c : glm::min(low, c);
        high = i == 0 ? c : glm::max(high, c);
    }
    const glm::vec3 spread = high - low;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    const auto before = [axis](const State::Sorted& a, const State::Sorted& b) {
        return a.Volume->Box.Min[axis] < b.Volume->Box.Min[axis];
    };
    // Which of two shapes starting at the same place comes first changes nothing the sweep finds.
    const bool sameTaking =
        std::equal(s.shapes.begin(), s.shapes.end(), s.taking.begin(), s.taking.end(),
                   [](const Shape* shape, const Collider* c) { return shape->Source == c; });
    if (sameTaking) {
        // Sorting last step's order again by insertion costs about one comparison a shape.
        for (State::Sorted& entry : s.sorted) {
            entry.Volume = s.shapes[entry.At];
        }
        for (size_t i = 1; i < s.sorted.size(); ++i) {
            const State::Sorted moving = s.sorted[i];
            size_t j = i;
            for (; j > 0 && before(moving, s.sorted[j - 1]); --j) {
                s.sorted[j] = s.sorted[j - 1];
            }
            s.sorted[j] = moving;
        }
    } else {
        s.taking.clear();
        s.sorted.clear();
        for (size_t i = 0; i < s.shapes.size(); ++i) {
            s.taking.push_back(s.shapes[i]->Source);
            s.sorted.push_back({s.shapes[i], i});
        }
        std::sort(s.sorted.begin(), s.sorted.end(), before);
    }
    s.found.clear();
    for (size_t i = 0; i < s.sorted.size(); ++i) {
        const Shape& a = *s.sorted[i].Volume;
        for (size_t j = i + 1; j < s.sorted.size() && s.sorted[j].Volume->Box.Min[axis] <= a.Box.Max[axis];
             ++j) {
            const Shape& b = *s.sorted[j].Volume;
            if (!a.Source->IsTrigger && !b.Source->IsTrigger) {
                continue;
            }
            if (&a.Source->GetGameObject() == &b.Source->GetGameObject()) {
                continue;
            }
            if (!BoxesTouch(a.Box, b.Box) || !ShapesOverlap(a, b)) {
                continue;
            }
            auto* ca = const_cast<Collider*>(a.Source);
            auto* cb = const_cast<Collider*>(b.Source);
            if (cb->InstanceId() < ca->InstanceId()) {
                std::swap(ca, cb);
            }
            s.found.push_back({ca->InstanceId(), cb->InstanceId(), ca, cb});
        }
    }
    std::sort(s.found.begin(), s.found.end());
    // Most steps find the very pairs of the last one: nothing enters or leaves, nobody is told, and
    // every pair still takes part (only colliders that take part were looked at).
    if (SamePairs(s.found, s.contacts)) {
        return;
    }

    std::vector<Contact> previous = std::move(s.contacts);
    s.contacts.clear();
    std::vector<Contact> current;
    current.reserve(s.found.size());
    for (const Found& f : s.found) {
        current.push_back(f.Held());
    }
    std::vector<Contact> entered;
    std::vector<Contact> left;
    std::set_difference(current.begin(), current.end(), previous.begin(), previous.end(),
                        std::back_inserter(entered));
    std::set_difference(previous.begin(), previous.end(), current.begin(), current.end(),
                        std::back_inserter(left));

    auto dispatch = [](const Contact& c, bool enter) {
        if (BothTakePart(c) && c.First->IsTrigger) {
            Notify(*c.First, *c.Second, enter);
        }
        if (BothTakePart(c) && c.Second->IsTrigger) {
            Notify(*c.Second, *c.First, enter);
        }
    };
    // Exits first, so a collider that left one trigger and entered the next hears it in that order.
    for (const Contact& c : left) {
        dispatch(c, false);
    }
    for (const Contact& c : entered) {
        dispatch(c, true);
    }
    // A pair whose collider a callback switched off is forgotten, so it enters afresh when back on.
    std::erase_if(current, [](const Contact& c) { return !BothTakePart(c); });
    s.contacts = std::move(current);
}

size_t Physics::ContactCount() {
    return S().contacts.size();
}

void Physics::Reset() {
    State& s = S();
    s.contacts.clear();
    s.shapes.clear();
    s.found.clear();
    s.sorted.clear();
    s.taking.clear();
}

}  // namespace engine
