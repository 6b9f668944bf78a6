#!/usr/bin/env bash
# Leftovers after a kill, with real processes:
#  - SIGTERM, SIGHUP and SIGINT end a headless limnar (its swap file is
#    held while it runs) and a program in the middle of a save: each dies by
#    the signal and leaves neither its swap file, its save's temporary file,
#    nor its record of them;
#  - SIGKILL leaves them; the next start removes them, but not a live
#    process's swap file nor a file of that name form that no process of
#    ours made.
# Usage: leftovers_test.sh LIMNAR SAVER
set -uo pipefail
set -m  # background jobs take SIGINT as a terminal would send it
limnar=$1 saver=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/leftovers.XXXXXX")
export XDG_STATE_HOME=$tmp/state TMPDIR=$tmp/tmp
mkdir -p "$TMPDIR"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Waits up to 20 s for a shell test to hold.
wait_for() {
  local i
  for i in $(seq 1 200); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}
count() { find "$1" -mindepth 1 -maxdepth 1 -iname "$2" 2>/dev/null | wc -l; }
records() { count "$XDG_STATE_HOME/limnar/held" '*.held'; }
# Whether a record names a held file in the directory.
recorded() { grep -qsF "$1/" "$XDG_STATE_HOME"/limnar/held/*.held; }

# A headless limnar whose script is a pipe that stays open: it runs, its
# swap file in $dir, until the test ends it. Sets $pid.
start_limnar() {
  local dir=$1
  mkdir -p "$dir"
  printf '[KLVLIB]\nlntemp=%s\n' "$dir" >"$dir.ini"
  mkfifo "$dir.fifo"
  LIMNAR_WININI=$dir.ini "$limnar" --headless --screen 640x480 --script "$dir.fifo" >/dev/null &
  pid=$!
  pids+=("$pid")
  exec {fd}>"$dir.fifo"
  eval "fifo_${pid}=$fd"
  wait_for "recorded '$dir'" || fail "no swap file held in $dir"
}

# A program in the middle of saving $dir/cat.lmr. Sets $pid.
start_saver() {
  local dir=$1
  mkdir -p "$dir"
  "$saver" --headless "$dir/cat.lmr" &
  pid=$!
  pids+=("$pid")
  wait_for "recorded '$dir'" || fail "no save under way in $dir"
}

# Sends the signal and waits for the process: it must die of that signal.
end_by() {
  local sig=$1 p=$2 status
  kill -"$sig" "$p"
  wait "$p"
  status=$?
  [ "$status" = $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig: exit status $status"
}

for sig in TERM HUP INT; do
  start_limnar "$tmp/$sig-swap"
  [ "$(records)" = 1 ] || fail "SIG$sig: no record of the held swap file"
  end_by "$sig" "$pid"
  [ "$(count "$tmp/$sig-swap" '*')" = 0 ] || fail "SIG$sig: the swap file stayed"
  [ "$(records)" = 0 ] || fail "SIG$sig: the record stayed"

  start_saver "$tmp/$sig-pics"
  end_by "$sig" "$pid"
  [ "$(count "$tmp/$sig-pics" '*')" = 0 ] || fail "SIG$sig: the save left a file"
  [ "$(records)" = 0 ] || fail "SIG$sig: the saver's record stayed"
done

# SIGKILL leaves everything; so does a crash.
# (Both run before either dies: a start clears what the dead left.)
start_limnar "$tmp/dead-swap"
dead1=$pid
start_saver "$tmp/dead-pics"
end_by KILL "$pid"
end_by KILL "$dead1"
[ "$(count "$tmp/dead-swap" '~vme*.tmp')" = 1 ] || fail "SIGKILL: the swap file should stay"
[ "$(count "$tmp/dead-pics" '~ln*.tmp')" = 1 ] || fail "SIGKILL: the save's file should stay"
[ "$(records)" = 2 ] || fail "SIGKILL: the two records should stay"

# A file of the same name form that no process of ours made, beside them.
echo "not ours" >"$tmp/dead-swap/~vme00ff.tmp"
echo "not ours" >"$tmp/dead-pics/~LN00FF.TMP"

# A live limnar; then a start that ends at once.
start_limnar "$tmp/live-swap"
live=$pid
printf 'menu "File/Exit"\n' >"$tmp/exit.script"
printf '[KLVLIB]\nlntemp=%s\n' "$tmp/next-swap" >"$tmp/next.ini"
mkdir -p "$tmp/next-swap"
LIMNAR_WININI=$tmp/next.ini timeout 60 "$limnar" --headless --script "$tmp/exit.script" >/dev/null ||
  fail "the next start did not end well"

[ "$(count "$tmp/dead-swap" '~vme0001.tmp')" = 0 ] || fail "the dead process's swap file stayed"
[ "$(count "$tmp/dead-pics" '~ln0000.tmp')" = 0 ] || fail "the dead save's file stayed"
[ "$(count "$tmp/dead-pics" 'cat.lmr')" = 0 ] || fail "the dead save became a picture"
[ -f "$tmp/dead-swap/~vme00ff.tmp" ] && [ -f "$tmp/dead-pics/~LN00FF.TMP" ] ||
  fail "a file no process of ours made was removed"
[ "$(count "$tmp/live-swap" '~vme*.tmp')" = 1 ] || fail "the live process's swap file was removed"
[ "$(count "$tmp/next-swap" '*')" = 0 ] || fail "the next start left its swap file"
[ "$(records)" = 1 ] || fail "only the live process's record should be left"

# The live one ends normally when its script ends: nothing stays.
eval "exec {fifo_${live}}>&-"
wait "$live" || fail "the live process did not end well"
[ "$(count "$tmp/live-swap" '*')" = 0 ] || fail "a normal end left the swap file"
[ "$(records)" = 0 ] || fail "a normal end left its record"
echo "ok"
