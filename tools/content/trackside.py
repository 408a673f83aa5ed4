"""The land around a race track, merged into a few meshes per map (scenery_geom.py):

- the terrain: flat run-off beside the road, banks rising beyond it and rolling hills further
  out, its vertex colours grass of several kinds (one grey grain texture tinted per vertex);
- the verges: gravel and dirt blended into the grass along both edges of the road;
- the worn racing line: darker rubber through the corners' apexes, drawn over the road with the
  road's own material and uvs;
- trackside: guard rails with banners, tyre walls on the outside of corners, grandstands with
  their crowd, billboards of our own brands, a footbridge over the road;
- the skyline: rings of distant hills or towers, untextured, against the sky.

Nothing here has a collider and nothing stands on the road or its kerbs: the race drives on the
road and the flat ground exactly as before. Every piece comes from the track's nodes and fixed
seeds, so a run writes the same bytes.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from scenery_geom import Mesh, cell_uv, norm, write_obj  # noqa: E402

MESHES = os.path.join(os.environ.get("SKIDLINE_CONTENT_ASSETS", os.path.join(os.path.dirname(__file__), "..", "..", "assets")), "meshes")


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def lerp3(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(3))


def hash2(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 144269504) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFFFF) / float(0x1000000)


def noise(x, z, scale, seed):
    """Smooth value noise in [0, 1) with lattice cells `scale` metres wide."""
    x, z = x / scale, z / scale
    xi, zi = math.floor(x), math.floor(z)
    fx, fz = x - xi, z - zi
    sx, sz = fx * fx * (3 - 2 * fx), fz * fz * (3 - 2 * fz)
    a, b = hash2(xi, zi, seed), hash2(xi + 1, zi, seed)
    c, d = hash2(xi, zi + 1, seed), hash2(xi + 1, zi + 1, seed)
    return (a + (b - a) * sx) * (1 - sz) + (c + (d - c) * sx) * sz


def fbm(x, z, scale, seed, octaves=3):
    total, amp, norm_ = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += noise(x, z, scale, seed + 31 * o) * amp
        norm_ += amp
        amp *= 0.5
        scale *= 0.5
    return total / norm_


class Track:
    """The road's centre line (closed, at y = 0) and the distance to it from anywhere."""

    BIN = 32.0

    def __init__(self, pts, road_width, kerb):
        self.pts = pts
        self.edge = road_width / 2 + kerb  # centre to the kerbs' outer edge
        self.half = road_width / 2
        n = len(pts)
        self.bins = {}
        for i in range(n):
            a, b = pts[i], pts[(i + 1) % n]
            for bx in range(math.floor(min(a[0], b[0]) / self.BIN) - 2, math.floor(max(a[0], b[0]) / self.BIN) + 3):
                for bz in range(math.floor(min(a[1], b[1]) / self.BIN) - 2, math.floor(max(a[1], b[1]) / self.BIN) + 3):
                    self.bins.setdefault((bx, bz), []).append(i)
        self.coarse = list(range(0, n, 4))

    def seg_dist(self, i, x, z):
        n = len(self.pts)
        (ax, az), (bx, bz) = self.pts[i], self.pts[(i + 1) % n]
        dx, dz = bx - ax, bz - az
        l2 = dx * dx + dz * dz or 1e-9
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / l2))
        return math.hypot(x - ax - dx * t, z - az - dz * t)

    def distance(self, x, z):
        """Metres from (x, z) to the centre line (exact within about 64 m, coarse beyond)."""
        near = self.bins.get((math.floor(x / self.BIN), math.floor(z / self.BIN)))
        if near:
            return min(self.seg_dist(i, x, z) for i in near)
        return min(self.seg_dist(i, x, z) for i in self.coarse)

    def frame(self, i):
        """Node i's position, forward and right (as the road mesh builds them)."""
        n = len(self.pts)
        p, a, b = self.pts[i % n], self.pts[(i - 1) % n], self.pts[(i + 1) % n]
        fx, fz = b[0] - a[0], b[1] - a[1]
        l = math.hypot(fx, fz) or 1
        fx, fz = fx / l, fz / l
        return p, (fx, fz), (fz, -fx)

    def turn(self, i):
        """Signed turn at node i in radians per node (> 0: turning right)."""
        n = len(self.pts)
        _, f0, _ = self.frame(i - 1)
        _, f1, _ = self.frame(i + 1)
        cross = f0[0] * f1[1] - f0[1] * f1[0]
        return -math.asin(max(-1.0, min(1.0, cross))) / 2

    def along(self):
        """Distance along the road at each node, as the road mesh measures it."""
        out, d = [0.0], 0.0
        n = len(self.pts)
        for i in range(1, n + 1):
            a, b = self.pts[i - 1], self.pts[i % n]
            d += math.hypot(b[0] - a[0], b[1] - a[1])
            out.append(d)
        return out


# --- the terrain -----------------------------------------------------------------------------

class Land:
    """Height and ground colour of a map: flat beside the road (where cars may run off), then
    banks and hills; `flat` lists (x0, z0, x1, z1) boxes kept level (service roads, plazas)."""

    def __init__(self, track, centre, half, style, flat=(), seed=1):
        self.track, self.centre, self.half, self.style = track, centre, half, style
        self.flat, self.seed = list(flat), seed

    def beyond(self, x, z):
        """Metres beyond the kerbs' outer edge."""
        return self.track.distance(x, z) - self.track.edge

    def height(self, x, z, e=None):
        e = self.beyond(x, z) if e is None else e
        s = self.style
        if e < s["verge"]:
            return -0.12  # under the verge strip, which lies over it
        h = 0.0
        if e > s["runoff"]:
            bank = s["bank"] * (0.45 + 0.9 * fbm(x, z, 90, self.seed))
            h = bank * smoothstep(s["runoff"], s["runoff"] + 35, e)
            h += s["hills"] * smoothstep(s["runoff"] + 25, s["runoff"] + 160, e) * fbm(x, z, 260, self.seed + 7, 4)
        # The world's rim: hills close the square where its unseen walls stand.
        cx, cz = self.centre
        rim = max(abs(x - cx), abs(z - cz)) - s.get("rim_at", self.half - 140)
        if rim > 0:
            h += s["rim"] * smoothstep(0, 140, rim) * (0.6 + 0.6 * fbm(x, z, 120, self.seed + 13))
        for x0, z0, x1, z1 in self.flat:
            dx = max(x0 - x, 0, x - x1)
            dz = max(z0 - z, 0, z - z1)
            h *= smoothstep(0, 30, math.hypot(dx, dz))
        return h

    def colour(self, x, z, h, slope, e):
        s = self.style
        n = fbm(x, z, 40, self.seed + 3)
        dry = smoothstep(0.55, 0.75, fbm(x, z, 120, self.seed + 5))
        c = lerp3(s["grass"], s["grass_dark"], smoothstep(0.3, 0.7, n))
        c = lerp3(c, s["grass_dry"], dry * 0.8)
        c = lerp3(c, s["rock"], smoothstep(0.35, 0.7, slope))  # steep banks show earth
        c = lerp3(c, s["mown"], (1 - smoothstep(s["verge"], s["runoff"], e)) * 0.5)
        if s.get("strata"):
            # Rock laid down in beds: bands of lighter and darker stone up the cliffs.
            band = 0.5 + 0.5 * math.sin(h * 0.8 + 2.0 * fbm(x, z, 60, self.seed + 9))
            c = lerp3(c, s["strata"], band * smoothstep(2, 12, h))
        return c


# The mean of ground_detail.png in linear light: the distant land, drawn without the texture,
# takes it into its vertex colours so that it meets the near land at the same brightness.
GROUND_DETAIL_MEAN = 0.667


def terrain(land, mesh, step, far=90.0, distant=None, distant_from=160.0, shaded=None, shaded_within=0.0):
    """The ground grid into the mesh's chunks, with shared corners per chunk: cells of `step`
    near the road, of twice that where the whole 2 x 2 block lies further than `far` beyond the
    kerbs (the fine cells' corners on such a block's edge are put on its line, so no crack
    opens between them). Blocks further than `distant_from` go to the `distant` mesh when given
    (drawn untextured: its grain would be finer than a pixel there). Cells under the road and its
    verges (hidden by them) are left out. Cells nearer than `shaded_within` beyond the kerbs go
    to the `shaded` mesh when given (the band beside the road where the cars' and the
    trackside's shadows fall)."""
    cx, cz = land.centre
    x0, z0 = cx - land.half, cz - land.half
    n = 2 * int(round(land.half / step))
    H, E = {}, {}
    for j in range(n + 1):
        for i in range(n + 1):
            x, z = x0 + i * step, z0 + j * step
            e = land.beyond(x, z)
            E[i, j] = e
            H[i, j] = land.height(x, z, e)
    coarse = {(i, j) for j in range(0, n, 2) for i in range(0, n, 2)
              if min(E[i + a, j + b] for a in range(3) for b in range(3)) > far}
    for i, j in coarse:
        for (a, b), (p, q) in (((1, 0), ((0, 0), (2, 0))), ((1, 2), ((0, 2), (2, 2))),
                               ((0, 1), ((0, 0), (0, 2))), ((2, 1), ((2, 0), (2, 2)))):
            H[i + a, j + b] = (H[i + p[0], j + p[1]] + H[i + q[0], j + q[1]]) / 2
    verge = land.style["verge"]
    inside = land.style.get("inside")  # a square the map's own ground already covers
    cells = []  # (distance beyond the kerbs, i, j, size)
    for j in range(0, n, 2):
        for i in range(0, n, 2):
            if (i, j) in coarse:
                cells.append((min(E[i + a, j + b] for a in range(3) for b in range(3)), i, j, 2))
                continue
            for a, b in ((0, 0), (1, 0), (0, 1), (1, 1)):
                ci, cj = i + a, j + b
                near = min(E[ci, cj], E[ci + 1, cj], E[ci, cj + 1], E[ci + 1, cj + 1])
                if max(E[ci, cj], E[ci + 1, cj], E[ci, cj + 1], E[ci + 1, cj + 1]) < verge - 2.5:
                    continue
                if inside and max(abs(x0 + (ci + d) * step - cx) for d in (0, 1)) < inside and \
                        max(abs(z0 + (cj + d) * step - cz) for d in (0, 1)) < inside:
                    continue
                cells.append((near, ci, cj, 1))
    # Nearest the road first: seen from the road, the near land then hides the hills behind it
    # before they are shaded (the triangles of one draw are drawn in their order).
    cells.sort()
    per_chunk = {}
    for near, i, j, k in cells:
        far_away = k == 2 and distant is not None and near > distant_from
        target = distant if far_away else shaded if shaded is not None and near < shaded_within else mesh
        cell(land, target, per_chunk, H, E, i, j, k, x0, z0, step, n, GROUND_DETAIL_MEAN if far_away else 1.0)


def cell(land, mesh, per_chunk, H, E, i, j, k, x0, z0, step, n, shade=1.0):
    """One square of k x k lattice steps from corner (i, j), its colours times shade."""
    x, z = x0 + (i + 0.5 * k) * step, z0 + (j + 0.5 * k) * step
    verts, tris = mesh._part(x, z)
    index = per_chunk.setdefault(id(verts), {})
    corner = []
    for ci, cj in ((i, j), (i + k, j), (i + k, j + k), (i, j + k)):
        if (ci, cj) not in index:
            index[ci, cj] = len(verts)
            p, nrm, uv, col = ground_vertex(land, H, E, ci, cj, x0, z0, step, n)
            verts.append((p, nrm, uv, tuple(v * shade for v in col)))
        corner.append(index[ci, cj])
    a, b, c, d = corner
    # Up-facing: (i, j) -> (i + 1, j) is +x, (i, j + 1) is +z; cross(+z, +x) is up.
    tris += [(a, d, c), (a, c, b)]


def ground_vertex(land, H, E, i, j, x0, z0, step, n):
    x, z = x0 + i * step, z0 + j * step
    h = H[i, j]
    hl, hr = H[max(i - 1, 0), j], H[min(i + 1, n), j]
    hd, hu = H[i, max(j - 1, 0)], H[i, min(j + 1, n)]
    nrm = norm(((hl - hr) / (2 * step), 1.0, (hd - hu) / (2 * step)))
    slope = math.sqrt(1 - min(1.0, nrm[1] * nrm[1]))
    # Cavities (lower than the neighbours' mean) see less sky.
    cavity = (hl + hr + hd + hu) / 4 - h
    ao = max(0.6, min(1.0, 1.0 - cavity * 0.12))
    c = land.colour(x, z, h, slope, E[i, j])
    return ((x, h, z), nrm, (x / 6.0, z / 6.0), tuple(v * ao for v in c))


def verges(track, land, mesh, width=None, skip=lambda i: False):
    """Strips from the kerbs' outer edge outwards: gravel, then dirt, blending into the grass;
    wider gravel traps on the outside of corners. skip(i) leaves the stretch after node i bare."""
    s = land.style
    n = len(track.pts)
    width = width or s["verge"] + 0.5
    offsets = [0.0, 1.4, 3.2, width]
    for side in (-1, 1):
        rows = []
        for i in range(n + 1):
            p, _, r = track.frame(i)
            turn = track.turn(i)
            outside = turn * side < 0  # the right side is outside of a left-hand bend
            trap = smoothstep(0.03, 0.09, abs(turn)) if outside else 0.0
            wear = fbm(p[0], p[1], 30, land.seed + 17)
            row = []
            for k, off in enumerate(offsets):
                d = track.edge + off
                x, z = p[0] + r[0] * d * side, p[1] + r[1] * d * side
                y = (5 - k) / 100.0  # under the kerbs' outer edge (6 cm), down to the grass
                gravel = 1 - smoothstep(0.6 + 2.5 * trap, 2.0 + 3.5 * trap, off + 1.5 * wear)
                dirt = 1 - smoothstep(1.5, 4.2 + 1.5 * trap, off + 2.0 * wear)
                grass = land.colour(x, z, 0.0, 0.0, max(s["verge"], 0.0))
                c = lerp3(grass, s["dirt"], dirt)
                c = lerp3(c, s["gravel"], gravel)
                row.append(((x, y, z), (0, 1, 0), (x / 6.0, z / 6.0), c))
            rows.append(row)
        for i in range(n):
            if skip(i):
                continue
            a, b = rows[i], rows[i + 1]
            for k in range(len(offsets) - 1):
                quad = [a[k], a[k + 1], b[k + 1], b[k]] if side > 0 else [a[k + 1], a[k], b[k], b[k + 1]]
                add_up_quad(mesh, quad)


def add_up_quad(mesh, quad):
    """Four ready vertices, wound so that the face looks up whichever way they go round."""
    (p0, _, _, _), (p1, _, _, _), (p2, _, _, _) = quad[0], quad[1], quad[2]
    ux, uz = p1[0] - p0[0], p1[2] - p0[2]
    vx, vz = p2[0] - p0[0], p2[2] - p0[2]
    if uz * vx - ux * vz < 0:  # y of cross(u, v): the quad would face down
        quad = quad[::-1]
    cx = sum(q[0][0] for q in quad) / 4
    cz = sum(q[0][2] for q in quad) / 4
    verts, tris = mesh._part(cx, cz)
    base = len(verts)
    verts += quad
    tris += [(base, base + 1, base + 2), (base, base + 2, base + 3)]


def racing_line(track, road_width, folder, name, covered=None):
    """A band of darker rubber where the cars' tyres run: through each corner's apex, out to the
    edge before and after it. Lies 1 cm over the road with the road's uvs. Under a covered
    stretch (covered: its first and last node) the whole road's width darkens too, in a band
    just under the line: the sky hardly reaches it there."""
    n = len(track.pts)
    raw = [track.turn(i) for i in range(n)]
    # Towards the inside of a bend (turn > 0: right), out on the approach: a smoothed offset.
    lim = road_width / 2 - 2.2
    off = []
    for i in range(n):
        acc = sum(raw[(i + k) % n] * (1 - abs(k) / 7) for k in range(-6, 7))
        off.append(max(-lim, min(lim, acc * 40)))
    along = track.along()

    def dark(i):  # the cover's shade at node i, fading in over two nodes at each end
        if not covered:
            return 1.0
        inside = min(i - covered[0], covered[1] - i)
        return 1.0 - 0.55 * smoothstep(-1.0, 1.0, inside)
    verts, tris = [], []
    across = ((-2.4, 1.0), (-1.2, 0.68), (0, 0.56), (1.2, 0.68), (2.4, 1.0))
    for i in range(n + 1):
        p, _, r = track.frame(i)
        o = off[i % n]
        v = along[i] / road_width
        for d, shade in across:
            x = p[0] + r[0] * (o + d)
            z = p[1] + r[1] * (o + d)
            u = (o + d + road_width / 2) / road_width
            g = shade * dark(i)
            verts.append(((x, 0.092, z), (0, 1, 0), (u, v), (g, g, g)))
    k_across = len(across)
    for i in range(n):
        a, b = k_across * i, k_across * (i + 1)
        for k in range(k_across - 1):
            # Left to right across (+right), forward along: cross(right, forward) is down, so the
            # up face goes forward first.
            tris += [(a + k, b + k, b + k + 1), (a + k, b + k + 1, a + k + 1)]
    if covered:
        half = road_width / 2 - 0.02
        first = len(verts)
        nodes = list(range(covered[0] - 2, covered[1] + 3))
        for i in nodes:
            p, _, r = track.frame(i)
            v = along[i % n] / road_width
            g = dark(i)
            for d in (-half, half):
                verts.append(((p[0] + r[0] * d, 0.088, p[1] + r[1] * d), (0, 1, 0),
                              ((d + road_width / 2) / road_width, v), (g, g, g)))
        for k in range(len(nodes) - 1):
            a, b = first + 2 * k, first + 2 * k + 2
            tris += [(a, b, b + 1), (a, b + 1, a + 1)]
    os.makedirs(folder, exist_ok=True)
    write_obj(os.path.join(folder, name), verts, tris)
    return name


def tower(m, x, z, w, d, h, tint):
    """A block whose walls are tiles of the windows cell (three floors of windows, 12 m a tile)."""
    cols_x, cols_z, rows = max(1, round(w / 12)), max(1, round(d / 12)), max(1, round(h / 9))
    hx, hz = w / 2, d / 2
    for face in range(4):
        # Corners of the wall seen from outside: left and right at the foot.
        ax, az, bx, bz, cols = [(x + hx, z + hz, x - hx, z + hz, cols_x), (x - hx, z - hz, x + hx, z - hz, cols_x),
                                (x - hx, z + hz, x - hx, z - hz, cols_z), (x + hx, z - hz, x + hx, z + hz, cols_z)][face]
        for c in range(cols):
            for r in range(rows):
                t0, t1 = c / cols, (c + 1) / cols
                y0, y1 = h * r / rows, h * (r + 1) / rows
                p0 = (ax + (bx - ax) * t0, y0, az + (bz - az) * t0)
                p1 = (ax + (bx - ax) * t1, y0, az + (bz - az) * t1)
                m.quad_cell(p0, p1, (p1[0], y1, p1[2]), (p0[0], y1, p0[2]), "windows", tint,
                            v=(0, 0.375), key_at=(x, z))
    m.quad_cell((x - hx, h, z - hz), (x + hx, h, z - hz), (x + hx, h, z + hz), (x - hx, h, z + hz), "roof",
                (0.45, 0.45, 0.5), key_at=(x, z), facing=(0, 1, 0))


# --- trackside -------------------------------------------------------------------------------

def clear_of_other_stretches(track, i, x, z, gap):
    """True when no stretch of the road but the one at node i comes within gap of (x, z)."""
    return track.distance(x, z) > gap - 0.01


def rails(track, mesh, offset, skip, rnd, banner_every=5):
    """Guard rails on both sides, one panel per node stretch, every few a brand banner; tyre
    walls in front of them on the outside of the tighter bends."""
    n = len(track.pts)
    for side in (-1, 1):
        for i in range(n):
            p0, _, r0 = track.frame(i)
            p1, _, r1 = track.frame(i + 1)
            d = track.edge + offset
            a = (p0[0] + r0[0] * d * side, p0[1] + r0[1] * d * side)
            b = (p1[0] + r1[0] * d * side, p1[1] + r1[1] * d * side)
            mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            if skip(mid) or not clear_of_other_stretches(track, i, mid[0], mid[1], d - 0.3):
                continue
            # Facing the road: seen from the road, a is on the left on the right side.
            left, right = (b, a) if side > 0 else (a, b)
            if i % banner_every == 0:
                row = rnd.randrange(4)
                mesh.quad_cell((left[0], 0.0, left[1]), (right[0], 0.0, right[1]),
                               (right[0], 1.1, right[1]), (left[0], 1.1, left[1]), "banners",
                               v=(row / 4 + 0.01, (row + 1) / 4 - 0.01))
            else:
                mesh.quad_cell((left[0], 0.0, left[1]), (right[0], 0.0, right[1]),
                               (right[0], 1.0, right[1]), (left[0], 1.0, left[1]), "armco")
            # The back, seen from beyond.
            mesh.quad_cell((right[0], 0.0, right[1]), (left[0], 0.0, left[1]),
                           (left[0], 1.0, left[1]), (right[0], 1.0, right[1]), "armco", tint=(0.8, 0.8, 0.8))
            turn = track.turn(i)
            if turn * side < 0 and abs(turn) > 0.045:
                tyre_wall(mesh, track, i, side, offset - 1.0)


def tyre_wall(mesh, track, i, side, offset):
    p0, _, r0 = track.frame(i)
    p1, _, r1 = track.frame(i + 1)
    d0, d1 = track.edge + offset, track.edge + offset + 0.9
    q = [(p0[0] + r0[0] * d0 * side, p0[1] + r0[1] * d0 * side),
         (p1[0] + r1[0] * d0 * side, p1[1] + r1[1] * d0 * side),
         (p1[0] + r1[0] * d1 * side, p1[1] + r1[1] * d1 * side),
         (p0[0] + r0[0] * d1 * side, p0[1] + r0[1] * d1 * side)]
    h = 0.95
    front = (q[1], q[0]) if side > 0 else (q[0], q[1])
    mesh.quad_cell((front[0][0], 0, front[0][1]), (front[1][0], 0, front[1][1]),
                   (front[1][0], h, front[1][1]), (front[0][0], h, front[0][1]), "tyres", v=(0, 0.5))
    mesh.quad_cell(*[(t[0], h, t[1]) for t in q], "tyres", tint=(0.6, 0.6, 0.6), u=(0, 0.1), v=(0.9, 1),
                   facing=(0, 1, 0))


def grandstand(mesh, track, i0, i1, side, offset, ground):
    """Stepped seating facing the road from node i0 to i1: a crowd on the slope, a concrete
    front wall with banners, side walls, a roof on posts."""
    depth, rise, front_h = 11.0, 7.0, 1.2
    for i in range(i0, i1):
        p0, _, r0 = track.frame(i)
        p1, _, r1 = track.frame(i + 1)

        def at(p, r, d, y):
            dd = track.edge + offset + d
            return (p[0] + r[0] * dd * side, y, p[1] + r[1] * dd * side)
        A = lambda d, y: at(p0, r0, d, y)  # noqa: E731
        B = lambda d, y: at(p1, r1, d, y)  # noqa: E731
        L, R = (B, A) if side > 0 else (A, B)  # left and right as seen from the road
        mesh.quad_cell(L(0, 0), R(0, 0), R(0, front_h), L(0, front_h), "banners",
                       v=((i % 4) / 4 + 0.01, (i % 4 + 1) / 4 - 0.01))
        # The seating slope, four rows of fans per stretch.
        mesh.quad_cell(L(0, front_h), R(0, front_h), R(depth, front_h + rise), L(depth, front_h + rise),
                       "crowd", key_at=None, ao=False)
        mesh.quad_cell(R(depth, 0), L(depth, 0), L(depth, front_h + rise + 3.2),
                       R(depth, front_h + rise + 3.2), "concrete", tint=(0.85, 0.85, 0.85))
        # The roof, from the back wall's top out over the front rows; its underside too.
        top = front_h + rise + 3.2
        mesh.quad_cell(L(1.0, top + 0.6), R(1.0, top + 0.6), R(depth, top), L(depth, top), "roof",
                       tint=(0.75, 0.2, 0.18), ao=False)
        mesh.quad_cell(R(1.0, top + 0.6), L(1.0, top + 0.6), L(depth, top), R(depth, top), "roof",
                       tint=(0.35, 0.35, 0.38), ao=False)
        if (i - i0) % 2 == 0:
            x, _, z = L(1.2, 0)
            mesh.prism((x, 0, z), 0.18, top + 0.6, 6, "plain", tint=(0.5, 0.52, 0.56))
    # The side walls.
    for i, end in ((i0, 0), (i1, 1)):
        p, _, r = track.frame(i)
        def W(d, y, p=p, r=r):
            dd = track.edge + offset + d
            return (p[0] + r[0] * dd * side, y, p[1] + r[1] * dd * side)
        pts = [W(0, 0), W(depth, 0), W(depth, front_h + rise + 3.2), W(0, front_h)]
        out = track.frame(i)[1]
        sign = -1 if end == 0 else 1
        mesh.face(pts, [cell_uv("concrete", 0, 1), cell_uv("concrete", 1, 1), cell_uv("concrete", 1, 0),
                        cell_uv("concrete", 0, 0)], (0.8, 0.8, 0.8),
                  facing=(out[0] * sign, 0, out[1] * sign))


def billboard(mesh, x, z, yaw, brand, width=8.0, height=4.0, lift=2.2):
    """A board on two legs: the artwork facing yaw (degrees, 0 = +z), a grey back."""
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    # The face's right as seen from in front (looking along -forward) is -(c, -s) ... in this
    # frame the right of a viewer facing -f is (-f.z, f.x).
    fx, fz = s, c
    rx, rz = -fz, fx
    hw = width / 2
    L = lambda y: (x - rx * hw, y, z - rz * hw)  # noqa: E731
    R = lambda y: (x + rx * hw, y, z + rz * hw)  # noqa: E731
    row, col = divmod(brand, 2)
    cell = "brands_" + "abc"[row % 3]
    v = (0.0, 0.5) if col == 0 else (0.5, 1.0)
    mesh.quad_cell(L(lift), R(lift), R(lift + height), L(lift + height), cell, v=v, ao=False)
    mesh.quad_cell(R(lift), L(lift), L(lift + height), R(lift + height), "concrete", tint=(0.5, 0.5, 0.52))
    for k in (-0.38, 0.38):
        mesh.box((x + rx * width * k - fx * 0.2, lift / 2, z + rz * width * k - fz * 0.2),
                 (0.25, lift, 0.25), yaw, "plain", tint=(0.4, 0.4, 0.44))


def footbridge(mesh, track, i, span, height=6.5):
    """A bridge over the road at node i: a deck with brand banners on both faces, on two towers
    beyond the rails. Cars pass under it with metres to spare."""
    p, f, r = track.frame(i)
    yaw = math.degrees(math.atan2(f[0], f[1]))
    half = span / 2
    mesh.box((p[0], height + 0.6, p[1]), (span, 1.2, 2.4), yaw, "concrete",
             sides=("banners", "banners", "concrete", "concrete"), tint=(1, 1, 1))
    for side in (-1, 1):
        x, z = p[0] + r[0] * half * side, p[1] + r[1] * half * side
        mesh.box((x, (height + 1.2) / 2, z), (2.6, height + 1.2, 2.6), yaw, "concrete", tint=(0.8, 0.8, 0.82))


def skyline(centre, rings, folder, name, seed):
    """Distant rings facing inwards; rings: (radius, low, high, colour, kind, segments) with
    kind "hills" (a rolling silhouette) or "towers" (blocks of several heights)."""
    rnd = random.Random(seed)
    verts, tris = [], []
    cx, cz = centre
    for radius, low, high, colour, kind, segs in rings:
        tops = []
        for k in range(segs):
            a = 2 * math.pi * k / segs
            if kind == "hills":
                t = fbm(math.cos(a) * 900, math.sin(a) * 900, 700, seed + int(radius))
                tops.append(low + (high - low) * t)
            else:
                tops.append(low + (high - low) * rnd.random() ** 1.6 if rnd.random() > 0.15 else low * 0.3)
        for k in range(segs):
            a0, a1 = 2 * math.pi * k / segs, 2 * math.pi * (k + 1) / segs
            p0 = (cx + math.sin(a0) * radius, cz + math.cos(a0) * radius)
            p1 = (cx + math.sin(a1) * radius, cz + math.cos(a1) * radius)
            h0 = tops[k]
            h1 = tops[(k + 1) % segs] if kind == "hills" else tops[k]
            nx, nz = -math.sin((a0 + a1) / 2), -math.cos((a0 + a1) / 2)
            shade_top = 1.0 if kind == "hills" else 0.85 + 0.3 * rnd.random()
            base = len(verts)
            ct = tuple(min(1.0, v * shade_top) for v in colour)
            cb = tuple(v * 0.8 for v in colour)
            verts += [((p0[0], -20, p0[1]), (nx, 0, nz), (0, 0), cb), ((p1[0], -20, p1[1]), (nx, 0, nz), (0, 0), cb),
                      ((p1[0], h1, p1[1]), (nx, 0, nz), (0, 0), ct), ((p0[0], h0, p0[1]), (nx, 0, nz), (0, 0), ct)]
            # Seen from the centre, p0 lies right of p1; the face looks inwards (n).
            tris += [(base, base + 2, base + 1), (base, base + 3, base + 2)]
    os.makedirs(folder, exist_ok=True)
    write_obj(os.path.join(folder, name), verts, tris)
    return name


def brand_rect(brand):
    """Brand k's face in the atlas: (u0, v_bottom, u1, v_top) in atlas uvs."""
    row, col = divmod(brand, 2)
    cell = "brands_" + "abc"[row % 3]
    v0, v1 = (0.0, 0.5) if col == 0 else (0.5, 1.0)
    u0, vt = cell_uv(cell, 0, v0)
    u1, vb = cell_uv(cell, 1, v1)
    return u0, vb, u1, vt


def sign_face(width, height):
    """A flat sign facing +z, uvs 0..1 over it (a material's _MainTex_ST picks the picture)."""
    w, h = width / 2, height / 2
    # Seen from +z the viewer's right is -x.
    verts = [((w, -h, 0), (0, 0, 1), (0, 0), (1, 1, 1)), ((-w, -h, 0), (0, 0, 1), (1, 0), (1, 1, 1)),
             ((-w, h, 0), (0, 0, 1), (1, 1), (1, 1, 1)), ((w, h, 0), (0, 0, 1), (0, 1), (1, 1, 1))]
    # Corners anticlockwise from the front: the triangles' cross products point along +z.
    tris = [(0, 2, 1), (0, 3, 2)]
    write_obj(os.path.join(MESHES, "scenery", "sign_face"), verts, tris)


# --- over the road: the start gantry and the tunnel -------------------------------------------

def wall_face(mesh, c, n, half, y0, y1, cell, tint=(1, 1, 1), u=(0, 1), v=(0, 1), **kw):
    """An upright rectangle centred on c (x, z), looking along the horizontal unit n, 2 * half
    wide: its picture upright and unmirrored as seen from the front."""
    rx, rz = -n[1], n[0]  # the right of a viewer looking at it (along -n)
    l = (c[0] - rx * half, c[1] - rz * half)
    r = (c[0] + rx * half, c[1] + rz * half)
    mesh.quad_cell((l[0], y0, l[1]), (r[0], y0, r[1]), (r[0], y1, r[1]), (l[0], y1, l[1]), cell, tint,
                   u=u, v=v, **kw)


def tiled_band(mesh, c, n, half, y0, y1, cell, tile, v=(0, 1), **kw):
    """wall_face's rectangle as a row of tiles about `tile` metres wide, each showing the whole
    width of its cell (atlas cells do not repeat)."""
    count = max(1, round(2 * half / tile))
    rx, rz = -n[1], n[0]
    w = 2 * half / count
    for k in range(count):
        d = -half + (k + 0.5) * w
        wall_face(mesh, (c[0] + rx * d, c[1] + rz * d), n, w / 2, y0, y1, cell, v=v, ao=False, **kw)


def slab(mesh, c, a, ha, hb, y0, y1, cells, tints=None, key_at=None, ao=True):
    """A box on the ground plan centred on c, its sides along the horizontal unit a (half ha)
    and across it (half hb), from y0 to y1. cells/tints: (front +b, back -b, end +a, end -a,
    top, bottom), None leaves a face out."""
    b = (-a[1], a[0])
    tints = tints or [(1, 1, 1)] * 6
    key = key_at or c
    for k, (n, off, half) in enumerate(((b, hb, ha), ((-b[0], -b[1]), hb, ha), (a, ha, hb),
                                        ((-a[0], -a[1]), ha, hb))):
        if cells[k]:
            wall_face(mesh, (c[0] + n[0] * off, c[1] + n[1] * off), n, half, y0, y1, cells[k], tints[k],
                      key_at=key, ao=ao)
    corners = [(c[0] + a[0] * ha * sa + b[0] * hb * sb, c[1] + a[1] * ha * sa + b[1] * hb * sb)
               for sa, sb in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    for k, (y, up) in ((4, (y1, 1)), (5, (y0, -1))):
        if cells[k]:
            mesh.quad_cell(*[(p[0], y, p[1]) for p in corners], cells[k], tints[k], key_at=key,
                           facing=(0, up, 0), ao=False)


def start_gantry(mesh, track, i, reach, lamps=None, brand_cell=("brands_c", (0.0, 0.5)), height=6.4):
    """A gantry over the road at node i: two legs beyond the rails, `reach` metres each side of
    the centre line, a beam with our brand on both faces between chequered bands, floodlights on
    the legs and, given a list `lamps`, the housing of five start lamps under the beam facing the
    grid behind it. The lamps follow the countdown, so they are objects of their own: their
    places ((x, y, z) of the centre, yaw in degrees), left to right as the grid sees them, go
    into the list. Returns the legs' footprints ((x, z), half size) for their colliders."""
    p, f, r = track.frame(i)
    beam_h = 2.2
    legs = []
    for side in (-1, 1):
        c = (p[0] + r[0] * reach * side, p[1] + r[1] * reach * side)
        slab(mesh, c, f, 0.7, 0.7, 0, height + beam_h + 0.6, ["hazard"] * 4 + ["plain", None],
             [(0.85, 0.85, 0.85)] * 5 + [None])
        # Floodlights high on the legs, turned to the road.
        for k in (-1, 1):
            lc = (c[0] - r[0] * side * 0.75 + f[0] * 0.45 * k, c[1] - r[1] * side * 0.75 + f[1] * 0.45 * k)
            wall_face(mesh, lc, (-r[0] * side, -r[1] * side), 0.3, height - 1.2, height - 0.4, "lamp",
                      glow=True, key_at=c)
        legs.append((c, 0.7))
    span = reach - 0.7
    y0, y1 = height, height + beam_h
    # The beam: its faces along and against the race, a brand between two chequered bands.
    for n in (f, (-f[0], -f[1])):
        c = (p[0] + n[0] * 0.6, p[1] + n[1] * 0.6)
        for y in (y0, y1 - 0.4):
            tiled_band(mesh, c, n, span, y, y + 0.4, "chequer", 3.2, v=(0, 0.125))
        # The brand's panel, about 6 m each, across the beam.
        count = max(3, round(2 * span / 6.0))
        for k in range(count):
            d = -span + (k + 0.5) * 2 * span / count
            pc = (c[0] + r[0] * d, c[1] + r[1] * d)
            wall_face(mesh, pc, n, span / count, y0 + 0.4, y1 - 0.4, brand_cell[0], v=brand_cell[1], ao=False)
    slab(mesh, p, r, span, 0.6, y0, y1, [None, None, None, None, "plain", "plain"],
         [None] * 4 + [(0.5, 0.5, 0.55), (0.35, 0.35, 0.38)])
    if lamps is None:
        return legs
    # Five start lamps under the beam, facing the grid (against the race), and their housing.
    yaw = round(math.degrees(math.atan2(-f[0], -f[1])), 3)
    for k in range(5):
        lc = (p[0] + r[0] * (k - 2) * 1.1 - f[0] * 0.62, p[1] + r[1] * (k - 2) * 1.1 - f[1] * 0.62)
        lamps.append(((round(lc[0], 3), round(y0 - 0.52, 3), round(lc[1], 3)), yaw))
    slab(mesh, (p[0] - f[0] * 0.3, p[1] - f[1] * 0.3), r, 2.9, 0.3, y0 - 1.0, y0, ["plain"] * 5 + ["plain"],
         [(0.12, 0.12, 0.13)] * 6)
    return legs


def start_lamp(name="start_lamp", radius=0.36, sides=14):
    """One start lamp: a disc facing +z, brightest at its middle (the material's colours light
    it; the countdown changes them)."""
    verts = [((0, 0, 0), (0, 0, 1), (0.5, 0.5), (1, 1, 1))]
    for k in range(sides):
        a = 2 * math.pi * k / sides
        verts.append(((math.sin(a) * radius, math.cos(a) * radius, 0), (0, 0, 1), (0.5, 0.5), (0.62, 0.62, 0.62)))
    # Each triangle's cross product points along +z, as sign_face's do.
    tris = [(0, 1 + (k + 1) % sides, 1 + k) for k in range(sides)]
    write_obj(os.path.join(MESHES, "scenery", name), verts, tris)
    return "scenery/" + name


def tunnel(mesh, track, i0, i1, reach, height=7.6, roof=1.4, brand_cell=("brands_c", (0.0, 0.5))):
    """A covered stretch from node i0 to i1: concrete walls `reach` metres each side of the
    centre line (beyond the rails), a roof over the road, lamps along the walls and the ceiling,
    and portals with our brand over a hazard band at both ends. Inside, the faces are dark:
    the sky hardly reaches them. Returns the walls' boxes ((x, z), yaw in degrees, length) for
    their colliders."""
    inner, outer = (0.34, 0.34, 0.36), (0.85, 0.85, 0.85)
    boxes = []
    top = height + roof
    for i in range(i0, i1):
        p0, f0, r0 = track.frame(i)
        p1, f1, r1 = track.frame(i + 1)
        mid = ((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2)
        f = norm((p1[0] - p0[0], 0, p1[1] - p0[1]))
        f = (f[0], f[2])
        r = (f[1], -f[0])
        length = math.hypot(p1[0] - p0[0], p1[1] - p0[1]) / 2 + 0.05
        for side in (-1, 1):
            c = (mid[0] + r[0] * (reach + 0.5) * side, mid[1] + r[1] * (reach + 0.5) * side)
            towards = (-r[0] * side, -r[1] * side)
            slab(mesh, c, f, length, 0.5, 0, height, [None, None, None, None, "concrete", None])
            wall_face(mesh, (c[0] + towards[0] * 0.5, c[1] + towards[1] * 0.5), towards, length, 0, height,
                      "concrete", inner, ao=False)
            wall_face(mesh, (c[0] - towards[0] * 0.5, c[1] - towards[1] * 0.5), (-towards[0], -towards[1]),
                      length, 0, top, "concrete", outer)
            if i % 2 == 0:
                lc = (c[0] + towards[0] * 0.52, c[1] + towards[1] * 0.52)
                wall_face(mesh, lc, towards, 1.6, height - 1.5, height - 1.2, "lamp", glow=True, key_at=c)
            boxes.append((c, math.degrees(math.atan2(f[0], f[1])), 2 * length))
        # The roof: dark underneath, concrete on top; a lamp down its middle every other stretch.
        slab(mesh, mid, r, reach + 1.0, length, height, top, [None, None, None, None, "concrete", "concrete"],
             [None] * 4 + [outer, (0.22, 0.22, 0.24)])
        if i % 2 == 1:
            lamp = [(mid[0] + r[0] * 0.4 * sa + f[0] * 1.5 * sb, height - 0.02, mid[1] + r[1] * 0.4 * sa + f[1] * 1.5 * sb)
                    for sa, sb in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
            mesh.quad_cell(*lamp, "lamp", facing=(0, -1, 0), glow=True, key_at=mid)
    # The portals: a face over each opening, the brand between two hazard bands.
    for i, sign in ((i0, -1), (i1, 1)):
        p, f, r = track.frame(i)
        n = (f[0] * sign, f[1] * sign)
        c = (p[0] + n[0] * 0.02, p[1] + n[1] * 0.02)
        half = reach + 1.0
        tiled_band(mesh, c, n, half, height - 0.02, height + 0.5, "hazard", 2.0, v=(0, 0.5))
        for side in (-1, 1):  # the walls' ends
            wall_face(mesh, (c[0] + r[0] * (reach + 0.5) * side, c[1] + r[1] * (reach + 0.5) * side), n, 0.5,
                      0, height, "concrete", outer)
        wall_face(mesh, c, n, half, height + 0.5, top + 2.2, "concrete", (0.9, 0.9, 0.9))
        for k in (-1, 1):
            pc = (c[0] + n[0] * 0.03 + r[0] * k * half * 0.45, c[1] + n[1] * 0.03 + r[1] * k * half * 0.45)
            wall_face(mesh, pc, n, 4.2, height + 0.8, height + 3.0, brand_cell[0], v=brand_cell[1], ao=False)
        slab(mesh, (p[0] - n[0] * 0.55, p[1] - n[1] * 0.55), r, half, 0.5, top, top + 2.2,
             ["concrete"] * 5 + [None], [outer] * 6)
    return boxes
