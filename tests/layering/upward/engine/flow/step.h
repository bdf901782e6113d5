#pragma once

// Routines sit below the scene: reaching up to it would tie the two together again.
#include "engine/scene/scene.h"
