#!/usr/bin/env bash
# The host's clipboard and Limnar's cut-outs under Xvfb, worked with xdotool
# and xclip: a cut-out of a known picture, copied with Ctrl+Ins, is read
# from the host's clipboard as image/png and image/bmp with the cut-out's
# pixels; a PNG put there with xclip is pasted (Shift+Ins), accepted and
# saved with the PNG's pixels.
set -uo pipefail
limnar=$1
. "$(dirname "$0")/../user/xvfb_session.sh"
command -v xclip >/dev/null || { echo "xclip missing"; exit 77; }
py=/usr/bin/python3
"$py" -c "import PIL" 2>/dev/null || { echo "Pillow missing"; exit 77; }

cd "$tmp"
# The picture, one bit per pixel, and the image another program copies.
"$py" - <<'PY'
from PIL import Image
def pattern(w, h, f):
    im = Image.new('1', (w, h), 1)
    for y in range(h):
        for x in range(w):
            if f(x, y): im.putpixel((x, y), 0)
    return im
pattern(200, 100, lambda x, y: (x * 7 + y * 3 + x * y) % 11 < 4).save('picture.bmp')
pattern(30, 20, lambda x, y: (x + 2 * y) % 5 == 0).save('theirs.png')
PY

# The desktop is laid out as in the headless runs of docs/manual: on a
# 1024 x 768 screen the pick's button is at 61,67 and the paint window's
# client area starts at 82,44, showing the picture from its top left.
start_xvfb
printf '[windows]\r\n' >"$tmp/WIN.INI"
export LIMNAR_WININI="$tmp/WIN.INI"
start_program '^Limnar' "$limnar" --scale 1 --screen 1024x768 picture.bmp
xdotool mousemove --window "$wid" 61 67 click 1
# The pick selects the picture's rectangle from 10,10 to 60,30.
xdotool mousemove --window "$wid" 92 54 mousedown 1 \
    mousemove --window "$wid" 110 62 mousemove --window "$wid" 130 70 \
    mousemove --window "$wid" 142 74 mouseup 1
xdotool key --clearmodifiers ctrl+Insert

# Each kind of image read back: the cut-out's 50 x 20 pixels. A loaded
# machine (a sanitizer build among parallel tests) may take seconds to get
# there, so the waits are long ones that end as soon as the image is there.
for kind in png bmp; do
  ok=
  deadline=$((SECONDS + 40))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if timeout 5 xclip -o -selection clipboard -t "image/$kind" >"cut.$kind" 2>/dev/null &&
        [ -s "cut.$kind" ]; then
      ok=1
      break
    fi
    sleep 0.05
  done
  [ -n "$ok" ] || fail "no image/$kind on the host's clipboard"
  "$py" - "cut.$kind" <<'PY' || fail "image/$kind: not the cut-out's pixels"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('L')
assert im.size == (50, 20), im.size
for y in range(20):
    for x in range(50):
        X, Y = x + 10, y + 10
        black = (X * 7 + Y * 3 + X * Y) % 11 < 4
        assert (im.getpixel((x, y)) < 128) == black, (x, y)
PY
done

# Another program's PNG: pasted at the picture's top left, accepted and
# saved. The host's image reaches Limnar a moment after xclip has it.
xclip -i -selection clipboard -t image/png theirs.png
pasted=
deadline=$((SECONDS + 40))
while [ "$SECONDS" -lt "$deadline" ]; do
  xdotool key --clearmodifiers shift+Insert ctrl+a ctrl+s
  sleep 0.2
  if "$py" - <<'PY'; then pasted=1; break; fi
from PIL import Image
pic = Image.open('picture.bmp').convert('L')
theirs = Image.open('theirs.png').convert('L')
for y in range(20):
    for x in range(30):
        if (pic.getpixel((x, y)) < 128) != (theirs.getpixel((x, y)) < 128):
            raise SystemExit(1)
PY
done
[ -n "$pasted" ] || fail "the host's PNG was not pasted with its pixels"

xdotool key --clearmodifiers alt+f x
end_program 0
echo "ok"
