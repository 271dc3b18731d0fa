#!/usr/bin/env bash
# fuzz/run.sh SECONDS [TARGET...]: builds the fuzz targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS, starting from its seed corpus in
# fuzz/corpus/TARGET. Inputs the fuzzer finds go to BUILD/fuzz-corpus/TARGET (the seeds are left
# as they are); a crashing input is kept as BUILD/fuzz-artifacts/TARGET-crash-* and makes the
# script fail. Prints executions per second and the total for each target.
#
# HANBOREL_FUZZ_BUILD: the build directory (default build-asan, the one test.sh uses).
# HANBOREL_FUZZ_PARALLEL: how many targets run at once (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh SECONDS [TARGET...]   targets: ${HANBOREL_FUZZ_TARGETS[*]}" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${HANBOREL_FUZZ_TARGETS[@]}")
build=${HANBOREL_FUZZ_BUILD:-build-asan}
root=$(pwd)
parallel=${HANBOREL_FUZZ_PARALLEL:-1}

ensure_packages "${HANBOREL_TEST_PACKAGES[@]}"
sanitizer_tree "$build"
cmake --build "$build" -j "${HANBOREL_JOBS:-2}" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/fuzz-logs" "$build/fuzz-artifacts"

# run_target NAME: one fuzzing run; its log goes to BUILD/fuzz-logs/NAME.log. The paths are
# absolute because the targets work in directories of their own.
run_target() {
  local name=$1 out
  out=$(cd "$build" && pwd)
  local work="$out/fuzz-corpus/$name" dict="$root/fuzz/dict/$name.dict" options=()
  mkdir -p "$work"
  [ -f "$dict" ] && options+=("-dict=$dict")
  "$out/fuzz/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$out/fuzz-artifacts/$name-" "${options[@]}" \
    "$work" "$root/fuzz/corpus/$name" >"$out/fuzz-logs/$name.log" 2>&1
}

# report NAME STATUS: one line of figures, or the end of the log when the run failed.
report() {
  local name=$1 status=$2 log="$build/fuzz-logs/$1.log" execs rate
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    printf '%-18s %10s execs/s %12s execs in %ss\n' "$name" "${rate:-?}" "${execs:-?}" "$seconds"
  else
    echo "$name FAILED (status $status); the end of $log:"
    tail -40 "$log"
  fi
}

failed=0
for ((i = 0; i < ${#targets[@]}; i += parallel)); do
  batch=("${targets[@]:i:parallel}")
  pids=()
  for name in "${batch[@]}"; do
    run_target "$name" &
    pids+=($!)
  done
  for j in "${!batch[@]}"; do
    status=0
    wait "${pids[$j]}" || status=$?
    report "${batch[$j]}" "$status"
    [ "$status" -ne 0 ] && failed=1
  done
done
exit $failed
