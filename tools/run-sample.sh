#!/usr/bin/env bash
# Starts the suite in a fresh working directory: a copy of sample/ as the root
# of drive C:, the suite's own directory C:\STOCKS as the working directory,
# an empty stock database as drive B:, the printer's lines going to a file,
# and the history of changes and the undo store (XDG_STATE_HOME) in a state
# directory of the run's own. sample/ itself is never changed. When the suite
# has ended, says where each of them is, and ends with the suite's exit status.
#
#   tools/run-sample.sh [--day YYYY-MM-DD] PREFIX WORK_DIR
#   tools/run-sample.sh --check-day YYYY-MM-DD
#
# --day starts the suite on that day at 09:30 with its clock running: the
# clock of every program of the run is moved by one offset computed here
# (libfaketime preloaded, without its shared memory, so that nothing is left
# in /dev/shm), so it runs on across the hand-overs. --check-day only checks
# the day (status 2 with one line when it is not a date).
set -euo pipefail

usage() {
  echo "usage: tools/run-sample.sh [--day YYYY-MM-DD] PREFIX WORK_DIR" >&2
  echo "       tools/run-sample.sh --check-day YYYY-MM-DD" >&2
  exit 2
}

# The day's 09:30 local time in seconds since the epoch; status 2 and one
# line when DAY is not a date of the form YYYY-MM-DD.
day_start() {
  local day=$1 start
  if [[ ! $day =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
     ! start=$(date -d "$day 09:30:00" +%s 2>/dev/null) ||
     [ "$(date -d "@$start" +%F)" != "$day" ]; then
    echo "DAY=$day is not a date: give it as YYYY-MM-DD, for example DAY=1987-07-10" >&2
    exit 2
  fi
  echo "$start"
}

day=
case "${1:-}" in
  --check-day)
    [ $# -eq 2 ] || usage
    day_start "$2" > /dev/null
    exit 0 ;;
  --day)
    [ $# -ge 2 ] || usage
    day=$2
    shift 2 ;;
esac
[ $# -eq 2 ] || usage
prefix=$1
work=$2
here=$(cd "$(dirname "$0")/.." && pwd)

if [ -n "$day" ]; then
  start=$(day_start "$day")
  fakelib=
  for candidate in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
                   /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 \
                   /usr/local/lib/faketime/libfaketime.so.1; do
    if [ -f "$candidate" ]; then fakelib=$candidate; break; fi
  done
  if [ -z "$fakelib" ]; then
    echo "DAY=$day needs libfaketime, which is not installed: apt-get install faketime" >&2
    exit 2
  fi
fi

rm -rf "$work"
mkdir -p "$work/c" "$work/b" "$work/state"
if [ -f "$here/sample/STOCKS/CONFIG.DAT" ]; then
  cp -R "$here/sample/STOCKS" "$work/c/"
  start_dir="$work/c/STOCKS"
else
  "$here/build/tools/make_config" "$work/c/CONFIG.DAT"
  start_dir="$work/c"
fi
# A stock database without entries: the directory file's label and its count.
printf 'ALTERNATE DATABASE, 0 \r\n' > "$work/b/STOCK.DIR"

first=BVLTITLE
[ -x "$prefix/bin/$first" ] || first=BVLHOME
export BVL_DRIVE_C="$work/c"
export BVL_DRIVE_B="$work/b"
export BVL_PRINTER="${BVL_PRINTER:-$work/printer.txt}"
export XDG_STATE_HOME="$work/state"
ran=0
if [ -t 0 ] && [ -t 1 ] && [ -n "${TERM:-}" ] && tput cup 0 0 > /dev/null 2>&1; then ran=1; fi
if [ -n "$day" ]; then
  # libfaketime before 0.9.11 keeps a semaphore and a shared memory object
  # in /dev/shm, named by the process id of the first program, whatever
  # FAKETIME_DISABLE_SHM says; they go when the run ends, however it ends.
  trap 'if [ -s "$work/suite.pid" ]; then p=$(cat "$work/suite.pid");
        rm -f "/dev/shm/faketime_shm_$p" "/dev/shm/sem.faketime_sem_$p"; fi' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
  # One offset for the whole run, the monotonic clock left alone.
  offset=$(( start - $(date +%s) ))
  export LD_PRELOAD="$fakelib${LD_PRELOAD:+:$LD_PRELOAD}"
  export FAKETIME="${offset#+}"
  [ "$offset" -lt 0 ] || FAKETIME="+$offset"
  export FAKETIME_DISABLE_SHM=1
  export FAKETIME_DONT_FAKE_MONOTONIC=1
fi

# The suite starts its screen only on a terminal it can use; otherwise the
# program says why in one line, and there is nothing to tell of the run.
status=0
(cd "$start_dir" && echo "$BASHPID" > "$work/suite.pid" && exec "$prefix/bin/$first") || status=$?
[ $ran = 1 ] || exit $status
# Where everything is, one thing a line, the paths below the directory make
# was started in shown from there, so that the lines fit 80 columns.
shown() { case $1 in "$PWD"/*) echo "${1#"$PWD"/}" ;; *) echo "$1" ;; esac; }
from_here() { case $1 in "$PWD"/*) echo "\"\$PWD/${1#"$PWD"/}\"" ;; *) echo "$1" ;; esac; }
rel="${start_dir#"$work/c"}"
rel="${rel#/}"
echo "The suite ran in C:\\${rel//\//\\} ($(shown "$start_dir"))."
echo "Drive C: $(shown "$BVL_DRIVE_C")   drive B: $(shown "$BVL_DRIVE_B")"
echo "Printer: $(shown "$BVL_PRINTER")"
echo "History and undo store: $(shown "$XDG_STATE_HOME/brandoval")"
echo "For bvl: XDG_STATE_HOME=$(from_here "$XDG_STATE_HOME") bvl log"
exit $status
