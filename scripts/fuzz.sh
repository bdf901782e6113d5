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
# Seeds that each reader takes whole (a unit test keeps them so), so that the fuzzers start behind
# the first checks (the settings checksum, the JSON, the line format); the shipped files besides.
for t in "${targets[@]}"; do
    cp "$SPELLDASH_ROOT/tests/fuzz/seeds/$t"/* "$corpus/$t/"
done
cp "$SPELLDASH_ROOT"/assets/levels/*.json "$corpus/level_fuzz/"
cp "$SPELLDASH_ROOT/assets/configuration.json" "$corpus/configuration_fuzz/"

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
        # Executions and coverage (edges, features) of the run.
        grep -E "^#[0-9]+[[:space:]]+DONE" "$build/$t.log" | tail -n 1 || true
    fi
done
exit "$failed"
