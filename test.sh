#!/usr/bin/env bash
# Installs what is missing, builds Release and runs every test through CTest; the engine's
# thread tests also run in a build with the thread sanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
ensure_packages
build_tree build Release
export QT_QPA_PLATFORM=offscreen

# Only the engine and its search tests are built with the thread sanitizer, to keep CI fast.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DHANBOREL_SANITIZE=thread >/dev/null
cmake --build build-tsan -j "${HANBOREL_JOBS:-2}" --target test_engine_search
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan -R '^Threads' --output-on-failure
ctest --test-dir build --output-on-failure -j "${HANBOREL_JOBS:-2}"
