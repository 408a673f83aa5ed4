"""The two race maps' land and trackside, built by trackside.py into assets/meshes/scenery/ and
placed in the scene as a handful of chunk objects (a draw call each, culled by chunk)."""
import glob
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
import trackside as ts  # noqa: E402
import trees  # noqa: E402
from scenery_geom import Mesh  # noqa: E402

FOLDER = os.path.join(ts.MESHES, "scenery")

MEADOW = {"verge": 6.0, "runoff": 12.0, "bank": 7.0, "hills": 38.0, "rim": 70.0,
          "grass": (0.40, 0.62, 0.24), "grass_dark": (0.28, 0.50, 0.20), "grass_dry": (0.66, 0.64, 0.32),
          "rock": (0.52, 0.42, 0.30), "mown": (0.46, 0.68, 0.28), "dirt": (0.52, 0.38, 0.24),
          "gravel": (0.7, 0.66, 0.58)}
CITY = {"verge": 6.0, "runoff": 12.0, "bank": 0.0, "hills": 0.0, "rim": 0.0,
        "grass": (0.46, 0.46, 0.48), "grass_dark": (0.38, 0.38, 0.41), "grass_dry": (0.55, 0.52, 0.48),
        "rock": (0.4, 0.4, 0.4), "mown": (0.6, 0.6, 0.62), "dirt": (0.35, 0.34, 0.33),
        "gravel": (0.58, 0.56, 0.52)}


CANYON = {"verge": -50.0, "runoff": 1e6, "bank": 0.0, "hills": 0.0, "rim": 95.0, "rim_at": 452.0,
          "inside": 446.0, "grass": (0.86, 0.66, 0.48), "grass_dark": (0.8, 0.58, 0.42),
          "grass_dry": (0.9, 0.74, 0.56), "rock": (0.62, 0.34, 0.22), "mown": (0.86, 0.66, 0.48),
          "dirt": (0.6, 0.45, 0.32), "gravel": (0.7, 0.62, 0.52), "strata": (0.78, 0.5, 0.34)}


START_LIGHTS = 10  # the node of the start lights' gantry: the grid's front row stands at node 6
# Metres beyond the kerbs (besides the verges) of the land that takes the sun's shadow from
# Medium up: the run-off, where the cars, the rails and the gantries cast theirs. The land
# beyond keeps its baked light (a shadow tap on every pixel of the hills showed little).
SHADED_BAND = 8.0
CASTING = 70.0  # metres from the centre line within which trees and buildings cast shadows


def clear_old(prefix):
    for f in glob.glob(os.path.join(FOLDER, prefix + "_*.obj*")):
        os.remove(f)


def desert_plants(m, land, track, centre, half, keep_clear, rnd):
    """Scrub over the flat ground, cottonwoods in a few groves and pines along the cliff tops."""
    shape = random.Random(rnd.randrange(1 << 30))
    cx, cz = centre
    placed = 0
    for _ in range(600):
        if placed >= 90:
            break
        x, z = cx + rnd.uniform(-half, half) * 0.9, cz + rnd.uniform(-half, half) * 0.9
        if track.distance(x, z) < track.edge + 6 or not keep_clear(x, z):
            continue
        trees.plant(m, "bush", x, -0.1, z, rnd.uniform(1.0, 2.2), shape, trees.DRY)
        placed += 1
    for _ in range(8):
        gx, gz = cx + rnd.uniform(-half, half) * 0.8, cz + rnd.uniform(-half, half) * 0.8
        for _ in range(rnd.randrange(3, 7)):
            x, z = gx + rnd.uniform(-14, 14), gz + rnd.uniform(-14, 14)
            if track.distance(x, z) > track.edge + 10 and keep_clear(x, z):
                trees.plant(m, "broadleaf", x, -0.1, z, rnd.uniform(6, 10), shape, trees.DRY)
    for k in range(160):
        a = rnd.uniform(0, 2 * math.pi)
        d = half + rnd.uniform(40, 200)
        x, z = cx + math.sin(a) * d, cz + math.cos(a) * d
        h = land.height(x, z)
        if h > 25:
            trees.plant(m, "pine", x, h - 0.4, z, rnd.uniform(7, 13), shape, simple=True)


def chunk_objects(entries, material, shadows, prefix):
    out = []
    for name, x, z in entries:
        fields = {"mesh": "scenery/" + name, "materials": [material]}
        if not shadows:
            fields["castShadows"] = False
        out.append({"name": name[len(prefix) + 1:] if name.startswith(prefix) else name,
                    "components": [{"type": "MeshRenderer", "fields": fields}]})
    return out


def start_zone(track, count=5):
    """Nodes around the start line, where the grid, the wet film and the start crowd stand."""
    n = len(track.pts)
    return {(k % n) for k in range(-count, 12)}


def baked_light(look):
    """What the lit shader gives a rough surface of normal n under the map's sun and sky (the
    sun's direct light and the sky's hemisphere), to bake into the vertex colours."""
    pitch, yaw = math.radians(look["sun"][0]), math.radians(look["sun"][1])
    # Towards the sun: the light shines along its forward (Euler pitch, yaw).
    to_sun = (-math.cos(pitch) * math.sin(yaw), math.sin(pitch), -math.cos(pitch) * math.cos(yaw))
    sun = [c * look["sunIntensity"] for c in look["sunColor"][:3]]
    fog = look["fog"]
    sky, eq, gnd = fog["ambientSky"][:3], fog["ambientEquator"][:3], fog["ambientGround"][:3]

    def light(n):
        d = max(0.0, n[0] * to_sun[0] + n[1] * to_sun[1] + n[2] * to_sun[2])
        up = n[1]
        hemi = ts.lerp3(eq, sky, up) if up >= 0 else ts.lerp3(eq, gnd, -up)
        return tuple(0.96 * (sun[k] * d + hemi[k]) for k in range(3))
    return light


def dress(key, pts, road_width, ground_size, style, props_fn, skyline_rings, materials, seed,
          look, flat=(), stands=(), bridges=(), boards=16, tunnel=None):
    """Writes the map's meshes and returns its scene objects (the land, and the colliders of
    what stands where a car that leaves the road could reach it) and its Land. props_fn(mesh,
    land, rnd, keep_clear) adds the map's own buildings, trees and such to its scenery mesh, which keeps its
    baked light where the trackside takes the sun's shadow (from Medium up) and keeps clear of
    the trackside where keep_clear(i, side, x, z), its fourth argument, says so; tunnel, when
    given, is the (first, last) node of a covered stretch."""
    track = ts.Track(pts, road_width, 1.0)
    xs, zs = [p[0] for p in pts], [p[1] for p in pts]
    centre = ((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2)
    land = ts.Land(track, centre, ground_size * 5, style, flat, seed)
    for prefix in (key + "_beside", key + "_ground", key + "_props", key + "_near", key + "_scenery", key + "_far"):
        clear_old(prefix)
    ground, distant, beside = Mesh(chunk=330.0), Mesh(chunk=500.0), Mesh(chunk=330.0)
    ts.verges(track, land, beside)  # first: they lie nearest the road, over the land's edge
    ts.terrain(land, ground, 10.0, far=60.0, distant=distant, distant_from=90.0, shaded=beside,
               shaded_within=SHADED_BAND)
    props = Mesh(chunk=250.0, ground=lambda x, z: land.height(x, z))
    # Trees and buildings near the road cast the sun's shadow, in chunks of their own; those
    # further out than any level's shadows reach do not. The tunnel too is scenery: dark inside, it
    # would pay for a shadow tap on every pixel and show none.
    scenery = Mesh(chunk=250.0, ground=props.ground, near=lambda x, z: track.distance(x, z) < CASTING,
                   near_chunk=250.0)
    rnd = random.Random(seed)
    start = start_zone(track)
    stand_nodes = set()
    for i0, i1, side in stands:
        ts.grandstand(props, track, i0, i1, side, 9.0, land)
        stand_nodes |= {(k, side) for k in range(i0 - 1, i1 + 1)}

    def skip(mid):
        return False
    ts.rails(track, props, 6.8, skip, rnd)
    for i, span in bridges:
        ts.footbridge(props, track, i, span)
    # The finish line's gantry, and the start lights' a few metres ahead of the grid.
    lamps = []
    legs = ts.start_gantry(props, track, 0, track.edge + 12.0)
    legs += ts.start_gantry(props, track, START_LIGHTS, track.edge + 12.0, lamps=lamps)
    solids = [(c, 0.0, (2 * half, 2 * half)) for c, half in legs]
    covered, shade = set(), []
    if tunnel:
        reach, roof = track.edge + 8.0, 7.6
        walls = ts.tunnel(scenery, track, tunnel[0], tunnel[1], reach, height=roof)
        solids += [(c, yaw, (1.0, length)) for c, yaw, length in walls]
        covered = set(range(tunnel[0] - 2, tunnel[1] + 3))
        shade = [tunnel_shade(track, tunnel, reach, roof)]
    boards_at = billboards(props, track, rnd, boards, start | covered)
    busy = start | covered | {k for i, _ in bridges for k in range(i - 2, i + 3)}

    def keep_clear(i, side, x, z):
        """Whether the map's own props may stand at (x, z), by node i on that side of the road:
        not by the start, the tunnel, a bridge's towers, a stand or a board."""
        return (i % len(pts) not in busy and (i % len(pts), side) not in stand_nodes and
                all(math.hypot(x - bx, z - bz) > 7.0 for bx, bz in boards_at))
    props_fn(scenery, land, rnd, keep_clear)
    light = baked_light(look)
    objects = chunk_objects(beside.write(FOLDER, key + "_beside", light), materials["beside"], False, key)
    objects += chunk_objects(ground.write(FOLDER, key + "_ground", light), materials["ground"], False, key)
    objects += chunk_objects(distant.write(FOLDER, key + "_far", light), materials["far"], False, key)
    objects += chunk_objects(props.write(FOLDER, key + "_props", light), materials["props"], True, key)
    objects += chunk_objects(scenery.write(FOLDER, key + "_near", light, near=True), materials["scenery"], True, key)
    objects += chunk_objects(scenery.write(FOLDER, key + "_scenery", light, near=False), materials["scenery"], False,
                             key)
    objects.append({"name": "racingLine", "components": [{"type": "MeshRenderer", "fields": {
        "mesh": "scenery/" + ts.racing_line(track, road_width, FOLDER, key + "_line", tunnel),
        "materials": [materials["road"]], "castShadows": False}}]})
    objects.append({"name": "skyline", "components": [{"type": "MeshRenderer", "fields": {
        "mesh": "scenery/" + ts.skyline(centre, skyline_rings, FOLDER, key + "_skyline", seed),
        "materials": [materials["skyline"]], "castShadows": False}}]})
    print("  %s: ground %d triangles beside the road, %d near, %d far, trackside %d, scenery %d, %d chunks" % (
        key, beside.triangle_count(), ground.triangle_count(), distant.triangle_count(), props.triangle_count(),
        scenery.triangle_count(), len(objects)))
    return [{"name": "land", "children": objects}, solid_objects(solids), start_lights(lamps)] + shade, land


def tunnel_shade(track, tunnel, reach, roof):
    """The tunnel's shade on the cars passing through (they take no shadow from the scenery)."""
    centre = [[round(track.pts[i][0], 3), 0, round(track.pts[i][1], 3)] for i in range(tunnel[0], tunnel[1] + 1)]
    return {"name": "tunnelShade", "components": [{"type": "tunnelShade", "fields": {
        "stretches": [{"centre": centre, "halfWidth": round(reach, 3), "height": roof}]}}]}


def start_lights(lamps):
    """The start gantry's five lamps, which the race's countdown lights one by one and turns
    green at the start."""
    mesh = ts.start_lamp()
    return {"name": "startLights", "components": [{"type": "startLights"}], "children": [
        {"name": "lamp%d" % k, "position": list(pos), "rotation": {"euler": [0, yaw, 0]},
         "components": [{"type": "MeshRenderer", "fields": {
             "mesh": mesh, "materials": ["start_lamp"], "castShadows": False}}]}
        for k, (pos, yaw) in enumerate(lamps)]}


def solid_objects(solids, height=9.0):
    """Box colliders under the gantry's legs and the tunnel's walls: ((x, z), yaw in degrees,
    (width, length)) each, standing on the ground."""
    boxes = []
    for k, ((x, z), yaw, (w, l)) in enumerate(solids):
        boxes.append({"name": "solid%02d" % k, "position": [round(x, 3), height / 2, round(z, 3)],
                      "rotation": {"euler": [0, round(yaw, 3), 0]},
                      "components": [{"type": "BoxCollider", "fields": {"size": [round(w, 3), height, round(l, 3)]}}]})
    return {"name": "trackside", "children": boxes}


def billboards(mesh, track, rnd, count, start):
    """Boards beyond the rails on the straights, turned a little towards the oncoming cars.
    Returns where they stand ((x, z) each)."""
    n = len(track.pts)
    placed = []
    for k in range(count * 4):
        if len(placed) >= count:
            break
        i = (k * 37 + 11) % n
        if i in start or abs(track.turn(i)) > 0.02:
            continue
        side = 1 if (k % 2) else -1
        p, f, r = track.frame(i)
        d = track.edge + 10.5
        x, z = p[0] + r[0] * d * side, p[1] + r[1] * d * side
        if track.distance(x, z) < d - 0.5:
            continue
        # Facing the road (-r * side), turned 25 degrees towards the cars coming (-f).
        fx, fz = -r[0] * side - f[0] * 0.47, -r[1] * side - f[1] * 0.47
        ts_billboard(mesh, x, z, math.degrees(math.atan2(fx, fz)), rnd.randrange(6))
        placed.append((x, z))
    return placed


def ts_billboard(mesh, x, z, yaw, brand):
    ts.billboard(mesh, x, z, yaw, brand)


def dress_open(key, pts, centre, ground_half, materials, seed, look, skip_board=lambda x, z: False,
               flat_nodes=None, keep_clear=lambda x, z: True):
    """The open map: cliffs closing the world beyond its flat ground (which stays the map's own
    plane), gravel and dirt verges along the road where it lies flat (flat_nodes(i)), boards of
    our brands along the road, desert scrub, cottonwoods and pines on the cliff tops
    (keep_clear(x, z) keeps them off the courses) and a skyline of mesas. The cliffs stand
    outside the ground's edge, where no car drives."""
    track = ts.Track(pts, 12, 1.0)
    land = ts.Land(track, centre, ground_half + 260, CANYON, (), seed)
    for prefix in (key + "_beside", key + "_ground", key + "_props"):
        clear_old(prefix)
    ground, beside = Mesh(chunk=400.0), Mesh(chunk=400.0)
    ts.verges(track, land, beside, width=5.0, skip=lambda i: flat_nodes and not flat_nodes(i))
    ts.terrain(land, ground, 12.0)
    props = Mesh(chunk=250.0, ground=lambda x, z: land.height(x, z))
    desert_plants(props, land, track, centre, ground_half, keep_clear, random.Random(seed + 1))
    rnd = random.Random(seed)
    n = len(track.pts)
    placed = 0
    for k in range(200):
        if placed >= 12:
            break
        i = (k * 29 + 5) % n
        side = 1 if k % 2 else -1
        p, f, r = track.frame(i)
        d = track.edge + 12
        x, z = p[0] + r[0] * d * side, p[1] + r[1] * d * side
        if skip_board(x, z) or track.distance(x, z) < d - 0.5:
            continue
        fx, fz = -r[0] * side - f[0] * 0.47, -r[1] * side - f[1] * 0.47
        ts.billboard(props, x, z, math.degrees(math.atan2(fx, fz)), rnd.randrange(6))
        placed += 1
    light = baked_light(look)
    objects = chunk_objects(beside.write(FOLDER, key + "_beside", light), materials["beside"], False, key)
    objects += chunk_objects(ground.write(FOLDER, key + "_ground", light), materials["ground"], False, key)
    objects += chunk_objects(props.write(FOLDER, key + "_props", light), materials["props"], True, key)
    rings = [(720, 30, 110, (0.7, 0.46, 0.34), "hills", 90), (800, 60, 170, (0.78, 0.6, 0.5), "hills", 72)]
    objects.append({"name": "skyline", "components": [{"type": "MeshRenderer", "fields": {
        "mesh": "scenery/" + ts.skyline(centre, rings, FOLDER, key + "_skyline", seed),
        "materials": [materials["skyline"]], "castShadows": False}}]})
    print("  %s: ground %d triangles, props %d, %d chunks" % (
        key, ground.triangle_count(), props.triangle_count(), len(objects)))
    return {"name": "land", "children": objects}
