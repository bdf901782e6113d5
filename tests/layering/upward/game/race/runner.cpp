// A race module that talks to the window library itself: only the platform glue may.
#include <SDL.h>
