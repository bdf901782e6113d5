# The web build (Emscripten): the same targets as on the desktop, with the libraries the desktop finds
# on the system given as targets of the same names. SDL2 and SDL2_mixer are our own WebAssembly
# builds of Debian's sources (scripts/web_deps.sh); the header-only libraries are Debian's own
# headers, reached through a folder that holds nothing else, so that the system's C headers never
# shadow Emscripten's.
set(SPELLDASH_WEB_DEPS "${PROJECT_BINARY_DIR}/../web-deps/install" CACHE PATH
    "Where scripts/web_deps.sh installed SDL2 and SDL2_mixer for the web")
list(APPEND CMAKE_FIND_ROOT_PATH "${SPELLDASH_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${SPELLDASH_WEB_DEPS}")
# Ours, not the configuration in Emscripten's own cache (that one asks for its SDL port, which
# would be downloaded).
set(SDL2_DIR "${SPELLDASH_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "" FORCE)
set(SDL2_mixer_DIR "${SPELLDASH_WEB_DEPS}/lib/cmake/SDL2_mixer" CACHE PATH "" FORCE)
find_package(SDL2 REQUIRED CONFIG NO_DEFAULT_PATH PATHS "${SDL2_DIR}" NO_CMAKE_FIND_ROOT_PATH)
find_package(SDL2_mixer REQUIRED CONFIG NO_DEFAULT_PATH PATHS "${SDL2_mixer_DIR}" NO_CMAKE_FIND_ROOT_PATH)
if(NOT TARGET SDL2::SDL2)
    add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
if(NOT TARGET SDL2_mixer::SDL2_mixer)
    add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer::SDL2_mixer-static)
endif()

set(web_headers "${PROJECT_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir glm nlohmann fmt CLI stb)
    if(NOT EXISTS "/usr/include/${dir}")
        message(FATAL_ERROR "/usr/include/${dir} is missing: the web build uses Debian's headers (./test installs them)")
    endif()
    file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()

add_library(spelldash_web_glm INTERFACE)
target_include_directories(spelldash_web_glm SYSTEM INTERFACE "${web_headers}")
add_library(glm::glm ALIAS spelldash_web_glm)
add_library(nlohmann_json::nlohmann_json ALIAS spelldash_web_glm)
add_library(CLI11::CLI11 ALIAS spelldash_web_glm)
add_library(spelldash_web_fmt INTERFACE)
target_link_libraries(spelldash_web_fmt INTERFACE spelldash_web_glm)
target_compile_definitions(spelldash_web_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS spelldash_web_fmt)
# stb's implementations are compiled into the engine (engine/render/stb_web.cpp) instead of linked.
add_library(spelldash_web_stb INTERFACE)
target_include_directories(spelldash_web_stb SYSTEM INTERFACE "${web_headers}/stb")
set(SPELLDASH_STB spelldash_web_stb)
# WebGL2 comes with Emscripten's GLES3 headers and its linker.
add_library(spelldash_web_gl INTERFACE)
set(SPELLDASH_GL spelldash_web_gl)
add_library(Threads::Threads INTERFACE IMPORTED)

# -O2: every byte is downloaded, and -O2 is smaller than the default -O3 at the same speed (a headless
# race under node takes the same time). Not -Os: this clang (14) miscompiles the game at -Os for
# WebAssembly (a store out of bounds in the entity store when a state event is destroyed, seen under
# SAFE_HEAP; the same sources are clean at -O2 and under the sanitizers on the desktop).
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# Exceptions (the JSON reader and the script reader throw) and tail calls (the routines' awaiters
# hand over to the next routine without growing the stack) for every file.
add_compile_options(-fexceptions -mtail-call)
# This Emscripten's C++ library (libc++ 13) has the coroutine types only in <experimental/coroutine>
# (engine/flow/coroutine.h); clang 14 warns on every coroutine that they are going away.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
# The game uses WebGL2's core alone. By default Emscripten turns on every extension the browser offers
# as the context is made, one synchronous call to the browser's GPU side each (about 70 ms in all on
# the way to the menu in headless Chromium); none of them changes what core calls draw.
add_link_options(-sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)
