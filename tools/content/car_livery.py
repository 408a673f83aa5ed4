"""The cars' painted detail: one 256 x 256 picture per paint (assets/textures/livery_*.png) that
the body mesh of src/vehicle/car_body_mesh.cpp maps in four bands of 64 rows, top to bottom:

- the flank at -x, the car's left (its front at the picture's left), from the sill line up to
  the beltline;
- the flank at +x, the car's right (front at the right);
- the top seen from above (front at the left, +x at the top);
- the end caps: the front (its left half) and the back (right half), each as seen looking at it.

Each band keeps 2 pixels of margin. The paint, its stripes, the number panel, the sponsors'
names (brands of the game's own), the grille, the bumpers and the number plates are all in the
picture, so that the cheapest level draws them with the one texture read it pays anyway. The
windows and the wheels' faces take their detail from the meshes' vertex colours instead
(src/vehicle/car_body_mesh.cpp, src/platform/render/mesh_gen.cpp): no texture at all. The same
pixels on every run.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "textures"))
from make_scenery_atlas import FONT  # noqa: E402
from make_textures import write_png  # noqa: E402

SIZE = 256
BAND = 64
MARGIN = 2
LEFT, RIGHT, TOP, CAPS = 0, 1, 2, 3

DIGITS = {
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00110 01000 10000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
}
GLYPHS = dict(FONT, **DIGITS)

# Stripe styles: twin stripes over the top and down the flanks; one broad band along the
# flanks; a slash rising towards the back; a two-tone lower half.
STYLES = ("twin", "band", "slash", "split")


def srgb8(c):
    """A linear colour (0..1) as the 8-bit sRGB of the textures (they are decoded on upload)."""
    out = []
    for v in c[:3]:
        v = max(0.0, min(1.0, v))
        s = 12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
        out.append(int(round(s * 255)))
    return tuple(out) + (255,)


def luma(c):
    return 0.3 * c[0] + 0.55 * c[1] + 0.15 * c[2]


class Canvas:
    def __init__(self, fill, size=SIZE):
        self.size = size
        self.rows = [bytearray(bytes(fill) * size) for _ in range(size)]

    def span(self, y, x0, x1, c):
        x0, x1 = max(0, int(x0)), min(self.size, int(x1))
        if 0 <= y < self.size and x1 > x0:
            self.rows[y][x0 * 4:x1 * 4] = bytes(c) * (x1 - x0)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(self.size, int(y1))):
            self.span(y, x0, x1, c)

    def shade(self, y, factor):
        row = self.rows[y]
        for i in range(0, self.size * 4, 4):
            row[i] = int(row[i] * factor)
            row[i + 1] = int(row[i + 1] * factor)
            row[i + 2] = int(row[i + 2] * factor)

    def text(self, word, cx, cy, h, c, squeeze=1.0):
        """The word centred on (cx, cy), h pixels tall (7 font rows), its columns squeeze times
        as wide (the flanks' pixels are about twice as long as they are tall)."""
        scale = max(1, int(h // 7))
        sx = scale * squeeze
        width = (len(word) * 6 - 1) * sx
        x0, y0 = cx - width / 2, int(cy - 7 * scale / 2)
        for k, ch in enumerate(word):
            for gy, bits in enumerate(GLYPHS[ch].split()):
                for gx, bit in enumerate(bits):
                    if bit == "1":
                        x = x0 + (k * 6 + gx) * sx
                        self.rect(round(x), y0 + gy * scale, round(x + sx), y0 + (gy + 1) * scale, c)

    def text_turned(self, word, cx, cy, h, c, along=None):
        """The word turned a quarter anticlockwise (reading upwards), centred on (cx, cy), h
        pixels tall; its columns take two thirds of that scale (the top's pixels are longer
        across the car than along it), or `along` rows each."""
        sx = max(1, int(h // 7))
        sy = along or max(1, sx * 2 // 3)
        width = (len(word) * 6 - 1) * sy
        x0, y0 = int(cx - 7 * sx / 2), int(cy + width / 2)
        for k, ch in enumerate(word):
            for gy, bits in enumerate(GLYPHS[ch].split()):
                for gx, bit in enumerate(bits):
                    if bit == "1":
                        x, y = x0 + gy * sx, y0 - (k * 6 + gx + 1) * sy
                        self.rect(x, y, x + sx, y + sy, c)

    def disc(self, cx, cy, r, c, squeeze=1.0):
        """A disc of radius r rows, its width squeeze times its height."""
        for y in range(int(cy - r), int(cy + r) + 1):
            d = r * r - (y + 0.5 - cy) ** 2
            if d > 0:
                w = d ** 0.5 * squeeze
                self.span(y, cx - w, cx + w, c)

    def pixels(self):
        return [[tuple(row[i:i + 4]) for i in range(0, self.size * 4, 4)] for row in self.rows]


# A flank's pixel is about 1.8 cm along the car and 0.9 cm up it: round shapes and writing on
# the flanks are drawn half as wide.
FLANK = 0.5

# Band coordinates: a (0 the car's front, 1 its back) and t (0 the band's bottom, 1 its top).
def band_y(band, t):
    return band * BAND + MARGIN + (1 - t) * (BAND - 2 * MARGIN)


def flank_x(side, a):
    inner = SIZE - 2 * MARGIN
    return MARGIN + (a if side == LEFT else (1 - a)) * inner


def top_x(a):
    return MARGIN + a * (SIZE - 2 * MARGIN)


def cap_x(end, across):
    """across: 0 the car's left, 1 its right, as seen looking at that end."""
    half = SIZE // 2
    return end * half + MARGIN + across * (half - 2 * MARGIN)


def flank_rect(cv, side, a0, a1, t0, t1, c):
    xs = sorted((flank_x(side, a0), flank_x(side, a1)))
    cv.rect(xs[0], band_y(side, t1), xs[1], band_y(side, t0), c)


def both_flanks(draw):
    for side in (LEFT, RIGHT):
        draw(side)


def stripes(cv, style, stripe, accent):
    """The style's stripes on the flanks and the top (and the caps for the twin stripes)."""
    if style == "twin":
        for lo, hi in ((0.30, 0.40), (0.60, 0.70)):
            cv.rect(0, band_y(TOP, hi), SIZE, band_y(TOP, lo), stripe)
        both_flanks(lambda s: flank_rect(cv, s, 0, 1, 0.62, 0.72, stripe))
        for end in (0, 1):
            for lo, hi in ((0.30, 0.40), (0.60, 0.70)):
                cv.rect(cap_x(end, lo), band_y(CAPS, 1.0), cap_x(end, hi), band_y(CAPS, 0.72), stripe)
    elif style == "band":
        both_flanks(lambda s: flank_rect(cv, s, 0, 1, 0.30, 0.58, stripe))
        both_flanks(lambda s: flank_rect(cv, s, 0, 1, 0.24, 0.28, accent))
    elif style == "slash":
        for side in (LEFT, RIGHT):
            for y in range(int(band_y(side, 1)), int(band_y(side, 0))):
                t = 1 - (y - side * BAND - MARGIN) / (BAND - 2 * MARGIN)
                a = 0.30 + 0.35 * t
                x0, x1 = sorted((flank_x(side, a), flank_x(side, a + 0.16)))
                cv.span(y, x0, x1, stripe)
                x2, x3 = sorted((flank_x(side, a + 0.19), flank_x(side, a + 0.23)))
                cv.span(y, x2, x3, accent)
        cv.rect(0, band_y(TOP, 0.56), SIZE, band_y(TOP, 0.44), stripe)
    elif style == "split":
        both_flanks(lambda s: flank_rect(cv, s, 0, 1, 0.0, 0.42, stripe))
        both_flanks(lambda s: flank_rect(cv, s, 0, 1, 0.42, 0.47, accent))


def number_panels(cv, number, panel, ink):
    """A white roundel with the car's number on each door and on the roof."""
    word = str(number)
    for side in (LEFT, RIGHT):
        cx, cy = flank_x(side, 0.46), band_y(side, 0.55)
        cv.disc(cx, cy, 25, ink, FLANK)
        cv.disc(cx, cy, 23, panel, FLANK)
        cv.text(word, cx, cy + 1, 28, ink, FLANK)
    # The roof's panel, its number read from behind (the race's camera).
    cx, cy = top_x(0.55), band_y(TOP, 0.5)
    cv.rect(cx - 20, cy - 13, cx + 20, cy + 13, panel)
    cv.text_turned(word, cx, cy, 21, ink)


def sponsors(cv, brand, second, ink, t=0.22):
    """The main sponsor along the rear quarter, the second on the front wing, at height t."""
    for side in (LEFT, RIGHT):
        cv.text(brand, flank_x(side, 0.78), band_y(side, t), 14, ink, FLANK)
        cv.text(second, flank_x(side, 0.17), band_y(side, t), 14, ink, FLANK)


def sill_shade(cv):
    """Baked shade: the lower flank darker (it faces the road), the top edge of the flank lit."""
    for side in (LEFT, RIGHT):
        for y in range(int(band_y(side, 0.3)), side * BAND + BAND):
            t = 1 - (y - side * BAND - MARGIN) / (BAND - 2 * MARGIN)
            cv.shade(y, 0.72 + 0.28 * max(0.0, t) / 0.3)


def ends(cv, plate, dark, grey, name):
    """The front: bumper, grille with its slats, a plate; the back: bumper, a dark panel
    between the tail lights, the plate with the car's name."""
    front, back = 0, 1
    for end in (front, back):
        cv.rect(cap_x(end, 0.02), band_y(CAPS, 0.30), cap_x(end, 0.98), band_y(CAPS, 0.0), grey)
        cv.rect(cap_x(end, 0.02), band_y(CAPS, 0.08), cap_x(end, 0.98), band_y(CAPS, 0.0), dark)
        cv.rect(cap_x(end, 0.32), band_y(CAPS, 0.28), cap_x(end, 0.68), band_y(CAPS, 0.08), plate)
        cv.text(name[:7], cap_x(end, 0.5), band_y(CAPS, 0.18), 7, dark)
    cv.rect(cap_x(front, 0.24), band_y(CAPS, 0.62), cap_x(front, 0.76), band_y(CAPS, 0.34), dark)
    for k in range(4):
        t = 0.38 + 0.06 * k
        cv.rect(cap_x(front, 0.26), band_y(CAPS, t + 0.025), cap_x(front, 0.74), band_y(CAPS, t), grey)
    # Dark surrounds round the lamps (the lamps themselves are lit boxes in front of the cap).
    for across in (0.06, 0.72):
        cv.rect(cap_x(front, across), band_y(CAPS, 0.86), cap_x(front, across + 0.22),
                band_y(CAPS, 0.62), dark)
        cv.rect(cap_x(back, across), band_y(CAPS, 0.86), cap_x(back, across + 0.22),
                band_y(CAPS, 0.58), dark)
    cv.rect(cap_x(back, 0.28), band_y(CAPS, 0.80), cap_x(back, 0.72), band_y(CAPS, 0.64), dark)


def livery(name, paint, style, number, brand, second, car_name, accent=None):
    """Writes textures/livery_NAME.png and returns its texture name."""
    light = luma(paint) > 0.45
    base = srgb8(paint)
    stripe = (24, 24, 30, 255) if light else (242, 242, 238, 255)
    accent8 = srgb8(accent) if accent else ((200, 30, 36, 255) if light else (250, 196, 20, 255))
    cv = Canvas(base)
    stripes(cv, style, stripe, accent8)
    sill_shade(cv)
    white, ink = (246, 246, 242, 255), (18, 18, 22, 255)
    number_panels(cv, number, white, ink)
    # Clear of the stripes: above the broad band, in the paint's colour on the two-tone's lower half.
    if style == "band":
        sponsors(cv, brand, second, stripe, 0.78)
    else:
        sponsors(cv, brand, second, base if style == "split" else stripe)
    ends(cv, white, (16, 16, 18, 255), (58, 58, 62, 255), car_name.upper())
    tex = "livery_" + name
    write_png(tex, SIZE, SIZE, cv.pixels())
    return tex


def turned_for_box(cv):
    """Mirrors each row: the text's lines then run down the picture's u, up the box's side."""
    size = cv.size
    for k, row in enumerate(cv.rows):
        px = [row[i:i + 4] for i in range(0, size * 4, 4)]
        cv.rows[k] = bytearray(b"".join(reversed(px)))


def sponsor_panel(name, brand, length, height, ground, ink):
    """A sponsor's name on a box side `length` m along the car and `height` m up it
    (textures/livery_NAME.png), as number_panel lays it out: the letters square on the box."""
    size = 256
    cv = Canvas(srgb8(ground), size)
    cols = size * 0.62 / 7  # picture columns per font pixel: the letters fill 62 % of the height
    glyph = cols * height / size  # m per font pixel
    rows = max(1, int(glyph * size / length))  # picture rows per font pixel, along the car
    rows = min(rows, int(size * 0.9 / (len(brand) * 6 - 1)))
    cv.rect(0, 0, 10, size, srgb8(ink))
    cv.rect(size - 10, 0, size, size, srgb8(ink))
    cv.text_turned(brand, size / 2, size / 2, int(cols * 7), srgb8(ink), along=rows)
    turned_for_box(cv)
    tex = "livery_" + name
    write_png(tex, size, size, cv.pixels())
    return tex


def number_panel(number):
    """A door panel of the box-built cars (textures/livery_number_N.png): white with a dark edge
    and the number, for the sides of a box, whose u runs up and v along the car towards the
    front on either side (src/platform/render/mesh_gen.cpp, makeBox)."""
    size = 64
    cv = Canvas((18, 18, 22, 255), size)
    cv.rect(3, 3, size - 3, size - 3, (246, 246, 242, 255))
    cv.text_turned(str(number), size / 2, size / 2, 35, (18, 18, 22, 255))
    turned_for_box(cv)  # written upwards and mirrored
    tex = "livery_number_%d" % number
    write_png(tex, size, size, cv.pixels())
    return tex
