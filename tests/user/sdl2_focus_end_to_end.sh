#!/usr/bin/env bash
# The sdl2 window losing the keyboard to another window while Alt is held
# (as Alt+Tab does on a desktop): the key's release that the host reports
# then is no Alt tap, so the program is not left in its menu bar, where the
# next keys (F, then X: File, Exit) would be taken as mnemonics.
set -uo pipefail
prog=$1
. "$(dirname "$0")/xvfb_session.sh"

start_xvfb
start_program '^Sample$' "$prog" --scale 1 --screen 640x480
XDG_CACHE_HOME="$tmp" timeout 60 "$prog" --scale 1 --screen 320x200 >"$tmp/out2" 2>&1 &
other=$!
other_wid=
for i in $(seq 1 100); do
  other_wid=$(xdotool search --name '^Sample$' 2>/dev/null | grep -vx "$wid" | head -1)
  [ -n "$other_wid" ] && break
  sleep 0.1
done
[ -n "$other_wid" ] || { kill "$other"; fail "no second window"; }

xdotool windowfocus --sync "$wid"
xdotool keydown alt
xdotool windowfocus --sync "$other_wid"
xdotool keyup alt
xdotool windowfocus --sync "$wid"
sleep 0.3
xdotool key f
sleep 0.3
xdotool key x
sleep 1
kill -0 "$ppid" 2>/dev/null || { kill "$other"; fail "the keys after the focus came back chose File/Exit"; }
kill "$other"

# Click File on the menu bar, then x for E&xit.
xdotool mousemove --window "$wid" 56 61 click 1
xdotool key x
end_program 7
echo "ok"
