#!/usr/bin/env python3
"""Writes the race and garage content from the Sprinter template (make_car_template.py):

- assets/templates/car_*.json: the catalogue, five cars of their own looks, drive types, power
  curves, gear sets and prices, each with the upgrade kinds it offers, spoilers, paints and
  wheel sets;
- assets/templates/ai_*.json: the computer-driven cars of the two maps, each with its own name
  and colour;
- assets/scenes/superMarioMap.json and ComunityMap.json: two closed tracks with their own look;
- assets/scenes/awakeScene.json: the garage;
- assets/materials/*.json for the paints, rims, skies and scenery.

The catalogue is written once here and listed in the same order by the garage and both maps.
"""
import copy
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
import car_livery  # noqa: E402
import race_dressing  # noqa: E402
import street_furniture  # noqa: E402
import trees  # noqa: E402
from trackside import tower  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
# SKIDLINE_CONTENT_ASSETS writes into another copy of assets/ (the test that reruns the scripts).
ASSETS = os.environ.get("SKIDLINE_CONTENT_ASSETS", os.path.join(ROOT, "assets"))
BASE = "car_sprinter"


def write(rel, doc, indent=1):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=indent)
        f.write("\n")


# Opaque draw order (render queues): the land after the road, the cars and the trackside in
# front of it, the skyline behind everything, so that what lies behind fails the depth test
# before it is shaded. (The road itself stays in the default queue: drawn before the cars it
# cost a third more fragments a frame on llvmpipe, measured with --pass-fragments.)
QUEUE = {"props": 2010, "land": 2020, "skyline": 2440}
BAKED_SHADOWS = {"_BakedShadows": 1}  # an unlit material's baked light takes the sun's shadow


def material(name, color, gloss=0.5, metal=0.0, extra=None, shader="Standard", texture=None,
             tiling=(1, 1), colors=None, queue=None):
    """texture: a picture of assets/textures (tools/textures/make_textures.py), repeated
    tiling[0] x tiling[1] times over the mesh's uvs."""
    doc = {"shader": shader, "colors": {"_Color": list(color) + [1]},
           "floats": {"_Glossiness": gloss, "_Metallic": metal}}
    if queue is not None:
        doc["queue"] = queue
    if extra:
        doc["floats"].update(extra)
    if colors:
        doc["colors"].update(colors)
    if texture:
        doc["textures"] = {"_MainTex": texture}
        if tuple(tiling) != (1, 1):
            doc["colors"]["_MainTex_ST"] = [tiling[0], tiling[1], 0, 0]
    write("materials/%s.json" % name, doc)
    return name


def road_materials(road, kerb, width, road_tint, kerb_tint, gloss=0.35, worn_line=False):
    """The road's asphalt (its uvs span the width across and a width along, so the lines follow
    the road) and the kerbs' stripes, 2 m blocks."""
    material(road, road_tint, gloss, texture="road_asphalt")
    material(kerb, kerb_tint, 0.3, texture="kerb_stripes", tiling=(1, width / 4.0))
    # The worn racing line: the same asphalt, its own material for the vertex colours' shade.
    if worn_line:
        material(road.replace("_road", "_line"), road_tint, gloss, texture="road_asphalt")


def sky(name, top, horizon, ground, clouds=True):
    doc = {
        "shader": "Skybox/Gradient",
        "colors": {"_SkyColor": list(top) + [1], "_HorizonColor": list(horizon) + [1],
                   "_GroundColor": list(ground) + [1]},
        "floats": {"_Exponent": 1.6, "_SunSize": 0.04}}
    if clouds:
        doc["textures"] = {"_MainTex": "sky_clouds"}  # a cloud layer drifting overhead
    write("materials/%s.json" % name, doc)
    return name


# --- the catalogue ---------------------------------------------------------------------------

def power(points, scale):
    keys = []
    for i, (t, v) in enumerate(points):
        if 0 < i < len(points) - 1:
            (t0, v0), (t1, v1) = points[i - 1], points[i + 1]
            slope = (v1 - v0) / (t1 - t0) * scale
        else:
            slope = 0.0
        keys.append([t, round(v * scale, 2), round(slope, 5), round(slope, 5)])
    return keys


# The body shapes of src/vehicle/car_body_mesh.cpp: the front and the back end of each outline
# as (z, y) metres, where the head and tail lights sit on the flat end caps.
BODY_ENDS = {
    "carBody": ((2.2, 0.62), (-2.22, 0.72)),
    "carBodyHatch": ((2.05, 0.60), (-2.02, 0.70)),
    "carBodySuv": ((2.15, 0.76), (-2.20, 0.80)),
    "carBodyMuscle": ((2.30, 0.66), (-2.30, 0.74)),
    "carBodyWedge": ((2.30, 0.50), (-2.25, 0.70)),
}

# Each car: looks (body shape and proportions, paints), drivetrain, price and what it offers in
# the shop.
# Prices per kind are the level tables; a kind without a table is not offered.
CATALOGUE = [
    dict(key="car_comet", name="Comet", price=0, drive="frontWheelDrive", mass=1150,
         shape="carBodyHatch", body=[0.98, 0.98, 0.98], max_rpm=6800, min_rpm=2800,
         gears=[3.4, 2.5, 1.85, 1.4, 1.1], change=[45, 70, 95, 125],
         power=[(0, 360), (1500, 400), (3000, 470), (4500, 520), (5500, 500), (6500, 380),
                (7500, 150), (8000, 80)],
         livery=("twin", 7, "ZEPHYRA", "GRIPWELL"),
         paints=[(0.80, 0.08, 0.06), (0.95, 0.95, 0.93), (0.06, 0.06, 0.07)],
         offers=dict(engine=[0, 400, 900, 1600], nitrus=[0, 300, 700], color=[0, 150, 300])),
    dict(key="car_vortex", name="Vortex", price=2500, drive="rearWheelDrive", mass=1250,
         shape="carBody", body=[1.0, 0.9, 1.04], max_rpm=7400, min_rpm=3200,
         gears=[3.2, 2.3, 1.75, 1.38, 1.12, 0.94], change=[50, 80, 110, 140, 175],
         power=[(0, 420), (1500, 470), (3000, 560), (4500, 640), (6000, 660), (7000, 540),
                (7800, 260), (8400, 90)],
         livery=("slash", 11, "FIZZBOLT", "VANTOR"),
         paints=[(0.98, 0.72, 0.05), (0.05, 0.55, 0.30), (0.55, 0.05, 0.45)],
         spoilers=3,
         offers=dict(engine=[0, 600, 1300, 2200], handling=[0, 500, 1100], spoiler=[0, 350, 800],
                     color=[0, 200, 400], wheel=[0, 450, 950])),
    dict(key="car_tundra", name="Tundra", price=4000, drive="allWheelDrive", mass=1500,
         shape="carBodySuv", body=[1.02, 1.0, 1.0], max_rpm=6400, min_rpm=2600,
         gears=[3.6, 2.6, 1.9, 1.45, 1.15], change=[45, 70, 100, 130],
         power=[(0, 560), (1500, 640), (3000, 720), (4500, 740), (5500, 680), (6400, 520),
                (7200, 200), (7800, 90)],
         livery=("split", 23, "GRIPWELL", "TORQLY"),
         paints=[(0.30, 0.34, 0.22), (0.62, 0.62, 0.64)],
         offers=dict(engine=[0, 700, 1500], handling=[0, 600, 1200, 2000], nitrus=[0, 500, 1100],
                     wheel=[0, 500, 1000], color=[0, 250])),
    dict(key="car_blaze", name="Blaze", price=6500, drive="rearWheelDrive", mass=1320,
         shape="carBodyMuscle", body=[1.0, 0.92, 1.02], max_rpm=8000, min_rpm=3600,
         gears=[3.1, 2.25, 1.75, 1.42, 1.18, 1.0, 0.86], change=[55, 85, 115, 145, 175, 205],
         power=[(0, 480), (2000, 560), (3500, 680), (5000, 780), (6500, 820), (7500, 700),
                (8300, 300), (9000, 100)],
         livery=("band", 33, "PEPPERJET", "SKIDLINE"),
         paints=[(0.95, 0.32, 0.02), (0.02, 0.25, 0.75), (0.9, 0.9, 0.9), (0.08, 0.08, 0.08)],
         spoilers=4,
         offers=dict(engine=[0, 900, 1800, 3000], handling=[0, 700, 1500], nitrus=[0, 600, 1300],
                     wheel=[0, 600, 1200, 1900], spoiler=[0, 400, 900, 1500],
                     color=[0, 300, 600, 900])),
    dict(key="car_phantom", name="Phantom", price=9000, drive="allWheelDrive", mass=1420,
         shape="carBodyWedge", body=[1.0, 0.94, 1.04], max_rpm=7800, min_rpm=3400,
         gears=[3.0, 2.2, 1.72, 1.4, 1.16, 0.98], change=[55, 85, 120, 155, 190],
         power=[(0, 600), (2000, 700), (3500, 840), (5000, 940), (6500, 960), (7300, 820),
                (8000, 360), (8600, 120)],
         livery=("twin", 99, "VANTOR", "ZEPHYRA"),
         paints=[(0.12, 0.12, 0.16), (0.70, 0.72, 0.78), (0.35, 0.0, 0.08)],
         spoilers=3,
         offers=dict(engine=[0, 1200, 2500, 4000], handling=[0, 900, 1800], nitrus=[0, 800, 1700],
                     wheel=[0, 800, 1600], spoiler=[0, 600, 1300], color=[0, 400, 800])),
]

KIND_FIELDS = {"engine": "engineUpgrade", "handling": "handlingUpgrade", "nitrus": "nitrusUpgrade",
               "wheel": "wheelUpgrade", "spoiler": "spoilerUpgrade", "color": "colorUpgrade"}
RIMS = [None, ("rim_chrome", (0.85, 0.86, 0.88), 0.9, 1.0), ("rim_gold", (0.85, 0.64, 0.18), 0.8, 1.0),
        ("rim_black", (0.04, 0.04, 0.05), 0.6, 0.4), ("rim_red", (0.75, 0.05, 0.05), 0.7, 0.3)]


def rename_refs(node, old, new):
    """Paths from the top of the template file start with its root's name."""
    if isinstance(node, dict):
        for k, v in node.items():
            if k == "object" and isinstance(v, str) and (v == old or v.startswith(old + "/")):
                node[k] = new + v[len(old):]
            else:
                rename_refs(v, old, new)
    elif isinstance(node, list):
        for v in node:
            rename_refs(v, old, new)


def component(root, kind):
    for c in root["components"]:
        if c["type"] == kind:
            return c
    raise KeyError(kind)


def child(root, name):
    for c in root["children"]:
        if c["name"] == name:
            return c
    raise KeyError(name)


def spoiler_objects(count):
    """Level 0 is the car as delivered (no spoiler); then a lip, a wing, a tall wing, ..."""
    out = [{"name": "spoiler0"}]
    for k in range(1, count):
        height = 0.06 + 0.1 * (k - 1)
        width = 1.25 + 0.1 * k
        parts = [{"name": "wing", "position": [0, 1.14 + height, -1.98],
                  "rotation": {"euler": [-6 * k, 0, 0]}, "scale": [width, 0.05, 0.32 + 0.04 * k],
                  "components": [{"type": "MeshRenderer", "fields": {
                      "mesh": "box", "materials": ["car_trim"]}}]}]
        if k > 1:
            for side in (-1, 1):
                parts.append({"name": "post" + ("L" if side < 0 else "R"),
                              "position": [side * width * 0.33, 1.1 + height / 2, -1.98],
                              "scale": [0.05, height + 0.06, 0.12],
                              "components": [{"type": "MeshRenderer", "fields": {
                                  "mesh": "box", "materials": ["car_trim"]}}]})
        out.append({"name": "spoiler%d" % k, "children": parts})
    return out


def wheel_sets(base_root, count):
    """Level 0 the delivered rims; each level after it a spoked face of its colour on every wheel,
    in parts named after the wheel they sit on."""
    meshes = child(base_root, "wheelMeshes")["children"]
    sets = [{"name": "set0"}]
    for k in range(1, count):
        rim = RIMS[k % len(RIMS) or 1][0]
        parts = []
        for m in meshes:
            x, y, z = m["position"]
            side = -1 if x < 0 else 1
            parts.append({"name": m["name"], "position": [x, y, z], "children": [{
                "name": "disc", "position": [side * 0.122, 0, 0],
                "rotation": {"euler": [0, 180 if side < 0 else 0, 0]},
                "components": [{"type": "MeshRenderer", "fields": {
                    "mesh": "rimFace", "materials": [rim]}}]}]})
        sets.append({"name": "set%d" % k, "children": parts})
    return sets


AI_THROTTLE_SCALE = float(os.environ.get("SKIDLINE_AI_THROTTLE_SCALE", "0.85"))
AI_GRIP = float(os.environ.get("SKIDLINE_AI_GRIP", "2.2"))


def derive(base, car, key, car_name, tag, paint, ai_throttle=None, upgrades=True):
    root = copy.deepcopy(base["root"])
    rename_refs(root, root["name"], key)
    root["name"] = key
    root["tag"] = tag
    component(root, "Rigidbody")["fields"]["mass"] = car["mass"]
    if ai_throttle is not None:
        component(root, "inputManager")["fields"]["acceleration"] = ai_throttle
        # A computer-driven car never gets the speed-dependent grip of the player's car, so its
        # tyres are set up with the grip the player's car has at racing speed.
        for wheel in child(root, "wheelColliders")["children"]:
            for w in wheel["components"]:
                if w["type"] == "WheelCollider":
                    for curve in ("forwardFriction", "sidewaysFriction"):
                        w["fields"][curve]["extremumValue"] = AI_GRIP
                        w["fields"][curve]["asymptoteValue"] = AI_GRIP
    ctl = component(root, "controller")["fields"]
    ctl.update({"drive": car["drive"], "maxRPM": car["max_rpm"], "minRPM": car["min_rpm"],
                "gears": car["gears"], "gearChangeSpeed": car["change"],
                "enginePower": power(car["power"], 1.0), "carPrice": car["price"],
                "carName": car_name})
    body = child(root, "body")
    body["scale"] = car["body"]
    body["components"][0]["fields"]["mesh"] = car["shape"]
    body["components"][0]["fields"]["materials"][0] = paint
    body["components"][0]["fields"]["materials"][1] = "car_window"
    place_lights(root, car)
    lights = own_brake_lights(root, key)
    if tag == "AI":
        root["components"].append({"type": "tailLights", "fields": {"brakeLights": lights}})
    root["components"].append({"type": "finishTrigger", "fields": {"Controller": {"object": key}}})
    if not upgrades:
        return {"format": 1, "root": root}

    offers = car["offers"]
    fields = {"controllerRef": {"object": key}, "car": {"object": key + "/body"}}
    for kind, field in KIND_FIELDS.items():
        prices = offers.get(kind)
        fields[field] = prices is not None
        fields["P_" + field] = prices or [0]
    spoilers = spoiler_objects(car.get("spoilers", 1))
    body["children"] = [{"name": "spoilers", "children": spoilers}]
    fields["L_spoilerUpgrade"] = [{"object": key + "/body/spoilers/" + s["name"]} for s in spoilers]
    fields["L_colorUpgrade"] = car["paint_names"]
    sets = wheel_sets(root, len(offers.get("wheel", [0])))
    root["children"].append({"name": "wheelSets", "children": sets})
    fields["L_wheelUpgrade"] = [{"object": key + "/wheelSets/" + s["name"]} for s in sets]
    root["components"].append({"type": "carModifier", "fields": fields})
    return {"format": 1, "root": root}


def place_lights(root, car):
    """Head and tail lights on the shape's end caps, scaled with the body."""
    sx, sy, sz = car["body"]
    (fz, fy), (rz, ry) = BODY_ENDS[car["shape"]]
    for o in root["children"]:
        x = o["position"][0] if o["name"][:-1] in ("brakeLight", "headLight") else None
        if x is None:
            continue
        if o["name"].startswith("brakeLight"):
            o["position"] = [x, round((ry - 0.09) * sy, 3), round(rz * sz - 0.005, 3)]
            o["scale"] = [0.36, 0.12, 0.04]
        else:
            o["position"] = [x, round((fy - 0.09) * sy, 3), round(fz * sz + 0.005, 3)]
            o["scale"] = [0.32, 0.11, 0.05]


def own_brake_lights(root, key):
    """A brake-light material of the car's own, so that one car braking lights only its lamps."""
    name = key + "_brake_light"
    with open(os.path.join(ASSETS, "materials", "car_sprinter_brake_light.json")) as f:
        doc = json.load(f)
    # A clear red that reads from behind in any light, glowing dimly until the brakes light it
    # (carEffects::kLightsOff and kLightsOn).
    doc["colors"].update({"_Color": [0.62, 0.03, 0.02, 1], "_EmissionColor": [0.35, 0.01, 0.01, 1]})
    write("materials/%s.json" % name, doc)
    stack = [root]
    while stack:
        o = stack.pop()
        for c in o.get("components", []):
            mats = c["fields"].get("materials")
            if mats:
                c["fields"]["materials"] = [name if m == "car_sprinter_brake_light" else m for m in mats]
            if c["type"] == "carEffects":
                c["fields"]["brakeLights"] = name
        stack += o.get("children", [])
    return name


def make_catalogue(base):
    # The body's windows: tinted by the mesh's vertex colours, with a bright edge along the top
    # and a chrome strip along the beltline.
    material("car_window", (1, 1, 1), 0.95, 0.0, {"_ClearCoat": 1})
    for r in RIMS:
        if r:
            material(r[0], r[1], r[2], r[3])
    for car in CATALOGUE:
        names = []
        style, number, brand, second = car["livery"]
        # The colour is the picture's: the material's stays white and the paint a varnished
        # dielectric, since the levels that light the sky per vertex see no texture there.
        for k, c in enumerate(car["paints"]):
            name = "%s_paint%d" % (car["key"], k)
            tex = car_livery.livery(name, c, style, number, brand, second, car["name"])
            names.append(material(name, (1, 1, 1), 0.65, 0.0, {"_ClearCoat": 1}, texture=tex))
        car["paint_names"] = names
        write("templates/%s.json" % car["key"],
              derive(base, car, car["key"], car["name"], "Player", names[0]))


# --- computer-driven cars --------------------------------------------------------------------

AI_CARS = {
    "superMarioMap": [("Petra", 0, (0.95, 0.45, 0.65), 0.42), ("Kestrel", 2, (0.15, 0.65, 0.2), 0.45),
                      ("Frost", 1, (0.92, 0.92, 0.96), 0.40), ("Bramble", 0, (0.55, 0.33, 0.15), 0.44),
                      ("Coral", 3, (1.0, 0.75, 0.8), 0.41), ("Blaze", 4, (0.95, 0.55, 0.05), 0.46),
                      ("Fern", 1, (0.3, 0.85, 0.35), 0.43)],
    "ComunityMap": [("Neon", 3, (0.1, 0.9, 0.9), 0.45), ("Dusk", 4, (0.45, 0.2, 0.6), 0.46),
                    ("Rust", 2, (0.6, 0.25, 0.1), 0.42), ("Chalk", 0, (0.9, 0.9, 0.85), 0.43),
                    ("Ember", 1, (0.85, 0.15, 0.05), 0.44)],
}


# The sponsors on the computer-driven cars: the game's own brands.
AI_SPONSORS = ["FIZZBOLT", "GRIPWELL", "ZEPHYRA", "VANTOR", "PEPPERJET", "SKIDLINE", "TORQLY"]


def make_ai_cars(base, scene):
    keys = []
    for name, model, color, throttle in AI_CARS[scene]:
        throttle = round(throttle * AI_THROTTLE_SCALE, 3)
        car = CATALOGUE[model]
        key = "ai_" + name.lower()
        # A livery of its own: the style, number and sponsors differ from car to car.
        k = len(keys)
        tex = car_livery.livery(key + "_paint", color, car_livery.STYLES[(k + model) % 4], k + 2,
                                AI_SPONSORS[k % len(AI_SPONSORS)], AI_SPONSORS[(k + 3) % len(AI_SPONSORS)],
                                name)
        paint = material(key + "_paint", (1, 1, 1), 0.6, 0.0, {"_ClearCoat": 1}, texture=tex)
        write("templates/%s.json" % key,
              derive(base, car, key, name, "AI", paint, ai_throttle=throttle, upgrades=False))
        keys.append(key)
    return keys


# --- tracks ----------------------------------------------------------------------------------

def catmull_rom(points, spacing):
    """A closed smooth curve through the control points, sampled every spacing metres."""
    dense = []
    n = len(points)
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        for s in range(40):
            t = s / 40
            t2, t3 = t * t, t * t * t
            dense.append(tuple(0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t +
                                      (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                                      (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3)
                               for k in range(2)))
    length = [0.0]
    for i in range(1, len(dense) + 1):
        a, b = dense[i - 1], dense[i % len(dense)]
        length.append(length[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    total = length[-1]
    count = max(8, round(total / spacing))
    out, j = [], 0
    for i in range(count):
        d = total * i / count
        while length[j + 1] < d:
            j += 1
        a, b = dense[j], dense[(j + 1) % len(dense)]
        f = (d - length[j]) / max(1e-9, length[j + 1] - length[j])
        out.append((a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f))
    return out, total


def heading(pts, i):
    a, b = pts[i], pts[(i + 1) % len(pts)]
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def grid_slot(pts, slot, road_width):
    """Two columns behind each other, from node 3 onwards: the whole grid stands past the line."""
    row, col = divmod(slot, 2)
    i = 3 + row * 1  # nodes are 8 m apart: one row per node
    x, z = pts[i]
    h = math.radians(heading(pts, i))
    side = (-1 if col == 0 else 1) * road_width * 0.22
    # The right of a heading h (from +z towards +x) is (cos h, -sin h).
    return [round(x + math.cos(h) * side, 3), 0.05, round(z - math.sin(h) * side, 3)], heading(pts, i)


def far_from(pts, x, z, gap):
    return min(math.hypot(x - px, z - pz) for px, pz in pts) > gap


def ui(name, pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5), components=(), children=(),
       active=True, id_=None):
    o = {"name": name, "components": [{"type": "RectTransform", "fields": {
        "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}] + list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    if id_:
        o["id"] = id_
    return o


def text(value, size=36, color=None, align="middleCenter", style=None):
    f = {"text": value, "fontSize": size, "alignment": align}
    if color:
        f["color"] = list(color)
    if style:
        f["fontStyle"] = style
    return {"type": "Text", "fields": f}


def image(color, radius=12):
    return {"type": "Image", "fields": {"color": list(color), "cornerRadius": radius}}


def device_text(touch, keys, pad):
    """The label's words for the device used last (a finger, the keys, a pad)."""
    return {"type": "DeviceText", "fields": {"touch": touch, "keys": keys, "pad": pad}}


def button(actions, tone="primary"):
    return {"type": "Button", "fields": {"tone": tone, "onClick": actions}}


OWNERS = {"garage": "awakeManager", "menu/shop": "CarUpgrades", "gameManager": "GameManager",
          "hud/pause": "SceneLoader", "ads": "AdManager", "graphics": "Load_Settings",
          "menu/settings": "Settings_Menu", "hud/settings": "Settings_Menu",
          "menu/settings/touch": "touchSettings", "hud/settings/touch": "touchSettings"}


def call(target, op, arg=None):
    a = {"target": {"object": target, "component": OWNERS[target]}, "op": op}
    if arg is not None:
        a["arg"], a["stringArg"] = "string", arg
    return a


def call_with_object(target, op, obj):
    return {"target": {"object": target, "component": OWNERS[target]}, "op": op,
            "arg": "object", "objectArg": {"object": obj}}


PANEL = (0.05, 0.06, 0.08, 0.62)
CAPTION = (0.72, 0.77, 0.85, 1)


def hud(scene):
    """The race HUD: the rev dial with speed, gear and nitrous, the place and the race time,
    the track map, the countdown and the results panel."""
    dial_y = 50
    dash = ui("dash", (-40, 40), (380, 420), anchor=(1, 0), pivot=(1, 0),
              components=[image(PANEL, 40)], children=[
        ui("dial", (0, dial_y), (320, 320), components=[{"type": "Dial", "fields": {
            "minValue": 0, "maxValue": 10000, "startAngle": 212, "endAngle": -31,
            "majorStep": 1000, "minorTicks": 1, "labelDivisor": 1000, "thickness": 12,
            "fontSize": 26, "labelInset": 40}}]),
        ui("rpmUnit", (0, dial_y - 54), (200, 26), components=[text("x1000 rpm", 19, CAPTION)]),
        # The race manager turns the pivot: the bar points left of it, as the dial's 0 does.
        ui("needlePivot", (0, dial_y), (0, 0), children=[
            ui("needle", (0, 0), (0, 0), children=[
                ui("bar", (-52, 0), (116, 8), components=[image((1, 0.3, 0.15, 1), 4)])])]),
        ui("hub", (0, dial_y), (74, 74), components=[image((0.09, 0.1, 0.13, 1), 37)]),
        ui("gear", (0, dial_y), (74, 74), components=[text("1", 46, (1, 0.8, 0.2, 1), style="bold")]),
        ui("kph", (0, -64), (220, 76), components=[text("0", 66, style="bold")]),
        ui("kphUnit", (0, -106), (200, 28), components=[text("km/h", 22, CAPTION)]),
        ui("nitrousLabel", (-118, -156), (100, 30),
           components=[text("NITRO", 22, (0.6, 0.8, 1, 1), "middleLeft", "bold")]),
        ui("nitrous", (50, -156), (220, 22), components=[{"type": "Slider", "fields": {
            "minValue": 0, "maxValue": 10.0 / 45.0, "interactable": False, "showHandle": False,
            "fillColor": [0.25, 0.6, 1.0, 1]}}]),
    ])
    place = ui("placePanel", (40, -30), (320, 110), anchor=(0, 1), pivot=(0, 1),
               components=[image(PANEL, 20)], children=[
        ui("caption", (-105, 0), (100, 100), components=[text("POS", 28, CAPTION, style="bold")])])
    # The rank text itself is the race manager's: the place, a slash and the number of cars.
    rank = ui("rank", (150, -30), (200, 110), anchor=(0, 1), pivot=(0, 1),
              components=[text("-/-", 64, style="bold")])
    clock = ui("timePanel", (40, -156), (320, 70), anchor=(0, 1), pivot=(0, 1),
               components=[image(PANEL, 16)], children=[
        ui("caption", (-105, 0), (100, 70), components=[text("TIME", 24, CAPTION, style="bold")]),
        ui("time", (45, 0), (200, 70), components=[text("0:00.00", 38, style="bold",
                                                           align="middleRight")])])
    # Under the pause button, which stands under the frame-rate line's band.
    track_map = ui("map", (-40, -220), (260, 260), anchor=(1, 1), pivot=(1, 1),
                   components=[image(PANEL, 24)], children=[
        ui("track", (0, 0), (225, 225), components=[{"type": "Polyline", "fields": {
            "closed": True, "thickness": 7, "outline": 3, "color": [0.85, 0.88, 0.94, 0.95],
            "outlineColor": [0, 0, 0, 0.55]}}], children=[
            ui("dot", (0, 0), (18, 18), anchor=(0, 0), components=[image((0.3, 0.75, 1, 1), 9)],
               active=False)])])
    # High over the car, under the first race's controls picture.
    countdown = ui("countdown", (0, 165), (600, 200),
                   components=[text("", 160, (1, 0.85, 0.2, 1), style="bold")])
    cols = [("vehicle rank", -450, 80, "middleCenter", 34, None, "bold"),
            ("vehicle name", -200, 380, "middleLeft", 32, None, None),
            ("vehicle node", 70, 140, "middleLeft", 22, (0.4, 1, 0.5, 1), None),
            ("vehicle time", 270, 220, "middleRight", 30, None, None),
            ("vehicle prize", 440, 140, "middleRight", 30, (1, 0.85, 0.2, 1), "bold")]
    heads = {"vehicle rank": "POS", "vehicle name": "DRIVER", "vehicle node": "",
             "vehicle time": "TIME", "vehicle prize": "PRIZE"}
    row = ui("row", (0, 0), (1000, 46), active=False, children=[
        ui("highlight", (0, 0), (1010, 46), components=[image((1, 0.62, 0.1, 0.32), 10)],
           active=False)] + [
        ui(name, (x, 0), (w, 46), components=[text("", size, color, align, style)])
        for name, x, w, align, size, color, style in cols])
    header = ui("header", (0, 220), (1000, 40), children=[
        ui(name, (x, 0), (w, 40), components=[text(heads[name], 22, CAPTION, align, "bold")])
        for name, x, w, align, size, color, style in cols])
    results = ui("results", (0, 0), (1100, 800), active=False,
                 components=[image((0.04, 0.05, 0.07, 0.9), 28)], children=[
        ui("title", (0, 335), (800, 70), components=[text("RESULTS", 54, style="bold")]),
        ui("prize", (0, 275), (800, 50), components=[text("", 36, (1, 0.85, 0.2, 1))]),
        header,
        ui("rows", (0, -60), (1000, 400)),
        row,
        # Again, back to the garage, or straight on to the other track.
        button_flags(labelled_button("restart", (-370, -315), (340, 120), "RESTART RACE",
                                     [call("hud/pause", "reloadScene")], tone="secondary", font=32),
                     focusable=True),
        button_flags(ui("back", (0, -315), (340, 120), components=[
            button([call("gameManager", "loadAwakeScene")])], children=[
            ui("label", (0, 0), (340, 120), components=[text("GARAGE", 36, style="bold")])]),
            defaultFocus=True),
        labelled_button("otherTrack", (370, -315), (340, 120), TITLES[OTHER[scene]].upper(),
                        [call("hud/pause", "loadScene", OTHER[scene])], tone="secondary", font=32),
    ])
    # Sized by the screen's height alone: the HUD keeps to the corners, so a 4:3 screen
    # needs no shrinking to the 16:9 width, and its figures stay as large as on a phone.
    return {"name": "hud", "components": [{"type": "Canvas", "fields": {"fitInside": False}}],
            "children": [dash, place, rank, clock, track_map, countdown, results,
                         pause_ui("hud/pause", ["hud/results", "hud/settings"]),
                         settings_screen("hud")]}


def stretch(o):
    f = o["components"][0]["fields"]
    f["anchorMin"], f["anchorMax"] = [0, 0], [1, 1]
    return o


SONGS = ["Garage Groove", "Race Day", "Cruise Control", "Neon Overtake", "Sunset Lap"]


def music_source(name, ui_path):
    """The object that plays the music, always active, with the player's widgets at ui_path;
    PLAYER stands for its own place in the file (with_path fills it in)."""
    return {"name": name, "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": False, "loop": False,
                                            "spatialBlend": 0}},
        {"type": "ReproductorDeMusica", "fields": {
            "audioSource": {"object": "PLAYER"},
            "imagenPortada": {"object": ui_path + "/cover"},
            "textoCancion": {"object": ui_path + "/title"},
            "sliderVolumen": {"object": ui_path + "/volume"},
            "canciones": ["music_%d" % (i + 1) for i in range(len(SONGS))],
            "imagenesDePortada": ["music_%d_cover" % (i + 1) for i in range(len(SONGS))],
            "nombresDeCancion": SONGS}}]}


def music_panel(pos, size, anchor, pivot, player_path, heading="NOW PLAYING"):
    """The player's widgets: cover, title, previous, play, pause, next and the volume. In a pause
    menu every sound holds, so its heading says the music waits for the game."""
    def act(op, value=False):
        a = {"target": {"object": player_path, "component": "ReproductorDeMusica"}, "op": op}
        if value:
            a["arg"] = "value"
        return a
    w, h = size
    # Thumb-sized: the buttons in a row under the cover and the title, the volume under them.
    small = lambda name, x, label, op: labelled_button(
        name, (x, -h / 2 + 192), (112, 112), label, [act(op)], tone="secondary", font=32)
    return ui("player", pos, size, anchor=anchor, pivot=pivot,
              components=[image((0.06, 0.07, 0.1, 0.9), 24)], children=[
        ui("cover", (-w / 2 + 90, h / 2 - 85), (130, 130), components=[image((1, 1, 1, 1), 16)]),
        ui("heading", (80, h / 2 - 50), (w - 220, 36),
           components=[text(heading, 24, (1, 0.85, 0.2, 1), "middleLeft", "bold")]),
        ui("title", (80, h / 2 - 95), (w - 220, 44),
           components=[text("", 34, align="middleLeft", style="bold")]),
        small("previous", -186, "<<", "Retroceder"),
        small("play", -62, ">", "Reproducir"),
        small("pause", 62, "II", "Pausar"),
        small("next", 186, ">>", "Avanzar"),
        ui("volumeLabel", (-w / 2 + 70, -h / 2 + 76), (90, 36),
           components=[text("VOL", 24, (0.7, 0.75, 0.8, 1))]),
        ui("volume", (50, -h / 2 + 76), (w - 220, 112), components=[{"type": "Slider", "fields": {
            "minValue": 0, "maxValue": 1, "value": 1, "interactable": True, "trackHeight": 30,
            "fillColor": [1, 0.75, 0.2, 1], "onValueChanged": [act("CambiarVolumen", True)]}}]),
    ])


def with_path(obj, path):
    """The music source's references, pointed at the object's place in the file."""
    text_ = json.dumps(obj).replace('"PLAYER"', json.dumps(path))
    return json.loads(text_)


def pause_ui(path, blockers, screens=("hud/settings",)):
    """The pause button in the top right corner and the pause menu it opens. Restart and garage
    resume first, so that the next scene starts on a running clock."""
    P = path
    menu = stretch(ui("menu", (0, 0), (0, 0), active=False,
                      components=[image((0.02, 0.03, 0.05, 0.72), 0)], children=[
        ui("panel", (-330, 0), (640, 720), components=[image((0.06, 0.07, 0.1, 0.94), 28)],
           children=[
            ui("title", (0, 280), (560, 90), components=[text("PAUSED", 72, style="bold")]),
            button_flags(labelled_button("resume", (0, 150), (480, 120), "RESUME", [], tone="accent"),
                         defaultFocus=True),
            labelled_button("restart", (0, 20), (480, 120), "RESTART RACE",
                            [call(P, "reloadScene")], tone="secondary"),
            labelled_button("garage", (0, -110), (480, 120), "GARAGE",
                            [call(P, "loadScene", "awakeScene")], tone="secondary"),
            labelled_button("settings", (0, -240), (480, 120), "SETTINGS",
                            [call_with_object("graphics", "Enable_Object", "hud/settings"),
                             call_with_object("graphics", "Disable_Object", P + "/menu")],
                            tone="secondary"),
            ui("hint", (0, -330), (600, 44), components=[
                text("Escape or pad Start resumes", 26, (0.7, 0.75, 0.8, 1)),
                device_text("Tap RESUME, or back, to drive on", "Escape resumes",
                            "Pad Start or B resumes")]),
        ]),
        music_panel((380, 0), (640, 400), (0.5, 0.5), (0.5, 0.5), P + "/music",
                    heading="PLAYS WHEN YOU RESUME"),
    ]))
    source = music_source("music", P + "/menu/player")
    # Under the frame-rate line's band (its text stands at the top right).
    button = button_flags(labelled_button("button", (-40, -84), (120, 120), "II", [],
                                          tone="secondary", font=48, anchor=(1, 1), pivot=(1, 1)),
                          focusable=False)
    refs = lambda names: [{"object": P + "/" + n} for n in names]
    return stretch(ui("pause", (0, 0), (0, 0), components=[
        {"type": "PauseMenu", "fields": {
            "pauseButtons": refs(["button"]),
            "resumeButtons": refs(["menu/panel/resume", "menu/panel/restart",
                                   "menu/panel/garage"]),
            "pauseMenu": {"object": P + "/menu"},
            "blockedBy": [{"object": b} for b in blockers],
            "pauseScreens": [{"object": o} for o in screens]}},
        {"type": "SceneLoader"}], children=[button, menu, with_path(source, P + "/music")]))


TITLES = {"superMarioMap": "Meadow Hills", "ComunityMap": "Dusk City"}  # on the loading screen
OTHER = {"superMarioMap": "ComunityMap", "ComunityMap": "superMarioMap"}  # the results' next track
TRACKS = {}  # scene: (the road's centre points, its length in metres), for the garage's pictures


def race_scene(scene, base, control, spacing, look, scenery_fn, road_width, ground_size):
    pts, total = catmull_rom(control, spacing)
    TRACKS[scene] = (pts, total)
    ai = make_ai_cars(base, scene)
    nodes = [{"name": "node%03d" % i, "position": [round(x, 3), 0, round(z, 3)]}
             for i, (x, z) in enumerate(pts)]
    cx = (min(p[0] for p in pts) + max(p[0] for p in pts)) / 2
    cz = (min(p[1] for p in pts) + max(p[1] for p in pts)) / 2
    line_h = heading(pts, 0)
    x0, z0 = pts[0]
    slots = [grid_slot(pts, k, road_width) for k in range(len(ai) + 1)]
    player_pos, player_h = slots[-1]  # the player starts at the back of the grid
    objects = [
        {"name": "sun", "rotation": {"euler": look["sun"]},
         "components": [{"type": "Light", "fields": {"intensity": look["sunIntensity"],
                                                      "color": look["sunColor"]}}]},
        {"name": "look", "components": [{"type": "sceneLook", "fields": look["fog"]}]},
        {"name": "path", "tag": "path",
         "components": [{"type": "trackWaypoints", "fields": {
             "linecolor": [1, 0.8, 0, 1], "SphereRadius": 0.5}}],
         "children": nodes},
        {"name": "road", "components": [
            {"type": "trackRoad", "fields": {"width": road_width, "kerbWidth": 1.0}},
            {"type": "MeshRenderer", "fields": {"materials": look["road"], "castShadows": False}},
            {"type": "MeshCollider"}]},
        # The flat ground the cars drive on; the land's meshes draw it (and the banks beyond).
        {"name": "ground", "position": [round(cx, 2), 0, round(cz, 2)],
         "scale": [ground_size, 1, ground_size],
         "components": [{"type": "MeshCollider", "fields": {"mesh": "plane"}}]},
        {"name": "startPosition", "position": player_pos, "rotation": {"euler": [0, player_h, 0]}},
        {"name": "finishLine", "tag": "Finish", "position": [round(x0, 3), 2, round(z0, 3)],
         "rotation": {"euler": [0, line_h, 0]},
         "components": [{"type": "BoxCollider", "fields": {
             "isTrigger": True, "size": [road_width + 6, 4, 1.5]}}],
         "children": gantry(road_width)},
    ]
    for (pos, h), key in zip(slots, ai):
        objects.append({"template": key, "tag": "AI", "position": pos,
                        "rotation": {"euler": [0, round(h, 3), 0]}})
    objects += [
        {"name": "cameraRig", "position": [player_pos[0], 2.4, player_pos[2]],
         "components": [{"type": "cameraController", "fields": {"smothTime": 8}}],
         "children": [{"name": "Main Camera", "tag": "MainCamera", "components": [
             {"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.3,
                                           "farClipPlane": 1500}},
             {"type": "Skybox", "fields": {"material": look["sky"]}},
             {"type": "AudioListener"}, POST_LAYER]}]},
        *scenery_fn(pts),
        hud(scene),
        # Before the race manager: the break is asked for in the step the player finishes in.
        {"name": "ads", "components": [
            {"type": "AdManager"},
            {"type": "adBreak", "fields": {"ads": {"object": "ads"},
                                           "manager": {"object": "gameManager"}}}]},
        post_volume(),
        graphics_loader(first_scene=False, settings="hud"),
        {"name": "gameManager", "tag": "gameManager", "components": [
            {"type": "vehicleList", "fields": {"vehicles": catalogue_refs()}},
            {"type": "GameManager", "fields": {
                "list": {"object": "gameManager"},
                "neeedle": {"object": "hud/dash/needlePivot/needle"},
                "startPosition": {"object": "startPosition"},
                "kph": {"object": "hud/dash/kph"},
                "currentPosition": {"object": "hud/rank"},
                "gearNum": {"object": "hud/dash/gear"},
                "nitrusSlider": {"object": "hud/dash/nitrous"},
                "timeLeft": 4,
                "timeLeftText": {"object": "hud/countdown"},
                "uiList": {"object": "hud/results/row"},
                "uiListFolder": {"object": "hud/results/rows"},
                "backImage": {"object": "hud/results"},
                "prizeText": {"object": "hud/results/prize"}}}]},
        {"name": "hudLogic", "components": [
            {"type": "raceHud", "fields": {
                "manager": {"object": "gameManager"},
                "dial": {"object": "hud/dash/dial"},
                "raceTime": {"object": "hud/timePanel/time"},
                "map": {"object": "hud/map/track"},
                "dotTemplate": {"object": "hud/map/track/dot"},
                "hideUnderResults": [{"object": "hud/" + n} for n in
                                     ("dash", "placePanel", "rank", "timePanel", "map",
                                      "countdown")]}},
            {"type": "resultsBoard", "fields": {
                "manager": {"object": "gameManager"}, "rowsFolder": {"object": "hud/results/rows"},
                "topRowY": 140}}]},
        {"name": "recovery", "components": [{"type": "trackRecovery"}]},
        {"name": "touch", "components": [{"type": "touchControls", "fields": {
            "dash": {"object": "hud/dash"}, "hideUnder": {"object": "hud/results"}}}]},
        fence(cx, cz, ground_size * 10),  # the plane mesh is 10 m a side
    ]
    write("scenes/%s.json" % scene, {"format": 1, "title": TITLES[scene], "objects": objects})
    print("wrote scenes/%s.json: %d nodes, %.0f m, %d AI cars" % (scene, len(pts), total, len(ai)))


def fence(cx, cz, size):
    """Unseen walls along the ground's edges (size in metres): the world ends where the grass does."""
    half, h, t = size / 2, 6, 2
    walls = []
    for name, pos, dims in (("north", [0, h / 2, half + t / 2], [size + 2 * t, h, t]),
                            ("south", [0, h / 2, -half - t / 2], [size + 2 * t, h, t]),
                            ("east", [half + t / 2, h / 2, 0], [t, h, size]),
                            ("west", [-half - t / 2, h / 2, 0], [t, h, size])):
        walls.append({"name": name, "position": pos,
                      "components": [{"type": "BoxCollider", "fields": {"size": dims}}]})
    return {"name": "fence", "position": [round(cx, 2), 0, round(cz, 2)], "children": walls}


def catalogue_refs():
    return [{"template": c["key"]} for c in CATALOGUE]


def gantry(width):
    """The painted line on the road (the gantry over it is the land's, race_dressing.py)."""
    return [{"name": "stripe", "position": [0, -1.96, 0], "scale": [width, 0.02, 1.2],
             "components": [{"type": "MeshRenderer", "fields": {
                 "mesh": "box", "materials": ["finish_white"], "castShadows": False}}]}]


def meadow_props(pts):
    """Round-topped trees, grain silos and hay bales around the hill track, standing on the land
    (the positions are the ones these always had, from the same seed)."""
    def add(m, land, _rnd, _keep_clear):
        rnd = random.Random(11)

        def spot(lo, hi, gap):
            for _ in range(80):
                x, z = rnd.uniform(*lo), rnd.uniform(*hi)
                if far_from(pts, x, z, gap):
                    return x, z
            return None

        xs = (min(p[0] for p in pts) - 120, max(p[0] for p in pts) + 120)
        zs = (min(p[1] for p in pts) - 120, max(p[1] for p in pts) + 120)
        shape = random.Random(13)
        for k in range(40):
            p = spot(xs, zs, 20)
            if not p:
                continue
            h = rnd.uniform(3, 7)
            tree(m, p, land.height(*p) - 0.2, h * 1.3, k, shape, far_from(pts, *p, race_dressing.CASTING))
        for k in range(16):
            p = spot(xs, zs, 16)
            if not p:
                continue
            h = rnd.uniform(2, 5)
            y = land.height(*p) - 0.3
            m.prism((p[0], y, p[1]), 1.6, h * 2.4 + 0.3, 12, "plain", tint=(0.8, 0.8, 0.76))
            m.cone((p[0], y + h * 2.4 + 0.3, p[1]), 1.75, 1.3, 12, "roof", tint=(0.7, 0.2, 0.14))
        for k in range(20):
            p = spot(xs, zs, 14)
            if not p:
                continue
            rnd.uniform(4, 9)  # kept, so that the bales stand where they always stood
            y = land.height(*p)
            if k % 2:
                m.prism((p[0], y - 0.1, p[1]), 0.9, 1.9, 10, "plain", tint=(0.9, 0.76, 0.36), cap_cell="plain")
            else:
                m.box((p[0], y + 0.85, p[1]), (1.8, 1.8, 1.8), 15 * k, "bark", tint=(1.0, 0.85, 0.7))
        for k in range(10):
            if spot(xs, zs, 40):
                rnd.uniform(18, 35)  # the old sphere hills' draws: the land has its own now
        woods(m, land, pts, random.Random(12))
        shrubs(m, land, pts, random.Random(16), 50)
    return add


def tree(m, p, y, h, k, rnd, simple):
    """A tree of the meadow: mostly broadleaf and pines, some poplars and bushes (k picks)."""
    kind = ["broadleaf", "pine", "broadleaf", "poplar", "pine", "bush", "broadleaf"][k % 7]
    trees.plant(m, kind, p[0], y, p[1], h if kind != "bush" else h * 0.35, rnd, simple=simple)


def woods(m, land, pts, rnd):
    """Clumps of trees on the banks and hills further out, each mostly of one kind with bushes
    along its edge."""
    xs = (min(p[0] for p in pts) - 400, max(p[0] for p in pts) + 400)
    zs = (min(p[1] for p in pts) - 400, max(p[1] for p in pts) + 400)
    shape = random.Random(14)
    for k in range(70):
        cx, cz = rnd.uniform(*xs), rnd.uniform(*zs)
        if not far_from(pts, cx, cz, 45):
            continue
        kind = "pine" if k % 3 else "broadleaf"
        for _ in range(rnd.randrange(4, 11)):
            x, z = cx + rnd.uniform(-22, 22), cz + rnd.uniform(-22, 22)
            h = rnd.uniform(5, 11)
            edge = math.hypot(x - cx, z - cz) > 17
            if edge and shape.random() < 0.5:
                continue  # a clump's edge: bushes here and there
            if far_from(pts, x, z, 30):
                trees.plant(m, "bush" if edge else kind, x, land.height(x, z) - 0.3, z,
                            h * 0.3 if edge else h, shape, simple=far_from(pts, x, z, race_dressing.CASTING))


def shrubs(m, land, pts, rnd, count):
    """Bushes scattered beyond the rails, where the driver sees them pass."""
    shape = random.Random(15)
    n = len(pts)
    for k in range(count):
        i = rnd.randrange(n)
        side = rnd.choice((-1, 1))
        (x0, z0), (x1, z1) = pts[i], pts[(i + 1) % n]
        fx, fz = x1 - x0, z1 - z0
        l = math.hypot(fx, fz) or 1
        d = rnd.uniform(20, 36)
        x, z = x0 - fz / l * d * side, z0 + fx / l * d * side
        if far_from(pts, x, z, 16):
            trees.plant(m, "bush", x, land.height(x, z) - 0.2, z, rnd.uniform(1.2, 2.4), shape)


def city_props(pts):
    """Blocks of every height round the city track, windows lit for the dusk, street lamps, and
    on the pavements trees, benches, bollards and bus shelters."""
    def add(m, land, _rnd, keep_clear):
        rnd = random.Random(5)
        xs = (min(p[0] for p in pts) - 100, max(p[0] for p in pts) + 100)
        zs = (min(p[1] for p in pts) - 100, max(p[1] for p in pts) + 100)
        tints = [(0.85, 0.8, 0.9), (1.0, 0.9, 0.78), (0.6, 0.66, 0.8), (0.95, 0.55, 0.45)]
        footprints = []
        for gx in range(int(xs[0]), int(xs[1]), 34):
            for gz in range(int(zs[0]), int(zs[1]), 34):
                x, z = gx + rnd.uniform(-4, 4), gz + rnd.uniform(-4, 4)
                if not far_from(pts, x, z, 26) or rnd.random() < 0.25:
                    continue
                w, d, h = rnd.uniform(12, 22), rnd.uniform(12, 22), rnd.uniform(10, 70)
                tint = tints[rnd.randrange(4)]
                tower(m, x, z, w, d, h, tint)
                footprints.append((x, z, w / 2, d / 2))
        for i in range(0, len(pts), 6):
            if CITY_TUNNEL[0] <= i <= CITY_TUNNEL[1]:
                continue  # the tunnel has its own lamps
            x, z = pts[i]
            hd = math.radians(heading(pts, i))
            lx, lz = x + math.cos(hd) * 11, z - math.sin(hd) * 11
            m.prism((lx, 0, lz), 0.12, 7, 6, "plain", tint=(0.28, 0.28, 0.3))
            m.box((lx - math.cos(hd) * 0.9, 7.05, lz + math.sin(hd) * 0.9), (0.5, 0.2, 2.0), heading(pts, i) + 90,
                  "plain", tint=(0.3, 0.3, 0.32), top_cell="plain", sides=("lamp", "lamp", "plain", "plain"))
        placed = street_furniture.furnish(m, race_dressing.ts.Track(pts, 13, 1.0), keep_clear, footprints, 41)
        print("  city pavements: %(trees)d trees, %(benches)d benches, %(bollards)d rows of bollards, "
              "%(shelters)d bus shelters" % placed)
    return add


# The covered stretches of the long straights: first and last node.
MEADOW_TUNNEL, CITY_TUNNEL = (17, 26), (14, 28)

MEADOW_LOOK = {
    "sun": [35, 120, 0], "sunIntensity": 0.75, "sunColor": [1, 0.97, 0.9, 1],
    "fog": {"fogColor": [0.62, 0.80, 0.98, 1], "fogStart": 250, "fogEnd": 1400,
            "ambientSky": [0.32, 0.42, 0.6, 1], "ambientEquator": [0.3, 0.36, 0.3, 1],
            "ambientGround": [0.14, 0.18, 0.1, 1]},
    "road": ["meadow_road", "meadow_kerb"], "ground": "meadow_grass", "sky": "sky_meadow"}
CITY_LOOK = {
    "sun": [18, 250, 0], "sunIntensity": 1.0, "sunColor": [1, 0.7, 0.45, 1],
    "fog": {"fogColor": [0.50, 0.32, 0.36, 1], "fogStart": 80, "fogEnd": 700,
            "ambientSky": [0.28, 0.22, 0.38, 1], "ambientEquator": [0.36, 0.25, 0.22, 1],
            "ambientGround": [0.08, 0.06, 0.06, 1]},
    "road": ["city_road", "city_kerb"], "ground": "city_ground", "sky": "sky_dusk"}


def meadow_scenery(pts):
    land, _ = race_dressing.dress(
        "meadow", pts, 14, 130, race_dressing.MEADOW, meadow_props(pts),
        [(1000, 40, 150, (0.36, 0.5, 0.42), "hills", 96), (1150, 90, 240, (0.5, 0.62, 0.72), "hills", 72)],
        {"beside": "meadow_beside", "ground": "meadow_terrain", "far": "meadow_far", "props": "meadow_props", "scenery": "meadow_scenery", "road": "meadow_line",
         "skyline": "meadow_skyline"}, seed=21, look=MEADOW_LOOK,
        stands=[(len(pts) - 6, len(pts) - 1, -1), (2, 8, -1)], bridges=[(len(pts) // 3, 34)],
        tunnel=MEADOW_TUNNEL)
    return land


def city_scenery(pts):
    land, _ = race_dressing.dress(
        "city", pts, 13, 120, race_dressing.CITY, city_props(pts),
        [(480, 30, 140, (0.2, 0.16, 0.26), "towers", 140), (560, 60, 220, (0.32, 0.22, 0.3), "towers", 110)],
        {"beside": "city_beside", "ground": "city_terrain", "far": "city_far", "props": "city_props", "scenery": "city_scenery", "road": "city_line",
         "skyline": "city_skyline"},
        seed=33, look=CITY_LOOK, stands=[(len(pts) - 6, len(pts) - 1, -1)], bridges=[(len(pts) // 2, 32)],
        tunnel=CITY_TUNNEL)
    return land


def scenery_materials():
    # Unlit: the sun, the sky's light and the occlusion are baked into the vertex colours; the
    # land beside the road and the trackside take the sun's shadow where the level draws it, the
    # hills, trees and buildings beyond keep their baked light (a shadow tap on each of their
    # pixels cost the city 7 ms at Medium).
    for name in ("meadow", "city"):
        material(name + "_beside", (1, 1, 1), 0, texture="ground_detail", queue=QUEUE["land"], shader="Unlit",
                 extra=BAKED_SHADOWS)
        material(name + "_terrain", (1, 1, 1), 0, texture="ground_detail", queue=QUEUE["land"], shader="Unlit")
        material(name + "_far", (1, 1, 1), 0, queue=QUEUE["land"] + 1, shader="Unlit")
    for name in ("meadow", "city"):
        material(name + "_props", (1, 1, 1), 0, texture="scenery_atlas", queue=QUEUE["props"], shader="Unlit",
                 extra=BAKED_SHADOWS)
        material(name + "_scenery", (1, 1, 1), 0, texture="scenery_atlas", queue=QUEUE["props"], shader="Unlit")
    for name in ("meadow_skyline", "city_skyline"):
        write("materials/%s.json" % name, {"shader": "Unlit", "colors": {"_Color": [1, 1, 1, 1]},
                                           "queue": QUEUE["skyline"]})


def mesh(name, kind, mat, pos, scale, shadows=True):
    fields = {"mesh": kind, "materials": [mat]}
    if not shadows:
        fields["castShadows"] = False
    return {"name": name, "position": [round(v, 3) for v in pos],
            "scale": [round(v, 3) for v in scale],
            "components": [{"type": "MeshRenderer", "fields": fields}]}


def make_maps(base):
    for name, c in [("finish_white", (0.95, 0.95, 0.95)), ("finish_black", (0.03, 0.03, 0.03)),
                    ("finish_post", (0.8, 0.1, 0.1)),
                    ("meadow_bark", (0.36, 0.24, 0.14)),
                    ("meadow_leaf", (0.18, 0.52, 0.16)), ("meadow_leaf_dark", (0.10, 0.36, 0.12)),
                    ("meadow_silo", (0.78, 0.78, 0.74)), ("meadow_roof", (0.62, 0.16, 0.10)),
                    ("meadow_hay", (0.90, 0.76, 0.36)), ("meadow_crate", (0.55, 0.38, 0.20)),
                    ("city_pole", (0.25, 0.25, 0.27))]:
        material(name, c, 0.2)
    scenery_materials()
    material("meadow_grass", (1, 1, 1), 0.2, texture="grass", tiling=(130, 130))
    material("meadow_hill", (0.85, 1.0, 0.85), 0.2, texture="grass", tiling=(6, 6))
    road_materials("meadow_road", "meadow_kerb", 14, (1.0, 0.97, 1.0), (1, 1, 1), worn_line=True)
    road_materials("city_road", "city_kerb", 13, (0.75, 0.75, 0.8), (1.0, 0.8, 0.2), worn_line=True)
    material("city_ground", (0.6, 0.6, 0.65), 0.2, texture="concrete", tiling=(150, 150))
    # Facades: a tile holds four floors of four windows (about 11 m square), so the low, middle
    # and tall blocks each repeat it to their height.
    for k, c in enumerate([(0.85, 0.8, 0.9), (1.0, 0.9, 0.78), (0.6, 0.66, 0.8), (0.95, 0.55, 0.45)]):
        for suffix, floors in (("_low", 1.5), ("", 3), ("_high", 5)):
            material("city_building%d%s" % (k, suffix), c, 0.2, texture="facade",
                     tiling=(floors, 1.5))
    write("materials/city_windows.json", {"shader": "Standard", "colors": {
        "_Color": [0.1, 0.12, 0.2, 1], "_EmissionColor": [0.9, 0.7, 0.35, 1]},
        "floats": {"_Glossiness": 0.8}})
    # The start lamps, dark until the countdown lights them (each lamp takes its own copy).
    material("start_lamp", (0.09, 0.03, 0.03), 0.8, shader="Unlit", queue=QUEUE["props"])
    write("materials/city_lamp.json", {"shader": "Standard", "colors": {
        "_Color": [1, 0.9, 0.6, 1], "_EmissionColor": [2.5, 1.9, 1.0, 1]}})
    sky("sky_meadow", (0.20, 0.50, 0.98), (0.70, 0.88, 1.00), (0.35, 0.60, 0.30))
    sky("sky_dusk", (0.16, 0.10, 0.32), (0.98, 0.52, 0.30), (0.10, 0.08, 0.10))

    hills = [(0, 0), (0, 260), (60, 380), (200, 420), (320, 360), (330, 240), (240, 170),
             (300, 70), (420, 40), (460, -90), (360, -190), (200, -170), (90, -230), (-20, -140)]
    race_scene("superMarioMap", base, hills, 8.0, MEADOW_LOOK, meadow_scenery, 14, 130)

    city = [(0, 0), (0, 300), (40, 360), (160, 370), (200, 320), (200, 230), (260, 190),
            (380, 200), (430, 150), (420, 20), (340, -30), (250, 10), (180, -60), (120, -80),
            (40, -60)]
    race_scene("ComunityMap", base, city, 8.0, CITY_LOOK, city_scenery, 13, 120)


# --- the garage ------------------------------------------------------------------------------

def garage():
    # The box mesh's walls run u up and v across (the pictures are drawn that way).
    material("garage_wall", (0.8, 0.82, 0.86), 0.2, texture="block_wall", tiling=(3, 6))
    for name, c, g in [("garage_floor", (0.32, 0.33, 0.36), 0.7),
                       ("garage_turntable", (0.12, 0.12, 0.14), 0.8), ("garage_ring", (0.9, 0.55, 0.1), 0.5),
                       ("garage_shelf", (0.35, 0.22, 0.12), 0.2), ("garage_tyre", (0.05, 0.05, 0.05), 0.3)]:
        material(name, c, g)
    write("materials/garage_lamp.json", {"shader": "Standard", "colors": {
        "_Color": [1, 1, 1, 1], "_EmissionColor": [3, 3, 2.8, 1]}})
    sky("sky_garage", (0.25, 0.26, 0.3), (0.35, 0.36, 0.4), (0.2, 0.2, 0.22), clouds=False)

    # The sun stands in for the ceiling's lamps: the room's shell casts no shadow, so the car
    # and the shelves throw theirs onto a lit floor.
    room = [
        mesh("floor", "box", "garage_floor", [0, -0.05, 0], [30, 0.1, 30], False),
        mesh("backWall", "box", "garage_wall", [0, 5, 12], [30, 10, 0.3], False),
        mesh("leftWall", "box", "garage_wall", [-12, 5, 0], [0.3, 10, 30], False),
        mesh("rightWall", "box", "garage_wall", [12, 5, 0], [0.3, 10, 30], False),
        mesh("ceiling", "box", "garage_wall", [0, 10, 0], [30, 0.3, 30], False),
    ]
    for k, x in enumerate((-5, 0, 5)):
        room.append(mesh("lamp%d" % k, "box", "garage_lamp", [x, 9.8, 0], [3.2, 0.1, 0.6], False))
    for k in range(4):
        room.append(mesh("shelf%d" % k, "box", "garage_shelf", [-11.4, 1 + k * 1.4, 6], [0.8, 0.1, 6]))
        for t in range(3):
            room.append(mesh("tyre%d_%d" % (k, t), "cylinder", "garage_tyre",
                             [-11.2, 1.4 + k * 1.4, 4 + t * 2], [1.2, 0.5, 1.2]))
    objects = [
        {"name": "sun", "rotation": {"euler": [60, 200, 0]},
         "components": [{"type": "Light", "fields": {"intensity": 0.9}}]},
        {"name": "look", "components": [{"type": "sceneLook", "fields": {
            "fogColor": [0.3, 0.31, 0.34, 1], "fogStart": 30, "fogEnd": 120,
            "ambientSky": [0.42, 0.42, 0.46, 1], "ambientEquator": [0.32, 0.32, 0.34, 1],
            "ambientGround": [0.18, 0.18, 0.18, 1]}}]},
        {"name": "room", "children": room},
        {"name": "platform", "children": [
            mesh("base", "cylinder", "garage_turntable", [0, -0.04, 0], [8, 0.08, 8]),
            mesh("ring", "cylinder", "garage_ring", [0, -0.05, 0], [8.4, 0.06, 8.4])]},
        {"name": "turntable", "components": [{"type": "turntable", "fields": {"degreesPerSecond": 12}}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [5.2, 2.3, -6.4],
         "rotation": {"euler": [12, -38, 0]},
         "components": [{"type": "Camera", "fields": {"fieldOfView": 55, "nearClipPlane": 0.1,
                                                       "farClipPlane": 200}},
                        {"type": "Skybox", "fields": {"material": "sky_garage"}},
                        {"type": "AudioListener"}, POST_LAYER]},
        garage_ui(),
        with_path(music_source("music", "menu/default/player"), "music"),
        {"name": "ads", "components": [
            {"type": "AdManager"},
            {"type": "adReward", "fields": {
                "button": {"object": "menu/default/bonus"},
                "moneyLabels": [{"object": "menu/%s/money" % m} for m in ("default", "browse", "shop")]}}]},
        post_volume(),
        graphics_loader(first_scene=True, settings="menu"),
        {"name": "startup", "components": [{"type": "Lowest_Quality_At_Start"},
                                           {"type": "FPSLimiter"}]},
        {"name": "garage", "components": [
            {"type": "vehicleList", "fields": {"vehicles": catalogue_refs()}},
            {"type": "awakeManager", "fields": {
                "lerpTime": 2, "CameraObject": {"object": "Main Camera"},
                "DeafaultCanvas": {"object": "menu/default"},
                "DeafaultCanvasCurrency": {"object": "menu/default/money"},
                "mapSelectorCanvas": {"object": "menu/maps"},
                "upgradesCurrency": {"object": "menu/shop/money"},
                "upgradesCanvas": {"object": "menu/shop"},
                "vehicleSelectCanvas": {"object": "menu/browse"},
                "buyButton": {"object": "menu/browse/buy"},
                "startButton": {"object": "menu/browse/start"},
                "listOfVehicles": {"object": "garage"},
                "currency": {"object": "menu/browse/money"},
                "carInfo": {"object": "menu/browse/status"},
                "toRotate": {"object": "turntable"},
                "rotateSpeed": 12}}]},
    ]
    write("scenes/awakeScene.json", {"format": 1, "title": "The Garage", "objects": objects})
    print("wrote scenes/awakeScene.json")


def labelled_button(name, pos, size, label, actions, tone="primary", font=34, anchor=(0.5, 0.5),
                    pivot=(0.5, 0.5), active=True, price=False):
    kids = [ui("label", (0, 30 if price else 0), (size[0], 40 if price else size[1]),
               components=[text(label, font, style="bold")])]
    if price:
        # What the level gives (written by the shop's labels), and its price.
        kids.append(ui("gain", (0, 0), (size[0], 30), components=[text("", 22, (1, 0.97, 0.88, 1))]))
        kids.append(ui("price", (0, -32), (size[0], 36), components=[
            text("", 27, (0.12, 0.08, 0.2, 1), style="bold")]))
    return ui(name, pos, size, anchor=anchor, pivot=pivot, components=[button(actions, tone)],
              children=kids, active=active)


def button_flags(node, **flags):
    """Sets fields of a widget's Button: defaultFocus (where keys start on its screen),
    focusable (False on a driving screen, whose arrows and Space drive), cancel."""
    for c in node["components"]:
        if c["type"] == "Button":
            c["fields"].update(flags)
    return node


def child(node, path):
    for name in path.split("/"):
        node = next(k for k in node["children"] if k["name"] == name)
    return node


def unfocusable(nodes):
    """Every button under these nodes is left to the pointer: the keys drive there."""
    for n in nodes:
        if any(c["type"] == "Button" for c in n.get("components", [])):
            button_flags(n, focusable=False)
        unfocusable(n.get("children", []))
    return nodes


def money_label(pos=(-40, -100)):  # under the frame-rate line's band
    return ui("money", pos, (420, 80), anchor=(1, 1), pivot=(1, 1),
              components=[text("$0", 54, (1, 0.85, 0.2, 1), "middleRight", "bold")])


def welcome_tip(path):
    """A one-time card for a new player: GOT IT, and only it, hides it for good (the card's own
    button, left disabled, names the stored key; a tap on the words does nothing)."""
    lines = ["Your first car is free: CARS, then BUY.",
             "Races pay prize money by your place;",
             "spend it on cars and UPGRADES."]
    kids = [ui("title", (0, 120), (560, 50), components=[text("WELCOME TO THE GARAGE", 34,
                                                               (1, 0.85, 0.2, 1), style="bold")])]
    for k, line in enumerate(lines):
        kids.append(ui("line%d" % k, (0, 70 - k * 40), (580, 40),
                       components=[text(line, 28, (0.88, 0.9, 0.94, 1))]))
    dismiss = [{"target": {"object": path, "component": "DisableButtonOnClick"},
                "op": "DisableButton"}]
    kids.append(button_flags(ui("ok", (0, -95), (260, 112), components=[
        image((0.95, 0.55, 0.1, 1), 14), button(dismiss, "none")], children=[
        ui("label", (0, 0), (260, 112), components=[text("GOT IT", 32, style="bold")])]),
        defaultFocus=True))
    return ui("welcome", (40, -140), (640, 310), anchor=(0, 1), pivot=(0, 1), components=[
        image((0.05, 0.06, 0.09, 0.88), 24),
        {"type": "Button", "enabled": False, "fields": {"tone": "none"}},
        {"type": "DisableButtonOnClick", "fields": {"buttonToDisable": {"object": path}}}],
        children=kids)


def stat_row(name, caption, y):
    return [ui(name + "Caption", (-95, y + 16), (220, 30),
               components=[text(caption, 22, CAPTION, "middleLeft", "bold")]),
            ui(name + "Value", (95, y + 16), (220, 30),
               components=[text("", 24, align="middleRight", style="bold")]),
            ui(name, (0, y - 12), (410, 16), components=[{"type": "Slider", "fields": {
                "minValue": 0, "maxValue": 1, "interactable": False, "showHandle": False,
                "fillColor": [1, 0.62, 0.1, 1]}}])]


def car_card(G):
    """The shown car's name, price or OWNED, and its three stat bars (the carCard component)."""
    C = "menu/browse/card"
    kids = [ui("name", (0, 118), (420, 56), components=[text("", 44, style="bold")]),
            ui("price", (0, 72), (420, 40), components=[text("", 32, (1, 0.85, 0.2, 1), style="bold")])]
    kids += stat_row("topSpeed", "TOP SPEED", 20) + stat_row("acceleration", "ACCELERATION", -50)
    kids += stat_row("handling", "HANDLING", -120)
    return ui("card", (-40, -190), (460, 320), anchor=(1, 1), pivot=(1, 1), components=[
        image(PANEL, 22),
        {"type": "carCard", "fields": {
            "menu": {"object": G, "component": "awakeManager"},
            "carName": {"object": C + "/name"}, "price": {"object": C + "/price"},
            **{k: {"object": C + "/" + k} for k in ("topSpeed", "acceleration", "handling")},
            **{k + "Text": {"object": C + "/" + k + "Value"}
               for k in ("topSpeed", "acceleration", "handling")}}}], children=kids)


def track_picture(scene, size):
    """The track's shape, fitted into a rectangle of that size (0..1 on both axes), north up."""
    pts, _ = TRACKS[scene]
    xs, zs = [p[0] for p in pts], [p[1] for p in pts]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    k = 0.9 * min(size[0] / (max(xs) - min(xs)), size[1] / (max(zs) - min(zs)))
    return [[round(0.5 + (x - cx) * k / size[0], 3), round(0.5 + (z - cz) * k / size[1], 3)]
            for x, z in pts[::2]]


def track_button(scene, pos, label, actions):
    """A track's card on the map screen: its name, its shape and its length."""
    b = labelled_button(scene, pos, (480, 300), label, actions)
    b["children"][0] = ui("label", (0, 112), (480, 60), components=[text(label, 34, style="bold")])
    pts, _ = TRACKS[scene]
    # The loop through the race's own nodes, as the cars drive it.
    length = sum(math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1])
                 for i in range(len(pts)))
    b["children"] += [
        ui("picture", (0, -2), (320, 170), components=[{"type": "Polyline", "fields": {
            "points": track_picture(scene, (320, 170)), "closed": True, "thickness": 7,
            "outline": 3, "color": [1, 1, 1, 0.95], "outlineColor": [0, 0, 0, 0.35]}}]),
        ui("length", (0, -115), (480, 40), components=[
            text("%.1f km a lap" % (length / 1000), 28, (1, 0.95, 0.85, 1))])]
    return b


def garage_ui():
    G = "garage"
    title = lambda t: ui("title", (40, -30), (900, 80), anchor=(0, 1), pivot=(0, 1),
                         components=[text(t, 54, align="middleLeft", style="bold")])
    default = ui("default", (0, 0), (0, 0), anchor=(0.5, 0.5), children=[
        title("SKIDLINE GARAGE"), money_label(),
        welcome_tip("menu/default/welcome"),
        labelled_button("cars", (-440, -400), (380, 120), "CARS",
                        [call(G, "DeafaultCanvasStartButton")]),
        labelled_button("race", (0, -400), (380, 120), "RACE", [call(G, "raceButton")],
                        tone="accent"),
        labelled_button("settings", (440, -400), (380, 120), "SETTINGS",
                        [call_with_object("graphics", "Enable_Object", "menu/settings"),
                         call_with_object("graphics", "Disable_Object", "menu/default")],
                        tone="secondary"),
        labelled_button("bonus", (-480, -100), (420, 112), "WATCH AD  +$250",
                        [call("ads", "LlamarIRewarded")], tone="secondary", font=30,
                        anchor=(1, 1), pivot=(1, 1)),
        music_panel((-40, 60), (640, 400), (1, 0.5), (1, 0.5), "music"),
    ])
    default["components"][0]["fields"]["anchorMin"] = [0, 0]
    default["components"][0]["fields"]["anchorMax"] = [1, 1]
    browse = ui("browse", (0, 0), (0, 0), active=False, children=[
        title("CHOOSE YOUR CAR"), money_label(),
        ui("status", (0, -250), (900, 70), components=[text("", 44, style="bold")]),
        labelled_button("left", (-700, -60), (140, 140), "<", [call(G, "leftButton")], font=60,
                        tone="secondary"),
        labelled_button("right", (700, -60), (140, 140), ">", [call(G, "rightButton")], font=60,
                        tone="secondary"),
        labelled_button("buy", (0, -380), (380, 120), "BUY", [call(G, "BuyButton")], tone="accent"),
        ui("short", (0, -305), (900, 40), components=[
            text("", 30, color=(1, 0.78, 0.3, 1), style="bold"),
            {"type": "buyHint", "fields": {"menu": {"object": G, "component": "awakeManager"},
                                          "hint": {"object": "menu/browse/short"},
                                          "buyButton": {"object": "menu/browse/buy",
                                                        "component": "Button"}}}]),
        car_card(G),
        labelled_button("start", (0, -380), (380, 120), "RACE", [call(G, "startGameButton")],
                        active=False),
        labelled_button("upgrades", (440, -380), (380, 120), "UPGRADES",
                        [call(G, "upgradesCanvasButton")], tone="secondary"),
        labelled_button("back", (-700, -420), (260, 120), "BACK",
                        [call(G, "vehicleSelectCanvasStartButton")], tone="secondary"),
    ])
    maps = ui("maps", (0, 0), (0, 0), active=False, children=[
        title("CHOOSE A TRACK"),
        track_button("superMarioMap", (-560, 0), "MEADOW HILLS", [call(G, "loadMarioMap")]),
        track_button("ComunityMap", (0, 0), "DUSK CITY", [call(G, "loadComunityMap")]),
        # The open map: no race, the free-roam cars (tools/content/make_freeroam_content.py).
        labelled_button("freeRoam", (560, 0), (480, 300), "Free roam",
                        [{"target": {"object": "menu/maps", "component": "SceneLink"},
                          "op": "loadScene", "arg": "string", "stringArg": "canyonPark"}],
                        tone="accent"),
        labelled_button("vehicleYard", (560, -230), (480, 112), "VEHICLE YARD",
                        [{"target": {"object": "menu/maps", "component": "SceneLink"},
                          "op": "loadScene", "arg": "string", "stringArg": "yardCarousel"}],
                        tone="secondary", font=30),
        labelled_button("back", (-700, -420), (260, 120), "BACK",
                        [call(G, "vehicleSelectCanvasStartButton")], tone="secondary"),
    ])
    maps["components"].append({"type": "SceneLink"})
    S = "menu/shop"
    kinds = []
    for word, label in [("engineUpgrade", "ENGINE"), ("spoilerUpgrade", "SPOILER"),
                        ("nitrusUpgrade", "NITRO"), ("colorUpgrade", "PAINT"),
                        ("wheelUpgrade", "WHEELS"), ("handlingUpgrade", "HANDLING")]:
        kinds.append(labelled_button(word, (0, 0), (200, 124), label,
                                     [call(S, word + "Button")], font=28, active=False, price=True))
    shop = ui("shop", (0, 0), (0, 0), active=False, children=[
        title("UPGRADES"), money_label(),
        ui("kinds", (0, -290), (0, 0), children=kinds),
        ui("levels", (0, -290), (0, 0)),
        labelled_button("levelsBack", (-700, -160), (240, 120), "KINDS", [call(S, "backButton")],
                        tone="secondary", font=28),
        labelled_button("exit", (-700, -420), (260, 120), "DONE",
                        [call(G, "DeafaultCanvasStartButton")], tone="secondary"),
    ])
    shop["components"].append({"type": "upgradeLabels", "fields": {
        "shop": {"object": S, "component": "CarUpgrades"}}})
    shop["components"].append({"type": "CarUpgrades", "fields": {
        "list": {"object": G},
        "chilldObject": {"object": S + "/levels"},
        "exitPanelButton": {"object": S + "/exit"},
        **{w: {"object": S + "/kinds/" + w} for w in KIND_FIELDS.values()},
        **{w[:-len("Upgrade")] + "Price": {"object": S + "/kinds/" + w + "/price"}
           for w in KIND_FIELDS.values()}}})
    for screen in (browse, maps, shop):
        f = screen["components"][0]["fields"]
        f["anchorMin"], f["anchorMax"] = [0, 0], [1, 1]
    # Where the keys start on each screen: its main action (buy or race, whichever shows).
    for screen, names in ((default, ["race"]), (browse, ["buy", "start"]), (maps, ["superMarioMap"]),
                          (shop, ["kinds/engineUpgrade"])):
        for name in names:
            button_flags(child(screen, name), defaultFocus=True)
    # The shop hides DONE while a kind's levels show: then back leaves the levels (KINDS).
    backs = ["menu/shop/exit", "menu/shop/levelsBack", "menu/browse/back", "menu/maps/back"]
    return {"name": "menu", "components": [
        {"type": "Canvas"},
        {"type": "screenBack", "fields": {
            "backButtons": [{"object": b, "component": "Button"} for b in backs],
            "home": {"object": "menu/default"}}}],
            "children": [default, browse, maps, shop, settings_screen("menu")]}


# --- the graphics settings ------------------------------------------------------------------

POST_LAYER = {"type": "PostProcessLayer", "fields": {"antialiasingMode": "none"}}

SETTINGS_TOGGLES = [  # field, label, operation
    ("displayFPS", "Show frame rate", "Set_Display_FPS"),
    ("postEffects", "Post effects (bloom, TAA)", "Set_Post_Effects"),
    ("bloomEffect", "Bloom glow", "Set_Bloom_Effect"),
    ("temporalAntiAliasing", "Smooth edges (TAA)", "Set_Temporal_AA"),
    ("HDR", "HDR lighting", "Set_HDR"),
    ("fogEffect", "Fog", "Set_Fog_Effect"),
    ("vSync", "Vertical sync", "Set_vSync"),
    ("dynamicResolution", "Dynamic resolution", "Set_Dynamic_Resolution"),
]


def post_volume():
    return {"name": "postVolume", "components": [
        {"type": "PostProcessVolume", "fields": {"sharedProfile": "default", "isGlobal": True}}]}


def world_edges(centre, half, height=6.0, thick=4.0):
    """The edge of a driving scene's world: four walls round the ground that no car gets over
    (colliders only: the land and the scenery show where it ends), and the recovery of anything
    that falls below the world all the same."""
    cx, cz = centre
    hx, hz = half
    walls = [("north", [cx, height / 2, cz + hz + thick / 2], [2 * hx + 2 * thick, height, thick]),
             ("south", [cx, height / 2, cz - hz - thick / 2], [2 * hx + 2 * thick, height, thick]),
             ("east", [cx + hx + thick / 2, height / 2, cz], [thick, height, 2 * hz]),
             ("west", [cx - hx - thick / 2, height / 2, cz], [thick, height, 2 * hz])]
    return {"name": "worldEdge", "components": [{"type": "FallRecovery"}], "children": [
        {"name": name, "position": pos, "components": [{"type": "BoxCollider", "fields": {"size": size}}]}
        for name, pos, size in walls]}


def graphics_loader(first_scene, settings=None):
    """The stored picture settings applied at the scene's start; with settings (the canvas that
    holds the settings screen) the render scale too, which must not wait for its page to open."""
    components = [{"type": "Load_Settings", "fields": {
        "isFirstScene": first_scene, "globalVolume": {"object": "postVolume"}}}]
    if settings:
        components += render_scale_controls(settings + "/settings/scale")
    return {"name": "graphics", "components": components}


def settings_screen(canvas):
    """The graphics settings: eight switches, three lists, the render scale page, BACK."""
    me = canvas + "/settings"
    toggles = []
    # Two columns of switches, each row a thumb's height that takes a press anywhere on it, and
    # the lists and the pages' buttons in a third.
    for row, (field, label, op) in enumerate(SETTINGS_TOGGLES):
        x, y = (-560, 40)[row // 4], 280 - (row % 4) * 130
        toggles.append(ui(field, (x, y), (560, 112), components=[
            {"type": "Toggle", "fields": {"switchHeight": 60, "onValueChanged": [call(me, op)]}}],
            children=[ui("label", (60, 0), (420, 112),
                         components=[text(label, 30, align="middleLeft")])]))

    def listed(field, label, y, options, op):
        return [ui(field + "Label", (620, y + 80), (560, 44),
                   components=[text(label, 30, (0.75, 0.8, 0.88, 1), "middleLeft")]),
                ui(field, (620, y), (560, 112), components=[{"type": "Dropdown", "fields": {
                    "options": options, "onValueChanged": [call(me, op)]}}])]
    # The first list level with the first switch, right of it: the keys start on the switch.
    lists = (listed("qualityLevel", "Quality level", 280, [], "Set_Quality_Level") +
             listed("resolutionQuality", "Resolution", 110, ["Full", "70 %", "50 %"],
                    "Set_Resolution_Quality") +
             listed("antiAliasing", "Anti-aliasing (MSAA)", -60, ["Off", "2x", "4x", "8x"],
                    "Set_Anti_Aliasing"))
    # Over a pause menu, back to it only while the game is still paused.
    back = [call_with_object(me, "Disable_Object", me),
            call_with_object("graphics", "Enable_Object", "menu/default") if canvas == "menu" else
            {"target": {"object": "hud/pause", "component": "PauseMenu"}, "op": "BackToMenu"}]
    panel = ui("settings", (0, 0), (0, 0), active=False,
               components=[image((0.04, 0.05, 0.07, 0.92), 0)], children=[
        ui("title", (40, -30), (900, 80), anchor=(0, 1), pivot=(0, 1),
           components=[text("GRAPHICS", 54, align="middleLeft", style="bold")]),
        *toggles, *lists,
        labelled_button("scaleOpen", (620, -200), (560, 112), "RENDER SCALE",
                        [call_with_object("graphics", "Enable_Object", me + "/scale")],
                        tone="secondary", font=30),
        labelled_button("touchOpen", (620, -330), (560, 112), "TOUCH CONTROLS",
                        [call_with_object("graphics", "Enable_Object", me + "/touch")],
                        tone="secondary", font=30),
        labelled_button("back", (-700, -420), (260, 120), "BACK", back, tone="secondary"),
        render_scale_page(me),
        touch_page(me),
    ])
    f = panel["components"][0]["fields"]
    f["anchorMin"], f["anchorMax"] = [0, 0], [1, 1]
    panel["components"].append({"type": "Settings_Menu", "fields": {
        **{field: {"object": me + "/" + field} for field, _, _ in SETTINGS_TOGGLES},
        **{field: {"object": me + "/" + field}
           for field in ("qualityLevel", "resolutionQuality", "antiAliasing")},
        "globalVolume": {"object": "postVolume"}}})
    back_button = child(panel, "back")
    back_button["components"][1]["fields"]["cancel"] = True
    return panel


def touch_page(me):
    """Driving on a touch screen: the controls always shown or not; steering by buttons or by
    tilt, and its strength, only where the device has a motion sensor."""
    page = me + "/touch"
    hint = (0.75, 0.8, 0.88, 1)
    label = lambda name, pos, value: ui(name, pos, (700, 44), components=[
        text(value, 32, align="middleLeft", style="bold")])
    always = ui("alwaysShow", (-300, 200), (900, 112), components=[
        {"type": "Toggle", "fields": {"switchHeight": 60,
                                      "onValueChanged": [call(page, "Set_Always_Show")]}}], children=[
        ui("label", (120, 0), (800, 112), components=[
            text("Always show the on-screen controls", 34, align="middleLeft")])])
    tilt = ui("tilt", (0, 0), (0, 0), children=[
        label("steeringLabel", (-400, 110), "Steering"),
        ui("steering", (-400, 30), (560, 112), components=[{"type": "Dropdown", "fields": {
            "options": ["Buttons", "Tilt the device"],
            "onValueChanged": [call(page, "Set_Steering")]}}]),
        label("sensitivityLabel", (-400, -70), "Tilt sensitivity"),
        ui("sensitivity", (-250, -160), (860, 112), components=[{"type": "Slider", "fields": {
            "minValue": 0.5, "maxValue": 2.0, "value": 1.0, "trackHeight": 50,
            "onValueChanged": [call(page, "Set_Tilt_Sensitivity")]}}]),
        ui("readout", (300, -160), (160, 50), components=[text("1.0x", 34, style="bold")]),
    ])
    note = ui("noSensor", (0, 20), (1500, 50), components=[text(
        "No motion sensor here: steering uses the on-screen buttons.", 30, hint)])
    done = button_flags(labelled_button("done", (-700, -420), (260, 120), "DONE",
                                        [call_with_object(me, "Disable_Object", page)],
                                        tone="secondary"), cancel=True)
    return stretch(ui("touch", (0, 0), (0, 0), active=False,
                      components=[image((0.03, 0.04, 0.06, 1), 0), {"type": "touchSettings", "fields": {
                          "alwaysShow": {"object": page + "/alwaysShow"},
                          "steering": {"object": page + "/tilt/steering"},
                          "tiltSensitivity": {"object": page + "/tilt/sensitivity"},
                          "sensitivityReadout": {"object": page + "/tilt/readout"},
                          "tiltRows": {"object": page + "/tilt"},
                          "noSensorNote": {"object": page + "/noSensor"}}}], children=[
        ui("title", (40, -30), (900, 80), anchor=(0, 1), pivot=(0, 1),
           components=[text("TOUCH CONTROLS", 54, align="middleLeft", style="bold")]),
        ui("hint", (0, 340), (1500, 50), components=[text(
            "The pedals and steering show on screen as soon as you touch it.", 30, hint)]),
        always, tilt, note, done]))


def render_scale_page(me):
    """Rendering at a share of the display: steps, presets and a slider, each remembered."""
    page = me + "/scale"
    step = ui("stepTemplate", (0, 0), (190, 90), active=False, components=[
        button([], "secondary")], children=[
        ui("label", (0, 0), (190, 90), components=[text("", 32, style="bold")])])
    presets = [labelled_button("p%d" % (60 + 10 * i), (-480 + 240 * i, 0), (200, 90),
                               "%d %%" % (60 + 10 * i), [], tone="secondary", font=32)
               for i in range(5)]
    done = labelled_button("done", (-700, -420), (260, 90), "DONE",
                           [call_with_object(me, "Disable_Object", page)], tone="secondary")
    done["components"][1]["fields"]["cancel"] = True
    scale = ui("scale", (0, 0), (0, 0), active=False,
               components=[image((0.03, 0.04, 0.06, 1), 0)], children=[
        ui("title", (40, -30), (900, 80), anchor=(0, 1), pivot=(0, 1),
           components=[text("RENDER SCALE", 54, align="middleLeft", style="bold")]),
        ui("hint", (0, 340), (1500, 50), components=[text(
            "Draw fewer pixels for a higher frame rate; the picture is scaled up to the screen.",
            30, (0.75, 0.8, 0.88, 1))]),
        ui("stepsLabel", (-600, 220), (600, 44),
           components=[text("Steps", 32, align="middleLeft", style="bold")]),
        ui("steps", (0, 150), (0, 0)), step,
        ui("presetsLabel", (-600, 40), (600, 44),
           components=[text("Presets", 32, align="middleLeft", style="bold")]),
        ui("presets", (0, -30), (0, 0), children=presets),
        ui("sliderLabel", (-600, -140), (600, 44),
           components=[text("Fine (half at least)", 32, align="middleLeft", style="bold")]),
        ui("slider", (0, -210), (1100, 50), components=[{"type": "Slider", "fields": {
            "minValue": 0.3, "maxValue": 1.0, "value": 1.0}}]),
        done,
    ])
    f = scale["components"][0]["fields"]
    f["anchorMin"], f["anchorMax"] = [0, 0], [1, 1]
    return scale


def render_scale_controls(page):
    """The steps, presets and slider of the render scale page at page; they live on the scene's
    graphics object, so that the stored scale applies at every start, the page shut or not."""
    return [
        {"type": "ResolutionManager", "fields": {
            "resolutionButtonTemplate": {"object": page + "/stepTemplate"},
            "buttonParent": {"object": page + "/steps"}}},
        {"type": "ResolutionButtons", "fields": {"resolutionButtons": [
            {"object": page + "/presets/p%d" % (60 + 10 * i), "component": "Button"}
            for i in range(5)]}},
        {"type": "ResolutionSlider", "fields": {
            "slider": {"object": page + "/slider", "component": "Slider"}}},
    ]


def main():
    with open(os.path.join(ASSETS, "templates", BASE + ".json")) as f:
        base = json.load(f)
    make_catalogue(base)
    make_maps(base)
    garage()


if __name__ == "__main__":
    main()
