#!/usr/bin/env bash
# The program's command-line options, each with its output and exit code:
# --help and -h print the usage on stdout; --version the version; an
# unknown option or a bad value gives one line of error and the usage on
# stderr, exit code 2, before anything starts; after "--" nothing is an
# option.
set -uo pipefail
prog=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export LIMNAR_WININI="$tmp/WIN.INI"

# CASE: the arguments, the exit code, the first line of stdout, the first
# line of stderr ("" for none).
check() {
  local want_code=$1 want_out=$2 want_err=$3
  shift 3
  "$prog" "$@" >"$tmp/out" 2>"$tmp/err"
  local code=$?
  [ "$code" -eq "$want_code" ] || fail "$* exit code $code, not $want_code"
  local out err
  out=$(head -1 "$tmp/out")
  err=$(head -1 "$tmp/err")
  [ "$out" = "$want_out" ] || fail "$* stdout begins \"$out\", not \"$want_out\""
  [ "$err" = "$want_err" ] || fail "$* stderr begins \"$err\", not \"$want_err\""
}

usage="Usage: limnar [OPTION]... [--] [PICTURE]"
check 0 "$usage" "" --help
check 0 "$usage" "" -h
check 0 "limnar 1.0" "" --version
check 2 "" "limnar: unknown option --bogus" --bogus
check 2 "" "limnar: unknown option -x" -x picture.lmr
check 2 "" "limnar: --screen takes WIDTHxHEIGHT, from 320x200 to 8192x8192" --screen 5x5
check 2 "" "limnar: --script needs a value" --headless --script
check 2 "" "limnar: --script runs headless only (add --headless)" --script x.script
# The usage follows the error, on stderr; --help's goes to stdout whole.
"$prog" --bogus 2>"$tmp/err" >/dev/null
sed -n 2p "$tmp/err" | grep -qxF "$usage" || fail "no usage after the error"
"$prog" --help | grep -q "^PICTURE is the picture to open" || fail "--help does not say what the rest of the line is"
"$prog" --help | grep -q "^  --version " || fail "--help does not list --version"
[ -f "$tmp/WIN.INI" ] && fail "the options started the program"

# After "--" and after the name, a "-" belongs to the name: the program
# starts (headless, a script ends it) and opens that name.
printf 'P1\n2 1\n01\n' >"$tmp/-odd name.pbm"
printf 'expect title "Limnar - -odd name.pbm"\nmenu "File/Exit"\n' >"$tmp/s.script"
(cd "$tmp" && "$prog" --headless --script s.script -- "-odd name.pbm" >"$tmp/out" 2>&1) || fail "-- did not end the options: $(cat "$tmp/out")"
echo ok
