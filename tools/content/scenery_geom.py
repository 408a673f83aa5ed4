"""Static scenery merged into few big meshes: boxes, prisms and strips in world space with their
shading baked into vertex colours (ambient occlusion by height over the ground and a contact
shadow at the foot of walls), cut into square chunks so the renderer culls what is out of view,
written as Wavefront OBJ with a colour after each position (`v x y z r g b`), zlib-packed
(NAME.objz: the game reads either).

Coordinates are the game's (left-handed, y up, metres); the writer mirrors z into OBJ's frame
and lists each face the way the loader turns it back. A face's corners are listed
anticlockwise as seen from its front in this left-handed frame (bottom left, bottom right, top
right, top left).
"""
import math
import os
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "textures"))
from make_scenery_atlas import CELLS, CELL, GRID  # noqa: E402


def cell_uv(name, u, v, inset=4):
    """(u, v) in 0..1 inside the atlas cell `name` (v = 0 at the cell's top) as atlas uvs (GL's v
    runs up from the bottom of the picture), kept `inset` texels inside so mips do not bleed."""
    cx, cy = CELLS[name]
    size = CELL * GRID
    px = cx * CELL + inset + u * (CELL - 2 * inset)
    py = cy * CELL + inset + v * (CELL - 2 * inset)
    return (px / size, 1 - py / size)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    l = math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) or 1.0
    return (a[0] / l, a[1] / l, a[2] / l)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def ao_at(y, ground, n):
    """Ambient occlusion: dark at the foot of a wall, open above; faces turned down darker."""
    rise = max(0.0, y - ground)
    open_ = 0.55 + 0.45 * min(1.0, rise / 1.6) ** 0.7
    if n[1] < -0.5:
        open_ *= 0.6
    elif n[1] > 0.5:
        open_ = max(open_, 0.92)
    return open_


class Mesh:
    """Vertices (position, normal, uv, colour) and triangles of one material, in chunks."""

    def __init__(self, chunk=160.0, ground=None, near=None, near_chunk=None):
        """near(x, z), when given, picks what goes into chunks of their own, near_chunk metres a
        side (written apart: what stands near the road casts the sun's shadow, the rest not)."""
        self.chunk = chunk
        self.ground = ground or (lambda x, z: 0.0)
        self.near, self.near_chunk = near, near_chunk
        self.parts = {}  # chunk key -> [verts, tris]

    def _part(self, x, z):
        if self.near and self.near(x, z):
            key = (math.floor(x / self.near_chunk), math.floor(z / self.near_chunk), "near")
        else:
            key = (math.floor(x / self.chunk), math.floor(z / self.chunk))
        return self.parts.setdefault(key, [[], []])

    def face(self, corners, uvs, tint, key_at=None, ao=True, shade=None, facing=None, glow=False):
        """A flat convex polygon; facing, when given, is a direction it must look towards (the
        corners are turned round if they look away). A glowing face (a lamp) keeps its tint
        whatever the sun and sky bake into the rest."""
        n = norm(cross(sub(corners[2], corners[0]), sub(corners[1], corners[0])))
        if facing and dot(n, facing) < 0:
            corners, uvs = corners[::-1], uvs[::-1]
            shade = shade[::-1] if shade else None
            n = (-n[0], -n[1], -n[2])
        at = key_at or (sum(c[0] for c in corners) / len(corners), sum(c[2] for c in corners) / len(corners))
        verts, tris = self._part(*at)
        base = len(verts)
        g = self.ground(at[0], at[1])
        for k, (p, uv) in enumerate(zip(corners, uvs)):
            a = ao_at(p[1], g, n) if ao and not glow else 1.0
            if shade:
                a *= shade[k]
            verts.append((p, n, uv, (tint[0] * a, tint[1] * a, tint[2] * a)) + ((True,) if glow else ()))
        for k in range(1, len(corners) - 1):
            tris.append((base, base + k + 1, base + k))  # their cross product along n

    def quad_cell(self, p0, p1, p2, p3, cell, tint=(1, 1, 1), u=(0, 1), v=(0, 1), **kw):
        """p0 bottom-left, p1 bottom-right, p2 top-right, p3 top-left as seen from the front."""
        uvs = [cell_uv(cell, u[0], v[1]), cell_uv(cell, u[1], v[1]),
               cell_uv(cell, u[1], v[0]), cell_uv(cell, u[0], v[0])]
        self.face([p0, p1, p2, p3], uvs, tint, **kw)

    def box(self, centre, size, yaw_deg, cell, tint=(1, 1, 1), top_cell=None, sides=None, bottom=False):
        """A box standing on its centre's y - size/2; faces map their whole cell (sides picks a
        cell per side: front (+z), back, left, right)."""
        x, y, z = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        c, s = math.cos(math.radians(yaw_deg)), math.sin(math.radians(yaw_deg))

        def at(px, py, pz):  # a local corner to world space: yaw turns +z towards +x
            return (x + px * c + pz * s, y + py, z - px * s + pz * c)
        key = (x, z)
        names = sides or (cell, cell, cell, cell)
        # front (+z), back (-z), left (-x), right (+x): bottom-left, bottom-right, top-right, top-left
        self.quad_cell(at(hx, -hy, hz), at(-hx, -hy, hz), at(-hx, hy, hz), at(hx, hy, hz),
                       names[0], tint, key_at=key)
        self.quad_cell(at(-hx, -hy, -hz), at(hx, -hy, -hz), at(hx, hy, -hz), at(-hx, hy, -hz),
                       names[1], tint, key_at=key)
        self.quad_cell(at(-hx, -hy, hz), at(-hx, -hy, -hz), at(-hx, hy, -hz), at(-hx, hy, hz),
                       names[2], tint, key_at=key)
        self.quad_cell(at(hx, -hy, -hz), at(hx, -hy, hz), at(hx, hy, hz), at(hx, hy, -hz),
                       names[3], tint, key_at=key)
        self.quad_cell(at(-hx, hy, -hz), at(hx, hy, -hz), at(hx, hy, hz), at(-hx, hy, hz),
                       top_cell or cell, tint, key_at=key)
        if bottom:
            self.quad_cell(at(-hx, -hy, hz), at(hx, -hy, hz), at(hx, -hy, -hz), at(-hx, -hy, -hz),
                           cell, tint, key_at=key)

    def prism(self, base, radius, height, sides, cell, tint=(1, 1, 1), top=None, taper=1.0,
              cap_cell=None):
        """An upright n-sided prism (a post, a silo, a trunk) from base up; taper shrinks its top."""
        x, y, z = base
        key = (x, z)
        ring = [(math.sin(2 * math.pi * k / sides), math.cos(2 * math.pi * k / sides)) for k in range(sides)]
        rt = radius * taper
        for k in range(sides):
            (s0, c0), (s1, c1) = ring[k], ring[(k + 1) % sides]
            # Seen from outside, k+1 lies to the left of k (the ring turns from +z towards +x).
            b1 = (x + s1 * radius, y, z + c1 * radius)
            b0 = (x + s0 * radius, y, z + c0 * radius)
            t0 = (x + s0 * rt, y + height, z + c0 * rt)
            t1 = (x + s1 * rt, y + height, z + c1 * rt)
            self.quad_cell(b1, b0, t0, t1, cell, tint, u=(k / sides, (k + 1) / sides), key_at=key)
        if cap_cell:
            corners = [(x + s * rt, y + height, z + c * rt) for s, c in reversed(ring)]
            uvs = [cell_uv(cap_cell, 0.5 + 0.5 * s, 0.5 + 0.5 * c) for s, c in reversed(ring)]
            self.face(corners, uvs, tint, key_at=key)

    def cone(self, base, radius, height, sides, cell, tint=(1, 1, 1)):
        """A cone or a rounded crown: a ring and its apex."""
        x, y, z = base
        apex = (x, y + height, z)
        for k in range(sides):
            a0, a1 = 2 * math.pi * k / sides, 2 * math.pi * (k + 1) / sides
            b1 = (x + math.sin(a1) * radius, y, z + math.cos(a1) * radius)
            b0 = (x + math.sin(a0) * radius, y, z + math.cos(a0) * radius)
            self.face([b1, b0, apex], [cell_uv(cell, 0, 1), cell_uv(cell, 1, 1), cell_uv(cell, 0.5, 0)],
                      tint, key_at=(x, z), ao=False, shade=(0.8, 0.8, 1.0))

    def triangle_count(self):
        return sum(len(t) for _, t in self.parts.values())

    def write(self, folder, prefix, light=None, near=None):
        """One OBJ per chunk, light(normal) baked into the colours when given; near True or False
        writes only the near or the other chunks. Returns [(mesh asset name, centre x, centre
        z)], sorted."""
        os.makedirs(folder, exist_ok=True)
        out = []
        for key in sorted(self.parts, key=lambda k: (len(k),) + k[:2]):
            verts, tris = self.parts[key]
            if not tris or (near is not None and (len(key) > 2) != near):
                continue
            size = self.near_chunk if len(key) > 2 else self.chunk
            name = "%s_%d_%d" % (prefix, key[0] + 50, key[1] + 50)
            if light:
                verts = [v[:4] if len(v) > 4 else (v[0], v[1], v[2], tuple(c * l for c, l in zip(v[3], light(v[1]))))
                         for v in verts]
            write_obj(os.path.join(folder, name), verts, tris)
            out.append((name, (key[0] + 0.5) * size, (key[1] + 0.5) * size))
        return out


def fmt(v, digits):
    s = ("%." + str(digits) + "f") % v
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def write_obj(path, verts, tris):
    """path + ".objz": positions and colours per vertex, normals and uvs shared through their own
    tables."""
    lines = ["# generated by tools/content; positions in metres, colours the baked shading"]
    normals, uvs, refs = {}, {}, []
    for p, n, uv, c in verts:
        lines.append("v %s %s %s %s %s %s" % (fmt(p[0], 2), fmt(p[1], 2), fmt(-p[2], 2),
                                              fmt(min(1, c[0]), 2), fmt(min(1, c[1]), 2),
                                              fmt(min(1, c[2]), 2)))
        nk = "%s %s %s" % (fmt(n[0], 2), fmt(n[1], 2), fmt(-n[2], 2))
        uk = "%s %s" % (fmt(uv[0], 4), fmt(uv[1], 4))
        refs.append((uvs.setdefault(uk, len(uvs) + 1), normals.setdefault(nk, len(normals) + 1)))
    lines += ["vt " + k for k in uvs]
    lines += ["vn " + k for k in normals]
    for a, b, c in tris:
        # The loader mirrors z and turns each face around: list the corners the other way.
        lines.append("f " + " ".join("%d/%d/%d" % (i + 1, refs[i][0], refs[i][1]) for i in (a, c, b)))
    with open(path + ".objz", "wb") as f:
        f.write(zlib.compress(("\n".join(lines) + "\n").encode(), 9))
