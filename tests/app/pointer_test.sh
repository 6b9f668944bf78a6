#!/usr/bin/env bash
# The pointer over the picture, as the screen shows it (the script runner's
# pointer screenshots): every tool's pointer stays while the mouse moves
# about the picture, also after a menu command, after a dialog and after
# leaving the window and coming back; the tools with a pointer of their own
# do not show the arrow; and while a message box waits, the pointer is the
# arrow at once, not the hourglass of the command that opened it.
set -uo pipefail
prog=$1
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3)
"$py" -c "import PIL" 2>/dev/null || { echo "python3 with Pillow missing"; exit 77; }
tmp=$(mktemp -d)
# KEEP=1 keeps the screenshots for a look.
if [ -n "${KEEP:-}" ]; then echo "screenshots in $tmp"; else trap 'rm -rf "$tmp"' EXIT; fi
printf '[KLVLIB]\nlntemp=%s\n' "$tmp" >"$tmp/WIN.INI"
export LIMNAR_WININI="$tmp/WIN.INI"

# The toolbox: two columns of nine rows, 38 by 44 pixels at this screen size.
tools="scissors pick airbrush text colour-eraser eraser roller brush curve line box filled-box
       rounded-box filled-rounded-box oval filled-oval polygon filled-polygon"
choose() {  # tool number
  echo "use class VTlnTool"
  echo "click $(($1 % 2 * 38 + 19)) $(($1 / 2 * 44 + 22))"
  echo "use class VTlnPaint"
}
# Into the picture, about it and back to where it came in.
moves() {  # screenshot of the first move, of the last
  echo "move 25 25"
  echo "screenshot $1 pointer"
  for p in "35 35" "25 25" "15 38" "25 25"; do echo "move $p"; done
  echo "screenshot $2 pointer"
}
{
  echo "use class VTlnParent"
  echo "move 400 300"
  echo "screenshot arrow.png pointer"
  echo "screenshot arrow-plain.png"
  i=0
  for t in $tools; do
    choose $i
    moves "$t-first.png" "$t-later.png"
    echo "screenshot $t-plain.png"
    i=$((i + 1))
  done
  # After a menu command, a dialog, and leaving the window.
  for i in 15 5; do
    set -- $tools
    shift $i
    t=$1
    choose $i
    moves "$t-before.png" "$t-before.png"
    echo "use class VTlnParent"
    echo 'menu "Style/Bold"'
    echo "use class VTlnPaint"
    moves "$t-menu-first.png" "$t-menu.png"
    echo "use class VTlnParent"
    echo 'menu "Help/About Limnar..."'
    echo "push OK"
    echo "use class VTlnPaint"
    moves "$t-dialog-first.png" "$t-dialog.png"
    echo "use class VTlnParent"
    echo "move 400 300"
    echo "use class VTlnPaint"
    moves "$t-back-first.png" "$t-back.png"
  done
  # A change, then New by the keyboard: the save question waits.
  choose 15
  echo "drag 2 2 14 14"
  echo "move 25 25"
  echo "key alt+f n"
  echo "screenshot box.png pointer"
  echo "screenshot box-plain.png"
  echo "key esc"
} >"$tmp/pointer.script"

"$prog" --headless --script "$tmp/pointer.script" >"$tmp/out.txt" 2>&1 || {
  cat "$tmp/out.txt"
  echo "FAIL: the script did not run through"
  exit 1
}

"$py" - "$tmp" $tools <<'EOF'
import sys
from PIL import Image, ImageChops

d, tools = sys.argv[1], sys.argv[2:]
img = lambda name: Image.open(f"{d}/{name}").convert("RGB")
same = lambda a, b: ImageChops.difference(img(a), img(b)).getbbox() is None

def pointer(shot, plain):
    """The pixels the pointer changes, from its top left corner."""
    a, b = img(shot), img(plain)
    box = ImageChops.difference(a, b).getbbox()
    if box is None:
        return None
    return a.crop(box).tobytes(), box[2] - box[0], box[3] - box[1]

failures = []
arrow = pointer("arrow.png", "arrow-plain.png")
if arrow is None:
    failures.append("no arrow over the parent window")
drawn = {"colour-eraser", "eraser", "brush"}  # outlines drawn on the picture
for t in tools:
    if not same(f"{t}-first.png", f"{t}-later.png"):
        failures.append(f"{t}: the pointer changed as the mouse moved about the picture")
    p = pointer(f"{t}-later.png", f"{t}-plain.png")
    if t in drawn:
        if p is not None:
            failures.append(f"{t}: a pointer shows over the outline it draws")
    elif p is None or p == arrow:
        failures.append(f"{t}: the arrow (or nothing) instead of the tool's pointer")
for t in ("filled-oval", "eraser"):
    for after in ("menu", "dialog", "back"):
        if not same(f"{t}-{after}.png", f"{t}-before.png"):
            failures.append(f"{t}: another pointer after the {after}")
if pointer("box.png", "box-plain.png") != arrow:
    failures.append("while the save question waits the pointer is not the arrow")
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
EOF
