#!/usr/bin/env python3
"""The game's icon: a green snake coiled round the game's own apple.

    python3 tools/assets/icon.py [--out DIR]

Writes icons/coilrush-<N>.png for every size the desktop's icon theme asks
for (16 to 256 pixels, RGBA), the web app's 192 and 512 pixel icons and its
maskable one, and icons/coilrush.svg under DIR (default: the repository's
assets/). generate.py calls write_icons as well.

A maskable icon is cut to any shape (circle, squircle...) by the system that
shows it: it fills its whole square with the tile's colour and keeps the
picture inside the middle circle of 80 % diameter that every shape keeps.

The picture is laid out on a 16-unit square: a rounded dark tile, the snake on
a 7 x 7 grid of 2-unit cells inside a 1-unit margin, and the apple from
items.py in the middle. Each size is drawn from that layout with 4 x 4 samples
per pixel, so the small sizes stay sharp where the cells fall on whole pixels;
the SVG draws the same layout with rectangles.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import items  # noqa: E402
import pngfile  # noqa: E402

UNITS = 16
MARGIN = 1
CELL = 2
CORNER_RADIUS = 3
SIZES = [16, 24, 32, 48, 64, 128, 256]
WEB_SIZES = [192, 512]
MASKABLE_SIZE = 512
MASKABLE_SCALE = 0.6  # the tile's corners stay inside the 80 % circle
SAMPLES = 4  # per pixel and axis

TILE = (26, 34, 52, 255)        # night blue, so the greens and the red stand out
BODY = (0, 228, 48, 255)        # the game's snake body (raylib GREEN)
# A darker head, as in the game; raylib LIME, since the game's DARKGREEN would
# sink into the tile.
HEAD = (0, 158, 47, 255)
EYE = (245, 245, 245, 255)

# The snake, tail first: up the left side, along the top, down the right
# side, back along the bottom, and the head turned up towards the apple.
SNAKE_RUNS = [
    ((0, 6), (0, 0)),
    ((1, 0), (6, 0)),
    ((6, 1), (6, 6)),
    ((5, 6), (2, 6)),
    ((2, 5), (2, 5)),
]
APPLE_CELLS = (2, 2, 3)  # left column, top row, width and height in cells
EYE_SIZE = 0.5           # units; two eyes along the top of the head


def run_cells(start, end):
    (c0, r0), (c1, r1) = start, end
    dc = (c1 > c0) - (c1 < c0)
    dr = (r1 > r0) - (r1 < r0)
    cells = [(c0, r0)]
    while cells[-1] != (c1, r1):
        c, r = cells[-1]
        cells.append((c + dc, r + dr))
    return cells


def snake_cells():
    return [cell for start, end in SNAKE_RUNS for cell in run_cells(start, end)]


def cell_box(column, row, columns=1, rows=1):
    """(left, top, right, bottom) in units."""
    left = MARGIN + column * CELL
    top = MARGIN + row * CELL
    return (left, top, left + columns * CELL, top + rows * CELL)


def head_box():
    return cell_box(*snake_cells()[-1])


def apple_box():
    column, row, span = APPLE_CELLS
    return cell_box(column, row, span, span)


def eye_boxes():
    left, top, right, _ = head_box()
    inset = (right - left - 2 * EYE_SIZE) / 3
    y = top + inset
    return [(left + inset, y, left + inset + EYE_SIZE, y + EYE_SIZE),
            (right - inset - EYE_SIZE, y, right - inset, y + EYE_SIZE)]


def inside(box, u, v):
    return box[0] <= u < box[2] and box[1] <= v < box[3]


def in_rounded_tile(u, v):
    r = CORNER_RADIUS
    cu = min(max(u, r), UNITS - r)
    cv = min(max(v, r), UNITS - r)
    return (u - cu) ** 2 + (v - cv) ** 2 <= r * r


class Layout:
    """The icon as a function from a point (in units) to a colour."""

    def __init__(self):
        self.body = [cell_box(c, r) for c, r in snake_cells()[:-1]]
        self.head = head_box()
        self.eyes = eye_boxes()
        self.apple_box = apple_box()
        self.apple = items.render_item(items.APPLE)

    def apple_colour(self, u, v):
        left, top, right, bottom = self.apple_box
        grid = len(self.apple)
        x = min(grid - 1, int((u - left) * grid / (right - left)))
        y = min(grid - 1, int((v - top) * grid / (bottom - top)))
        return self.apple[y][x]

    def colour_at(self, u, v):
        if not in_rounded_tile(u, v):
            return (0, 0, 0, 0)
        if inside(self.apple_box, u, v):
            colour = self.apple_colour(u, v)
            if colour[3] == 255:
                return colour
        if any(inside(box, u, v) for box in self.eyes):
            return EYE
        if inside(self.head, u, v):
            return HEAD
        if any(inside(box, u, v) for box in self.body):
            return BODY
        return TILE


class MaskableLayout:
    """The icon shrunk into the middle of a square filled with the tile."""

    def __init__(self, layout):
        self.layout = layout

    def colour_at(self, u, v):
        centre = UNITS / 2
        u = centre + (u - centre) / MASKABLE_SCALE
        v = centre + (v - centre) / MASKABLE_SCALE
        if not (0 <= u < UNITS and 0 <= v < UNITS):
            return TILE
        colour = self.layout.colour_at(u, v)
        return colour if colour[3] == 255 else TILE


def render(layout, size):
    """size x size RGBA pixels, each the average of SAMPLES x SAMPLES points."""
    scale = UNITS / size
    pixels = []
    count = SAMPLES * SAMPLES
    for y in range(size):
        for x in range(size):
            r = g = b = a = 0
            for j in range(SAMPLES):
                v = (y + (j + 0.5) / SAMPLES) * scale
                for i in range(SAMPLES):
                    u = (x + (i + 0.5) / SAMPLES) * scale
                    cr, cg, cb, ca = layout.colour_at(u, v)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a == 0:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append((round(r / a), round(g / a), round(b / a), round(a / count)))
    return pixels


def svg_colour(colour):
    return "#%02x%02x%02x" % colour[:3]


def svg_rect(box, colour, extra=""):
    left, top, right, bottom = box
    return ('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"%s/>'
            % (left, top, right - left, bottom - top, svg_colour(colour), extra))


def svg_text(layout):
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
             'viewBox="0 0 %d %d">' % (UNITS, UNITS),
             svg_rect((0, 0, UNITS, UNITS), TILE, ' rx="%g"' % CORNER_RADIUS)]
    for start, end in SNAKE_RUNS[:-1]:
        first, last = cell_box(*start), cell_box(*end)
        lines.append(svg_rect((min(first[0], last[0]), min(first[1], last[1]),
                               max(first[2], last[2]), max(first[3], last[3])), BODY))
    lines.append(svg_rect(layout.head, HEAD))
    lines += [svg_rect(box, EYE) for box in layout.eyes]
    # The apple's pixels as runs of one colour along each row, drawn without
    # smoothing so that neighbouring runs leave no hairline between them.
    lines.append('<g shape-rendering="crispEdges">')
    left, top, right, _ = layout.apple_box
    pixel = (right - left) / len(layout.apple)
    for y, row in enumerate(layout.apple):
        x = 0
        while x < len(row):
            end = x
            while end < len(row) and row[end] == row[x]:
                end += 1
            if row[x][3] == 255:
                lines.append(svg_rect((left + x * pixel, top + y * pixel, left + end * pixel,
                                       top + (y + 1) * pixel), row[x]))
            x = end
    lines += ["</g>", "</svg>", ""]
    return "\n".join(lines)


def write_icons(out_dir):
    folder = os.path.join(out_dir, "icons")
    os.makedirs(folder, exist_ok=True)
    layout = Layout()
    pictures = [("coilrush-%d.png" % size, size, layout) for size in SIZES + WEB_SIZES]
    pictures.append(("coilrush-maskable-%d.png" % MASKABLE_SIZE, MASKABLE_SIZE,
                     MaskableLayout(layout)))
    for name, size, picture in pictures:
        pngfile.write_png(os.path.join(folder, name), size, size, render(picture, size),
                          pngfile.COLOR_TYPE_RGBA)
        print(f"  icons/{name}: {size}x{size} RGBA")
    with open(os.path.join(folder, "coilrush.svg"), "w", encoding="ascii") as file:
        file.write(svg_text(layout))
    print("  icons/coilrush.svg: scalable")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(HERE, "..", "..", "assets"),
                        help="folder to write icons/ into (default: the repository's assets/)")
    args = parser.parse_args()
    write_icons(os.path.normpath(args.out))


if __name__ == "__main__":
    main()
