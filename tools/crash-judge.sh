# What the crash tests share, sourced by tools/crash-test.sh and
# tools/crash-test-update.sh: a fresh copy of the sample database, and the
# judgement of a database after a kill. The sourcing script sets $here (the
# checkout), $check (crash_check), $work (its scratch folder, holding the clean
# run's database in $work/reference and the killed run's in $work/db), and
# defines `rerun DIR`, the same update run again on DIR.

fresh() {
  rm -rf "$1"
  cp -R "$here/sample/STOCKS" "$1"
}
# The database's files, without temporary files that a kill left (a later
# replace in the folder takes them away).
same() { diff -rq -x '.*' "$1" "$2" > /dev/null 2>&1; }

kills=0 untouched=0 rolledback=0 complete=0 failures=0

# After the kill at call CALL #N: the database holds together as the next
# program finds it, is exactly as before or as after the update, and the
# update run again then gives the clean run's database.
judge_kill() {
  local call=$1 n=$2 report
  kills=$((kills + 1))
  if ! report="$("$check" "$work/db")"; then
    echo "$call #$n: $report"
    failures=$((failures + 1))
    return 0
  fi
  grep -q "rolled back" <<< "$report" && rolledback=$((rolledback + 1))
  if same "$work/db" "$here/sample/STOCKS"; then
    untouched=$((untouched + 1))
  elif same "$work/db" "$work/reference"; then
    complete=$((complete + 1))
  else
    echo "$call #$n: the database is neither as before nor as after the update"
    failures=$((failures + 1))
    return 0
  fi
  rerun "$work/db"
  if ! "$check" "$work/db" > /dev/null || ! same "$work/db" "$work/reference"; then
    echo "$call #$n: the second run does not give the clean run's database"
    diff -rq -x '.*' "$work/reference" "$work/db" || true
    failures=$((failures + 1))
  fi
  return 0
}

# The counts, and the status: 0 when nothing failed.
report_kills() {
  echo "kills: $kills (as before: $untouched, of them rolled back: $rolledback; after the update: $complete);" \
    "failures: $failures"
  [ "$failures" -eq 0 ]
}
