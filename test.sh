#!/usr/bin/env bash
# ./test.sh [--quick]
# Installs what is missing, builds Release and runs every test through CTest. Then, under
# sanitizers: the engine's thread tests with the thread sanitizer, and the engine, game and
# command-line tests with AddressSanitizer and UndefinedBehaviorSanitizer in a clang build that
# also holds the fuzz targets, which then each run a short while from their seeds. This full run
# is what CI runs.
#
# --quick: the Release build's tests only, for a developer's loop.
set -euo pipefail
cd "$(dirname "$0")"
quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *)
    echo "usage: ./test.sh [--quick]" >&2
    exit 2
    ;;
esac
source scripts/common.sh
ensure_packages "${HANBOREL_TEST_PACKAGES[@]}"
build_tree build Release -DHANBOREL_TESTS=ON
export QT_QPA_PLATFORM=offscreen
jobs=${HANBOREL_JOBS:-2}

if [ "$quick" -eq 1 ]; then
  exec ctest --test-dir build --output-on-failure -j "$jobs"
fi

# Only the engine and its search tests are built with the thread sanitizer, to keep CI fast.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DHANBOREL_SANITIZE=thread >/dev/null
cmake --build build-tsan -j "$jobs" --target test_engine_search
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan -R '^Threads' --output-on-failure
ctest --test-dir build --output-on-failure -j "$jobs"

sanitizer_tree build-asan
cmake --build build-asan -j "$jobs" --target "${HANBOREL_LIBRARY_TESTS[@]}" "${HANBOREL_FUZZ_TARGETS[@]}"
ASAN_OPTIONS="abort_on_error=1:detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
HANBOREL_FUZZ_BUILD=build-asan fuzz/run.sh "${HANBOREL_FUZZ_SECONDS:-15}"
