#!/usr/bin/python3
"""Draws Limnar's toolbox bitmaps, cursors and icon as text images.

Run by hand (with Debian's python3 and python3-pil) after changing a
drawing; the build uses only the text images it writes beside itself
(or into OUTDIR when one is given):

    /usr/bin/python3 resources/images/draw_images.py [OUTDIR]

Each tool is drawn from vector shapes in a unit box, so the same drawing
serves every toolbox size; cursors are drawn on a 32 x 32 grid and, for the
"x" variants of low screens (pixels about twice as tall as wide), squeezed
to half their height.
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = HERE

# Palette indices of the 16 colours, in the text images' order.
BLACK, DRED, DGREEN, DYELLOW, DBLUE, DMAGENTA, DCYAN, LGREY = range(8)
DGREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)
CHARS = "#rgybmc+%RGYBMC."


def text_image(header, img, chars=CHARS, comment=""):
    lines = [f"; {line}" for line in comment.splitlines()]
    lines.append(header)
    w, h = img.size
    px = img.load()
    for y in range(h):
        lines.append("".join(chars[px[x, y]] for x in range(w)))
    return "\n".join(lines) + "\n"


def write(name, text):
    with open(os.path.join(OUT, name), "w", newline="\n") as f:
        f.write(text)


# --- Toolbox ---------------------------------------------------------------

class Box:
    """Maps the unit square onto a rectangle of pixels."""

    def __init__(self, draw, x0, y0, w, h):
        self.d, self.x0, self.y0, self.w, self.h = draw, x0, y0, w, h

    def p(self, u, v):
        return (round(self.x0 + u * (self.w - 1)), round(self.y0 + v * (self.h - 1)))

    def pts(self, seq):
        return [self.p(u, v) for u, v in seq]

    def line(self, seq, fill, width=1):
        pts = self.pts(seq)
        for a, b in zip(pts, pts[1:]):
            self.d.line([a, b], fill=fill, width=width)

    def rect(self, u0, v0, u1, v1, fill=None, outline=None, width=1):
        self.d.rectangle([self.p(u0, v0), self.p(u1, v1)], fill=fill, outline=outline,
                         width=width)

    def ellipse(self, u0, v0, u1, v1, fill=None, outline=None, width=1):
        self.d.ellipse([self.p(u0, v0), self.p(u1, v1)], fill=fill, outline=outline,
                       width=width)

    def rounded(self, u0, v0, u1, v1, fill=None, outline=None, width=1):
        a, b = self.p(u0, v0), self.p(u1, v1)
        r = max(1, round(min(b[0] - a[0], b[1] - a[1]) * 0.3))
        self.d.rounded_rectangle([a, b], radius=r, fill=fill, outline=outline, width=width)

    def polygon(self, seq, fill=None, outline=None):
        self.d.polygon(self.pts(seq), fill=fill, outline=outline)

    def dot(self, u, v, fill):
        self.d.point(self.p(u, v), fill=fill)

    @property
    def thick(self):
        return 2 if min(self.w, self.h) >= 22 else 1


def bezier(p0, p1, p2, p3, n=24):
    out = []
    for i in range(n + 1):
        t = i / n
        a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
        out.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                    a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return out


def tool_scissors(b, colour):
    ink = BLACK
    ring = RED if colour else BLACK
    w = b.thick
    # Blades cross at the pivot and end in points at the top.
    b.polygon([(0.34, 0.66), (0.42, 0.62), (0.74, 0.02), (0.70, 0.02)], fill=ink, outline=ink)
    b.polygon([(0.66, 0.66), (0.58, 0.62), (0.26, 0.02), (0.30, 0.02)], fill=ink, outline=ink)
    # Finger rings.
    b.ellipse(0.06, 0.62, 0.44, 0.98, outline=ring, width=w)
    b.ellipse(0.56, 0.62, 0.94, 0.98, outline=ring, width=w)
    b.dot(0.5, 0.40, WHITE if b.h >= 16 else ink)


def tool_pick(b, colour):
    x0, y0 = b.p(0.08, 0.14)
    x1, y1 = b.p(0.92, 0.86)
    for x in range(x0, x1 + 1):
        on = BLACK if (x - x0) % 4 < 2 else None
        if on is not None:
            b.d.point((x, y0), fill=on)
            b.d.point((x, y1), fill=on)
    for y in range(y0, y1 + 1):
        on = BLACK if (y - y0) % 4 < 2 else None
        if on is not None:
            b.d.point((x0, y), fill=on)
            b.d.point((x1, y), fill=on)


def tool_airbrush(b, colour):
    body = BLUE if colour else WHITE
    b.rect(0.52, 0.38, 0.86, 0.98, fill=body, outline=BLACK)
    if not colour:
        b.rect(0.52, 0.58, 0.86, 0.72, fill=BLACK)
    b.rect(0.58, 0.24, 0.80, 0.38, fill=BLACK)
    b.rect(0.64, 0.12, 0.74, 0.24, fill=BLACK if not colour else DGREY, outline=BLACK)
    # The spray: a fixed scatter of dots in a cone left of the nozzle.
    dots = [(0.46, 0.16), (0.38, 0.08), (0.36, 0.24), (0.28, 0.14), (0.24, 0.02),
            (0.20, 0.30), (0.16, 0.18), (0.10, 0.06), (0.06, 0.26), (0.30, 0.34),
            (0.12, 0.40), (0.02, 0.12), (0.44, 0.02)]
    for u, v in dots:
        b.dot(u, v, BLACK)


def tool_text(b, colour):
    ink = BLACK
    w = b.thick
    b.line([(0.14, 0.92), (0.50, 0.06)], ink, 1)
    b.line([(0.50, 0.06), (0.84, 0.92)], ink, w + (1 if b.w >= 20 else 0))
    b.line([(0.30, 0.60), (0.70, 0.60)], ink, 1)
    b.line([(0.04, 0.94), (0.28, 0.94)], ink, 1)
    b.line([(0.70, 0.94), (0.98, 0.94)], ink, 1)


def eraser_block(b, front, top, side):
    b.polygon([(0.06, 0.46), (0.34, 0.18), (0.96, 0.18), (0.68, 0.46)], fill=top, outline=BLACK)
    b.polygon([(0.68, 0.46), (0.96, 0.18), (0.96, 0.58), (0.68, 0.86)], fill=side, outline=BLACK)
    b.rect(0.06, 0.46, 0.68, 0.86, fill=front, outline=BLACK)


def tool_colour_eraser(b, colour):
    eraser_block(b, WHITE, WHITE, DGREY if colour else WHITE)
    x0, y0 = b.p(0.06, 0.46)
    x1, y1 = b.p(0.68, 0.86)
    stripes = [RED, GREEN, BLUE]
    for y in range(y0 + 1, y1):
        for x in range(x0 + 1, x1):
            if colour:
                c = stripes[min(2, 3 * (x - x0 - 1) // max(1, x1 - x0 - 1))]
            else:
                c = BLACK if (x + y) % 2 else WHITE
            b.d.point((x, y), fill=c)


def tool_eraser(b, colour):
    if colour:
        eraser_block(b, YELLOW, WHITE, DYELLOW)
    else:
        eraser_block(b, WHITE, WHITE, WHITE)


def tool_roller(b, colour):
    roll = BLUE if colour else WHITE
    b.rounded(0.04, 0.06, 0.74, 0.40, fill=roll, outline=BLACK)
    if not colour:
        b.line([(0.12, 0.18), (0.62, 0.18)], BLACK)
        b.line([(0.12, 0.28), (0.62, 0.28)], BLACK)
    else:
        b.line([(0.12, 0.14), (0.60, 0.14)], CYAN)
    b.line([(0.74, 0.22), (0.90, 0.22), (0.90, 0.52), (0.50, 0.52), (0.50, 0.64)], BLACK)
    b.rect(0.42, 0.64, 0.58, 0.98, fill=DRED if colour else BLACK, outline=BLACK)


def tool_brush(b, colour):
    w = max(2, round(b.w * 0.12))
    b.line([(0.50, 0.50), (0.94, 0.06)], DRED if colour else BLACK, w)
    b.polygon([(0.30, 0.60), (0.40, 0.70), (0.56, 0.54), (0.46, 0.44)],
              fill=LGREY if colour else WHITE, outline=BLACK)
    b.polygon([(0.30, 0.60), (0.40, 0.70), (0.20, 0.86), (0.04, 0.97), (0.14, 0.80)],
              fill=BLACK, outline=BLACK)


def tool_curve(b, colour):
    b.line(bezier((0.06, 0.86), (0.30, -0.30), (0.70, 1.30), (0.94, 0.14)), BLACK, b.thick)


def tool_line(b, colour):
    b.line([(0.08, 0.88), (0.92, 0.12)], BLACK, b.thick)


def fill_of(colour):
    return BLUE if colour else BLACK


def tool_box(filled):
    def draw(b, colour):
        b.rect(0.06, 0.14, 0.94, 0.86, fill=fill_of(colour) if filled else None, outline=BLACK,
               width=b.thick)
    return draw


def tool_rounded(filled):
    def draw(b, colour):
        b.rounded(0.06, 0.14, 0.94, 0.86, fill=fill_of(colour) if filled else None,
                  outline=BLACK, width=b.thick)
    return draw


def tool_oval(filled):
    def draw(b, colour):
        b.ellipse(0.04, 0.12, 0.96, 0.88, fill=fill_of(colour) if filled else None,
                  outline=BLACK, width=b.thick)
    return draw


POLY = [(0.04, 0.50), (0.38, 0.06), (0.96, 0.30), (0.78, 0.94), (0.18, 0.84)]


def tool_polygon(filled):
    def draw(b, colour):
        if filled:
            b.polygon(POLY, fill=fill_of(colour), outline=BLACK)
        b.line(POLY + POLY[:1], BLACK, b.thick)
    return draw


TOOLS = [tool_scissors, tool_pick, tool_airbrush, tool_text, tool_colour_eraser, tool_eraser,
         tool_roller, tool_brush, tool_curve, tool_line, tool_box(False), tool_box(True),
         tool_rounded(False), tool_rounded(True), tool_oval(False), tool_oval(True),
         tool_polygon(False), tool_polygon(True)]

# name, height, 16 colours, pixel aspect (height / width) of the screen it serves
TOOLBOXES = [
    ("pToolboxC", 104, False, 2.4), ("pToolboxCF", 136, False, 2.4),
    ("pToolboxE", 207, True, 1.37), ("pToolboxEF", 239, True, 1.37),
    ("pToolboxEB", 207, False, 1.37), ("pToolboxEBF", 239, False, 1.37),
    ("pToolboxV", 281, True, 1.0), ("pToolboxVF", 327, True, 1.0),
    ("pToolboxVB", 282, False, 1.0), ("pToolboxVBF", 327, False, 1.0),
]


def cells(height, width=60):
    """The buttons' faces: the toolbox inverts exactly these rectangles of
    the bitmap when it is shown at its own size."""
    row = (height - 1) / 9.0
    half = width // 2
    out = []
    for i in range(18):
        r, c = divmod(i, 2)
        top = math.floor(row * r) + 2
        bottom = math.floor(row * (r + 1)) + 1  # exclusive
        left = half + 1 if c else 0
        right = left + half - 1                 # exclusive
        out.append((left, top, right, bottom))
    return out


def toolbox(height, colour, aspect):
    img = Image.new("P", (60, height), BLACK)
    d = ImageDraw.Draw(img)
    for i, (l, t, r, btm) in enumerate(cells(height)):
        face = LGREY if colour else WHITE
        d.rectangle([l, t, r - 1, btm - 1], fill=face)
        if colour:  # raised button
            d.line([(l, t), (r - 1, t)], fill=WHITE)
            d.line([(l, t), (l, btm - 1)], fill=WHITE)
            d.line([(l, btm - 1), (r - 1, btm - 1)], fill=DGREY)
            d.line([(r - 1, t), (r - 1, btm - 1)], fill=DGREY)
        # The picture keeps its shape on the screen it is meant for.
        cw, ch = r - l, btm - t
        side = min(cw - 4, (ch - 3) * aspect) * (0.86 if ch > 16 else 1.0)
        pw = max(4, round(side))
        ph = max(4, round(side / aspect))
        ph = min(ph, ch - 2)
        x0 = l + (cw - pw) // 2
        y0 = t + (ch - ph + 1) // 2
        TOOLS[i](Box(d, x0, y0, pw, ph), colour)
    return img


def mono_chars(img):
    """Monochrome text for an image drawn with black and white only."""
    return img.point(lambda v: 0 if v == BLACK else 1)


def write_toolboxes():
    names = ["scissors", "pick", "airbrush", "text", "colour eraser", "eraser", "paint roller",
             "brush", "curve", "line", "empty box", "filled box", "empty rounded box",
             "filled rounded box", "empty oval", "filled oval", "empty polygon",
             "filled polygon"]
    order = "; ".join(f"{names[2 * r]} | {names[2 * r + 1]}" for r in range(9))
    for name, height, colour, aspect in TOOLBOXES:
        img = toolbox(height, colour, aspect)
        comment = (f"Toolbox, nine rows of two buttons: {order}.\n"
                   f"Drawn by draw_images.py for screens whose pixels are {aspect} times as tall "
                   "as wide.")
        if colour:
            text = text_image(f"bitmap 60x{height} color", img, comment=comment)
        else:
            text = text_image(f"bitmap 60x{height} mono", mono_chars(img), chars="#.",
                              comment=comment)
        write(name.lower() + ".txt", text)


# --- Cursors ------------------------------------------------------------------

# Cursor layers: what each pixel becomes.
T, K, W, I = 0, 1, 2, 3  # transparent, black, white, inverted
CURSOR_CHARS = {T: "-", K: "#", W: ".", I: "~"}


class Cursor:
    """A 32 x 32 cursor drawn in three layers on a grid that may be squeezed
    vertically (squeeze 0.5 for the low-screen variants)."""

    def __init__(self, squeeze=1.0):
        self.squeeze = squeeze
        self.black = Image.new("1", (32, 32), 0)
        self.white = Image.new("1", (32, 32), 0)
        self.invert = Image.new("1", (32, 32), 0)

    def y(self, v):
        return round(16 + (v - 16) * self.squeeze) if self.squeeze != 1 else round(v)

    def p(self, x, y):
        return (round(x), self.y(y))

    def layer(self, which):
        return ImageDraw.Draw({K: self.black, W: self.white, I: self.invert}[which])

    def line(self, which, pts, width=1):
        d = self.layer(which)
        q = [self.p(*pt) for pt in pts]
        for a, b in zip(q, q[1:]):
            d.line([a, b], fill=1, width=width)

    def rect(self, which, x0, y0, x1, y1, filled=False):
        d = self.layer(which)
        d.rectangle([self.p(x0, y0), self.p(x1, y1)], fill=1 if filled else None, outline=1)

    def ellipse(self, which, x0, y0, x1, y1, filled=False, width=1):
        d = self.layer(which)
        d.ellipse([self.p(x0, y0), self.p(x1, y1)], fill=1 if filled else None, outline=1,
                  width=width)

    def rounded(self, which, x0, y0, x1, y1, r, filled=False):
        d = self.layer(which)
        d.rounded_rectangle([self.p(x0, y0), self.p(x1, y1)], radius=r,
                            fill=1 if filled else None, outline=1)

    def polygon(self, which, pts, filled=True):
        d = self.layer(which)
        d.polygon([self.p(*pt) for pt in pts], fill=1 if filled else None, outline=1)

    def bitmap(self, rows, x0, y0):
        """Pixel art: '#' black, '.' white, ' ' nothing. Squeezed to half
        height, every other row is kept."""
        step = 2 if self.squeeze < 1 else 1
        for j, row in enumerate(rows[::step]):
            for i, ch in enumerate(row):
                if ch == " ":
                    continue
                x, y = x0 + i, self.y(y0) + j
                if ch == "#":
                    self.black.putpixel((x, y), 1)
                elif ch == ".":
                    self.white.putpixel((x, y), 1)

    def finish(self, halo=True):
        """Gives black strokes a white edge, so they show on black too."""
        if halo:
            grown = self.black.filter(ImageFilter.MaxFilter(3))
            self.white = Image.frombytes("1", (32, 32), bytes(
                a | b for a, b in zip(self.white.tobytes(), grown.tobytes())))
        out = Image.new("P", (32, 32), T)
        for y in range(32):
            for x in range(32):
                if self.invert.getpixel((x, y)):
                    v = I
                elif self.black.getpixel((x, y)):
                    v = K
                elif self.white.getpixel((x, y)):
                    v = W
                else:
                    v = T
                out.putpixel((x, y), v)
        return out


def crosshair(c, cx, cy, arm, gap):
    """Inverted cross hairs, with a gap around the hot spot."""
    c.line(I, [(cx - arm, cy), (cx - gap, cy)])
    c.line(I, [(cx + gap, cy), (cx + arm, cy)])
    c.line(I, [(cx, cy - arm), (cx, cy - gap)])
    c.line(I, [(cx, cy + gap), (cx, cy + arm)])


# The shape tools: cross hairs at (11, 11) and a small picture of the shape.
def glyph_cursor(draw_glyph):
    def make(c):
        crosshair(c, 11, 11, 8, 2)
        c.layer(I).point(c.p(11, 11), fill=1)
        draw_glyph(c, 18, 18, 29, 28)
        return (11, c.y(11))
    return make


def g_line(c, x0, y0, x1, y1):
    c.line(K, [(x0, y1), (x1, y0)])


def g_curve(c, x0, y0, x1, y1):
    pts = bezier((x0, y1), (x0 + 4, y0 - 6), (x1 - 4, y1 + 6), (x1, y0), 16)
    c.line(K, pts)


def g_box(filled):
    return lambda c, x0, y0, x1, y1: c.rect(K, x0, y0 + 1, x1, y1 - 1, filled)


def g_rounded(filled):
    return lambda c, x0, y0, x1, y1: c.rounded(K, x0, y0 + 1, x1, y1 - 1, 3, filled)


def g_oval(filled):
    return lambda c, x0, y0, x1, y1: c.ellipse(K, x0, y0, x1, y1, filled)


GLYPH_POLY = [(0.0, 0.55), (0.35, 0.0), (1.0, 0.25), (0.75, 1.0), (0.15, 0.9)]


def g_poly(filled):
    def draw(c, x0, y0, x1, y1):
        w, h = x1 - x0, y1 - y0
        pts = [(x0 + u * w, y0 + v * h) for u, v in GLYPH_POLY]
        c.polygon(K, pts, filled)
    return draw


def c_crossh(c):
    crosshair(c, 15, 15, 11, 2)
    c.layer(I).point(c.p(15, 15), fill=1)
    return (15, c.y(15))


def c_pick(c):
    crosshair(c, 11, 11, 8, 2)
    c.layer(I).point(c.p(11, 11), fill=1)
    # A marquee corner: the pick selects a rectangle.
    for i in range(18, 30, 2):
        c.layer(K).point(c.p(i, 18), fill=1)
        c.layer(K).point(c.p(18, i), fill=1)
    return (11, c.y(11))


def c_text(c):
    # An I-beam; the hot spot is on the baseline mark, where a line of text sits.
    c.line(I, [(15, 6), (15, 25)])
    c.line(I, [(12, 5), (14, 5)])
    c.line(I, [(16, 5), (18, 5)])
    c.line(I, [(12, 26), (14, 26)])
    c.line(I, [(16, 26), (18, 26)])
    c.line(I, [(13, 21), (14, 21)])
    c.line(I, [(16, 21), (17, 21)])
    return (15, c.y(21))


SCISSORS = [
    "#          #  ",
    ".#        #.  ",
    " .#      #.   ",
    "  .#    #.    ",
    "   .#  #.     ",
    "    .##.      ",
    "     ##       ",
    "    #..#      ",
    "  ###  ###    ",
    " #  #  #  #   ",
    "#   #  #   #  ",
    "#   #  #   #  ",
    " #  #  #  #   ",
    "  ##    ##    ",
]


def c_scissor(c):
    # Blades open towards the top left; the hot spot is where they meet
    # the line being cut: the tip of the left blade.
    c.bitmap(SCISSORS, 6, 6)
    return (6, c.y(6))


def c_flood(c):
    # A tilted paint can pouring; the hot spot is the end of the stream.
    can = [(14, 4), (27, 13), (20, 24), (7, 15)]
    c.polygon(W, can, filled=True)
    c.polygon(K, can, filled=False)
    c.line(K, [(16, 10), (22, 14)])
    c.ellipse(K, 17, 1, 26, 9)
    # Paint runs out of the low corner down to the tip.
    c.line(K, [(7, 15), (4, 18), (4, 28)])
    c.line(K, [(6, 16), (5, 17), (5, 25)])
    return (4, c.y(28))


HAND = [
    "      ##           ",
    "  ## #..###        ",
    " #..##..#..#       ",
    " #..##..#..# #     ",
    "  #..#..#..##.#    ",
    "  #..#..#..#..#    ",
    "## #........#.#    ",
    "#..##.........#    ",
    "#...#........#     ",
    " #...........#     ",
    "  #..........#     ",
    "  #.........#      ",
    "   #........#      ",
    "    #......#       ",
    "     #.....#       ",
    "     #.....#       ",
]


def c_hand(c):
    # An open hand that grabs the cut-out; the hot spot is the palm.
    c.bitmap(HAND, 7, 6)
    return (15, c.y(16))


def c_sidearow(c):
    # A horizontal arrow for the line-size window; the hot spot is its tip.
    c.polygon(K, [(29, 15), (21, 8), (21, 12), (3, 12), (3, 18), (21, 18), (21, 22)],
              filled=False)
    c.polygon(W, [(27, 15), (22, 10), (22, 13), (4, 13), (4, 17), (22, 17), (22, 20)],
              filled=True)
    return (29, c.y(15))


CURSORS = [
    ("scissor", c_scissor), ("pick", c_pick), ("crossh", c_crossh), ("text", c_text),
    ("flood", c_flood), ("curve", glyph_cursor(g_curve)), ("line", glyph_cursor(g_line)),
    ("ebox", glyph_cursor(g_box(False))), ("fbox", glyph_cursor(g_box(True))),
    ("erbox", glyph_cursor(g_rounded(False))), ("frbox", glyph_cursor(g_rounded(True))),
    ("ecircle", glyph_cursor(g_oval(False))), ("fcircle", glyph_cursor(g_oval(True))),
    ("epoly", glyph_cursor(g_poly(False))), ("fpoly", glyph_cursor(g_poly(True))),
    ("hand", c_hand),
]


def cursor_text(name, make, squeeze, note):
    c = Cursor(squeeze)
    hx, hy = make(c)
    img = c.finish()
    lines = [f"; {note}", f"cursor 32x32 hotspot {hx},{hy}"]
    for y in range(32):
        lines.append("".join(CURSOR_CHARS[img.getpixel((x, y))] for x in range(32)))
    return "\n".join(lines) + "\n"


def write_cursors():
    for name, make in CURSORS:
        write(name + ".txt", cursor_text(name, make, 1.0, f"Cursor \"{name}\"."))
        write("x" + name + ".txt",
              cursor_text(name, make, 0.5,
                          f"Cursor \"x{name}\": \"{name}\" at half height, for low screens."))
    write("sidearow.txt", cursor_text("sidearow", c_sidearow, 1.0,
                                      "Cursor \"sidearow\" of the line-size window."))


# --- Icon -----------------------------------------------------------------------

TRANSPARENT = 16


def write_icon():
    img = Image.new("P", (32, 32), TRANSPARENT)
    d = ImageDraw.Draw(img)
    # A sheet with a black-and-white picture on it...
    d.rectangle([4, 5, 26, 28], fill=DGREY)            # shadow
    d.rectangle([2, 3, 24, 26], fill=WHITE, outline=BLACK)
    d.polygon([(3, 25), (3, 19), (8, 13), (12, 18), (16, 14), (23, 21), (23, 25)], fill=BLACK)
    d.ellipse([14, 6, 20, 12], outline=BLACK)
    for x in range(4, 14, 2):
        d.point((x, 22), fill=WHITE)
    # ...and a brush across its corner.
    d.line([(19, 21), (30, 10)], fill=DRED, width=3)
    d.line([(20, 21), (30, 11)], fill=RED, width=1)
    d.polygon([(16, 22), (18, 24), (21, 21), (19, 19)], fill=LGREY, outline=BLACK)
    d.polygon([(16, 22), (18, 24), (13, 29), (11, 30), (12, 27)], fill=BLACK)
    chars = CHARS + "-"
    write("limnar.txt", text_image("icon 32x32", img, chars=chars,
                                   comment="The program's icon: a picture and a brush."))


def main():
    global OUT
    if len(sys.argv) > 1:
        OUT = sys.argv[1]
        os.makedirs(OUT, exist_ok=True)
    write_toolboxes()
    write_cursors()
    write_icon()


if __name__ == "__main__":
    sys.exit(main())
