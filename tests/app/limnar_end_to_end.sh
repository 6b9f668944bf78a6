#!/usr/bin/env bash
# The real limnar in its sdl2 window under Xvfb, worked with xdotool: the
# About box from the Help menu (Alt+H, B), then E&xit from the File menu,
# clicked on the menu bar. The host window's title is the active window's.
set -uo pipefail
prog=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }
[ -x /usr/bin/import ] && [ -x /usr/bin/convert ] || { echo "ImageMagick missing"; exit 77; }

tmp=$(mktemp -d)
xpid=
ppid=
cleanup() {
  [ -n "$ppid" ] && kill "$ppid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$tmp/out" ] && cat "$tmp/out"; exit 1; }

mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/displayfd" 2>"$tmp/xvfb.log" &
xpid=$!
read -r -t 20 display <"$tmp/displayfd" || fail "Xvfb did not start"
export DISPLAY=":$display"

printf '[KLVLIB]\nlntemp=%s\n' "$tmp" >"$tmp/WIN.INI"
LIMNAR_WININI="$tmp/WIN.INI" XDG_CACHE_HOME="$tmp" timeout 60 "$prog" --scale 1 --screen 800x600 \
  >"$tmp/out" 2>&1 &
ppid=$!
wid=$(timeout 20 xdotool search --sync --name '^Limnar - Untitled$' | head -1) || fail "no window"
xdotool windowfocus --sync "$wid" || fail "no focus"

# Whether the About box's top frame crosses x = 300 (desktop pixels, which
# the host window shows one to one), waiting up to a few seconds for it.
about_shown() {
  local want=$1 i px drawn
  for i in $(seq 1 40); do
    /usr/bin/import -window "$wid" "$tmp/shot.png" 2>/dev/null
    drawn=no
    for y in 60 61 62 63 64 65 66; do
      px=$(/usr/bin/convert "$tmp/shot.png" -format "%[pixel:p{300,$y}]" info: 2>/dev/null)
      [ "$px" != "srgb(255,255,255)" ] && [ "$px" != "white" ] && drawn=yes
    done
    [ "$drawn" = "$want" ] && return 0
    sleep 0.1
  done
  return 1
}
about_shown no || fail "something stands where the About box will be"

# Help, About Limnar... by its mnemonics; Enter ends the box.
xdotool key --clearmodifiers alt+h
xdotool key b
about_shown yes || fail "no About box"
xdotool key Return
about_shown no || fail "the About box did not close"

# File on the menu bar (the parent starts at the desktop's top left, its
# menu bar under the caption), then x for E&xit: an unchanged picture ends
# the program without a question.
xdotool mousemove --window "$wid" 24 31 click 1
xdotool key x
wait "$ppid"
code=$?
ppid=
[ "$code" -eq 0 ] || fail "exit code $code"
echo "ok"
