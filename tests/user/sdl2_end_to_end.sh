#!/usr/bin/env bash
# The real window path: the sample program in its sdl2 window under Xvfb,
# worked with xdotool (a key, a click on the menu bar, a mnemonic), ending
# with the exit code that its Exit command gives.
set -uo pipefail
prog=$1
. "$(dirname "$0")/xvfb_session.sh"

start_xvfb
start_program '^Sample$' "$prog" --scale 1 --screen 800x600

# Ctrl+N is the New command: the title (which the host window shows) changes.
xdotool key --clearmodifiers ctrl+n
timeout 10 xdotool search --sync --name '^Sample - 101$' >/dev/null || fail "Ctrl+N did nothing"

# Click File on the menu bar (the main window is at 40,30 on the desktop,
# its bar under the caption), then x for E&xit.
xdotool mousemove --window "$wid" 56 61 click 1
xdotool key x
end_program 7
echo "ok"
