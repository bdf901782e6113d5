#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/ecs/filter.h"
#include "engine/ecs/systems.h"
#include "engine/physics/physics.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"

namespace game {

class RouteDescription;

/// A gem beside a route. The player's runner takes it by running through it (TakeGemSystem collects
/// it and pays the award); a bot running through it just knocks it away.
class Gem : public engine::Cloneable<Gem, engine::Behaviour> {
public:
    /// Something came into the gem's trigger volume. A runner's character (the object or its nearest
    /// parent with a CharacterView) takes the gem: the player through a TakeGem event for this frame's
    /// TakeGemSystem, a bot by knocking it away (destroyed, no effect, no award). Anything else leaves
    /// it alone.
    void Touch(engine::GameObject& other);

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

/// The collect effect's burst: on every show, shards fly out from the gem and shrink while a flash
/// fades, the pickup sound plays, and after Lifetime seconds the effect switches itself off (so the
/// object pool can hand it out again).
class GemBurst : public engine::Cloneable<GemBurst, engine::Behaviour> {
public:
    /// Seconds from the show to switching off.
    float Lifetime = 0.6f;
    /// Scene units the shards travel.
    float Spread = 1.2f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float _age = 0.0f;
};

/// Authoring data for laying gems along a route: Amount gems, evenly spaced from StartOffset after the
/// route's start to EndOffSet before its end, on the route's lane.
class GemPlacer : public engine::Cloneable<GemPlacer, engine::Behaviour> {
public:
    int Amount = 15;
    engine::Ref<engine::Template> GemTemplate;
    float StartOffset = 3.0f;
    float EndOffSet = 1.0f;
    engine::Ref<game::RouteDescription> RouteDescription;

    /// The author's edit hook: fills RouteDescription from this object or its nearest parent with one.
    void OnValidate();
    /// Distances along a route of `length` at which the gems lie, in order. One gem sits halfway between
    /// the two offsets; none when the offsets leave no room or Amount is not positive.
    std::vector<float> Distances(float length) const;
    /// Copies GemTemplate at every distance along RouteDescription (beside the spline by the route's
    /// offset, turned with it), as roots of the scene; returns how many it placed.
    int Place() const;
};

/// Collects every gem the player touched this frame: the collect effect at the gem, the gem gone, and
/// Configuration.AwardPerGem added to the level's award.
class TakeGemSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_configuration, _gameData, _takes); }
    void Run() override;

private:
    Configuration* _configuration = nullptr;
    GameData* _gameData = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<TakeGem>> _takes;
    std::vector<const Gem*> _collected;
};

}  // namespace game
