// Linked into the test, benchmark and tool executables (not into the app library): the process runs on
// the stand-in kits, as the game does (app/kits.h), from before main() on.
#include "app/kits.h"

namespace {
const bool chosen = (app::UseLocalKits(), true);
}  // namespace
