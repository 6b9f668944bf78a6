#!/usr/bin/env bash
# Makes the manual's pictures: runs the scripts of this folder through the
# program's headless script runner and cuts, scales and labels what they
# show.
#
#   docs/manual/make-images.sh [LIMNAR [OUTDIR]]
#
# LIMNAR is the program (default build/limnar), OUTDIR where the pictures
# go (default docs/images). Each script runs in a fresh work folder with a
# WIN.INI of its own, so the pictures do not depend on the user's settings
# or files. A failing step (a script checks what it sees) stops it all.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
limnar=$(realpath "${1:-$root/build/limnar}")
out=$(mkdir -p "${2:-$root/docs/images}" && cd "${2:-$root/docs/images}" && pwd)
convert=/usr/bin/convert   # ImageMagick's, whatever comes first on PATH
# No dates in the files: the same run makes the same bytes.
strip=(-strip -define png:exclude-chunks=date,time)
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The help file is beside the program, which is on drive C: (the root).
helpdir=$(dirname "$limnar")
helpdir="C:${helpdir//\//\\}"

# SANE as the scanning pictures need it: only its test device, showing its
# colour pattern (of which line art makes a chequerboard).
mkdir -p "$work/sane"
echo test >"$work/sane/dll.conf"
echo 'test-picture "Color pattern"' >"$work/sane/test.conf"
export SANE_CONFIG_DIR="$work/sane"

# run SCRIPT [SETTINGS [PREPARE]]: the script in its own folder, drive D:
# mapped onto it; SETTINGS are more lines for its WIN.INI, and PREPARE (a
# function) gets the folder first.
run() {
  local dir="$work/${1%.script}"
  mkdir -p "$dir/pictures"
  cp "$here/$1" "$dir/"
  if [ -n "${3:-}" ]; then "$3" "$dir"; fi
  printf '[drives]\nD=%s\n\n[Limnar]\nPictures=D:\\PICTURES\nhelp=%s\n%s' "$dir" "$helpdir" "${2:-}" \
      >"$dir/WIN.INI"
  (cd "$dir" && LIMNAR_WININI="$dir/WIN.INI" "$limnar" --headless --screen 1024x768 \
      --script "$dir/$1" >"$dir/run.log" 2>&1) || {
    cat "$dir/run.log" >&2
    echo "make-images: $1 failed" >&2
    exit 1
  }
}

# crop SCRIPT RAW GEOMETRY NAME [SCALE]: a part of a screenshot, scaled up
# pixel for pixel.
crop() {
  "$convert" "$work/${1%.script}/$2" -crop "$3" +repage -filter point -resize "${5:-100}%" \
      "${strip[@]}" "$out/manual-$4.png"
}

# The zoom pictures' drawing: ImageMagick's wizard in black and white.
wizard() {
  "$convert" wizard: -colorspace gray -resize 640x -monochrome -type bilevel -depth 1 \
      -compress lzw "$1/pictures/wizard.tif"
}

run window.script
run tools.script
run dialogs.script
run text.script
run keyboard.script   # checks what the manual says of the keys; no picture
run cutouts.script
run scanning.script "$(printf 'scan=yes\n')"
run printing.script "$(printf '\n[windows]\ndevice=PDF Printer,PDF,D:\\PRINTED\n\n[devices]\nPDF Printer=PDF,D:\\PRINTED\nOffice Laser=PDF,D:\\OFFICE\n')"
run help.script
run zoom.script "" wizard

# A picture in colour, to be made black and white as it is opened.
colours() {
  "$convert" wizard: -resize 320x "${strip[@]}" "$1/pictures/wizard.png"
}
run files.script "" colours

# The window with its parts named. The screenshot is 768 x 576; the labels
# go in margins added at the left, right, top and bottom.
L=150 T=30
line() { echo "line $(($1)),$(($2)) $(($3)),$(($4))"; }
"$convert" "$work/window/window-raw.png" -background white \
    -gravity northwest -splice ${L}x${T} -gravity southeast -splice 180x40 -gravity northwest \
    -fill none -stroke '#c00000' -strokewidth 2 \
    -draw "$(line L+380 16 L+380 T+8)" \
    -draw "$(line 925 T+31 L+470 T+31)" \
    -draw "$(line 925 T+150 L+670 T+150)" \
    -draw "$(line 925 T+540 L+742 T+540)" \
    -draw "$(line 140 T+330 L+6 T+330)" \
    -draw "$(line 140 T+287 L+10 T+287)" \
    -draw "$(line 140 T+500 L+10 T+500)" \
    -draw "$(line L+122 T+592 L+122 T+548)" \
    -stroke none -fill '#c00000' -font "$font" -pointsize 15 \
    -annotate +$((L + 350))+0 'Title bar' \
    -annotate +932+$((T + 23)) 'Menu bar' \
    -annotate +932+$((T + 142)) 'Paint window' \
    -annotate +932+$((T + 532)) 'Palette' \
    -annotate +10+$((T + 322)) 'Toolbox' \
    -annotate +10+$((T + 279)) 'Chosen tool' \
    -annotate +10+$((T + 492)) 'Line sizes' \
    -annotate +$((L + 100))+$((T + 594)) 'Foreground on background' \
    "${strip[@]}" "$out/manual-window.png"

# The tools' results: the paint window's client area starts at 82,44.
crop tools.script brushes-raw.png 360x90+82+44 brushes 200
crop tools.script airbrush-raw.png 360x90+82+44 airbrush 200
crop tools.script lines-raw.png 360x100+82+44 lines 200
crop tools.script shapes-raw.png 480x190+82+44 shapes 200
crop tools.script erasers-raw.png 360x100+82+44 erasers 200

# Text, the Font and Size menus as they open, and Edit Patterns.
crop text.script text-raw.png 360x150+82+44 text 200
crop text.script fontmenu-raw.png 400x366+154+40 font-menu
crop text.script sizemenu-raw.png 270x185+253+40 size-menu
crop text.script patterns-raw.png 410x197+323+80 edit-patterns

# panels SCRIPT NAME RAW...: the paint windows of several screenshots, one
# under the other with a grey line between, scaled up pixel for pixel.
panels() {
  local script=$1 name=$2
  shift 2
  local parts=()
  for raw in "$@"; do parts+=("$work/${script%.script}/$raw"); done
  "$convert" "${parts[@]}" -crop 360x100+82+44 +repage -background '#808080' -splice 0x3 \
      -append -chop 0x3 -filter point -resize 200% "${strip[@]}" "$out/manual-$name.png"
}
panels cutouts.script pick pick-lifted-raw.png pick-moved-raw.png pick-opaque-raw.png
panels cutouts.script scissors scissors-outline-raw.png scissors-moved-raw.png
panels cutouts.script transforms transforms-raw.png

# The dialogs, as they stand over the window.
crop dialogs.script new-raw.png 292x220+84+101 new
crop dialogs.script saveas-raw.png 574x336+50+93 save-as
crop dialogs.script question-raw.png 326x122+348+322 question
crop dialogs.script info-raw.png 516x328+50+93 info
crop cutouts.script copyto-raw.png 574x336+50+93 copy-to

# The printing dialogs.
crop printing.script print-raw.png 380x187+84+101 print
crop printing.script pagesetup-raw.png 472x227+84+101 page-setup
crop printing.script printersetup-raw.png 492x235+84+101 printer-setup
crop printing.script pdfsetup-raw.png 408x211+168+184 pdf-setup

# The help windows, with the part of the window they stand over.
crop help.script help-topic-raw.png 608x408+44+61 help-topic
crop help.script help-index-raw.png 408x368+104+81 help-index

# The zoom views: the frame over the picture, the cells, the whole picture.
crop zoom.script zoomframe-raw.png 240x160+180+160 zoomframe 200
crop zoom.script zoomin-raw.png 672x464+82+44 zoomin
crop zoom.script zoomout-raw.png 656x464+82+44 zoomout

# Other programs' pictures: the question of their conversion, its result.
crop files.script convert-raw.png 388x208+84+101 convert
crop files.script converted-raw.png 320x427+82+44 converted

# The scanner program in the middle of a scan, and Limnar with a scan.
crop scanning.script scanning-raw.png 530x401+478+351 scanner
crop scanning.script scanned-raw.png 1024x768+0+0 scanned

echo "make-images: the pictures are in $out"
