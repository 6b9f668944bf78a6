#!/usr/bin/env bash
# The real window path: the sample program in its sdl2 window under Xvfb,
# worked with xdotool (a key, a click on the menu bar, a mnemonic), ending
# with the exit code that its Exit command gives.
set -uo pipefail
prog=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }

tmp=$(mktemp -d)
xpid=
ppid=
cleanup() {
  [ -n "$ppid" ] && kill "$ppid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a free display and writes its number once it is ready.
mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/displayfd" 2>"$tmp/xvfb.log" &
xpid=$!
read -r -t 20 display <"$tmp/displayfd" || fail "Xvfb did not start"
export DISPLAY=":$display"

XDG_CACHE_HOME="$tmp" timeout 60 "$prog" --scale 1 --screen 800x600 >"$tmp/out" 2>&1 &
ppid=$!
wid=$(timeout 20 xdotool search --sync --name '^Sample$' | head -1) || fail "no window"
xdotool windowfocus --sync "$wid" || fail "no focus"

# Ctrl+N is the New command: the title (which the host window shows) changes.
xdotool key --clearmodifiers ctrl+n
timeout 10 xdotool search --sync --name '^Sample - 101$' >/dev/null || fail "Ctrl+N did nothing"

# Click File on the menu bar (the main window is at 40,30 on the desktop,
# its bar under the caption), then x for E&xit.
xdotool mousemove --window "$wid" 56 61 click 1
xdotool key x
wait "$ppid"
code=$?
ppid=
[ "$code" -eq 7 ] || { cat "$tmp/out"; fail "exit code $code, not 7"; }
echo "ok"
