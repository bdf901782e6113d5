#pragma once

// The entity-component-system framework: entities are handles, components are plain structs
// stored per type, filters find the entities with a given set of components, and systems walk
// filters once per frame.
//
//     struct Position { float value; };
//     struct Moving { float Speed; };
//     struct Player {};                             // a tag: an empty struct
//
//     ecs::World world;
//     ecs::Entity runner = world.NewEntity();
//     runner.Get<Moving>().Speed = 2;               // get-or-add: added zeroed, then written
//     runner.Get<Player>();                         // tags are added by get-or-add alone
//
//     ecs::Filter<ecs::Inc<Position, Moving>, ecs::Exc<Player>> bots(world);
//     for (int i : bots.Walk()) {                   // locked until the loop ends
//         bots.Get1(i).value += bots.Get2(i).Speed * dt;
//     }
//
// Systems and their injection: engine/ecs/systems.h. State dump: engine/ecs/dump.h.

#include "engine/ecs/entity.h"
#include "engine/ecs/filter.h"
#include "engine/ecs/systems.h"
#include "engine/ecs/world.h"
