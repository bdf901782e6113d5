#pragma once

// A record of the model that reaches up to the level's top: the layering check must refuse it.
#include "game/level/game.h"
