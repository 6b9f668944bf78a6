#!/usr/bin/env bash
# The real limnar in its sdl2 window under Xvfb, with the message clock on
# real time: File, Scan Image by its mnemonics starts LNScan, Enter scans
# SANE's test device (line art, 50 dpi: a chequerboard) and the picture
# shows in Limnar's paint window; LNScan is closed, and Exit's save
# question for the scanned picture is answered No.
set -uo pipefail
prog=$1
[ -x /usr/bin/import ] && [ -x /usr/bin/convert ] || { echo "ImageMagick missing"; exit 77; }
command -v scanimage >/dev/null || { echo "SANE's tools (sane-utils) are missing"; exit 77; }
. "$(dirname "$0")/../user/xvfb_session.sh"

start_xvfb
mkdir -p "$tmp/sane"
echo test >"$tmp/sane/dll.conf"
echo 'test-picture "Color pattern"' >"$tmp/sane/test.conf"
export SANE_CONFIG_DIR="$tmp/sane"
printf '[Limnar]\nscan=yes\n[KLVLIB]\nlntemp=%s\n' "$tmp" >"$tmp/WIN.INI"
export LIMNAR_WININI="$tmp/WIN.INI"
start_program '^Limnar - Untitled$' "$prog" --scale 1 --screen 1024x768

# The host window's title is the active window's.
title_is() {
  local i
  for i in $(seq 1 50); do
    [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# Whether the desktop pixel at x, y is black now; black_at waits a few
# seconds for it.
black_now() {
  local px
  /usr/bin/import -window "$wid" "$tmp/shot.png" 2>/dev/null
  px=$(/usr/bin/convert "$tmp/shot.png" -format "%[pixel:p{$1,$2}]" info: 2>/dev/null)
  [ "$px" = "srgb(0,0,0)" ] || [ "$px" = "black" ]
}
black_at() {
  local i
  for i in $(seq 1 50); do
    black_now "$1" "$2" && return 0
    sleep 0.1
  done
  return 1
}

black_now 102 49 && fail "the picture is not blank to begin with"
xdotool key --clearmodifiers alt+f
xdotool key i
title_is LNScan || fail "no scanner window"
# The paint window's client area starts at 82,44; the chequerboard's
# squares are 16 pixels, white first.
xdotool key Return
black_at 102 49 || fail "no scanned picture in Limnar"
black_at 86 65 || fail "the scanned picture is not the chequerboard"
xdotool key --clearmodifiers alt+o
title_is "Limnar - Untitled" || fail "LNScan did not close"
xdotool key --clearmodifiers alt+f
xdotool key x
sleep 0.5
xdotool key n
end_program 0
echo "ok"
