#!/usr/bin/env python3
"""Makes the desktop's icons of Limnar from the program's own icon, the
text image resources/images/limnar.txt (32 x 32, 16 colours):

    mkicons.py ICON.txt OUTDIR SIZE...

writes OUTDIR/SIZExSIZE/apps/limnar.png for each size (PNG, RGBA) and
OUTDIR/scalable/apps/limnar.svg. A size of a whole multiple of 32 repeats
each pixel; a smaller one averages the pixels it covers, transparency
weighed in. Needs only Python's standard library."""

import os
import struct
import sys
import zlib

VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
COLOURS = dict(zip("#rgybmc+%RGYBMC.", VGA))


def read(path):
    """The icon's pixels, rows of (r, g, b, a); '-' and '~' are clear."""
    rows, header = [], None
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.rstrip()
            if not line or line.lstrip().startswith(";"):
                continue
            if header is None:
                header = line.split()
                continue
            rows.append([COLOURS[c] + (255,) if c in COLOURS else (0, 0, 0, 0) for c in line])
    if header[0] != "icon":
        sys.exit(f"{path}: not an icon")
    w, h = map(int, header[1].split("x"))
    if len(rows) != h or any(len(r) != w for r in rows):
        sys.exit(f"{path}: not {w}x{h}")
    return rows


def scaled(pixels, size):
    n = len(pixels)
    if size % n == 0:
        k = size // n
        return [[pixels[y // k][x // k] for x in range(size)] for y in range(size)]
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            # The source square this pixel covers, its parts weighed by area
            # and alpha (so that clear pixels lend no colour).
            x0, x1 = x * n / size, (x + 1) * n / size
            y0, y1 = y * n / size, (y + 1) * n / size
            acc = [0.0, 0.0, 0.0, 0.0]
            area = 0.0
            for sy in range(int(y0), min(n, int(-(-y1 // 1)))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(n, int(-(-x1 // 1)))):
                    wx = min(x1, sx + 1) - max(x0, sx)
                    r, g, b, a = pixels[sy][sx]
                    wgt = wx * wy
                    area += wgt
                    acc[0] += r * a * wgt
                    acc[1] += g * a * wgt
                    acc[2] += b * a * wgt
                    acc[3] += a * wgt
            alpha = acc[3] / area
            if acc[3] > 0:
                row.append(tuple(round(c / acc[3]) for c in acc[:3]) + (round(alpha),))
            else:
                row.append((0, 0, 0, 0))
        out.append(row)
    return out


def png(pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg(pixels):
    n = len(pixels)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {n} {n}" width="{n * 8}" '
             f'height="{n * 8}" shape-rendering="crispEdges">', "<title>Limnar</title>"]
    for y, row in enumerate(pixels):
        x = 0
        while x < n:
            p = row[x]
            run = 1
            while x + run < n and row[x + run] == p:
                run += 1
            if p[3]:
                parts.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" fill="#{p[0]:02x}{p[1]:02x}{p[2]:02x}"/>')
            x += run
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    pixels = read(sys.argv[1])
    out = sys.argv[2]
    for size in map(int, sys.argv[3:]):
        d = os.path.join(out, f"{size}x{size}", "apps")
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, "limnar.png"), "wb") as f:
            f.write(png(scaled(pixels, size)))
    d = os.path.join(out, "scalable", "apps")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "limnar.svg"), "w", encoding="ascii") as f:
        f.write(svg(pixels))


if __name__ == "__main__":
    main()
