#!/usr/bin/env bash
# Runs docs/manual/make-images.sh into a folder of the build and checks
# that every picture the manual shows was made.
#   manual_images.sh MAKE_IMAGES LIMNAR OUTDIR
set -euo pipefail
make_images=$1 limnar=$2 out=$3
if [ ! -x /usr/bin/convert ] || [ ! -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ]; then
  echo "ImageMagick or the DejaVu fonts are missing" >&2
  exit 77
fi
rm -rf "$out"
bash "$make_images" "$limnar" "$out"
manual=$(dirname "$make_images")/../manual.md
missing=0
for name in $(grep -o 'images/manual-[a-z-]*\.png' "$manual" | sort -u); do
  if [ ! -s "$out/${name#images/}" ]; then
    echo "not made: $name" >&2
    missing=1
  fi
done
exit $missing
