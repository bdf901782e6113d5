#!/usr/bin/env bash
# ./test --web: builds the web version (build/web/) and plays it in headless Chromium on SwiftShader's
# WebGL2, in mobile emulation with touch (tests/web/web_test.mjs); also checks that a headless run
# under node writes the same state dump as the desktop build.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$SPELLDASH_ROOT/scripts/web.sh"

spelldash_web_build
# The desktop build the node run is compared with: the test build's game, as ./test builds it.
native="$SPELLDASH_ROOT/build/test"
spelldash_configure "$native" RelWithDebInfo
cmake --build "$native" --target spelldash -j "$(spelldash_jobs)" >"$native/build-web-check.log" 2>&1 || {
    tail -n 30 "$native/build-web-check.log"
    exit 1
}
node --experimental-websocket --no-warnings "$SPELLDASH_ROOT/tests/web/web_test.mjs" \
    --web "$SPELLDASH_ROOT/build/web" --native "$native/spelldash" "$@"
