#!/usr/bin/env python3
"""Writes the game's surface textures into assets/textures/ as PNGs.

Every picture is computed from a fixed seed with our own noise, so a run gives the same pixels
each time: road asphalt with its edge lines and centre dashes, kerb stripes, grass, desert sand,
building facades with windows, the garage's concrete floor and block wall, and the sky's cloud
layer. Tiling textures wrap at their borders. Run from anywhere: python3 tools/textures/make_textures.py
"""
import math
import os
import struct
import zlib

# SKIDLINE_CONTENT_ASSETS writes into another copy of assets/ (the test that reruns the scripts).
OUT = os.path.join(os.environ.get("SKIDLINE_CONTENT_ASSETS", os.path.join(os.path.dirname(__file__), "..", "..", "assets")), "textures")


def write_png(name, w, h, rows):
    """rows: h lists of w (r, g, b, a) tuples, top row first; 8-bit RGBA, no filtering."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path = os.path.join(OUT, name + ".png")
    with open(path, "wb") as f:
        f.write(png)
    print("wrote", os.path.relpath(path, os.path.join(OUT, "..", "..")))


def hash2(x, y, seed):
    """A repeatable pseudo-random number in [0, 1) for a lattice point."""
    n = (x * 374761393 + y * 668265263 + seed * 144269504) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFFFF) / float(0x1000000)


def value_noise(x, y, period, seed):
    """Smooth noise in [0, 1) on a lattice that wraps every `period` cells."""
    xi, yi = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - xi, y - yi
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    x0, x1, y0, y1 = xi % period, (xi + 1) % period, yi % period, (yi + 1) % period
    a, b = hash2(x0, y0, seed), hash2(x1, y0, seed)
    c, d = hash2(x0, y1, seed), hash2(x1, y1, seed)
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy


def fbm(u, v, base, octaves, seed):
    """Fractal noise over a tile: u, v in [0, 1), `base` lattice cells across at the first octave."""
    total, amp, norm, cells = 0.0, 1.0, 0.0, base
    for o in range(octaves):
        total += value_noise(u * cells, v * cells, cells, seed + o * 17) * amp
        norm += amp
        amp *= 0.5
        cells *= 2
    return total / norm


def clamp8(v):
    return max(0, min(255, int(round(v))))


def rgba(c, a=255):
    return (clamp8(c[0]), clamp8(c[1]), clamp8(c[2]), a)


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def image(w, h, shade):
    return [[shade(x / w, y / h) for x in range(w)] for y in range(h)]


def asphalt_grain(u, v, seed):
    g = fbm(u, v, 8, 5, seed)
    fleck = hash2(int(u * 512), int(v * 512), seed + 99)
    return 0.85 + 0.3 * (g - 0.5) + (0.12 if fleck > 0.93 else 0) - (0.1 if fleck < 0.05 else 0)


def repair(u, v, seed):
    """0..1: how much (u, v) lies on one of the tile's few patches of newer, darker asphalt
    (each in a cell of a quarter road across and along, its size its own, its edges worn)."""
    cu, cv = int(u * 4), int(v * 4)
    if hash2(cu, cv, seed) > 0.13:
        return 0.0
    fu, fv = u * 4 - cu, v * 4 - cv
    worn = 0.04 * fbm(u, v, 16, 2, seed + 1)
    w = 0.25 + 0.2 * hash2(cu, cv, seed + 2)
    h = 0.2 + 0.3 * hash2(cu, cv, seed + 3)
    return (1 - smooth(w - 0.05, w, abs(fu - 0.5) + worn)) * (1 - smooth(h - 0.05, h, abs(fv - 0.5) + worn))


def road():
    """Across the road (u, 0 = left edge) and a road width along it (v): worn asphalt, a white
    line near each edge and two centre dashes per tile. The variety lies at sizes a quarter-size
    mip level still shows (the lowest quality level's): patches of newer, darker asphalt, paler
    sun-bleached blotches and the tyre-polished lanes."""
    def shade(u, v):
        k = asphalt_grain(u, v, 11)
        wear = fbm(u, v, 4, 3, 23)
        bleach = fbm(u, v, 3, 2, 27)
        c = [92 * k, 92 * k, 96 * k]
        c = [x * (0.86 + 0.3 * bleach) for x in c]
        c = [x * (1 - 0.11 * repair(u, v, 29)) for x in c]
        # Tyre-polished lanes, darker with rubber in streaks.
        lane = math.exp(-((u - 0.27) ** 2) / 0.004) + math.exp(-((u - 0.73) ** 2) / 0.004)
        c = [x * (1 - lane * (0.1 + 0.12 * fbm(u, v, 2, 3, 31))) for x in c]
        edge = smooth(0.035, 0.04, u) * (1 - smooth(0.07, 0.075, u))
        edge += smooth(0.925, 0.93, u) * (1 - smooth(0.96, 0.965, u))
        dash = smooth(0.488, 0.492, u) * (1 - smooth(0.508, 0.512, u))
        dash *= smooth(0.0, 0.01, v % 0.5) * (1 - smooth(0.24, 0.25, v % 0.5))
        paint = min(1.0, edge + dash) * (0.75 + 0.25 * wear)
        return rgba([x + (225 - x) * paint for x in c])
    write_png("road_asphalt", 512, 512, image(512, 512, shade))


def kerb():
    """Red and white blocks along v (two per tile), a bevel across u."""
    def shade(u, v):
        red = (v % 1.0) < 0.5
        base = (200, 40, 34) if red else (236, 236, 232)
        seam = 1 - 0.35 * (1 - smooth(0.0, 0.02, v % 0.5)) - 0.2 * (1 - smooth(0.48, 0.5, v % 0.5))
        grain = 0.92 + 0.16 * fbm(u, v, 4, 3, 31)
        return rgba([x * seam * grain for x in base])
    write_png("kerb_stripes", 64, 256, image(64, 256, shade))


def grass():
    def shade(u, v):
        patch = fbm(u, v, 4, 3, 41)
        blades = fbm(u, v, 64, 2, 43)
        dry = smooth(0.6, 0.8, fbm(u, v, 2, 2, 47))
        g = 0.75 + 0.35 * blades + 0.2 * (patch - 0.5)
        c = (70 + 60 * dry, 150 - 10 * dry, 40 + 10 * dry)
        return rgba([x * g for x in c])
    write_png("grass", 512, 512, image(512, 512, shade))


def sand():
    def shade(u, v):
        dunes = math.sin((v + 0.15 * fbm(u, v, 2, 2, 51)) * math.pi * 8) * 0.5 + 0.5
        g = 0.85 + 0.18 * fbm(u, v, 32, 3, 53) + 0.06 * dunes
        return rgba((220 * g, 180 * g, 130 * g))
    write_png("sand", 256, 256, image(256, 256, shade))


def upright(shade):
    """For the sides of the box mesh, whose u runs up the wall and v across it: the picture
    shade(across, down) turned a quarter so that its top lies at the right."""
    return lambda u, v: shade(1 - v, 1 - u)


def facade():
    """Four floors of four windows: rendered wall, sills, glass that catches the sky."""
    def shade(u, v):
        cu, cv = (u * 4) % 1.0, (v * 4) % 1.0
        col, row = int(u * 4), int(v * 4)
        wall = 0.85 + 0.15 * fbm(u, v, 16, 3, 61)
        c = [205 * wall, 198 * wall, 186 * wall]
        inside = 0.2 < cu < 0.8 and 0.22 < cv < 0.72
        frame = 0.17 < cu < 0.83 and 0.19 < cv < 0.75
        if inside:
            lit = hash2(col, row, 67) > 0.7
            sky = 0.55 + 0.45 * (1 - (cv - 0.22) / 0.5)
            glass = (70 * sky, 100 * sky, 130 * sky) if not lit else (235, 205, 140)
            bar = abs(cu - 0.5) < 0.015
            c = [x * 0.6 for x in c] if bar else list(glass)
        elif frame:
            c = [90, 88, 86]
        elif 0.72 < cv < 0.8 and 0.14 < cu < 0.86:
            c = [x * 0.75 for x in c]  # the sill's shadow below the window
        return rgba(c)
    write_png("facade", 256, 256, image(256, 256, upright(shade)))


def concrete():
    """The garage floor: polished concrete in 2 x 2 slabs with saw cuts."""
    def shade(u, v):
        g = 0.82 + 0.2 * fbm(u, v, 8, 4, 71)
        cu, cv = (u * 2) % 1.0, (v * 2) % 1.0
        cut = min(cu, 1 - cu, cv, 1 - cv)
        g *= 0.7 + 0.3 * smooth(0.0, 0.008, cut)
        return rgba((150 * g, 152 * g, 156 * g))
    write_png("concrete", 256, 256, image(256, 256, shade))


def block_wall():
    """Painted concrete blocks, stretcher bond."""
    def shade(u, v):
        rows = 8
        row = int(v * rows)
        bu = (u * 4 + (0.5 if row % 2 else 0)) % 1.0
        bv = (v * rows) % 1.0
        mortar = min(bu, 1 - bu) < 0.02 or min(bv, 1 - bv) < 0.04
        g = 0.9 + 0.1 * fbm(u, v, 16, 3, 81)
        c = (150, 152, 158) if mortar else (196, 198, 204)
        return rgba([x * g for x in c])
    write_png("block_wall", 256, 256, image(256, 256, upright(shade)))


def clouds():
    """The sky's cloud layer: white puffs whose alpha is the cover, wrapping on both axes."""
    def shade(u, v):
        n = fbm(u, v, 4, 5, 91)
        cover = smooth(0.5, 0.75, n)
        shade_ = 0.8 + 0.2 * smooth(0.5, 0.9, fbm(u + 0.01, v + 0.01, 4, 5, 91))
        return rgba((255 * shade_, 255 * shade_, 255 * (shade_ * 0.97 + 0.03)), clamp8(255 * cover))
    write_png("sky_clouds", 256, 256, image(256, 256, shade))


def main():
    os.makedirs(OUT, exist_ok=True)
    for make in (road, kerb, grass, sand, facade, concrete, block_wall, clouds):
        make()


if __name__ == "__main__":
    main()
