#pragma once

namespace engine {

/// Whether this process draws its frames. A host that runs without a render device (a headless run)
/// says it does not; everything else (the window, the web page, tests and tools) draws, the default.
/// Work that only changes what is drawn (a pose on a figure's bones, a decoration's turn, a label
/// turned to the camera) may be left undone while nothing is drawn, as long as nothing the game reads
/// depends on it.
class Presentation {
public:
    static bool FramesDrawn() { return s_framesDrawn; }
    static void SetFramesDrawn(bool drawn) { s_framesDrawn = drawn; }

private:
    static inline bool s_framesDrawn = true;
};

}  // namespace engine
