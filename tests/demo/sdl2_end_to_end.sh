#!/usr/bin/env bash
# The real window path for dialogs: the demo in its sdl2 window under Xvfb,
# worked with xdotool. Ctrl+D opens the dialog of every control; the name is
# typed, a radio button, a check box and OK are clicked where the demo says
# they are; a message box is answered with its mnemonic; Exit ends it. The
# choices come back in the file the demo writes.
set -uo pipefail
prog=$1
. "$(dirname "$0")/../user/xvfb_session.sh"
. "$(dirname "$0")/demo_results.sh"

start_xvfb
export LIMNAR_WININI="$tmp/WIN.INI"
cd "$tmp"
start_program '^Demo$' "$prog" --scale 1 --screen 800x600 "$tmp/results"
await '^name=Ann$'

xdotool key --clearmodifiers ctrl+d
await '^at1='
xdotool type --delay 20 "Zoe"
read -r x y <<<"$(at 114)"
xdotool mousemove --window "$wid" "$x" "$y" click 1
read -r x y <<<"$(at 115)"
xdotool mousemove --window "$wid" "$x" "$y" click 1
read -r x y <<<"$(at 1)"
xdotool mousemove --window "$wid" "$x" "$y" click 1
await '^name=Zoe$'
grep -q '^size=Large$' "$tmp/results" || fail "the radio button click was lost"
grep -q '^peeled=yes$' "$tmp/results" || fail "the check box click was lost"

# File, Message...: a message box; N is its No button.
xdotool key --clearmodifiers alt+f m
xdotool key --clearmodifiers n
await '^answer=No$'

xdotool key --clearmodifiers alt+f x
end_program 0
echo "ok"
