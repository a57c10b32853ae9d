#!/usr/bin/env bash
# Runs CTest in a build directory with the arguments given, then names every
# test that was skipped, with the reason it gave, in the normal output (CTest
# itself shows a reason only with -V).
#
#   tools/run-ctest.sh BUILD_DIR [CTEST_ARGUMENTS...]
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: tools/run-ctest.sh BUILD_DIR [CTEST_ARGUMENTS...]" >&2; exit 2; }
build=$1
shift
results="$build/ctest-results.xml"
rm -f "$results"
ctest --test-dir "$build" --output-on-failure --output-junit "$(cd "$build" && pwd)/ctest-results.xml" "$@"
status=$?
if [ -f "$results" ] && command -v python3 > /dev/null; then
  python3 - "$results" <<'PY'
import sys
import xml.etree.ElementTree as ET

skipped = []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") != "skipped" and case.find("skipped") is None:
        continue
    out = case.findtext("system-out") or ""
    lines = [l.strip() for l in out.splitlines()]
    why = ""
    for i, line in enumerate(lines):
        # GoogleTest: "file:line: Skipped" and the reason on the next line.
        if line.endswith(": Skipped") and i + 1 < len(lines):
            why = lines[i + 1]
            break
    if not why:
        why = next((l for l in reversed(lines) if l and not l.startswith("[")), "no reason given")
    skipped.append((case.get("name"), why))
if skipped:
    print("\n%d test%s skipped:" % (len(skipped), "" if len(skipped) == 1 else "s"))
    for name, why in skipped:
        print("  %s: %s" % (name, why))
PY
fi
exit $status
