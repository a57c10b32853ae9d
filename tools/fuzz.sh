#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a
# bounded time, from its seeds and from what earlier runs found; then merges
# what this run found back into the repository's corpus.
#
#   tools/fuzz.sh [seconds per target, default 30] [target ...]
#
# Targets: directory, datablock, items, findings (tests/core), keys (tests/console),
# transfer (tests/convert) and logo (tests/title); all when none is named.
# Each target has two corpus folders in the test folder of what it reads:
# corpus/<target>, seeds written by hand (at and
# around the limits of each format), and found/<target>, inputs that fuzz
# runs found. A run works in build-fuzz/corpus/<target>; afterwards the
# inputs that reach new branches are added to found/<target> (see merge_back),
# so that it grows with what is new and stays small: commit them. A failing
# input is left as build-fuzz/crash-* and the script ends with a failure.
# JOBS sets the build's parallel jobs; WERROR=ON fails the build on any warning
# (shadowed names among them), as CI's builds do.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-fuzz"
seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(directory datablock items findings keys transfer logo)

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBVL_E2E=OFF -DBVL_WERROR="${WERROR:-OFF}" > /dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

# Adds to found/ the inputs of the run that reach a branch that neither the
# seeds nor found/ reach (libFuzzer's merge into a copy of both). Only
# branches count, not how often a loop ran, so found/ keeps one small input
# for each branch that is new, and what it already holds stays as it is.
merge_back() {
  local fuzzer="$1" seeds="$2" found="$3" work="$4"
  local merged
  merged="$(mktemp -d)"
  cp "$seeds"/* "$merged"/
  cp -r "$found"/. "$merged"/
  "$fuzzer" -merge=1 -use_counters=0 "$merged" "$work" > "$build/merge.log" 2>&1 ||
    { cat "$build/merge.log"; rm -rf "$merged"; return 1; }
  local added=0
  for input in "$merged"/*; do
    local name
    name="$(basename "$input")"
    if [ ! -e "$seeds/$name" ] && [ ! -e "$found/$name" ]; then
      cp "$input" "$found"/
      added=$((added + 1))
    fi
  done
  rm -rf "$merged"
  echo "   ${found#"$here"/}: $added inputs added, $(find "$found" -type f | wc -l) in all," \
    "$(find "$found" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }') bytes"
}

status=0
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  folder="$(cd "$here/tests" && dirname */corpus/"$target")"
  folder="${folder%/corpus}"
  seeds="$here/tests/$folder/corpus/$target"
  found="$here/tests/$folder/found/$target"
  mkdir -p "$found"
  fuzzer="$build/tests/$folder/fuzz_$target"
  echo "== fuzz_$target for ${seconds}s"
  if (cd "$build" && "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    "$work" "$seeds" "$found"); then
    merge_back "$fuzzer" "$seeds" "$found" "$work" || status=1
  else
    status=1
  fi
done
exit $status
