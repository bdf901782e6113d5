#!/usr/bin/env bash
# ./test --fuzz: builds the libFuzzer targets of the file readers with clang and runs each for a bounded
# time (SPELLDASH_FUZZ_SECONDS, 30 by default), starting from the shipped files. A crash or a reader
# that answers without naming its file leaves the input in build/fuzz/findings/ and fails.
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds="${SPELLDASH_FUZZ_SECONDS:-30}"
spelldash_ensure_packages clang
build="$SPELLDASH_ROOT/build/fuzz"
spelldash_configure "$build" RelWithDebInfo -DSPELLDASH_FUZZ=ON -DSPELLDASH_TESTS=OFF -DSPELLDASH_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
targets=(settings_fuzz level_fuzz configuration_fuzz script_fuzz)
if ! cmake --build "$build" -j "$(spelldash_jobs)" --target "${targets[@]}" >"$build/build.log" 2>&1; then
    grep -E "error" -A3 "$build/build.log" | head -n 40
    echo "fuzz build failed: full log in $build/build.log" >&2
    exit 1
fi

corpus="$build/corpus"
findings="$build/findings"
mkdir -p "$findings"
for t in "${targets[@]}"; do
    mkdir -p "$corpus/$t"
done
cp "$SPELLDASH_ROOT"/assets/levels/*.json "$corpus/level_fuzz/"
cp "$SPELLDASH_ROOT/assets/configuration.json" "$corpus/configuration_fuzz/"
printf 'frames 30\nuntil Before 10\nstart\nword cat\ntap 0.5 0.5\nclick SettingsButton\nquit\n' \
    >"$corpus/script_fuzz/race.txt"
printf 'spelldash-settings 1\ni 12 CurrentLevel 3\ns 7 Players 5 0;1;2\nend 2 00000000\n' \
    >"$corpus/settings_fuzz/settings.dat"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
for t in "${targets[@]}"; do
    echo "== $t for ${seconds}s"
    if ! "$build/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/$t-" "$corpus/$t" >"$build/$t.log" 2>&1; then
        echo "   $t FAILED: see $build/$t.log and $findings/"
        tail -n 20 "$build/$t.log"
        failed=1
    else
        grep -E "^(#[0-9]+ +DONE|Done)" "$build/$t.log" | tail -n 1 || true
    fi
done
exit "$failed"
