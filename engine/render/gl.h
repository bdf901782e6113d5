#pragma once

// The GL API the renderer and the window use: desktop GL and GLES through libepoxy's loader, WebGL2
// through Emscripten's GLES3 headers.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

/// WebGL2 has no texture swizzle: one-byte textures are uploaded as alpha textures instead.
#ifdef __EMSCRIPTEN__
inline constexpr bool GlHasTextureSwizzle = false;
#else
inline constexpr bool GlHasTextureSwizzle = true;
#endif

}  // namespace engine
