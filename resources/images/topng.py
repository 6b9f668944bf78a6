#!/usr/bin/python3
"""Renders Limnar's text images as PNG files for looking at them:

    /usr/bin/python3 resources/images/topng.py OUTDIR

writes one PNG per toolbox bitmap, a sheet of all cursors (each over a
light and a dark background, the hot spot framed in red) and the icon.
It reads the committed text images only, as the resource compiler does.
"""

import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
COLOURS = dict(zip("#rgybmc+%RGYBMC.", VGA))


def read(path):
    rows, header = [], None
    with open(path) as f:
        for line in f:
            line = line.rstrip()
            if not line or line.lstrip().startswith(";"):
                continue
            if header is None:
                header = line.split()
            else:
                rows.append(line)
    kind = header[0]
    w, h = map(int, header[1].split("x"))
    hot = tuple(map(int, header[3].split(","))) if kind == "cursor" else None
    assert len(rows) == h and all(len(r) == w for r in rows), path
    return kind, w, h, rows, hot


def render(rows, background, scale):
    """Pixels over a background colour: '-' shows it, '~' inverts it."""
    h, w = len(rows), len(rows[0])
    img = Image.new("RGB", (w, h))
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "-":
                c = background
            elif ch == "~":
                c = tuple(255 - v for v in background)
            else:
                c = COLOURS[ch]
            img.putpixel((x, y), c)
    return img.resize((w * scale, h * scale), Image.NEAREST)


def main(out):
    os.makedirs(out, exist_ok=True)
    names = sorted(f[:-4] for f in os.listdir(HERE) if f.endswith(".txt"))
    cursors = []
    for name in names:
        kind, w, h, rows, hot = read(os.path.join(HERE, name + ".txt"))
        if kind == "bitmap":
            render(rows, (0, 0, 0), 3).save(os.path.join(out, f"{name}.png"))
        elif kind == "icon":
            sheet = Image.new("RGB", (2 * 32 * 4 + 12, 32 * 4 + 8), (255, 255, 255))
            sheet.paste(render(rows, (0, 128, 128), 4), (4, 4))
            sheet.paste(render(rows, (255, 255, 255), 4), (8 + 32 * 4, 4))
            sheet.save(os.path.join(out, f"{name}-icon.png"))
        else:
            cursors.append((name, rows, hot))
    # Cursor sheet: name, then the cursor on light grey and on black.
    scale, cell = 3, 32 * 3
    cols = 4
    rows_n = (len(cursors) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * (2 * cell + 24), rows_n * (cell + 22)), (255, 255, 255))
    d = ImageDraw.Draw(sheet)
    for i, (name, rows, hot) in enumerate(cursors):
        x0 = (i % cols) * (2 * cell + 24) + 8
        y0 = (i // cols) * (cell + 22) + 4
        d.text((x0, y0), name, fill=(0, 0, 0))
        for j, bg in enumerate([(192, 192, 192), (0, 0, 0)]):
            px = x0 + j * (cell + 4)
            sheet.paste(render(rows, bg, scale), (px, y0 + 14))
            hx, hy = hot
            d.rectangle([px + hx * scale - 1, y0 + 14 + hy * scale - 1,
                         px + hx * scale + scale, y0 + 14 + hy * scale + scale],
                        outline=(255, 0, 0))
    sheet.save(os.path.join(out, "cursors.png"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
