#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers with clang in build-fuzz
# and runs each for a bounded time, starting from its seed corpus.
#
#   tools/fuzz.sh [seconds per target, default 30] [target ...]
#
# Targets: directory, datablock, items (tests/fuzz), transfer and logo
# (tests/fuzz_programs); all when none is named. New inputs
# that the fuzzer finds go to build-fuzz/corpus/<target>; a failing input is
# left as build-fuzz/crash-* and the script ends with a failure.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-fuzz"
seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(directory datablock items transfer logo)

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBVL_E2E=OFF > /dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== fuzz_$target for ${seconds}s"
  folder=fuzz
  [ -d "$here/tests/fuzz_programs/corpus/$target" ] && folder=fuzz_programs
  (cd "$build" && "./tests/$folder/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    "$corpus" "$here/tests/$folder/corpus/$target") || status=1
done
exit $status
