#!/usr/bin/env bash
# The sdl2 window composes again and uploads only what changed since the
# last frame: after every kind of change (a window dragged away and back, a
# menu opened and closed, a line drawn, a dialog shown and gone, a zoomed
# view opened and scrolled, the pointer moved about) the window under Xvfb
# shows exactly what the script runner's screenshot of the whole screen,
# pointer included, shows after the same steps, with no stale pixels left.
set -uo pipefail
prog=$1
[ -x /usr/bin/import ] && [ -x /usr/bin/compare ] || { echo "ImageMagick missing"; exit 77; }
. "$(dirname "$0")/../user/xvfb_session.sh"

# The steps, in the script runner's words; "shot N" is a point where both
# must show the same.
steps=(
  "drag 300 12 400 112" "move 700 500" "shot 1"
  "click 124 131" "shot 2"
  "key esc esc" "move 700 500" "shot 3"
  "drag 170 160 212 160" "move 700 500" "shot 4"
  "key alt+h" "key b" "move 700 500" "shot 5"
  "key enter" "move 690 510" "shot 6"
  "key ctrl+z" "click 190 165" "move 700 500" "shot 7"
  "click 226 186" "click 226 186" "click 211 202" "move 700 500" "shot 8"
  "drag 400 112 350 62" "move 700 500" "shot 9"
)

# What the whole screen shows at each point, composed afresh.
mkdir "$tmp/want" "$tmp/headless"
{
  echo "use screen"
  for s in "${steps[@]}"; do
    case $s in
      shot*) echo "screenshot $tmp/want/${s#shot }.png pointer" ;;
      *) echo "$s" ;;
    esac
  done
} >"$tmp/steps.script"
printf '[KLVLIB]\nlntemp=%s\n' "$tmp/headless" >"$tmp/headless/WIN.INI"
LIMNAR_WININI="$tmp/headless/WIN.INI" timeout 60 "$prog" --headless --screen 800x600 \
  --script "$tmp/steps.script" >"$tmp/headless/out" 2>&1 || { cat "$tmp/headless/out"; fail "the script did not run"; }

start_xvfb
printf '[KLVLIB]\nlntemp=%s\n' "$tmp" >"$tmp/WIN.INI"
export LIMNAR_WININI="$tmp/WIN.INI"
start_program '^Limnar - Untitled$' "$prog" --scale 1 --screen 800x600

at() { xdotool mousemove --window "$wid" "$1" "$2"; }
# Waits up to a few seconds for the window to show what the point wants.
same_as() {
  local i diff
  for i in $(seq 1 50); do
    /usr/bin/import -window "$wid" "$tmp/shot.png" 2>/dev/null
    diff=$(/usr/bin/compare -metric AE "$tmp/shot.png" "$tmp/want/$1.png" null: 2>&1)
    [ "$diff" = 0 ] && return 0
    sleep 0.1
  done
  fail "at point $1, $diff pixels differ from the whole screen composed afresh"
}
for s in "${steps[@]}"; do
  set -- $s
  case $1 in
    shot) same_as "$2" ;;
    move) at "$2" "$3" ;;
    click) at "$2" "$3"; xdotool click 1 ;;
    drag)
      at "$2" "$3"
      xdotool mousedown 1
      for i in 1 2 3 4 5 6 7 8 9 10; do at $(($2 + ($4 - $2) * i / 10)) $(($3 + ($5 - $3) * i / 10)); done
      xdotool mouseup 1 ;;
    key)
      shift
      for k in "$@"; do
        case $k in esc) k=Escape ;; enter) k=Return ;; esac
        xdotool key --clearmodifiers "$k"
      done ;;
  esac
  sleep 0.05
done

echo "ok"
