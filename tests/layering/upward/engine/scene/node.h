#pragma once

// An engine header that would hand the window library to everything above the engine.
#include <SDL.h>
