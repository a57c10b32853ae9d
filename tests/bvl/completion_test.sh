#!/usr/bin/env bash
# bvl's bash completion, loaded into this bash and asked as bash asks it:
# the commands and each command's options read from the bvl beside it,
# directories for DATABASE-DIR and OUT-DIR, files for CSV-FILE and --file,
# the values of --opt VALUE and --opt=VALUE.
#
#   completion_test.sh COMPLETION_FILE BVL_DIR
set -uo pipefail
completion=$1
export PATH="$2:$PATH"
# shellcheck source=/dev/null
source "$completion" || { echo "the completion does not load"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

case "$(complete -p bvl 2>&1)" in
  *"-F _bvl "*"bvl") ;;
  *) fail "complete -p bvl: $(complete -p bvl 2>&1)" ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir db 'my stocks'
: > quotes.prn
: > IBM.csv

# The completions of the words given, the last one being completed; sorted,
# one line.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _bvl bvl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ' -
}

expect() {
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  [ "$got" = "$want" ] || fail "'$*': '$got', not '$want'"
}

# Contains each of the words wanted.
expect_has() {
  local want=$1 word
  shift
  local got
  got=" $(complete_words "$@") "
  for word in $want; do
    [[ $got == *" $word "* ]] || fail "'$*': '$got' lacks $word"
  done
}

expect "undo update" bvl u
expect_has "log undo csv journal prn update" bvl ""
expect "--version" bvl --v
expect_has "--date --file --yes -y --help -h" bvl update -
expect "--dry-run" bvl undo --d
expect "--roll-back" bvl journal --r
# Directories for DATABASE-DIR and OUT-DIR; files for CSV-FILE and --file.
expect "db my stocks" bvl update ""
expect "db my stocks" bvl csv db ""
expect "db" bvl log d
expect "db my stocks" bvl undo --dry-run ""
expect "db my stocks" bvl update -y ""
expect "IBM.csv" bvl prn --date 870710 I
expect "quotes.prn" bvl update --file q
expect "quotes.prn" bvl update --file = q
expect "" bvl update --date ""
# After "--" every word is an operand, even one that starts with '-'.
expect "" bvl log -- -
expect "db" bvl log -- d
# A command that is not there, and one that takes no options but --help.
expect "" bvl frobnicate -
expect "--help -h" bvl csv -

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "bvl's completion: every case passed"
