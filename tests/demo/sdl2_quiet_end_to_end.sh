#!/usr/bin/env bash
# The demo's sdl2 window under Xvfb, where the host has no sound device:
# the dialog's Beep button beeps, and neither the program nor the sound
# library prints a word about the missing device; after Exit the process
# ends promptly (within 1.5 s, where a slow end took 1.8 s; the bound is
# loose because other builds may load the machine).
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
xdotool key --clearmodifiers alt+b
xdotool key --clearmodifiers Escape
start=$(date +%s%N)
xdotool key --clearmodifiers alt+f x
end_program 0
ms=$((($(date +%s%N) - start) / 1000000))
[ "$ms" -le 1500 ] || fail "the process ended ${ms} ms after Exit"
# Fontconfig's notes about its cache are not the program's.
noise=$(grep -v '^Fontconfig' "$tmp/out")
[ -z "$noise" ] || fail "the program printed: $noise"
echo "ok (ended ${ms} ms after Exit)"
