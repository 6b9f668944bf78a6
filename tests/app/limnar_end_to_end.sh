#!/usr/bin/env bash
# The real limnar in its sdl2 window under Xvfb, worked with xdotool: the
# About box from the Help menu (Alt+H, B), then E&xit from the File menu,
# clicked on the menu bar. The host window's title is the active window's.
set -uo pipefail
prog=$1
[ -x /usr/bin/import ] && [ -x /usr/bin/convert ] || { echo "ImageMagick missing"; exit 77; }
. "$(dirname "$0")/../user/xvfb_session.sh"

start_xvfb
printf '[KLVLIB]\nlntemp=%s\n' "$tmp" >"$tmp/WIN.INI"
export LIMNAR_WININI="$tmp/WIN.INI"
start_program '^Limnar - Untitled$' "$prog" --scale 1 --screen 800x600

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
end_program 0
echo "ok"
