#!/usr/bin/env bash
# In the sdl2 window SIGTERM is a close request, not an end: the real
# limnar under Xvfb, with a change in its picture, asks the save question
# when SIGTERM comes and goes on running; answered "No", it ends by itself
# (exit code 0) and leaves no swap file.
set -uo pipefail
prog=$1
. "$(dirname "$0")/../user/xvfb_session.sh"

start_xvfb
mkdir -p "$tmp/swap"
printf '[KLVLIB]\nlntemp=%s\n' "$tmp/swap" >"$tmp/WIN.INI"
export LIMNAR_WININI="$tmp/WIN.INI" XDG_STATE_HOME="$tmp/state"
start_program '^Limnar - Untitled$' "$prog" --scale 1 --screen 800x600
[ -n "$(ls "$tmp/swap")" ] || fail "no swap file while it runs"

# A stroke of the brush (the tool it starts with) over the first picture
# (50 x 50 pixels at the paint window's top left).
xdotool mousemove --window "$wid" 75 50 mousedown 1 mousemove --window "$wid" 100 80 mouseup 1
sleep 0.5
kill -TERM "$ppid"  # to timeout(1), which passes it on
# The program waits at its save question (a killed one would be gone by
# now), and the question's No ends it.
sleep 2
kill -0 "$ppid" 2>/dev/null || fail "SIGTERM ended the program"
xdotool key n
end_program 0
[ -z "$(ls "$tmp/swap")" ] || fail "the swap file stayed"
echo "ok"
