#!/usr/bin/env python3
"""Writes the trackside scenery's pictures into assets/textures/:

- scenery_atlas.png: one 1024 x 1024 picture of 4 x 4 cells, so that every barrier, tyre wall,
  grandstand, billboard, tree and building of a map draws with one texture (the cells are listed
  in CELLS, which tools/content/scenery_geom.py reads for their uvs). The billboards carry
  brands of the game's own invention;
- ground_detail.png: a grey ground grain that the terrain's vertex colours tint into grass, dirt
  or gravel (one texture read for every kind of ground);
- blob_shadow.png: the soft round shadow under each car at the levels without shadow maps.

Fixed seeds, our own noise: the same pixels on every run.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_textures import clamp8, fbm, hash2, smooth, write_png  # noqa: E402

CELL = 256
GRID = 4
# Cell name -> (column, row), row 0 at the top of the picture.
CELLS = {
    "armco": (0, 0), "tyres": (1, 0), "crowd": (2, 0), "concrete": (3, 0),
    "brands_a": (0, 1), "brands_b": (1, 1), "brands_c": (2, 1), "banners": (3, 1),
    "leaves": (0, 2), "bark": (1, 2), "windows": (2, 2), "roof": (3, 2),
    "plain": (0, 3), "chequer": (1, 3), "hazard": (2, 3), "lamp": (3, 3),
}

# A 5 x 7 pixel font of our own for the brand names.
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01111 10000 10000 10000 10000 10000 01111", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01111 10000 10000 10011 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "11111 00100 00100 00100 00100 00100 11111", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 11011 10001", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    " ": "00000 00000 00000 00000 00000 00000 00000", "-": "00000 00000 00000 11111 00000 00000 00000",
}

# The game's own sponsors: name, background, lettering, accent.
BRANDS = [
    ("FIZZBOLT", (200, 30, 36), (255, 214, 40), (255, 255, 255)),
    ("GRIPWELL", (22, 22, 26), (250, 196, 20), (120, 120, 128)),
    ("ZEPHYRA", (20, 80, 180), (255, 255, 255), (90, 200, 255)),
    ("VANTOR", (16, 96, 60), (245, 245, 240), (255, 140, 20)),
    ("SKIDLINE", (250, 120, 20), (20, 20, 24), (255, 230, 190)),
    ("PEPPERJET", (255, 210, 40), (190, 20, 20), (40, 40, 40)),
]


def text_mask(word, x0, y0, w, h):
    """Returns inside(x, y) for the word fitted into the box (pixel coordinates of the cell)."""
    cols = len(word) * 6 - 1
    scale = min(w / cols, h / 7)
    ox, oy = x0 + (w - cols * scale) / 2, y0 + (h - 7 * scale) / 2

    def inside(x, y):
        gx, gy = int((x - ox) // scale), int((y - oy) // scale)
        if gx < 0 or gy < 0 or gy >= 7 or gx >= cols:
            return False
        ch, col = divmod(gx, 6)
        if col == 5:
            return False
        return FONT[word[ch]].split()[gy][col] == "1"
    return inside


def brand_panel(brand, k):
    """One billboard's face, a 256 x 128 picture: the name, a logo mark and a border."""
    name, bg, fg, accent = brand
    word = text_mask(name, 70, 30, 176, 60)

    def shade(x, y):
        g = 0.93 + 0.07 * fbm(x / 256, y / 128, 8, 2, 200 + k)
        if x < 6 or x > 249 or y < 6 or y > 121:
            return [235 * g, 235 * g, 235 * g]  # the frame
        cx, cy = x - 38, y - 64
        r = math.hypot(cx, cy)
        if word(x, y):
            return [c * g for c in fg]
        if k % 3 == 0 and r < 26 and abs(cy + cx * 0.6) < 7:
            return list(accent)  # a bolt through a disc
        if k % 3 == 1 and 14 < r < 26:
            return list(accent)  # a ring
        if k % 3 == 2 and abs(cx) + abs(cy) < 24:
            return list(accent if (cx + cy) % 16 < 8 else fg)  # a diamond
        if r < 28 and k % 3 == 0:
            return [c * 0.8 for c in fg]
        if 96 < y < 104 and x > 70:
            return [c * g for c in accent]  # the tag line's bar
        return [c * g for c in bg]
    return shade


def cell_pixels(name):
    """shade(x, y) -> (r, g, b) for pixel (x, y) of a 256 x 256 cell."""
    if name == "armco":
        def shade(x, y):
            # A steel guard rail: two grooves across, posts every half cell at the bottom.
            v = y / CELL
            wave = 0.8 + 0.2 * math.cos(v * math.pi * 6)
            g = wave * (0.9 + 0.1 * fbm(x / CELL, v, 16, 2, 301))
            if v > 0.62:
                post = (x % 128) < 18
                return [70, 70, 74] if post else [40, 44, 40]
            return [176 * g, 180 * g, 186 * g]
        return shade
    if name == "tyres":
        def shade(x, y):
            # Stacked tyres seen from the side: four rows, every other row banded in paint.
            row, fy = divmod(y, 64)
            off = 32 if row % 2 else 0
            fx = (x + off) % 64
            r = math.hypot(fx - 32, fy - 32)
            band = row % 2 == 0
            if r < 12:
                return [24, 24, 26]
            if r < 30:
                if band and 20 < r < 27:
                    return [235, 235, 235] if ((x + off) // 64) % 2 else [210, 30, 30]
                t = 0.7 + 0.3 * math.cos(math.atan2(fy - 32, fx - 32) * 12)
                return [34 * t, 34 * t, 38 * t]
            return [14, 14, 16]
        return shade
    if name == "crowd":
        def shade(x, y):
            # Four rows of seated fans over grey steps: heads, shirts of every colour.
            row, fy = divmod(y, 64)
            seat, fx = divmod(x + (row * 13) % 16, 16)
            h = hash2(seat, row, 311)
            if h < 0.12:
                return [120, 122, 126] if fy > 40 else [90, 92, 96]  # an empty seat
            shirt = [(210, 40, 40), (40, 90, 200), (240, 200, 40), (240, 240, 240), (40, 160, 70),
                     (250, 120, 30), (30, 30, 34), (170, 60, 170)][int(h * 8) % 8]
            skin = [(236, 196, 160), (200, 150, 110), (140, 96, 64), (96, 66, 44)][int(h * 37) % 4]
            if 10 < fy < 24 and abs(fx - 8) < 5:
                return list(skin)
            if 24 <= fy < 50 and abs(fx - 8) < 7:
                arm = fy < 34 and hash2(seat, row, 313) > 0.7
                return list(skin) if arm and abs(fx - 8) > 4 else list(shirt)
            return [120, 122, 126] if fy > 50 else [70, 72, 78]
        return shade
    if name == "concrete":
        def shade(x, y):
            g = 0.82 + 0.18 * fbm(x / CELL, y / CELL, 8, 4, 321)
            seam = min(x % 128, 127 - x % 128) < 2 or min(y % 128, 127 - y % 128) < 2
            return [150, 150, 152] if seam else [200 * g, 198 * g, 192 * g]
        return shade
    if name.startswith("brands_"):
        k = "abc".index(name[-1]) * 2
        top, bottom = brand_panel(BRANDS[k], k), brand_panel(BRANDS[k + 1], k + 1)
        return lambda x, y: top(x, y) if y < 128 else bottom(x, y - 128)
    if name == "banners":
        # Four long banners, 256 x 64 each: the brand repeated twice with a band.
        masks = []
        for k in range(4):
            b = BRANDS[(k * 2 + 1) % len(BRANDS)]
            masks.append((b, text_mask(b[0], 8, k * 64 + 12, 240, 40)))

        def shade(x, y):
            b, m = masks[y // 64]
            fy = y % 64
            if fy < 6 or fy > 57:
                return list(b[3])
            return list(b[2]) if m(x, y) else list(b[1])
        return shade
    if name == "leaves":
        def shade(x, y):
            n = fbm(x / CELL, y / CELL, 16, 3, 331)
            spot = hash2(x // 6, y // 6, 333)
            g = 0.6 + 0.6 * n + (0.15 if spot > 0.85 else 0)
            return [60 * g, 120 * g, 44 * g]
        return shade
    if name == "bark":
        def shade(x, y):
            n = fbm(x / CELL * 4, y / CELL * 0.5, 8, 3, 341)
            g = 0.7 + 0.5 * n
            return [96 * g, 70 * g, 46 * g]
        return shade
    if name == "windows":
        def shade(x, y):
            # Eight floors of eight windows, some of them lit.
            col, fx = divmod(x, 32)
            row, fy = divmod(y, 32)
            if 6 < fx < 26 and 8 < fy < 26:
                if hash2(col, row, 351) > 0.62:
                    return [250, 214, 140]
                s = 0.6 + 0.4 * (1 - (fy - 8) / 18)
                return [60 * s, 84 * s, 112 * s]
            g = 0.85 + 0.15 * fbm(x / CELL, y / CELL, 8, 2, 353)
            return [190 * g, 186 * g, 180 * g]
        return shade
    if name == "roof":
        def shade(x, y):
            g = 0.75 + 0.25 * math.cos(x / CELL * math.pi * 32) + 0.1 * fbm(x / CELL, y / CELL, 8, 2, 361)
            return [150 * g, 155 * g, 160 * g]
        return shade
    if name == "plain":
        def shade(x, y):
            g = 0.9 + 0.1 * fbm(x / CELL, y / CELL, 8, 3, 371)
            return [240 * g, 240 * g, 240 * g]
        return shade
    if name == "chequer":
        return lambda x, y: [235, 235, 235] if (x // 32 + y // 32) % 2 else [24, 24, 26]
    if name == "hazard":
        return lambda x, y: [240, 200, 30] if ((x + y) // 32) % 2 else [30, 30, 32]
    if name == "lamp":
        def shade(x, y):
            r = math.hypot(x - 128, y - 128) / 128
            return [255, 244 - 30 * r, 210 - 60 * r]
        return shade
    raise KeyError(name)


def atlas():
    size = CELL * GRID
    rows = [[None] * size for _ in range(size)]
    for name, (cx, cy) in CELLS.items():
        shade = cell_pixels(name)
        for y in range(CELL):
            row = rows[cy * CELL + y]
            for x in range(CELL):
                r, g, b = shade(x, y)
                row[cx * CELL + x] = (clamp8(r), clamp8(g), clamp8(b), 255)
    write_png("scenery_atlas", size, size, rows)


def ground_detail():
    """Grey grain around 0.8: blades, pebbles and patches, which vertex colours tint."""
    def shade(x, y):
        u, v = x / 512, y / 512
        blades = fbm(u, v, 64, 2, 401)
        patch = fbm(u, v, 4, 3, 403)
        pebble = hash2(x // 3, y // 3, 405)
        g = 0.72 + 0.22 * blades + 0.12 * (patch - 0.5) + (0.1 if pebble > 0.94 else 0)
        g -= 0.08 if pebble < 0.04 else 0
        c = clamp8(255 * g)
        return (c, c, c, 255)
    write_png("ground_detail", 512, 512, [[shade(x, y) for x in range(512)] for y in range(512)])


def blob_shadow():
    """Black, its alpha falling off from the middle: drawn blended under a car."""
    def shade(x, y):
        d = math.hypot((x - 31.5) / 32, (y - 31.5) / 32)
        a = (1 - smooth(0.45, 1.0, d)) * 0.85
        return (0, 0, 0, clamp8(255 * a))
    write_png("blob_shadow", 64, 64, [[shade(x, y) for x in range(64)] for y in range(64)])


def main():
    atlas()
    ground_detail()
    blob_shadow()


if __name__ == "__main__":
    main()
