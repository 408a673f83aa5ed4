"""Trees and bushes for the land's props mesh: a few kinds that read as trees from the road at
every quality level, each a few dozen triangles with its shading in the vertex colours.

- pine: a tapered trunk under three or four drooping tiers of needles, each tier a jagged cone
  over a dark underside;
- broadleaf: a trunk forking into a crown of three lumpy blobs;
- bush: two or three lumpy blobs on the ground;
- poplar: a tall, narrow crown on a short trunk.

Trees far from the road, seen only small, come in a simpler form of each kind.

The blobs and cones carry smooth normals (the baked sun rounds them) and darken towards their
undersides and the crown's heart; every tree gets its own size, lean of tint and lumps from the
caller's random stream, so that a run writes the same bytes.
"""
import math

from scenery_geom import cell_uv

# Needles and leaves of each kind, multiplied into the atlas's leaves cell.
PINE = [(0.55, 0.78, 0.62), (0.48, 0.7, 0.58), (0.62, 0.82, 0.6)]
BROADLEAF = [(1.2, 1.3, 0.8), (1.35, 1.35, 0.75), (1.05, 1.2, 0.8), (1.5, 1.25, 0.65)]
BUSH = [(0.9, 1.0, 0.7), (1.05, 1.0, 0.65), (0.8, 0.95, 0.75)]
DRY = [(1.3, 1.1, 0.65), (1.15, 1.05, 0.7), (1.4, 1.0, 0.6)]  # scrub and cottonwoods of a desert


def _jitter(rnd, tint, amount=0.08):
    k = 1 + rnd.uniform(-amount, amount)
    return (tint[0] * k * (1 + rnd.uniform(-0.04, 0.04)), tint[1] * k, tint[2] * k)


def _add(m, key, verts, tris):
    """Ready vertices (position, normal, uv, colour) and triangles into the chunk of key."""
    part_verts, part_tris = m._part(*key)
    base = len(part_verts)
    part_verts += verts
    part_tris += [(base + a, base + b, base + c) for a, b, c in tris]


def trunk(m, x, y, z, radius, height, key, tint=(1, 1, 1), sides=5):
    """A tapered trunk, darker at its foot."""
    verts, tris = [], []
    for k in range(sides + 1):
        a = 2 * math.pi * k / sides
        s, c = math.sin(a), math.cos(a)
        n = (s, 0.2, c)
        u = k / sides
        foot = tuple(v * 0.55 for v in tint)
        verts.append(((x + s * radius, y, z + c * radius), n, cell_uv("bark", u, 1), foot))
        verts.append(((x + s * radius * 0.6, y + height, z + c * radius * 0.6), n, cell_uv("bark", u, 0), tint))
    for k in range(sides):
        b0, t0, b1, t1 = 2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 3
        tris += [(b1, b0, t0), (b1, t0, t1)]
    _add(m, key, verts, _outwards(verts, tris, (x, y + height / 2, z)))


def blob(m, centre, radius, squash, tint, rnd, key, sides=6, rings=((-0.45, 0.5), (0.35, 0.85))):
    """A lumpy ball of leaves: rings of (sine of latitude, shade) and two poles, each vertex
    pushed in or out a little; dark underneath and towards the crown's heart (`tint` is its lit
    top)."""
    cx, cy, cz = centre
    verts = [((cx, cy - radius * squash * 0.9, cz), (0, -1, 0), cell_uv("leaves", 0.5, 0.9),
              tuple(v * 0.42 for v in tint))]
    turn = rnd.uniform(0, 2 * math.pi)
    for r_i, (sl, shade) in enumerate(rings):
        cl = math.sqrt(1 - sl * sl)
        for k in range(sides):
            a = turn + 2 * math.pi * (k + 0.5 * r_i) / sides
            lump = 1 + rnd.uniform(-0.16, 0.16)
            nx, ny, nz = math.sin(a) * cl, sl, math.cos(a) * cl
            p = (cx + nx * radius * lump, cy + ny * radius * squash * lump, cz + nz * radius * lump)
            g = shade * (0.9 + 0.2 * rnd.random())
            verts.append((p, (nx, ny, nz), cell_uv("leaves", k / sides, 0.5 - 0.4 * sl),
                          tuple(v * g for v in tint)))
    verts.append(((cx, cy + radius * squash * (1 + rnd.uniform(0, 0.15)), cz), (0, 1, 0),
                  cell_uv("leaves", 0.5, 0.1), tint))
    top = len(verts) - 1
    tris = []
    for k in range(sides):
        k1 = (k + 1) % sides
        tris.append((0, 1 + k1, 1 + k))  # the bottom cap
        tris.append((top, top - sides + k, top - sides + k1))  # the top cap
        for r in range(len(rings) - 1):
            # The band between two rings (each ring turned half a step from the one below).
            lo, hi = 1 + r * sides, 1 + (r + 1) * sides
            tris.append((lo + k, lo + k1, hi + k))
            tris.append((lo + k1, hi + k1, hi + k))
    _add(m, key, verts, _outwards(verts, tris, centre))


def _outwards(verts, tris, centre):
    """Triangles wound so that their faces look away from the centre (the loader's order)."""
    out = []
    for a, b, c in tris:
        pa, pb, pc = verts[a][0], verts[b][0], verts[c][0]
        u = (pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2])
        v = (pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2])
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        mid = ((pa[0] + pb[0] + pc[0]) / 3 - centre[0], (pa[1] + pb[1] + pc[1]) / 3 - centre[1],
               (pa[2] + pb[2] + pc[2]) / 3 - centre[2])
        # A listed face's cross(b - a, c - a) runs along its normal (scenery_geom.Mesh.face).
        outward = n[0] * mid[0] + n[1] * mid[1] + n[2] * mid[2] > 0
        out.append((a, b, c) if outward else (a, c, b))
    return out


def tier(m, x, y, z, radius, height, tint, rnd, key, sides=6, underside=True):
    """One drooping tier of a pine: a jagged ring of needle tips below, the apex above, and a
    dark underside."""
    turn = rnd.uniform(0, 2 * math.pi)
    apex = (x, y + height, z)
    ring = []
    for k in range(sides):
        a = turn + 2 * math.pi * k / sides
        r = radius * (1.0 if k % 2 == 0 else 0.8) * (1 + rnd.uniform(-0.1, 0.1))
        droop = -height * (0.12 if k % 2 == 0 else 0.02)
        ring.append(((x + math.sin(a) * r, y + droop, z + math.cos(a) * r), a))
    slope = radius / max(height, 1e-3)
    verts = [(apex, (0, 1, 0), cell_uv("leaves", 0.5, 0.05), tuple(v * 1.08 for v in tint))]
    for p, a in ring:
        n = (math.sin(a), slope * 0.8, math.cos(a))
        l = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2)
        g = 0.72 + 0.12 * rnd.random()
        verts.append((p, (n[0] / l, n[1] / l, n[2] / l), cell_uv("leaves", a / (2 * math.pi) % 1, 0.95),
                      tuple(v * g for v in tint)))
    under = [(p, (0, -1, 0), cell_uv("leaves", 0.5 + 0.4 * math.sin(a), 0.5 + 0.4 * math.cos(a)),
              tuple(v * 0.3 for v in tint)) for p, a in ring]
    base = len(verts)
    verts += under
    tris = []
    for k in range(sides):
        tris.append((0, 1 + (k + 1) % sides, 1 + k))
    for k in range(1, sides - 1 if underside else 1):
        tris.append((base, base + k, base + k + 1))
    centre = (x, y + height * 0.3, z)
    _add(m, key, verts, _outwards(verts, tris, centre))


def pine(m, x, y, z, h, rnd, palette=PINE, simple=False):
    key = (x, z)
    tint = _jitter(rnd, palette[rnd.randrange(len(palette))])
    trunk(m, x, y, z, h * 0.04, h * 0.45, key, tint=(0.8, 0.75, 0.7), sides=4 if simple else 5)
    tiers = 2 if simple else 3 if h < 8 else 4
    r = h * rnd.uniform(0.24, 0.3)
    for k in range(tiers):
        t = k / tiers
        base = y + h * (0.16 + 0.72 * t)
        tier(m, x, base, z, r * (1 - 0.62 * t), h * (0.42 - 0.1 * t) * (1.6 if simple else 1.0),
             tuple(v * (0.9 + 0.14 * t) for v in tint), rnd, key, sides=5 if simple else 6, underside=not simple)


def broadleaf(m, x, y, z, h, rnd, palette=BROADLEAF, simple=False):
    key = (x, z)
    tint = _jitter(rnd, palette[rnd.randrange(len(palette))], 0.12)
    trunk(m, x, y, z, h * 0.05, h * 0.55, key, sides=4 if simple else 5)
    r = h * rnd.uniform(0.3, 0.36)
    blob(m, (x, y + h * 0.68, z), r * (1.2 if simple else 1.0), 0.8, tint, rnd, key, sides=5 if simple else 6)
    turn = rnd.uniform(0, 2 * math.pi)
    for k in range(0 if simple else 2):
        a = turn + math.pi * k + rnd.uniform(-0.6, 0.6)
        d = r * rnd.uniform(0.55, 0.75)
        blob(m, (x + math.sin(a) * d, y + h * rnd.uniform(0.5, 0.62), z + math.cos(a) * d),
             r * rnd.uniform(0.55, 0.7), 0.75, tuple(v * 0.9 for v in tint), rnd, key, sides=5)


def poplar(m, x, y, z, h, rnd, palette=BROADLEAF, simple=False):
    key = (x, z)
    tint = _jitter(rnd, palette[rnd.randrange(len(palette))])
    trunk(m, x, y, z, h * 0.035, h * 0.3, key, sides=4 if simple else 5)
    r = h * 0.14
    blob(m, (x, y + h * 0.45, z), r * 1.2, 1.6, tuple(v * 0.9 for v in tint), rnd, key, sides=5 if simple else 6)
    if not simple:
        blob(m, (x, y + h * 0.75, z), r, 1.8, tint, rnd, key)


def bush(m, x, y, z, h, rnd, palette=BUSH, simple=False):
    key = (x, z)
    tint = _jitter(rnd, palette[rnd.randrange(len(palette))], 0.12)
    for k in range(1 if simple else rnd.randrange(2, 4)):
        a = rnd.uniform(0, 2 * math.pi)
        d = h * 0.45 * k
        r = h * rnd.uniform(0.5, 0.7)
        blob(m, (x + math.sin(a) * d, y + r * 0.45, z + math.cos(a) * d), r, 0.7, tint, rnd, key, sides=5)


KINDS = {"pine": pine, "broadleaf": broadleaf, "poplar": poplar, "bush": bush}


def plant(m, kind, x, y, z, h, rnd, palette=None, simple=False):
    """One tree of a kind at (x, z), its foot at y, about h metres tall; simple, far from the
    road, in about a third of the triangles (one blob, two tiers without undersides)."""
    fn = KINDS[kind]
    if palette:
        fn(m, x, y, z, h, rnd, palette, simple=simple)
    else:
        fn(m, x, y, z, h, rnd, simple=simple)
