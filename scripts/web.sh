# The web build, shared by ./play --web and ./test --web. Sourced after scripts/common.sh, not run.
source "$SPELLDASH_ROOT/scripts/web_deps.sh"

SPELLDASH_WEB_PACKAGES=(emscripten chromium ninja-build dpkg-dev)

# Builds build/web/ (Release): spelldash.js, .wasm, .data and the page. Only what changed is rebuilt.
spelldash_web_build() {
    spelldash_ensure_packages "${SPELLDASH_WEB_PACKAGES[@]}" || return 1
    spelldash_web_deps || return 1
    local build="$SPELLDASH_ROOT/build/web"
    if [ ! -f "$build/CMakeCache.txt" ]; then
        emcmake cmake -S "$SPELLDASH_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DSPELLDASH_WEB_DEPS="$WEB_DEPS_PREFIX" >"$WEB_DEPS/configure.log" 2>&1 || {
            tail -n 30 "$WEB_DEPS/configure.log"
            echo "web build: configuring failed: full log in $WEB_DEPS/configure.log" >&2
            return 1
        }
    fi
    if ! cmake --build "$build" --target spelldash_web -j "$(spelldash_jobs)" >"$build/build.log" 2>&1; then
        grep -E "error|Error" -A3 "$build/build.log" | head -n 60
        echo "web build failed: full log in $build/build.log" >&2
        return 1
    fi
}
