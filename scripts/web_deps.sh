# The web build's libraries: SDL2 and SDL2_mixer compiled for WebAssembly from Debian's own source
# packages, once, into build/web-deps/ (kept between runs). Sourced by scripts/web.sh, not run.
#
# Emscripten's own SDL port would download SDL from outside, so the sources come from Debian's archive
# instead, through a private apt configuration that adds a deb-src entry without touching the system's.

WEB_DEPS="$SPELLDASH_ROOT/build/web-deps"
WEB_DEPS_PREFIX="$WEB_DEPS/install"
# Bumped when the way the libraries are built changes, so that an old build is redone.
WEB_DEPS_RECIPE=1

spelldash_web_env() {
    # emcc's optimiser needs the acorn module that Debian ships for its own node.
    export NODE_PATH=/usr/share/nodejs
}

spelldash_web_sources() {
    local apt="$WEB_DEPS/apt"
    mkdir -p "$apt/etc" "$apt/lists/partial" "$apt/cache/archives/partial" "$WEB_DEPS/src"
    # The same archive, suites, components and key as the machine's own Debian entry.
    local src=/etc/apt/sources.list.d/debian.sources
    if [ -f "$src" ]; then
        sed -e 's/^Types: deb$/Types: deb-src/' "$src" >"$apt/etc/debian-src.sources"
    else
        cat >"$apt/etc/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    fi
    local opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/etc"
                -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    apt-get "${opts[@]}" -qq update || return 1
    (cd "$WEB_DEPS/src" && apt-get "${opts[@]}" -qq source libsdl2 libsdl2-mixer >/dev/null) || return 1
}

spelldash_web_deps() {
    spelldash_web_env
    local stamp="$WEB_DEPS_PREFIX/.recipe"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$WEB_DEPS_RECIPE" ]; then
        return 0
    fi
    echo "Building SDL2 and SDL2_mixer for the web (once; a few minutes)..."
    if ! ls -d "$WEB_DEPS"/src/libsdl2-2.* >/dev/null 2>&1 || ! ls -d "$WEB_DEPS"/src/libsdl2-mixer-2.* >/dev/null 2>&1; then
        spelldash_web_sources || { echo "error: could not fetch Debian's SDL2 sources" >&2; return 1; }
    fi
    local sdl mixer
    sdl="$(ls -d "$WEB_DEPS"/src/libsdl2-2.*/ | grep -v mixer | head -n 1)"
    mixer="$(ls -d "$WEB_DEPS"/src/libsdl2-mixer-2.*/ | head -n 1)"
    local log="$WEB_DEPS/build.log"
    : >"$log"
    emcmake cmake -S "$sdl" -B "$WEB_DEPS/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$WEB_DEPS_PREFIX" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_THREADS=OFF >>"$log" 2>&1 &&
        cmake --build "$WEB_DEPS/sdl2" -j "$(spelldash_jobs)" >>"$log" 2>&1 &&
        cmake --install "$WEB_DEPS/sdl2" >>"$log" 2>&1 || {
        echo "error: SDL2 for the web did not build: see $log" >&2
        return 1
    }
    local off=()
    for f in FLAC MOD MIDI OPUS MP3 GME WAVPACK; do off+=("-DSDL2MIXER_$f=OFF"); done
    emcmake cmake -S "$mixer" -B "$WEB_DEPS/mixer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$WEB_DEPS_PREFIX" -DCMAKE_PREFIX_PATH="$WEB_DEPS_PREFIX" \
        -DCMAKE_FIND_ROOT_PATH="$WEB_DEPS_PREFIX" -DBUILD_SHARED_LIBS=OFF \
        -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON "${off[@]}" -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF >>"$log" 2>&1 &&
        cmake --build "$WEB_DEPS/mixer" -j "$(spelldash_jobs)" >>"$log" 2>&1 &&
        cmake --install "$WEB_DEPS/mixer" >>"$log" 2>&1 || {
        echo "error: SDL2_mixer for the web did not build: see $log" >&2
        return 1
    }
    echo "$WEB_DEPS_RECIPE" >"$stamp"
}
