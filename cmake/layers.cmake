# The arrows of the code's layering, checked from the #include lines of every source file:
#   cmake -DROOT=<checkout> -P cmake/layers.cmake
# fails, naming each file and line, when a folder includes a header of a folder it may not see, or
# when code outside the engine and the platform glue includes a platform header (SDL, GL, stb).
#
# A folder may include itself and what its line lists. Keep the table in the order of the layers,
# bottom first; README.md's map draws the same picture.
cmake_minimum_required(VERSION 3.25)

# Inside the engine each folder may see those before it in this order.
set(engine_order core math ecs settings flow scene tween animation audio render input physics ui platform)
set(layers "")
set(seen "")
foreach(folder ${engine_order})
    list(APPEND layers "engine/${folder}:${seen} engine/core")
    string(APPEND seen " engine/${folder}")
endforeach()
list(APPEND layers
    "kits:engine"
    "game/model:engine"
    "game/persistence:engine"
    "game/services:game/model game/persistence kits engine"
    "game/sound:game/model game/persistence engine"
    "game/race:game/sound game/model game/persistence engine"
    "game/screens:game/race game/sound game/services game/model game/persistence engine"
    "game/words:game/screens game/race game/sound game/services game/model game/persistence engine"
    "game/level:game kits engine"
    "content:game kits engine"
    "tools/render_demo:engine"
    "app:app tools/render_demo content game kits engine"
    "tools:tools app content game kits engine"
    "bench:bench app tools/render_demo content game kits engine"
    "tests:tests tools app content game kits engine")
# Platform headers: only these folders may include them (the engine is the platform layer of the game;
# the kits and the app talk to the platform for their own ends).
set(platform_headers "SDL|SDL2/|epoxy/|GL/|GLES|stb_|emscripten")
set(platform_folders engine kits app tools tests bench)

if(NOT ROOT)
    message(FATAL_ERROR "layers.cmake: give the checkout with -DROOT=<folder>")
endif()

# The most specific layer that holds `path` (engine/core before engine).
function(layer_of path out)
    set(best "")
    foreach(entry ${layers})
        string(REPLACE ":" ";" parts "${entry}")
        list(GET parts 0 name)
        if(path MATCHES "^${name}/" AND NOT best MATCHES "^${name}/")
            string(LENGTH "${name}" n)
            string(LENGTH "${best}" b)
            if(n GREATER b)
                set(best "${name}")
            endif()
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(may_see layer target out)
    set(${out} FALSE PARENT_SCOPE)
    if(target MATCHES "^${layer}/")
        set(${out} TRUE PARENT_SCOPE)
        return()
    endif()
    foreach(entry ${layers})
        string(REPLACE ":" ";" parts "${entry}")
        list(GET parts 0 name)
        if(name STREQUAL layer)
            list(LENGTH parts count)
            if(count GREATER 1)
                list(GET parts 1 allowed)
                string(REPLACE " " ";" allowed "${allowed}")
                foreach(a ${allowed})
                    if(target MATCHES "^${a}/")
                        set(${out} TRUE PARENT_SCOPE)
                        return()
                    endif()
                endforeach()
            endif()
        endif()
    endforeach()
endfunction()

set(top_folders engine kits game content app tools bench tests)
set(sources "")
foreach(top ${top_folders})
    file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${top}/*.h ${ROOT}/${top}/*.cpp)
    list(APPEND sources ${found})
endforeach()

# The game talks to the kits' interfaces only; which kit stands behind them is the app's choice.
set(chosen_by_app "kits/[a-z_]+/local_|kits/ads/ad_overlay|kits/haptics/[a-z_]+_java_bridge")

set(findings "")
foreach(file ${sources})
    layer_of("${file}" layer)
    if(layer STREQUAL "")
        continue()
    endif()
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
        if(line MATCHES "#[ \t]*include[ \t]*\"((engine|kits|game|content|app|tools|bench|tests)/[^\"]+)\"")
            set(target "${CMAKE_MATCH_1}")
            may_see("${layer}" "${target}" ok)
            if(NOT ok)
                string(APPEND findings "${file}: includes \"${target}\": ${layer} may not see it\n")
            elseif(file MATCHES "^(game|content)/" AND target MATCHES "^(${chosen_by_app})")
                string(APPEND findings "${file}: includes \"${target}\": a kit is the app's choice\n")
            endif()
        elseif(line MATCHES "#[ \t]*include[ \t]*<((${platform_headers})[^>]*)>")
            set(header "${CMAKE_MATCH_1}")
            set(allowed FALSE)
            foreach(folder ${platform_folders})
                if(file MATCHES "^${folder}/")
                    set(allowed TRUE)
                endif()
            endforeach()
            # An engine header hands no platform header on to those above it (gl.h is the renderer's own).
            if(file MATCHES "^engine/.*\\.h$" AND NOT file MATCHES "^engine/render/gl\\.h$")
                string(APPEND findings "${file}: includes <${header}>: an engine header may not pass it on\n")
            elseif(NOT allowed)
                string(APPEND findings "${file}: includes <${header}>: only the engine, kits and app may\n")
            endif()
        endif()
    endforeach()
endforeach()

list(LENGTH sources checked)
if(findings)
    string(REGEX MATCHALL "\n" count "${findings}")
    list(LENGTH count count)
    message(NOTICE "${findings}")
    message(FATAL_ERROR "${count} include(s) run the wrong way (above)")
endif()
message(STATUS "Layering holds in ${checked} files")
