#!/usr/bin/env bash
# `cmake --install` into a prefix of the test's own: everything in its
# place; the installed program, run from another directory in a clean
# environment, opens a picture, shows its help (the help file found beside
# it) and prints (the PDF driver found beside it); the desktop file passes
# desktop-file-validate, the manual page renders under man -l without a
# warning, the icons are of their sizes, the MIME type is known.
set -uo pipefail
cmake=$1 build=$2
for tool in desktop-file-validate man update-mime-database; do
  command -v $tool >/dev/null || { echo "$tool missing"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$tmp/out" ] && cat "$tmp/out"
  exit 1
}
prefix="$tmp/prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/out" 2>&1 || fail "cmake --install"

lib=$(cd "$prefix" && ls -d lib*/limnar | head -1)
lib=${lib%/limnar}
for f in bin/limnar "$lib/libklvlib.so" "$lib/limnar/limnar" "$lib/limnar/libplatform.so" \
         "$lib/limnar/PDF.DRV" "$lib/limnar/CUPS.DRV" "$lib/limnar/LIMNAR.HLP" "$lib/limnar/lnscan.exe" \
         share/applications/limnar.desktop share/mime/packages/limnar.xml share/man/man1/limnar.1 \
         share/icons/hicolor/scalable/apps/limnar.svg; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
[ -L "$prefix/bin/limnar" ] || fail "bin/limnar is no link"
case $(readlink "$prefix/bin/limnar") in /*) fail "bin/limnar links to an absolute path" ;; esac
# Nothing installed names the build or the source tree.
src=$(cd "$(dirname "$0")/../.." && pwd)
for f in "$prefix/bin/limnar" "$prefix/$lib"/libklvlib.so "$prefix/$lib"/limnar/*; do
  readelf -d "$f" 2>/dev/null | grep -E "R(UN)?PATH" | grep -qE "$build|$src" && fail "$f keeps a path of the build"
done

# The desktop's files, by their own tools.
desktop-file-validate "$prefix/share/applications/limnar.desktop" >"$tmp/out" 2>&1 || fail "desktop-file-validate"
[ -s "$tmp/out" ] && fail "desktop-file-validate warns"
MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/limnar.1" >"$tmp/man" 2>"$tmp/out" || fail "man -l"
[ -s "$tmp/out" ] && fail "man -l warns"
for want in "limnar - a paint program for black-and-white pictures" "SYNOPSIS" "PICTURES AND FILES" "--screen WxH"; do
  grep -qF -- "$want" "$tmp/man" || fail "the manual page lacks \"$want\""
done
grep -qE '\*\*|`|\]\(' "$tmp/man" && fail "the manual page shows the manual's marks"
/usr/bin/python3 - "$prefix/share/icons/hicolor" <<'PY' || fail "the icons"
import struct, sys, xml.dom.minidom
root = sys.argv[1]
for size in (16, 22, 24, 32, 48, 64, 128, 256):
    with open(f"{root}/{size}x{size}/apps/limnar.png", "rb") as f:
        head = f.read(26)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", size
    w, h = struct.unpack(">II", head[16:24])
    assert (w, h) == (size, size), (size, w, h)
    assert head[25] == 6, "RGBA"
xml.dom.minidom.parse(f"{root}/scalable/apps/limnar.svg")
PY
mkdir -p "$tmp/mime/packages"
cp "$prefix/share/mime/packages/limnar.xml" "$tmp/mime/packages/"
update-mime-database "$tmp/mime" >"$tmp/out" 2>&1 || fail "update-mime-database"
grep -q "image/x-limnar:\*\.lmr" "$tmp/mime/globs2" || fail "no MIME type for .lmr"
grep -q "^MimeType=image/x-limnar;.*image/png;" "$prefix/share/applications/limnar.desktop" || fail "the desktop file takes no pictures"

# The installed program, from elsewhere, with a fresh WIN.INI and nothing
# of the build in its environment.
mkdir -p "$tmp/home" "$tmp/elsewhere"
printf 'P1\n8 2\n10101010\n01010101\n' >"$tmp/pic.pbm"
cat >"$tmp/run.script" <<'SCRIPT'
expect title "Limnar - pic.pbm"
key F1
expect-dialog ""
dialog
key esc
menu "File/Print..."
push OK
use title "Limnar - pic.pbm"
menu "File/Exit"
SCRIPT
run() {
  (cd "$tmp/elsewhere" && env -i HOME="$tmp/home" PATH=/usr/bin:/bin LIMNAR_WININI="$tmp/WIN.INI" TMPDIR="$tmp" \
     timeout 60 "$prefix/bin/limnar" "$@")
}
run --version | grep -qx "limnar 1.0" || fail "--version"
run --help | grep -q "^Usage: limnar" || fail "--help"
run --headless --script "$tmp/run.script" "$tmp/pic.pbm" >"$tmp/out" 2>&1 || fail "the installed program"
grep -q '"Limnar Help System"' "$tmp/out" || fail "no help shown"
grep -q "^help=C:.*\\\\limnar$" "$tmp/WIN.INI" || fail "the fresh WIN.INI does not name the program's directory for help"
find "$tmp/home" -name 'pic.pdf' | grep -q . || fail "nothing printed"
echo ok
