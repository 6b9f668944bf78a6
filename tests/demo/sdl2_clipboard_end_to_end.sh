#!/usr/bin/env bash
# The clipboard between the demo's sdl2 window and the host under Xvfb,
# worked with xdotool and xclip: a name typed into the dialog's name field
# and copied there (Ctrl+C) is the host's clipboard text; text put on the
# host's clipboard is what the demo's Paste Name finds, and is pasted into
# the field (Ctrl+V) and kept with OK. The accented letters go through the
# code page conversion both ways.
set -uo pipefail
prog=$1
. "$(dirname "$0")/../user/xvfb_session.sh"
. "$(dirname "$0")/demo_results.sh"
command -v xclip >/dev/null || { echo "xclip missing"; exit 77; }

# Waits until the host's clipboard holds the text.
await_host() {
  local got
  for _ in $(seq 200); do
    got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) && [ "$got" = "$1" ] && return 0
    sleep 0.05
  done
  fail "the host's clipboard holds \"$got\", not \"$1\""
}

start_xvfb
export LIMNAR_WININI="$tmp/WIN.INI"
cd "$tmp"
start_program '^Demo$' "$prog" --scale 1 --screen 800x600 "$tmp/results"
await '^name=Ann$'

# The dialog opens with the name field's text selected: typing replaces it.
xdotool key --clearmodifiers ctrl+d
await '^at1='
xdotool type --delay 20 "Zo"
# A letter that the keyboard map lacks is bound to a spare key while it is
# typed; the delay keeps it bound until the window has read it.
xdotool key --delay 1000 eacute
xdotool key --clearmodifiers shift+Home ctrl+c
await_host "Zoé"
read -r x y <<<"$(at 1)"
xdotool mousemove --window "$wid" "$x" "$y" click 1
await $'^name=Zo\xe9$'

# The host's text comes in while the window is active. It arrives a moment
# after xclip has it: Edit, Paste Name until the demo has pasted it.
printf 'Léa' | xclip -i -selection clipboard >/dev/null 2>&1
for _ in $(seq 50); do
  xdotool key --clearmodifiers alt+e p
  LC_ALL=C grep -q $'^pasted=L\xe9a$' "$tmp/results" && break
  sleep 0.1
done
await $'^pasted=L\xe9a$'
# Pasted over the name, which the field shows selected, and kept with OK.
# The demo writes its results anew when the dialog opens.
rm -f "$tmp/results"
xdotool key --clearmodifiers ctrl+d
await '^at1='
xdotool key --clearmodifiers ctrl+v
read -r x y <<<"$(at 1)"
xdotool mousemove --window "$wid" "$x" "$y" click 1
await $'^name=L\xe9a$'
await_host "Léa"

xdotool key --clearmodifiers alt+f x
end_program 0
echo "ok"
