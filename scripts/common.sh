# Shared by ./play and ./test: make sure the Debian packages are there, then configure and build.
# Sourced, not run.

SPELLDASH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Everything a fresh Debian 12 machine needs to build, test and play.
SPELLDASH_PACKAGES=(
    g++ cmake make pkg-config
    libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libstb-dev
    nlohmann-json3-dev libfmt-dev libcli11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri xdotool
)

spelldash_missing_packages() {
    local missing=()
    for p in "${SPELLDASH_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    echo "${missing[@]}"
}

# Installs what is missing when we are root; otherwise prints the one line to run and fails.
spelldash_ensure_packages() {
    local missing
    missing="$(spelldash_missing_packages "$@")"
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: $missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y --no-install-recommends $missing || {
            echo "error: could not install the packages above" >&2
            return 1
        }
    else
        echo "Some packages are missing. Install them with:"
        echo "  sudo apt-get install -y --no-install-recommends $missing"
        return 1
    fi
}

# spelldash_build DIR BUILD_TYPE [cmake args...] -- [targets...]
spelldash_configure() {
    local dir="$1" type="$2"
    shift 2
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$SPELLDASH_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null || return 1
    fi
}

spelldash_jobs() {
    local n
    n="$(nproc 2>/dev/null || echo 2)"
    echo "$n"
}
