#!/usr/bin/env python3
"""Writes the free-roam content:

- assets/templates/fr_*.json: the four cars of the open map, each on the packaged car controller
  with its own shape and tuning, and the lists of renderers that take body paint, rims and
  calipers;
- assets/materials/fr_*.json and canyon_*.json: the paint, rim and caliper palettes and the
  map's look;
- assets/scenes/canyonPark.json: the open map (a road loop with a banked hairpin and a jump, a
  paved plaza, a stunt lane with kickers, a jump pair, mesas and scenery) with the car and paint
  panel, the stunt and reset buttons and the way back to the garage;
- assets/scenes/vehicleYard*.json: the four vehicle pickers and the yard they lead to.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import car_livery  # noqa: E402
import race_dressing  # noqa: E402
from make_race_content import (BAKED_SHADOWS, POST_LAYER, QUEUE, button_flags, catmull_rom, graphics_loader,  # noqa: E402
                               heading, image, material, mesh, pause_ui, post_volume,
                               road_materials, settings_screen, sky, text, ui, unfocusable,
                               world_edges, write)

# --- palettes --------------------------------------------------------------------------------

PAINTS = [("fr_paint_signal", (0.85, 0.10, 0.06)), ("fr_paint_sunburst", (0.98, 0.62, 0.05)),
          ("fr_paint_lime", (0.45, 0.85, 0.12)), ("fr_paint_lagoon", (0.05, 0.55, 0.70)),
          ("fr_paint_cobalt", (0.10, 0.22, 0.85)), ("fr_paint_plum", (0.45, 0.12, 0.55)),
          ("fr_paint_pearl", (0.92, 0.92, 0.90)), ("fr_paint_graphite", (0.10, 0.10, 0.12))]
RIMS = [("rim_chrome", (0.85, 0.86, 0.88)), ("rim_black", (0.06, 0.06, 0.07)),
        ("rim_gold", (0.85, 0.65, 0.20)), ("fr_rim_bronze", (0.55, 0.35, 0.18))]
CALIPERS = [("fr_caliper_red", (0.85, 0.05, 0.05)), ("fr_caliper_yellow", (0.98, 0.80, 0.05)),
            ("fr_caliper_blue", (0.10, 0.35, 0.95)), ("fr_caliper_silver", (0.70, 0.72, 0.75))]


def palettes():
    for name, c in PAINTS:
        material(name, c, 0.7, 0.35, {"_ClearCoat": 1})
    material("fr_rim_bronze", RIMS[3][1], 0.6, 0.8)
    for name, c in CALIPERS:
        material(name, c, 0.5, 0.3)
    # Tail lights that read red from behind; braking brightens each car's own copy.
    material("fr_tail_light", (0.62, 0.03, 0.02), 0.8, colors={"_EmissionColor": [0.35, 0.01, 0.01, 1]})


# --- cars ------------------------------------------------------------------------------------

def part(name, kind, pos, scale, mats, rot=None):
    o = {"name": name, "position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in scale],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": kind, "materials": mats}}]}
    if rot:
        o["rotation"] = {"euler": rot}
    return o


# Each car: its body (parts; paint=True parts take the body paint), its chassis and its tuning.
CARS = [
    dict(key="fr_dart", name="Dart", mass=1100, half_track=0.8, front=1.35, rear=-1.3, radius=0.33,
         wheel_y=0.33, boxes=[([1.7, 0.55, 4.1], [0, 0.6, 0]), ([1.3, 0.4, 1.7], [0, 1.05, -0.3])],
         parts=[("shell", "carBody", [0, 0, 0], [0.95, 0.82, 0.98], True),
                ("wing", "box", [0, 1.0, -1.95], [1.4, 0.05, 0.3], True),
                ("wingPostL", "box", [-0.45, 0.88, -1.95], [0.05, 0.2, 0.1], False),
                ("wingPostR", "box", [0.45, 0.88, -1.95], [0.05, 0.2, 0.1], False)],
         lamps=dict(front=(2.16, 0.44, 0.6), rear=(-2.18, 0.52, 0.62), panel=(0.866, 0.56, -0.1, 0.3, 0.5), number=5),
         livery=("twin", 5, "FIZZBOLT", "TORQLY"),
         tuning=dict(drive="rear", topSpeed=205, maxSteerAngle=33, gearRatios=[3.3, 2.3, 1.7, 1.32, 1.07, 0.88],
                     engineTorque=[[1000, 230], [3500, 320], [5800, 340], [7200, 260]], maxRPM=7400,
                     shiftUpRPM=6800)),
    dict(key="fr_mule", name="Mule", mass=1500, half_track=0.86, front=1.55, rear=-1.45, radius=0.4,
         wheel_y=0.4, boxes=[([1.8, 0.7, 4.6], [0, 0.85, 0]), ([1.7, 0.6, 1.5], [0, 1.5, 0.45])],
         parts=[("hood", "box", [0, 0.95, 1.65], [1.8, 0.55, 1.3], True),
                ("cab", "box", [0, 1.3, 0.45], [1.8, 1.25, 1.4], True),
                ("glass", "box", [0, 1.62, 0.45], [1.82, 0.5, 1.2], False, "car_glass"),
                ("bedFloor", "box", [0, 0.78, -1.35], [1.8, 0.15, 2.2], False, "car_trim"),
                ("bedL", "box", [-0.86, 1.05, -1.35], [0.08, 0.5, 2.2], True),
                ("bedR", "box", [0.86, 1.05, -1.35], [0.08, 0.5, 2.2], True),
                ("tailgate", "box", [0, 1.05, -2.42], [1.8, 0.5, 0.08], True),
                ("bumper", "box", [0, 0.62, 2.32], [1.9, 0.2, 0.15], False, "car_trim")],
         lamps=dict(front=(2.31, 1.05, 0.65), rear=(-2.47, 1.15, 0.7), panel=(0.911, 1.0, 0.45, 0.45, 0.7), number=12),
         sponsor=dict(brand="GRIPWELL", x=0.905, y=1.05, z=-1.35, length=1.8, height=0.3),
         tuning=dict(drive="all", topSpeed=170, maxSteerAngle=30, gearRatios=[3.6, 2.4, 1.65, 1.25, 1.0],
                     engineTorque=[[900, 330], [2500, 420], [4500, 410], [6000, 300]], maxRPM=6200,
                     shiftUpRPM=5600, shiftDownRPM=2200)),
    dict(key="fr_loaf", name="Loaf", mass=1650, half_track=0.85, front=1.5, rear=-1.5, radius=0.36,
         wheel_y=0.36, boxes=[([1.8, 1.7, 4.5], [0, 1.3, 0])],
         parts=[("box", "box", [0, 1.3, -0.15], [1.84, 1.75, 4.1], True),
                ("nose", "box", [0, 0.9, 2.0], [1.84, 0.9, 0.6], True),
                ("windscreen", "box", [0, 1.75, 1.8], [1.7, 0.7, 0.4], False, "car_glass"),
                ("stripe", "box", [0, 1.2, -0.15], [1.86, 0.12, 4.12], False, "car_trim")],
         lamps=dict(front=(2.31, 1.1, 0.65), rear=(-2.21, 1.0, 0.72), panel=(0.931, 1.6, 0.3, 0.5, 0.7), number=40),
         sponsor=dict(brand="PEPPERJET", x=0.931, y=1.6, z=-1.1, length=2.2, height=0.42),
         tuning=dict(drive="front", topSpeed=160, maxSteerAngle=32, gearRatios=[3.5, 2.2, 1.5, 1.12, 0.9],
                     engineTorque=[[900, 260], [2800, 330], [4800, 320], [6000, 240]], maxRPM=6200,
                     shiftUpRPM=5600, shiftDownRPM=2300, antiRoll=30000)),
    dict(key="fr_scarab", name="Scarab", mass=900, half_track=0.9, front=1.3, rear=-1.25, radius=0.42,
         wheel_y=0.42, boxes=[([1.5, 0.5, 3.4], [0, 0.75, 0])],
         parts=[("tub", "box", [0, 0.72, 0], [1.4, 0.45, 3.2], True),
                ("nose", "box", [0, 0.75, 1.75], [1.2, 0.3, 0.5], True, None, [18, 0, 0]),
                ("seat", "box", [0, 1.0, -0.3], [0.6, 0.5, 0.5], False, "car_trim"),
                ("barL", "box", [-0.6, 1.35, -0.2], [0.08, 0.08, 1.6], False, "car_trim"),
                ("barR", "box", [0.6, 1.35, -0.2], [0.08, 0.08, 1.6], False, "car_trim"),
                ("hoopF", "box", [0, 1.35, 0.55], [1.28, 0.08, 0.08], False, "car_trim"),
                ("hoopB", "box", [0, 1.35, -0.95], [1.28, 0.08, 0.08], False, "car_trim"),
                ("postFL", "box", [-0.6, 1.05, 0.55], [0.08, 0.6, 0.08], False, "car_trim"),
                ("postFR", "box", [0.6, 1.05, 0.55], [0.08, 0.6, 0.08], False, "car_trim"),
                ("postBL", "box", [-0.6, 1.05, -0.95], [0.08, 0.6, 0.08], False, "car_trim"),
                ("postBR", "box", [0.6, 1.05, -0.95], [0.08, 0.6, 0.08], False, "car_trim"),
                ("engine", "box", [0, 1.0, -1.35], [0.9, 0.45, 0.6], False, "car_trim")],
         lamps=dict(front=(1.95, 0.8, 0.4), rear=(-1.61, 0.8, 0.5), panel=(0.711, 0.72, 0.2, 0.36, 0.56), number=8),
         sponsor=dict(brand="VANTOR", x=0.711, y=0.72, z=-0.45, length=0.7, height=0.26),
         tuning=dict(drive="rear", topSpeed=175, maxSteerAngle=36, gearRatios=[3.2, 2.2, 1.6, 1.2, 0.95],
                     engineTorque=[[1000, 190], [3500, 250], [6000, 260], [7500, 200]], maxRPM=7800,
                     shiftUpRPM=7200)),
]

# Where every free-roam car appears: the plaza of the open map, facing the stunt lane.
START = ([-20.0, 0.6, -18.0], 0)


def wheel_part(car, i, side, z, rim):
    r = car["radius"]
    x = side * car["half_track"]
    return {"name": str(i), "position": [x, car["wheel_y"], z], "children": [
        {"name": "model", "rotation": {"euler": [0, 180 if side < 0 else 0, 0]},
         "scale": [1, r / 0.34, r / 0.34],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "wheel", "materials": ["car_tyre", "car_rim"]}}]},
        part("rim", "rimFace", [side * 0.122, 0, 0], [r * 1.25 / 0.42] * 3, [rim],
             [0, 180 if side < 0 else 0, 0])]}


def wheel_collider(car, i, side, z):
    r = car["radius"]
    return {"name": str(i), "position": [side * car["half_track"], car["wheel_y"] + 0.1, z],
            "components": [{"type": "WheelCollider", "fields": {
                "radius": r, "mass": 20, "suspensionDistance": 0.22, "forceAppPointDistance": 0.1,
                "suspensionSpring": {"spring": car["mass"] * 30, "damper": car["mass"] * 3.4,
                                     "targetPosition": 0.5},
                "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.5, "asymptoteSlip": 0.8,
                                    "asymptoteValue": 1.1, "stiffness": 1},
                "sidewaysFriction": {"extremumSlip": 0.25, "extremumValue": 1.5, "asymptoteSlip": 0.6,
                                     "asymptoteValue": 1.2, "stiffness": 1}}}]}


def lamp_parts(car):
    """Head and tail lights on the car's ends and its number on a panel on each door: the detail
    every body shows whatever its paint."""
    (fz, fy, fx), (rz, ry, rx) = car["lamps"]["front"], car["lamps"]["rear"]
    px, py, pz, ph, pl = car["lamps"]["panel"]
    number = car_livery.number_panel(car["lamps"]["number"])
    material("fr_number_%d" % car["lamps"]["number"], (1, 1, 1), 0.5, texture=number)
    parts = []
    for side, tag in ((-1, "L"), (1, "R")):
        parts.append(part("headLight" + tag, "box", [side * fx, fy, fz], [0.3, 0.1, 0.04], ["car_head_light"]))
        parts.append(part("tailLight" + tag, "box", [side * rx, ry, rz], [0.32, 0.11, 0.04], ["fr_tail_light"]))
        parts.append(part("number" + tag, "box", [side * px, py, pz], [0.02, ph, pl],
                          ["fr_number_%d" % car["lamps"]["number"]]))
    return parts


def liveries(car):
    """The car's livery of each paint of the palette, for a body mesh mapped for one (the box
    parts keep the plain paint): the race cars' style, number and sponsors on the body's
    picture, the material white and varnished as theirs."""
    style, number, brand, second = car["livery"]
    names = []
    for paint, colour in PAINTS:
        name = "%s_%s" % (car["key"], paint[len("fr_paint_"):])
        tex = car_livery.livery(name, colour, style, number, brand, second, car["name"])
        names.append(material(name, (1, 1, 1), 0.7, 0.35, {"_ClearCoat": 1}, texture=tex))
    return names


def sponsor_parts(car):
    """A sponsor's panel on each flank of a box-built body, behind its number."""
    s = car["sponsor"]
    tex = car_livery.sponsor_panel(car["key"] + "_sponsor", s["brand"], s["length"], s["height"],
                                   (0.95, 0.95, 0.92), (0.02, 0.02, 0.03))
    mat = material(car["key"] + "_sponsor", (1, 1, 1), 0.5, texture=tex)
    return [part("sponsor" + tag, "box", [side * s["x"], s["y"], s["z"]], [0.02, s["height"], s["length"]], [mat])
            for side, tag in ((-1, "L"), (1, "R"))]


def car_template(car):
    key = car["key"]
    paint0, rim0, caliper0 = PAINTS[0][0], RIMS[0][0], CALIPERS[0][0]
    livery = liveries(car) if "livery" in car else []
    body = []
    painted, liveried = [], []
    for p in car["parts"]:
        name, kind, pos, scale, paint = p[:5]
        mat = p[5] if len(p) > 5 and p[5] else None
        rot = p[6] if len(p) > 6 else None
        if kind == "carBody":
            mats = [livery[0] if livery else paint0, "car_window", "car_trim"]
        else:
            mats = [paint0 if paint else mat or "car_trim"]
        body.append(part(name, kind, pos, scale, mats, rot))
        if paint:
            (liveried if kind == "carBody" and livery else painted).append({"object": key + "/body/" + name})
    # A livery carries its own numbers; a box-built body gets a sponsor's panel beside its.
    body += [p for p in lamp_parts(car) if not (livery and p["name"].startswith("number"))]
    if "sponsor" in car:
        body += sponsor_parts(car)
    sides = [(-1, car["front"]), (1, car["front"]), (-1, car["rear"]), (1, car["rear"])]
    calipers = []
    for i, (side, z) in enumerate(sides):
        x = side * (car["half_track"] + 0.14)
        calipers.append(part(str(i), "box", [x, car["wheel_y"] + car["radius"] * 0.35, z - car["radius"] * 0.35],
                             [0.035, car["radius"] * 0.45, car["radius"] * 0.55], [caliper0]))
    tuning = dict(car["tuning"])
    comps = [
        {"type": "Rigidbody", "fields": {"mass": car["mass"], "angularDrag": 0.05}},
    ] + [{"type": "BoxCollider", "fields": {"size": s, "center": c}} for s, c in car["boxes"]] + [
        {"type": "CarController", "fields": tuning},
        {"type": "AudioSource", "fields": {"clip": "engine_low_on", "loop": True, "spatialBlend": 1,
                                           "volume": 0.4, "minDistance": 4, "maxDistance": 120}},
        {"type": "AudioSource", "fields": {"clip": "skid", "loop": True, "spatialBlend": 1, "volume": 0,
                                           "minDistance": 4, "maxDistance": 80}},
        {"type": "CarRenderers", "fields": {"carRenderers": painted, "liveryRenderers": liveried,
                                            "liveries": livery}},
        {"type": "CarBrakeLights", "fields": {"lights": [{"object": key + "/body/tailLight" + tag}
                                                         for tag in ("L", "R")]}},
        {"type": "CarRims", "fields": {"carRims": [{"object": "%s/wheelMeshes/%d/rim" % (key, i)} for i in range(4)]}},
        {"type": "CarCalipers", "fields": {"carCalipers": [{"object": "%s/calipers/%d" % (key, i)} for i in range(4)]}},
        {"type": "ButtonReset"},
    ]
    root = {"name": key, "position": START[0], "rotation": {"euler": [0, START[1], 0]}, "components": comps,
            "children": [
                {"name": "body", "children": body},
                {"name": "wheelColliders", "children": [wheel_collider(car, i, s, z) for i, (s, z) in enumerate(sides)]},
                {"name": "wheelMeshes", "children": [wheel_part(car, i, s, z, rim0) for i, (s, z) in enumerate(sides)]},
                {"name": "calipers", "children": calipers},
                {"name": "mass", "position": [0, car["wheel_y"] + 0.05, 0.05]},
            ]}
    write("templates/%s.json" % key, {"format": 1, "root": root})


# --- the open map ----------------------------------------------------------------------------

LOOK = {"sun": [42, 150, 0], "sunIntensity": 0.95, "sunColor": [1, 0.88, 0.72, 1],
        "fog": {"fogColor": [0.86, 0.68, 0.52, 1], "fogStart": 180, "fogEnd": 900,
                "ambientSky": [0.45, 0.50, 0.62, 1], "ambientEquator": [0.55, 0.45, 0.38, 1],
                "ambientGround": [0.25, 0.17, 0.12, 1]}}

LOOP = [(45, -40), (45, 40), (45, 120), (52, 175), (80, 218), (125, 235), (165, 215), (182, 170),
        (180, 90), (190, 10), (170, -60), (120, -105), (75, -95)]
ROAD_WIDTH = 12
BANK_DEG = 15


def road_nodes():
    pts, total = catmull_rom(LOOP, 8.0)
    n = len(pts)
    turn = []
    for i in range(n):
        d = (heading(pts, i) - heading(pts, i - 1) + 540) % 360 - 180
        turn.append(d)
    nodes = []
    for i, (x, z) in enumerate(pts):
        avg = sum(turn[(i + k) % n] for k in range(-3, 4)) / 7
        # The north hairpin is banked; its outside edge rises, its inside stays at the ground.
        bank = 0.0
        if z > 160:
            bank = -max(-BANK_DEG, min(BANK_DEG, avg * 2.2))
        y = ROAD_WIDTH / 2 * math.sin(math.radians(abs(bank)))
        node = {"name": "node%03d" % i, "position": [round(x, 3), round(y, 3), round(z, 3)]}
        if bank:
            node["rotation"] = {"euler": [0, 0, round(bank, 2)]}
        nodes.append(node)
    return nodes, total


def box(name, mat, pos, scale, rot=None, collide=True):
    o = mesh(name, "box", mat, pos, scale)
    if rot:
        o["rotation"] = {"euler": rot}
    if collide:
        o["components"].append({"type": "BoxCollider"})
    return o


def ramp(name, centre, heading_deg, width, length, rise, mat="canyon_ramp"):
    """A wedge you drive up along heading: a pitched slab whose low edge meets the ground."""
    a = math.atan2(rise, length)
    slab = 0.5
    top_len = math.hypot(length, rise)
    cx, cz = centre
    # Slab centre: half a thickness below the middle of the top surface.
    y = rise / 2 - slab / 2 * math.cos(a)
    back = slab / 2 * math.sin(a)
    h = math.radians(heading_deg)
    return {"name": name, "position": [round(cx - math.sin(h) * back, 3), round(y, 3),
                                       round(cz - math.cos(h) * back, 3)],
            "rotation": {"euler": [round(-math.degrees(a), 3), heading_deg, 0]},
            "children": [box("slab", mat, [0, 0, 0], [width, slab, top_len])]}


def clear(x, z):
    """Off the roads, the plaza, the lanes and the jumps."""
    if -60 < x < 20 and -40 < z < 160:
        return False
    if 25 < x < 200 and -120 < z < 245 and not (70 < x < 160 and -70 < z < 190):
        return False
    return True


def scenery():
    import random
    rnd = random.Random(23)
    out = []
    # Mesas on the horizon and inside the loop.
    for k, (x, z, r, h) in enumerate([(-160, 200, 45, 38), (260, 300, 60, 55), (300, -150, 50, 30),
                                      (-200, -160, 55, 44), (115, 70, 22, 18), (-120, 330, 40, 26),
                                      (380, 80, 45, 40)]):
        out.append({"name": "mesa%d" % k, "position": [x, 0, z], "children": [
            mesh("rock", "cylinder", "canyon_rock", [0, h / 2, 0], [r, h, r * 0.8]),
            mesh("cap", "cylinder", "canyon_rock_top", [0, h + 0.6, 0], [r * 1.05, 1.2, r * 0.84])]})
        out[-1]["children"][0]["components"].append({"type": "BoxCollider", "fields": {"size": [0.7, 1, 0.7]}})
    # Cacti and boulders, kept off the roads, the plaza and the lanes.
    k = 0
    while k < 60:
        x, z = rnd.uniform(-250, 320), rnd.uniform(-220, 360)
        if not clear(x, z):
            continue
        h = rnd.uniform(2.5, 5.5)
        arms = [mesh("trunk", "cylinder", "canyon_cactus", [0, h / 2, 0], [0.7, h, 0.7])]
        if k % 2 == 0:
            arms.append(mesh("armL", "cylinder", "canyon_cactus", [-0.6, h * 0.6, 0], [0.45, h * 0.35, 0.45]))
            arms.append(mesh("armR", "cylinder", "canyon_cactus", [0.6, h * 0.7, 0], [0.45, h * 0.3, 0.45]))
        out.append({"name": "cactus%02d" % k, "position": [round(x, 2), 0, round(z, 2)], "children": arms})
        k += 1
    for k in range(24):
        x, z = rnd.uniform(-240, 320), rnd.uniform(-220, 360)
        if not clear(x, z):
            continue
        r = rnd.uniform(1.5, 4)
        out.append(mesh("boulder%02d" % k, "sphere", "canyon_rock", [round(x, 2), r * 0.3, round(z, 2)],
                        [r * 1.3, r, r * 1.1]))
    # A roadside diner and a fuel stop by the plaza, lamps around it.
    out.append({"name": "diner", "position": [-62, 0, 8], "children": [
        box("hall", "canyon_diner", [0, 2.5, 0], [9, 5, 18]),
        box("roof", "canyon_roof", [0, 5.2, 0], [10, 0.4, 19]),
        box("windows", "city_windows", [4.55, 2.6, 0], [0.1, 1.6, 14], collide=False),
        box("sign", "canyon_sign", [0, 7.4, 0], [0.4, 2.4, 7]),
        box("signPole", "city_pole", [0, 5.8, 0], [0.3, 1.2, 0.3], collide=False)]})
    out.append({"name": "fuelStop", "position": [-20, 0, -48], "children": [
        box("canopy", "canyon_roof", [0, 5, 0], [16, 0.5, 9]),
        box("postL", "city_pole", [-6, 2.5, 0], [0.5, 5, 0.5]),
        box("postR", "city_pole", [6, 2.5, 0], [0.5, 5, 0.5]),
        box("pumpA", "canyon_sign", [-2.5, 0.9, 0], [0.8, 1.8, 0.6]),
        box("pumpB", "canyon_sign", [2.5, 0.9, 0], [0.8, 1.8, 0.6]),
        box("kiosk", "canyon_diner", [0, 2, -9], [10, 4, 5])]})
    for k, (x, z) in enumerate([(-52, -32), (12, -32), (-52, 32), (12, 32), (-52, 0), (12, 0)]):
        out.append({"name": "lamp%d" % k, "position": [x, 0, z], "children": [
            mesh("pole", "cylinder", "city_pole", [0, 3.5, 0], [0.2, 7, 0.2]),
            mesh("light", "sphere", "city_lamp", [0, 7.1, 0], [0.7, 0.5, 0.7])]})
    return {"name": "scenery", "children": out}


def courses():
    """The plaza, its connector to the road, the stunt lane with its kickers, a jump pair in the
    open, and the jump on the road's long straight."""
    parts = [
        # Flat and paved: the effects can make it reflective.
        box("plaza", "canyon_plaza", [-20, -0.2, 0], [64, 0.5, 64]),
        box("connector", "canyon_plaza", [27, -0.2, -10], [32, 0.5, 12]),
        box("stuntLane", "canyon_lane", [-20, -0.2, 95], [14, 0.5, 126]),
    ]
    for k in range(12):
        parts.append(box("laneMark%02d" % k, "canyon_mark", [-20, 0.06, 40 + k * 10], [0.25, 0.02, 4],
                         collide=False))
    # Kickers under the right-hand wheels of a car driving up the lane's centre (heading +z).
    parts.append(ramp("kicker", (-19.0, 60), 0, 1.5, 3.8, 0.95, "canyon_kicker"))
    parts.append(ramp("kickerHigh", (-19.0, 115), 0, 1.5, 3.8, 1.15, "canyon_kicker"))
    # A jump on the straight and a pair in the open west of the lane.
    parts.append(ramp("roadJump", (45, 58), 0, 10, 9, 1.5))
    parts.append(ramp("jumpUp", (-75, 80), 0, 9, 10, 2.2))
    parts.append(ramp("jumpDown", (-75, 106), 180, 9, 12, 2.0))
    return {"name": "courses", "children": parts}


def canyon_materials():
    material("canyon_sand", (0.95, 0.78, 0.62), 0.02, texture="sand", tiling=(75, 75))
    material("canyon_diner", (1.0, 0.95, 0.85), 0.2, texture="facade", tiling=(0.5, 1))
    road_materials("canyon_road", "canyon_kerb", ROAD_WIDTH, (0.9, 0.88, 0.88), (1, 1, 1))
    for name, c, g in [("canyon_rock", (0.62, 0.32, 0.2), 0.15),
                       ("canyon_rock_top", (0.7, 0.45, 0.28), 0.1), ("canyon_cactus", (0.24, 0.5, 0.22), 0.25),
                       ("canyon_plaza", (0.24, 0.23, 0.23), 0.2), ("canyon_lane", (0.25, 0.24, 0.26), 0.5),
                       ("canyon_mark", (0.95, 0.85, 0.2), 0.4), ("canyon_kicker", (0.95, 0.45, 0.05), 0.4),
                       ("canyon_ramp", (0.85, 0.78, 0.65), 0.3),
                       ("canyon_roof", (0.55, 0.12, 0.10), 0.3), ("canyon_sign", (0.1, 0.6, 0.65), 0.4)]:
        material(name, c, g)
    sky("sky_canyon", (0.22, 0.45, 0.85), (0.98, 0.78, 0.58), (0.55, 0.38, 0.25))


def swatch(name, pos, color, target, op, arg, size=(112, 112)):
    """A paint to tap; its ring ("mark") shows on the one the car wears (selectionMarks)."""
    return ui(name, pos, size, anchor=(0, 1), pivot=(0, 1), components=[
        image(list(color) + [1], 16),
        {"type": "Button", "fields": {"tone": "none", "onClick": [
            {"target": {"object": target, "component": "CarSelectionSystem"}, "op": op, "arg": "int",
             "intArg": arg}]}}], children=[
        ui("mark", (0, 0), (34, 34), components=[image((1, 1, 1, 1), 17)], children=[
            ui("dot", (0, 0), (18, 18), components=[image((0.1, 0.12, 0.16, 1), 9)])],
           active=False)])


def small_button(name, pos, size, label, actions, anchor, pivot, tone="secondary", font=28):
    return ui(name, pos, size, anchor=anchor, pivot=pivot,
              components=[{"type": "Button", "fields": {"tone": tone, "onClick": actions}}],
              children=[ui("label", (0, 0), size, components=[text(label, font, style="bold")])])


def hold_button(name, pos, label, size=(150, 150)):
    """Pressed and held with a finger: pointer-down and pointer-up triggers, not a click."""
    return ui(name, pos, size, anchor=(1, 0), pivot=(1, 0), components=[image((0.1, 0.12, 0.16, 0.7), 75)],
              children=[ui("label", (0, 0), size, components=[text(label, 30, style="bold")])])


PANEL_PATH = "hud/panel"


def panel(target):
    """The cars and their paints, opened from the CARS & PAINT button and closed again: shut,
    it leaves the view to the road. The current car and paints are marked."""
    kids = [ui("title", (24, -20), (300, 50), anchor=(0, 1), pivot=(0, 1),
               components=[text("CARS", 32, align="middleLeft", style="bold")]),
            small_button("close", (-20, -16), (170, 112), "CLOSE", [
                {"target": {"object": "graphics", "component": "Load_Settings"},
                 "op": "Disable_Object", "arg": "object", "objectArg": {"object": PANEL_PATH}},
                {"target": {"object": "graphics", "component": "Load_Settings"},
                 "op": "Enable_Object", "arg": "object", "objectArg": {"object": "hud/open"}},
                {"target": {"object": "graphics", "component": "Load_Settings"},
                 "op": "Enable_Object", "arg": "object", "objectArg": {"object": "hud/hint"}}],
                         (1, 1), (1, 1))]
    for i, car in enumerate(CARS):
        kids.append(small_button("car%d" % i, (24 + (i % 2) * 250, -140 - (i // 2) * 126), (236, 112),
                                 car["name"].upper(), [], (0, 1), (0, 1), tone="primary", font=30))
    rows = [("PAINT", "paints", PAINTS, "ChangeMaterial", -400), ("RIMS", "rims", RIMS, "ChangeMaterialRims", -680),
            ("CALIPERS", "calipers", CALIPERS, "ChangeMaterialCalipers", -840)]
    for title, key, pal, op, y in rows:
        kids.append(ui(key + "Title", (24, y), (300, 36), anchor=(0, 1), pivot=(0, 1),
                       components=[text(title, 26, align="middleLeft", style="bold")]))
        for i, (_, c) in enumerate(pal):
            kids.append(swatch("%s%d" % (key, i), (24 + (i % 4) * 124, y - 40 - (i // 4) * 124), c, target, op, i))
    return ui("panel", (16, -16), (540, 1010), anchor=(0, 1), pivot=(0, 1), active=False,
              components=[image((0.05, 0.06, 0.08, 0.88), 18)], children=kids)


def panel_marks(target):
    swatches = lambda key, pal: [{"object": "%s/%s%d" % (PANEL_PATH, key, i)} for i in range(len(pal))]
    return {"name": "marks", "components": [{"type": "selectionMarks", "fields": {
        "selection": {"object": target, "component": "CarSelectionSystem"},
        "cars": [{"object": "%s/car%d" % (PANEL_PATH, i)} for i in range(len(CARS))],
        "paints": swatches("paints", PAINTS), "rims": swatches("rims", RIMS),
        "calipers": swatches("calipers", CALIPERS)}}]}


def hud():
    dash = ui("dash", (0, 24), (300, 120), anchor=(0.5, 0), pivot=(0.5, 0),
              components=[image((0.05, 0.06, 0.08, 0.55), 22)], children=[
        ui("kph", (-40, 10), (180, 80), components=[text("0", 64, style="bold")]),
        ui("unit", (-40, -36), (160, 30), components=[text("km/h", 22, (0.8, 0.85, 0.9, 1))]),
        ui("gear", (95, 0), (70, 70), components=[text("1", 50, (1, 0.8, 0.2, 1), style="bold")])])
    keys = "T tip and balance on two wheels  -  Q/E turn in the air  -  R reset  -  Esc pause"
    hint = ui("hint", (0, -84), (600, 70), anchor=(0.5, 1), pivot=(0.5, 1), components=[
        image((0.05, 0.06, 0.08, 0.55), 12), text(keys, 22, (0.95, 0.95, 0.95, 0.85)),
        {"type": "DeviceText", "fields": {
            "touch": "Hold TIP on a kicker to ride on two wheels  -  SPIN turns in the air",
            "keys": keys, "pad": "Pad Y reset  -  B garage  -  Start pause  (T, Q and E tip and spin)"}}])
    # Above the pedals, which keep the screen's edge as in a race.
    stunt = [hold_button("tip", (-200, 630), "TIP", (150, 120)),
             hold_button("spinLeft", (-200, 490), "< SPIN", (150, 120)),
             hold_button("spinRight", (-30, 490), "SPIN >", (150, 120))]
    reset = small_button("reset", (-30, 630), (150, 120), "RESET",
                         [{"target": {"object": "reset", "component": "ResetCarButton"},
                           "op": "OnClickResetCarButton"}], (1, 0), (1, 0), tone="accent", font=30)
    garage = small_button("garage", (-180, -84), (220, 120), "GARAGE",
                          [{"target": {"object": "exit", "component": "FreeRoamExit"}, "op": "backToGarage"}],
                          (1, 1), (1, 1))
    opener = small_button("open", (16, -16), (300, 112), "CARS & PAINT", [
        {"target": {"object": "graphics", "component": "Load_Settings"},
         "op": "Enable_Object", "arg": "object", "objectArg": {"object": PANEL_PATH}},
        {"target": {"object": "graphics", "component": "Load_Settings"},
         "op": "Disable_Object", "arg": "object", "objectArg": {"object": "hud/open"}},
        {"target": {"object": "graphics", "component": "Load_Settings"},
         "op": "Disable_Object", "arg": "object", "objectArg": {"object": "hud/hint"}}],
                          (0, 1), (0, 1), tone="primary", font=30)
    pause = pause_ui("hud/pause", ["hud/settings"])
    relabel(pause, "restart", "RESTART")
    # The arrows and Space drive here: the panel and the corner buttons are for the pointer.
    # Sized by the screen's height, as the race HUD: the corners keep their room on a 4:3 screen.
    return {"name": "hud", "components": [{"type": "Canvas", "fields": {"fitInside": False}}],
            "children": unfocusable([opener, panel("carSelection"), dash, hint] + stunt + [reset, garage]) +
            [pause, settings_screen("hud")]}


def relabel(node, name, label):
    """The pause menu's restart button says what it restarts here."""
    if node.get("name") == name:
        for k in node.get("children", []):
            if k["name"] == "label":
                k["components"][1]["fields"]["text"] = label
    for k in node.get("children", []):
        relabel(k, name, label)


def land(nodes):
    """Cliffs round the flat ground, boards along the road (none on the banked hairpin or the
    plaza) and a skyline of mesas, merged meshes from race_dressing.py."""
    material("canyon_beside", (1, 1, 1), 0, texture="ground_detail", queue=QUEUE["land"], shader="Unlit",
             extra=BAKED_SHADOWS)
    material("canyon_cliffs", (1, 1, 1), 0, texture="ground_detail", queue=QUEUE["land"], shader="Unlit")
    material("canyon_props", (1, 1, 1), 0, texture="scenery_atlas", queue=QUEUE["props"], shader="Unlit",
             extra=BAKED_SHADOWS)
    write("materials/canyon_skyline.json", {"shader": "Unlit", "colors": {"_Color": [1, 1, 1, 1]},
                                            "queue": QUEUE["skyline"]})
    pts = [(n["position"][0], n["position"][2]) for n in nodes]
    return race_dressing.dress_open(
        "canyon", pts, (40, 60), 450,
        {"beside": "canyon_beside", "ground": "canyon_cliffs", "props": "canyon_props", "skyline": "canyon_skyline"}, seed=41, look=LOOK,
        skip_board=lambda x, z: z > 150 or (-70 < x < 30 and -50 < z < 170),
        flat_nodes=lambda i: abs(nodes[i]["position"][1]) < 0.01 and abs(nodes[(i + 1) % len(nodes)]["position"][1]) < 0.01,
        keep_clear=clear)


def open_map():
    canyon_materials()
    nodes, total = road_nodes()
    objects = [
        {"name": "sun", "rotation": {"euler": LOOK["sun"]},
         "components": [{"type": "Light", "fields": {"intensity": LOOK["sunIntensity"], "color": LOOK["sunColor"]}}]},
        {"name": "look", "components": [{"type": "sceneLook", "fields": LOOK["fog"]}]},
        {"name": "ground", "position": [40, 0, 60], "scale": [90, 1, 90],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "plane", "materials": ["canyon_sand"],
                                                             "castShadows": False}},
                        {"type": "MeshCollider", "fields": {"mesh": "plane"}}]},
        world_edges((40, 60), (450, 450)),  # the ground's plane is 10 m a unit
        {"name": "path", "tag": "path", "components": [{"type": "trackWaypoints", "fields": {
            "linecolor": [1, 0.6, 0.1, 1], "SphereRadius": 0.5}}], "children": nodes},
        {"name": "road", "components": [
            {"type": "trackRoad", "fields": {"width": ROAD_WIDTH, "kerbWidth": 1.0}},
            {"type": "MeshRenderer", "fields": {"materials": ["canyon_road", "canyon_kerb"], "castShadows": False}},
            {"type": "MeshCollider"}]},
        courses(),
        scenery(),
        land(nodes),
        {"name": "Main Camera", "tag": "MainCamera", "position": [-20, 3.5, -28],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1400}},
                        {"type": "Skybox", "fields": {"material": "sky_canyon"}},
                        {"type": "AudioListener"},
                        {"type": "FreeRoamCamera"}, POST_LAYER]},
        hud(),
        post_volume(),
        graphics_loader(first_scene=False, settings="hud"),
        {"name": "carSelection", "components": [{"type": "CarSelectionSystem", "fields": {
            "carTemplates": [{"template": c["key"]} for c in CARS],
            "carButtons": [{"object": "hud/panel/car%d" % i} for i in range(len(CARS))],
            "carMaterials": [p[0] for p in PAINTS],
            "carMaterialsCalipers": [c[0] for c in CALIPERS],
            "carMaterialsRims": [r[0] for r in RIMS]}}]},
        {"name": "stunt", "components": [{"type": "TwoWheelsDriving", "fields": {
            "twoWheelsDrivingButton": {"object": "hud/tip"},
            "rotateLeftButton": {"object": "hud/spinLeft"},
            "rotateRightButton": {"object": "hud/spinRight"}}}]},
        {"name": "reset", "components": [{"type": "ResetCarButton"}]},
        # Driving by touch: the pedals at the edge under the stunt buttons, the speed under the
        # hint; the open panel of cars and paints is a menu, and the controls give way to it.
        {"name": "touch", "components": [{"type": "touchControls", "fields": {
            "dash": {"object": "hud/dash"}, "dashOnTop": True, "hideUnder": {"object": PANEL_PATH},
            "dashTopGap": 170, "showNitrous": False}}]},
        panel_marks("carSelection"),
        {"name": "exit", "components": [{"type": "FreeRoamExit", "fields": {
            "speedLabel": {"object": "hud/dash/kph"}, "gearLabel": {"object": "hud/dash/gear"},
            "escapeToGarage": False}}]},
    ]
    write("scenes/canyonPark.json", {"format": 1, "title": "Canyon Park", "objects": objects})
    print("wrote scenes/canyonPark.json: %d road nodes, %.0f m of road" % (len(nodes), total))


# --- the vehicle yard: four pickers and the pads they lead to -------------------------------

YARDS = [("yardCarousel", "CAROUSEL"), ("yardButtons", "ONE EACH"), ("yardNames", "BY NAME"),
         ("yardLineup", "LINE-UP")]


def link(target_obj, scene):
    return {"target": {"object": target_obj, "component": "SceneLink"}, "op": "loadScene", "arg": "string",
            "stringArg": scene}


def yard_ground(title):
    """The yard's floor, light, sky, the stand at the cars' own spot and a camera on it."""
    x, y, z = START[0]
    return [
        {"name": "sun", "rotation": {"euler": [45, 210, 0]},
         "components": [{"type": "Light", "fields": {"intensity": 1.0, "color": [1, 0.92, 0.8, 1]}}]},
        {"name": "look", "components": [{"type": "sceneLook", "fields": LOOK["fog"]}]},
        {"name": "ground", "position": [x, 0, z], "scale": [30, 1, 30],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "plane", "materials": ["canyon_sand"],
                                                             "castShadows": False}},
                        {"type": "MeshCollider", "fields": {"mesh": "plane"}}]},
        box("pad", "canyon_plaza", [x, -0.2, z + 20], [40, 0.5, 80]),
        {"name": "stand", "position": [x, 0.055, z], "children": [
            mesh("disc", "cylinder", "canyon_kicker", [0, 0, 0], [7, 0.06, 7])]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [x + 5.5, 2.6, z - 7],
         "rotation": {"euler": [12, -38, 0]},
         "components": [{"type": "Camera", "fields": {"fieldOfView": 55, "nearClipPlane": 0.2, "farClipPlane": 800}},
                        {"type": "Skybox", "fields": {"material": "sky_canyon"}},
                        {"type": "AudioListener"}, {"type": "FreeRoamCamera", "fields": {"stayUntilMoved": True}},
                        POST_LAYER]},
        {"name": "exit", "components": [{"type": "FreeRoamExit"}, {"type": "SceneLink"}]},
        post_volume(),
        graphics_loader(first_scene=False),
    ]


def title_plate(name, pos, size, title, font, anchor, pivot, align="middleLeft"):
    """A title on a dark plate: the yard's sky is pale, and white letters vanished into it."""
    return ui(name, pos, size, anchor=anchor, pivot=pivot,
              components=[image((0.05, 0.06, 0.09, 0.72), 16)], children=[
        ui("text", (0, 0), (size[0] - 40, size[1]), components=[text(title, font, align=align, style="bold")])])


def yard_ui(scene, title, drive_to, controls):
    tabs = []
    for i, (name, label) in enumerate(YARDS):
        tabs.append(small_button("tab_" + name, (20 + i * 250, -120), (240, 112), label,
                                 [link("exit", name)], (0, 1), (0, 1),
                                 tone="primary" if name == scene else "secondary", font=26))
    top = [title_plate("title", (20, -20), (980, 86), title, 46, (0, 1), (0, 1)),
           small_button("garage", (-30, -100), (220, 112), "GARAGE", [link("exit", "awakeScene")], (1, 1), (1, 1)),
           button_flags(small_button("drive", (-30, 30), (300, 120), "DRIVE", [link("exit", drive_to)],
                                     (1, 0), (1, 0), tone="accent", font=40), defaultFocus=True)]
    return {"name": "ui", "components": [{"type": "Canvas"}], "children": top + tabs + controls}


def vehicle_refs():
    return [{"template": c["key"]} for c in CARS]


def yard_scenes():
    x, y, z = START[0]
    row = lambda name, i, label, actions: small_button(name, (-560 + i * 250, 40), (230, 112), label, actions,
                                                        (0.5, 0), (0.5, 0), font=30)
    # Next, previous and select: only select stores the number.
    carousel = yard_ground("CAROUSEL") + [
        {"name": "picker", "position": [x, 0.6, z], "components": [{"type": "VehicleSelection", "fields": {
            "vehicles": vehicle_refs(), "nextButton": {"object": "ui/next"}, "prevButton": {"object": "ui/prev"},
            "selectButton": {"object": "ui/select"}}}]},
        yard_ui("yardCarousel", "PICK A CAR: STEP AND SELECT", "yardTrack", [
            small_button("prev", (-300, 40), (160, 120), "<", [], (0.5, 0), (0.5, 0), font=56),
            small_button("select", (0, 40), (300, 120), "SELECT", [], (0.5, 0), (0.5, 0), tone="accent"),
            small_button("next", (300, 40), (160, 120), ">", [], (0.5, 0), (0.5, 0), font=56)])]
    # One button each, stored on every press.
    buttons = yard_ground("ONE EACH") + [
        {"name": "picker", "components": [{"type": "VehicleSelectionScript", "fields": {
            "vehicles": vehicle_refs(), "vehicleButtons": [{"object": "ui/car%d" % i} for i in range(len(CARS))]}}]},
        yard_ui("yardButtons", "PICK A CAR: ONE BUTTON EACH", "yardTrackIndex",
                [row("car%d" % i, i, c["name"].upper(), []) for i, c in enumerate(CARS)])]
    # By name: each press adds that car and stores its name.
    names = yard_ground("BY NAME") + [
        {"name": "picker", "components": [{"type": "VehicleSelectionSystem", "fields": {"vehicles": vehicle_refs()}}]},
        yard_ui("yardNames", "PICK A CAR BY NAME", "yardTrackNames", [
            row("car%d" % i, i, c["name"].upper(), [{"target": {"object": "picker", "component": "VehicleSelectionSystem"},
                                                      "op": "SelectVehicle", "arg": "string", "stringArg": c["key"]}])
            for i, c in enumerate(CARS)])]
    # The line-up: all four stand on the stand, one shown at a time.
    lineup = yard_ground("LINE-UP") + [
        {"name": "cars", "children": [{"template": c["key"], "name": "lineup_" + c["name"].lower(),
                                       "position": [x, 0.6, z], "active": False} for c in CARS]},
        {"name": "picker", "components": [{"type": "VehicleSelector", "fields": {
            "vehicles": [{"object": "cars/lineup_" + c["name"].lower()} for c in CARS]}}]},
        yard_ui("yardLineup", "PICK A CAR FROM THE LINE-UP", "yardTrack", [
            row("car%d" % i, i, c["name"].upper(), [{"target": {"object": "picker", "component": "VehicleSelector"},
                                                      "op": "SelectVehicle", "arg": "int", "intArg": i}])
            for i, c in enumerate(CARS)])]
    for name, objects in [("yardCarousel", carousel), ("yardButtons", buttons), ("yardNames", names),
                          ("yardLineup", lineup)]:
        # The pickers show the cars; the pads are where they drive.
        objects.append({"name": "parked", "components": [{"type": "ParkedCars"}]})
        write("scenes/%s.json" % name, {"format": 1, "title": "Vehicle Yard", "objects": objects})
    # The pads: the stored choice is spawned and driven.
    def track(name, title, loader):
        back = [small_button("back", (24, -30), (260, 80), "PICK AGAIN", [link("exit", "yardCarousel")], (0, 1), (0, 1)),
                small_button("garage", (-30, -30), (220, 80), "GARAGE", [link("exit", "awakeScene")], (1, 1), (1, 1)),
                title_plate("title", (0, -40), (760, 70), title, 36, (0.5, 1), (0.5, 1), "middleCenter")]
        objects = yard_ground(title) + [world_edges((x, z), (150, 150)), loader,
                                        {"name": "ui", "components": [{"type": "Canvas"}],
                                                 "children": unfocusable(back)},
                                        {"name": "touch", "components": [
                                            {"type": "touchControls", "fields": {"showNitrous": False}}]}]
        write("scenes/%s.json" % name, {"format": 1, "title": "Vehicle Yard", "objects": objects})
    spawn = {"spawnPosition": [x, 0.6, z + 6], "spawnRotation": {"euler": [0, 0, 0]}}
    track("yardTrack", "THE YARD: DRIVE YOUR PICK", {"name": "loader", "components": [
        {"type": "LevelLoader", "fields": dict(vehicles=vehicle_refs(), **spawn)}]})
    track("yardTrackIndex", "THE YARD: DRIVE YOUR PICK", {"name": "loader", "components": [
        {"type": "LevelLoader", "fields": dict(vehicles=vehicle_refs(), preferenceKey="SelectedVehicleIndex", **spawn)}]})
    # A name is not a number: this pad brings the named car in through the picker's own start.
    track("yardTrackNames", "THE YARD: DRIVE YOUR PICK", {"name": "loader", "components": [
        {"type": "VehicleSelectionSystem", "fields": {"vehicles": vehicle_refs()}}]})
    print("wrote the vehicle yard: %d pickers and 3 pads" % len(YARDS))


def main():
    palettes()
    for car in CARS:
        car_template(car)
    open_map()
    yard_scenes()


if __name__ == "__main__":
    main()
