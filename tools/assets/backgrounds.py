"""The four level backgrounds.

The game stretches each picture over the 1000x1000 board, whose cells are 20
pixels. A picture of 100x100 therefore gives every board cell a 2x2 block, and
all patterns here are laid out per cell: a faint checker, a soft bevel inside
each cell and one theme texture (moonlit grass, night dunes, twilight haze,
cooling lava seams).

Everything is kept very dark. The snake's head (0, 117, 44) has a luminance of
only 0.13, its body (0, 228, 48) one of 0.56; a board that gives both a 3:1
contrast must be darker than both, with a luminance of at most 0.0097. Each
theme therefore gets its mood from hue rather than brightness: blue, which
weighs least in luminance, can go furthest (about 70 of 255), red about 55,
green only about 27. A few small accents (stars, hot spots in the lava) may go
brighter; they cover under 5 % of the board and stay out of the status text's
corner.
"""

import math

CELLS = 50                 # board cells per side
PIXELS_PER_CELL = 2        # picture pixels per cell and side
SIZE = CELLS * PIXELS_PER_CELL
STATUS_CORNER_CELLS = (13, 5)  # board cells under the status text, kept free of accents


def _hash(x, y, seed):
    """Deterministic integer hash of a cell, in [0, 1)."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return h / 4294967296.0


def _smooth_noise(x, y, scale, seed):
    """Value noise over cells, interpolated on a lattice 'scale' cells apart."""
    gx, gy = x / scale, y / scale
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    tx, ty = gx - x0, gy - y0
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
    a = _hash(x0, y0, seed)
    b = _hash(x0 + 1, y0, seed)
    c = _hash(x0, y0 + 1, seed)
    d = _hash(x0 + 1, y0 + 1, seed)
    top = a + (b - a) * tx
    bottom = c + (d - c) * tx
    return top + (bottom - top) * ty


def _mix(a, b, t):
    return tuple(av + (bv - av) * t for av, bv in zip(a, b))


def _shift(colour, amount):
    return tuple(v + amount for v in colour)


def _clamp(colour):
    return tuple(max(0, min(255, int(round(v)))) for v in colour)


def _in_status_corner(cx, cy):
    return cx < STATUS_CORNER_CELLS[0] and cy < STATUS_CORNER_CELLS[1]


def meadow_cell(cx, cy):
    # Moonlit grass: deep blue-green, in soft patches with darker hollows.
    base = _mix((3, 14, 16), (5, 23, 25), _smooth_noise(cx, cy, 7, 11))
    if _hash(cx, cy, 12) < 0.10:
        base = _mix(base, (7, 25, 19), 0.7)    # a tuft, a touch greener
    elif _hash(cx, cy, 13) < 0.04:
        base = _mix(base, (2, 8, 12), 0.6)     # a hollow in the grass
    return base


def desert_cell(cx, cy):
    # Dunes at night: warm umber wind ripples running diagonally, bent a little by slow noise.
    bend = 3.0 * _smooth_noise(cx, cy, 9, 21)
    ripple = 0.5 + 0.5 * math.sin((cx * 0.5 + cy + bend) * 0.8)
    base = _mix((22, 11, 6), (33, 17, 9), ripple)
    if _hash(cx, cy, 22) < 0.015:
        base = _mix(base, (12, 6, 4), 0.8)     # a pebble
    return base


def dusk_cell(cx, cy):
    # Twilight: indigo, darkest at the top where the status text sits, with faint stars.
    depth = cy / (CELLS - 1)
    base = _mix((8, 6, 30), (20, 12, 56), depth)
    return _mix(base, (26, 8, 50), 0.45 * _smooth_noise(cx, cy, 8, 31))


def dusk_spark(cx, cy):
    if cy < 25 and not _in_status_corner(cx, cy) and _hash(cx, cy, 32) < 0.03:
        return (40, 40, 72)                     # a faint star
    return None


def _plate_edge(cx, cy, plate, seed):
    """Distance gap between the nearest and second-nearest plate centre, in cells.

    Cells where the gap is small lie on the seam between two cooled lava plates.
    """
    bx, by = cx // plate, cy // plate
    dists = []
    for ny in range(by - 1, by + 2):
        for nx in range(bx - 1, bx + 2):
            px = (nx + 0.15 + 0.7 * _hash(nx, ny, seed)) * plate
            py = (ny + 0.15 + 0.7 * _hash(nx, ny, seed + 1)) * plate
            dists.append(math.hypot(cx + 0.5 - px, cy + 0.5 - py))
    dists.sort()
    return dists[1] - dists[0]


def volcanic_cell(cx, cy):
    # Near-black rock cut into plates by dimly glowing red seams, with a few hot spots.
    base = _mix((8, 6, 7), (15, 10, 11), _smooth_noise(cx, cy, 6, 41))
    gap = _plate_edge(cx, cy, 9, 42)
    if gap < 1.1:
        glow = 1.0 - gap / 1.1
        heat = 0.5 + 0.5 * _smooth_noise(cx, cy, 5, 43)
        base = _mix(base, (50, 3, 1), glow * heat)
    return base


def volcanic_spark(cx, cy):
    gap = _plate_edge(cx, cy, 9, 42)
    heat = 0.5 + 0.5 * _smooth_noise(cx, cy, 5, 43)
    if gap < 0.3 and heat > 0.75 and not _in_status_corner(cx, cy):
        return (88, 20, 4)                      # an ember still glowing orange in a seam
    return None


def _no_spark(cx, cy):
    return None


# "spark" gives a cell's top-left picture pixel (a tenth of a cell per side on
# screen) its own colour, for points of light smaller than a cell.
THEMES = [
    {"name": "map/level1map.png", "title": "moonlit meadow", "cell": meadow_cell,
     "spark": _no_spark, "checker": 2, "bevel": 1},
    {"name": "map/level2map.png", "title": "night dunes", "cell": desert_cell,
     "spark": _no_spark, "checker": 2, "bevel": 1},
    {"name": "map/level3map.png", "title": "twilight", "cell": dusk_cell,
     "spark": dusk_spark, "checker": 2, "bevel": 1},
    {"name": "map/level4map.png", "title": "volcanic", "cell": volcanic_cell,
     "spark": volcanic_spark, "checker": 2, "bevel": 1},
]


def render_background(theme):
    """Returns SIZE rows of RGB tuples."""
    rows = [[None] * SIZE for _ in range(SIZE)]
    for cy in range(CELLS):
        for cx in range(CELLS):
            colour = theme["cell"](cx, cy)
            if (cx + cy) % 2:
                colour = _shift(colour, theme["checker"])
            for py in range(PIXELS_PER_CELL):
                for px in range(PIXELS_PER_CELL):
                    # Lit top-left, shaded bottom-right: each cell reads as a tile.
                    bevel = theme["bevel"] * (1 - px - py)
                    rows[cy * PIXELS_PER_CELL + py][cx * PIXELS_PER_CELL + px] = _clamp(
                        _shift(colour, bevel))
            spark = theme["spark"](cx, cy)
            if spark is not None:
                rows[cy * PIXELS_PER_CELL][cx * PIXELS_PER_CELL] = spark
    return rows
