#!/usr/bin/env bash
# Files dropped on the real limnar's sdl2 window under Xvfb, through the X
# drag-and-drop protocol that file managers speak (xdnd_drop, a source of
# our own: xdotool cannot drag between programs). A dropped file opens as
# one named on the command line; a changed picture first asks the save
# question; a drop while a dialog is open is refused.
set -uo pipefail
prog=$1 dropper=$2
. "$(dirname "$0")/../user/xvfb_session.sh"

start_xvfb
printf '[KLVLIB]\nlntemp=%s\n' "$tmp" >"$tmp/WIN.INI"
export LIMNAR_WININI="$tmp/WIN.INI"
# Two black-and-white pictures, one with a blank in its name.
printf 'P1\n8 2\n10101010\n01010101\n' >"$tmp/first pic.pbm"
printf 'P1\n3 3\n111 000 111\n' >"$tmp/second.pbm"
start_program '^Limnar - Untitled$' "$prog" --scale 1 --screen 800x600

title_becomes() {
  timeout 20 xdotool search --sync --name "$1" >/dev/null || fail "the title did not become $1"
}

xdotool mousemove --window "$wid" 400 300
"$dropper" "$wid" "$tmp/first pic.pbm" || fail "the first drop"
title_becomes '^Limnar - first pic\.pbm$'

# A stroke in the paint window changes the picture: the next drop asks
# whether to save it; No opens the dropped file.
xdotool mousemove --window "$wid" 100 100 mousedown 1 mousemove --window "$wid" 110 110 mouseup 1
"$dropper" "$wid" "$tmp/second.pbm" || fail "the second drop"
sleep 0.5
xdotool key n
title_becomes '^Limnar - second\.pbm$'

# While the About box is open the program takes no drop (the host window
# does, and drops it).
xdotool key --clearmodifiers alt+h
xdotool key b
sleep 0.5
"$dropper" "$wid" "$tmp/first pic.pbm" || fail "the third drop"
sleep 0.3
xdotool key Return
sleep 0.5
xdotool search --name '^Limnar - second\.pbm$' >/dev/null || fail "the drop during the About box opened the file"

xdotool key --clearmodifiers alt+f
xdotool key x
end_program 0
echo "ok"
