"""The test pad's surroundings and the car viewer's hall, merged meshes like the race maps'
(trackside.py): baked light, one texture, a few draw calls. Nothing here has a collider: the pad
and its barriers are add_effects.py's own."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
import race_dressing as rd  # noqa: E402
import trackside as ts  # noqa: E402
from scenery_geom import Mesh  # noqa: E402

PAD_HALF = 70.0  # m: the concrete pad's half side
PAD_STYLE = dict(rd.MEADOW, verge=8.0, runoff=45.0, bank=6.0, hills=30.0, rim=0.0)


def square_loop(half, spacing=8.0):
    """Points round a square of that half side, anticlockwise seen from above (+x then +z)."""
    pts = []
    n = int(2 * half / spacing)
    for k in range(4):
        for i in range(n):
            t = -half + i * spacing
            pts.append([(t, -half), (half, t), (-t, half), (-half, -t)][k])
    return pts


def test_pad(look):
    """Grass beyond the pad rising to hills, a grandstand and pit garages, boards of our brands
    facing the pad, and a skyline; returns the scene object."""
    for prefix in ("pad_ground", "pad_props"):
        rd.clear_old(prefix)
    track = ts.Track(square_loop(PAD_HALF), 0.0, 0.0)
    land = ts.Land(track, (0.0, 0.0), 420.0, dict(PAD_STYLE, inside=PAD_HALF - 2), (), 51)
    ground = Mesh(chunk=300.0)
    ts.terrain(land, ground, 10.0, far=60.0)
    props = Mesh(chunk=300.0)
    rnd = random.Random(51)
    n = len(track.pts)
    side_len = n // 4
    # A grandstand along the north edge, pit garages along the east, boards on the others.
    for i0, i1 in ((2 * side_len + 3, 2 * side_len + 13),):
        ts.grandstand(props, track, i0, i1, 1, 6.0, land)
    for k in range(8):
        z = -50 + k * 12
        ts.tower(props, PAD_HALF + 12, z, 9, 11, 6 + 2 * (k % 2), (0.85, 0.86, 0.9))
    for k in range(10):
        t = -60 + k * 13
        for x, z, yaw in ((t, -PAD_HALF - 9, 0), (-PAD_HALF - 9, t, 90)):
            ts.billboard(props, x, z, yaw, rnd.randrange(6))
    light = rd.baked_light(look)
    objects = rd.chunk_objects(ground.write(rd.FOLDER, "pad_ground", light), "pad_land", False, "pad")
    objects += rd.chunk_objects(props.write(rd.FOLDER, "pad_props", light), "pad_props", True, "pad")
    rings = [(700, 40, 130, (0.4, 0.5, 0.46), "hills", 80), (820, 80, 200, (0.55, 0.6, 0.66), "hills", 64)]
    objects.append({"name": "skyline", "components": [{"type": "MeshRenderer", "fields": {
        "mesh": "scenery/" + ts.skyline((0.0, 0.0), rings, rd.FOLDER, "pad_skyline", 51),
        "materials": ["pad_skyline"], "castShadows": False}}]})
    return {"name": "land", "children": objects}


def viewer_hall(look, length=160.0):
    """Panelled walls before and behind the row of cars with light strips, brand banners over
    every car, pillars and a lighting truss overhead."""
    rd.clear_old("viewer_hall")
    m = Mesh(chunk=1000.0)
    x0, x1 = -length / 2 + 40, length / 2 + 40
    for z, facing in ((13.6, -1), (-16.0, 1)):
        for k in range(int((x1 - x0) / 12)):
            xa, xb = x0 + k * 12, x0 + (k + 1) * 12
            # Seen from the stage (looking along -facing), left and right.
            left, right = (xa, xb) if facing < 0 else (xb, xa)
            rows = [(0.0, 3.0, "concrete", (0.55, 0.56, 0.62), (0, 1)),
                    (3.0, 3.5, "lamp", (1, 1, 1), (0.3, 0.7)),
                    (3.5, 7.5, "brands_" + "abc"[k % 3], (1, 1, 1), (0.0, 0.5) if k % 2 else (0.5, 1.0)),
                    (7.5, 8.0, "lamp", (1, 1, 1), (0.3, 0.7)),
                    (8.0, 14.0, "concrete", (0.3, 0.31, 0.36), (0, 1))]
            for y0, y1, cell, tint, v in rows:
                m.quad_cell((left, y0, z), (right, y0, z), (right, y1, z), (left, y1, z), cell, tint,
                            v=v, ao=cell == "concrete" and y0 == 0, facing=(0, 0, facing))
            m.box((xa, 7.0, z + 0.5 * facing), (0.9, 14.0, 0.9), 0, "concrete", tint=(0.45, 0.46, 0.5))
    for k in range(int((x1 - x0) / 12) + 1):
        x = x0 + k * 12
        m.box((x, 9.5, -1.2), (0.4, 0.4, 29), 0, "plain", tint=(0.25, 0.25, 0.28))
    for z in (-8.0, 5.0):
        m.box(((x0 + x1) / 2, 9.5, z), (x1 - x0, 0.4, 0.4), 0, "plain", tint=(0.25, 0.25, 0.28))
        for k in range(int((x1 - x0) / 6)):
            m.box((x0 + 3 + k * 6, 9.1, z), (1.2, 0.3, 0.6), 0, "plain", top_cell="plain",
                  sides=("lamp", "lamp", "lamp", "lamp"), tint=(1, 1, 1))
    light = rd.baked_light(look)
    out = m.write(rd.FOLDER, "viewer_hall", light)
    return {"name": "hall", "children": rd.chunk_objects(out, "viewer_hall", True, "viewer")}
