#!/usr/bin/env python3
"""Adds the visual effects and scene behaviours to the game's content; run after the other
content scripts (it edits their output and can run again: every object it adds it replaces).

- every race and free-roam car template: the spin blur (SimpleSpinBlur2) on its wheels' rims and
  a blob shadow under the car for the levels without shadow maps;
- assets/scenes/awakeScene.json: a polished floor and turntable mirroring the car, a cube-map
  probe for the paint, a turning work light, and the Car Viewer and Test Pad buttons;
- both race maps: a wet stretch over the start grid that mirrors the cars, a paint probe,
  billboard signs that face the camera, drifting clouds or traffic on a road beside the track,
  flags and cheering fans on random animations;
- assets/templates/viewer_*.json and assets/scenes/carViewer.json: the car viewer, ten cars on a
  mirror stage, shown one by one by an orbit camera with a tuning GUI;
- assets/scenes/testPad.json: a skid pad with cones, ramps and a wet circle, where a simple car
  on physics wheels (WheelDrive) drives and a free-look camera (CameraControls) flies.
"""
import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import car_livery  # noqa: E402
import pad_dressing  # noqa: E402
import trackside  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
# SKIDLINE_CONTENT_ASSETS writes into another copy of assets/ (the test that reruns the scripts).
ASSETS = os.environ.get("SKIDLINE_CONTENT_ASSETS", os.path.join(ROOT, "assets"))


def path(rel):
    return os.path.join(ASSETS, rel)


def load(rel):
    with open(path(rel)) as f:
        return json.load(f)


def write(rel, doc, indent=1):
    os.makedirs(os.path.dirname(path(rel)), exist_ok=True)
    with open(path(rel), "w") as f:
        json.dump(doc, f, indent=indent)
        f.write("\n")


def material(name, doc):
    write("materials/%s.json" % name, doc)
    return name


def mesh(name, kind, mat, pos, scale, rot=None, components=(), children=()):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "fields": {"mesh": kind, "materials": [mat]}}]
         + list(components)}
    if rot is not None:
        o["rotation"] = {"euler": list(rot)}
    if children:
        o["children"] = list(children)
    return o


def put(objects, obj):
    """Replaces the object of the same name, or appends it."""
    for i, o in enumerate(objects):
        if o.get("name") == obj["name"]:
            objects[i] = obj
            return
    objects.append(obj)


def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    return None


# --- materials --------------------------------------------------------------------------------

def materials():
    material("garage_floor", {"shader": "Reflective", "colors": {"_Color": [0.62, 0.63, 0.66, 1],
                                                                 "_MainTex_ST": [6, 6, 0, 0]},
                              "textures": {"_MainTex": "concrete"},
                              "floats": {"_Glossiness": 0.78, "_Metallic": 0.0, "_Reflectivity": 0.22},
                              "ints": {"_ReflectionID": 1}})
    material("garage_turntable", {"shader": "Reflective", "colors": {"_Color": [0.10, 0.10, 0.12, 1]},
                                  "floats": {"_Glossiness": 0.93, "_Metallic": 0.0,
                                             "_Reflectivity": 0.42},
                                  "ints": {"_ReflectionID": 1}})
    # Drawn before the road it lies on (queue 1985), so that the road's pixels under it fail
    # the depth test instead of being shaded and then covered.
    material("wet_asphalt", {"shader": "Reflective", "colors": {"_Color": [0.09, 0.09, 0.10, 1]},
                             "floats": {"_Glossiness": 0.86, "_Reflectivity": 0.30},
                             "ints": {"_ReflectionID": 1, "_ZWrite": 1}, "queue": 1980})
    material("viewer_stage", {"shader": "Reflective", "colors": {"_Color": [0.05, 0.05, 0.07, 1]},
                              "floats": {"_Glossiness": 0.95, "_Reflectivity": 0.5},
                              "ints": {"_ReflectionID": 1}})
    material("viewer_plinth_edge", {"shader": "Standard",
                                    "colors": {"_Color": [0.9, 0.55, 0.1, 1],
                                               "_EmissionColor": [0.9, 0.45, 0.05, 1]}})
    material("viewer_backdrop", {"shader": "Standard", "colors": {"_Color": [0.05, 0.055, 0.07, 1]},
                                 "floats": {"_Glossiness": 0.1}})
    material("viewer_sky", {"shader": "Skybox/Gradient",
                            "colors": {"_SkyColor": [0.04, 0.05, 0.08, 1],
                                       "_HorizonColor": [0.14, 0.15, 0.2, 1],
                                       "_GroundColor": [0.03, 0.03, 0.04, 1]},
                            "floats": {"_Exponent": 1.2, "_SunSize": 0.0}})
    material("work_light", {"shader": "Unlit", "colors": {"_Color": [1.0, 0.8, 0.35, 1],
                                                            "_EmissionColor": [1.2, 0.9, 0.3, 1]}})
    # The signs that turn to the camera carry the brands of the scenery atlas: one quad mesh,
    # each material's _MainTex_ST picking its brand out of the picture.
    for k in range(6):
        u0, vb, u1, vt = trackside.brand_rect(k)
        material("sign_brand_%d" % k, {"shader": "Unlit", "colors": {
            "_Color": [1, 1, 1, 1], "_MainTex_ST": [round(u1 - u0, 5), round(vt - vb, 5),
                                                    round(u0, 5), round(vb, 5)]},
            "textures": {"_MainTex": "scenery_atlas"}})
    trackside.sign_face(3.2, 1.6)
    material("sign_post", {"shader": "Standard", "colors": {"_Color": [0.35, 0.35, 0.38, 1]},
                           "floats": {"_Glossiness": 0.4, "_Metallic": 0.6}})
    material("cloud", {"shader": "Unlit", "colors": {"_Color": [0.97, 0.98, 1.0, 1]}})
    material("flag_cloth", {"shader": "Standard", "colors": {"_Color": [0.85, 0.1, 0.1, 1]},
                            "floats": {"_Glossiness": 0.2}, "ints": {"_Cull": 0}})
    material("crowd_fan", {"shader": "Standard", "colors": {"_Color": [0.25, 0.4, 0.75, 1]},
                           "floats": {"_Glossiness": 0.3}})
    material("traffic_body", {"shader": "Standard", "colors": {"_Color": [0.85, 0.85, 0.8, 1]},
                              "floats": {"_Glossiness": 0.6, "_Metallic": 0.3, "_ClearCoat": 0.6}})
    material("service_road", {"shader": "Standard", "colors": {"_Color": [0.16, 0.16, 0.17, 1]},
                              "floats": {"_Glossiness": 0.3}})


# --- spin blur on every car's wheels -----------------------------------------------------------

SPIN_BLUR = {"type": "SimpleSpinBlur2",
             "fields": {"shutterSpeed": 4, "Samples": 8, "alphaOffset": -0.04,
                        "advancedSettings": {"enableGPUInstancing": True, "subMaterialIndex": 1,
                                             "AngularVelocityCutoff": 900}}}


def add_spin_blur(node):
    """The rim submesh of every "wheel" mesh blurs above 900 deg/s (about 20 km/h)."""
    n = 0
    for c in node.get("components", []):
        if c["type"] == "MeshRenderer" and c.get("fields", {}).get("mesh") == "wheel":
            comps = [x for x in node["components"] if x["type"] != "SimpleSpinBlur2"]
            comps.append(copy.deepcopy(SPIN_BLUR))
            node["components"] = comps
            n += 1
            break
    for ch in node.get("children", []):
        n += add_spin_blur(ch)
    return n


def blob_shadow(root):
    """A soft shadow on the ground under the car, drawn by the levels without shadow maps."""
    kids = [c for c in root.get("children", []) if c.get("name") != "blobShadow"]
    kids.append({"name": "blobShadow", "position": [0, 0.08, 0], "scale": [2.5, 1, 5.2],
                 "components": [{"type": "MeshRenderer", "fields": {
                     "mesh": "quad", "materials": ["car_blob_shadow"], "castShadows": False}},
                                {"type": "blobShadow", "fields": {}}]})
    root["children"] = kids


def car_templates():
    names = sorted(f[:-5] for f in os.listdir(path("templates"))
                   if f.endswith(".json") and f.split("_")[0] in ("car", "ai", "fr"))
    material("car_blob_shadow", {"shader": "Unlit", "colors": {"_Color": [1, 1, 1, 1]},
                                 "textures": {"_MainTex": "blob_shadow"},
                                 "ints": {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}})
    for name in names:
        doc = load("templates/%s.json" % name)
        add_spin_blur(doc["root"])
        blob_shadow(doc["root"])
        write("templates/%s.json" % name, doc)
    return names


# --- probes -------------------------------------------------------------------------------------

def mirror(name, pos, texture_id=1, quality=0.5, far=150):
    return {"name": name, "position": list(pos), "rotation": {"euler": [-90, 0, 0]},
            "components": [{"type": "PlanarReflectionsProbe",
                            "fields": {"targetTextureID": texture_id, "reflectionsQuality": quality,
                                       "farClipPlane": far}}]}


def cube_probe(name, pos, radius, far=400):
    # The far plane bounds what a face draws: a probe sees its surroundings, not the whole map.
    return {"name": name, "position": list(pos),
            "components": [{"type": "ReflectionProbe", "fields": {"radius": radius,
                                                                  "farClipPlane": far}},
                           {"type": "RefreshProbe"}]}


# --- the garage -------------------------------------------------------------------------------

def garage():
    doc = load("scenes/awakeScene.json")
    objs = doc["objects"]
    put(objs, mirror("floorMirror", [0, 0, 0], quality=0.5))
    # The turntable's top sits just above the floor's, so that the two mirrors do not fight.
    platform = find(objs, "platform")
    for c in platform.get("children", []):
        if c["name"] == "base":
            c["position"] = [0, -0.035, 0]
    put(objs, cube_probe("paintProbe", [0, 1.0, 0], 14))
    # A work light on a stand that turns over the car, its beam a warm glowing bar.
    put(objs, {"name": "workLight", "position": [-7.5, 0, 6],
               "children": [mesh("stand", "cylinder", "sign_post", [0, 1.6, 0], [0.12, 3.2, 0.12]),
                            {"name": "head", "position": [0, 3.3, 0],
                             "components": [{"type": "LightRotate", "fields": {"speed": 45}}],
                             "children": [mesh("lamp", "box", "work_light", [0.35, 0, 0],
                                               [0.7, 0.25, 0.4])]}]})
    menu = find(objs, "menu")
    default = next(c for c in menu["children"] if c["name"] == "default")
    for name, label, pos, scene in (("viewer", "CAR VIEWER", (440, -275), "carViewer"),
                                    ("testPad", "TEST PAD", (-440, -275), "testPad")):
        b = button_like(default, name, label, pos, scene)
        if b:
            default["children"] = [c for c in default["children"] if c["name"] != name] + [b]
    write("scenes/awakeScene.json", doc)


def button_like(panel, name, label, pos, scene):
    """A button like the panel's settings button that opens another scene."""
    src = next((c for c in panel["children"] if c["name"] == "settings"), None)
    if src is None:
        return None
    b = copy.deepcopy(src)
    b["name"] = name
    for c in b.get("components", []):
        if c["type"] == "RectTransform":
            c["fields"]["anchoredPosition"] = list(pos)
            c["fields"]["sizeDelta"] = [380, 112]
        if c["type"] == "Button":
            c["fields"]["onClick"] = [{"target": {"object": "menu/default/" + name,
                                                  "component": "SceneLink"},
                                       "op": "loadScene", "arg": "string",
                                       "stringArg": scene}]
    b["components"] = [c for c in b["components"] if c["type"] != "SceneLink"]
    b["components"].append({"type": "SceneLink"})
    for ch in b.get("children", []):
        for c in ch.get("components", []):
            if c["type"] == "RectTransform":
                c["fields"]["sizeDelta"] = [380, 112]
            if c["type"] == "Text":
                c["fields"]["text"] = label
                c["fields"]["fontSize"] = 30
    return b


# --- the race maps -------------------------------------------------------------------------------

def start_of(objs):
    p = find(objs, "startPosition")["position"]
    return p[0], p[2]


def path_nodes(objs):
    return [c["position"] for c in find(objs, "path")["children"]]


def billboards(nodes, count, side):
    out = []
    step = max(1, len(nodes) // count)
    for k in range(count):
        i = (k * step + step // 2) % len(nodes)
        a, b = nodes[i], nodes[(i + 1) % len(nodes)]
        dx, dz = b[0] - a[0], b[2] - a[2]
        l = math.hypot(dx, dz) or 1
        nx, nz = -dz / l * side, dx / l * side
        x, z = a[0] + nx * 11, a[2] + nz * 11
        panel = "sign_brand_%d" % (k % 6)
        out.append({"name": "billboard%d" % k, "position": [round(x, 2), 0, round(z, 2)],
                    "children": [mesh("post", "cylinder", "sign_post", [0, 2.2, 0], [0.16, 4.4, 0.16]),
                                 {"name": "panel", "position": [0, 4.6, 0],
                                  "components": [{"type": "LookAtCamera"}],
                                  "children": [mesh("face", "scenery/sign_face", panel, [0, 0, 0], [1, 1, 1])]}]})
    return out


def flag_states():
    def sway(name, amp, length):
        return {"name": name, "length": length, "loop": True,
                "curves": [{"path": "cloth", "property": "rotation.y",
                            "curve": [[0, -amp], [length / 2, amp], [length, -amp]]}]}
    return [sway("flutter", 12, 0.6), sway("wave", 28, 1.4), sway("idle", 5, 2.0)]


def cheer_states():
    def hop(name, h, length):
        return {"name": name, "length": length, "loop": True,
                "curves": [{"path": "", "property": "position.y",
                            "curve": [[0, 0.5], [length / 2, 0.5 + h], [length, 0.5]]}]}
    return [hop("cheer", 0.45, 0.5), hop("bounce", 0.2, 0.35), hop("stand", 0.02, 1.5)]


def flags_and_crowd(sx, sz):
    out = []
    for i, dx in enumerate((-9, 9)):
        out.append({"name": "flag%d" % i, "position": [sx + dx, 0, sz - 6],
                    "components": [{"type": "Animator", "fields": {"states": flag_states()}},
                                   {"type": "RandomAnimation",
                                    "fields": {"animator": {"object": "startCrowd/flag%d" % i},
                                               "animations": [{"name": "flutter", "repetitions": 90},
                                                              {"name": "wave", "repetitions": 40},
                                                              {"name": "idle", "repetitions": 60}]}}],
                    "children": [mesh("pole", "cylinder", "sign_post", [0, 3, 0], [0.1, 6, 0.1]),
                                 {"name": "cloth", "position": [0, 5.2, 0],
                                  "children": [mesh("sheet", "box", "flag_cloth", [0.9, 0, 0],
                                                    [1.8, 1.1, 0.03])]}]})
    for i in range(8):
        side = -1 if i % 2 else 1
        name = "fan%d" % i
        out.append({"name": name, "position": [sx + side * (12 + (i // 2) % 2), 0.5, sz - 12 + i * 3],
                    "components": [{"type": "MeshRenderer",
                                    "fields": {"mesh": "box", "materials": ["crowd_fan"]}},
                                   {"type": "Animator", "fields": {"states": cheer_states()}},
                                   {"type": "RandomAnimation",
                                    "fields": {"animator": {"object": "startCrowd/" + name},
                                               "animations": [{"name": "cheer", "repetitions": 60},
                                                              {"name": "bounce", "repetitions": 30},
                                                              {"name": "stand", "repetitions": 120}]}}],
                    "scale": [0.6, 1.0, 0.5]})
    return out


def clouds(cx, cz):
    out = []
    for i in range(8):
        x = cx - 220 + (i * 71) % 440
        z = cz - 180 + (i * 113) % 360
        out.append(mesh("cloud%d" % i, "sphere", "cloud", [x, 70 + (i % 3) * 9, z],
                        [26 + (i % 4) * 6, 7 + (i % 2) * 3, 16 + (i % 3) * 5],
                        components=[{"type": "Movement",
                                     "fields": {"movementVector": [1.6 + (i % 3) * 0.5, 0, 0.6]}}]))
    return out


def traffic(nodes):
    xs = [n[0] for n in nodes]
    zs = [n[2] for n in nodes]
    x = min(xs) - 45
    z0, z1 = min(zs) - 20, max(zs) + 20
    out = [mesh("serviceRoad", "box", "service_road", [x, 0.02, (z0 + z1) / 2], [10, 0.04, z1 - z0])]
    for i in range(6):
        lane = -2.2 if i % 2 else 2.2
        z = z0 + 30 + i * (z1 - z0 - 60) / 6
        v = 11 if lane > 0 else -11
        out.append({"name": "traffic%d" % i, "position": [x + lane, 0.75, round(z, 2)],
                    "rotation": {"euler": [0, 0 if v > 0 else 180, 0]},
                    "components": [{"type": "TrafficData"},
                                   {"type": "Movement", "fields": {"movementVector": [0, 0, v]}}],
                    "children": [mesh("body", "box", "traffic_body", [0, 0, 0], [1.9, 1.4, 4.4]),
                                 mesh("cab", "box", "car_glass", [0, 0.95, -0.3], [1.7, 0.6, 2.2])]})
    return out


def race_map(name, extra):
    doc = load("scenes/%s.json" % name)
    objs = doc["objects"]
    sx, sz = start_of(objs)
    nodes = path_nodes(objs)
    # The wet stretch covers the grid: a thin film over the road that mirrors the cars.
    # Just past the grid on the road's centre line, where the start's cameras look, its top a few cm over the road surface.
    near = [n[0] for n in nodes if sz - 10 <= n[2] <= sz + 34 and abs(n[0] - sx) < 20] or [sx]
    cx = round(sum(near) / len(near), 2)
    put(objs, {"name": "wetGrid", "children": [
        mesh("film", "box", "wet_asphalt", [cx, 0.095, sz + 12], [12.5, 0.02, 46]),
        mirror("mirror", [cx, 0.105, sz + 12], quality=0.4, far=90),
        cube_probe("paintProbe", [cx, 1.2, sz + 12], 45, far=70)]})
    put(objs, {"name": "billboards", "children": billboards(nodes, 8, 1)})
    put(objs, {"name": "startCrowd", "children": flags_and_crowd(sx, sz)})
    put(objs, {"name": extra[0], "children": extra[1](nodes, sx, sz)})
    write("scenes/%s.json" % name, doc)


# --- the car viewer ------------------------------------------------------------------------------

KEEP = {"MeshRenderer", "LodGroup", "SimpleSpinBlur2", "blobShadow"}


def showpiece(node):
    """The visible part of a car: its meshes, without physics, drive or sound."""
    out = {k: v for k, v in node.items() if k not in ("components", "children")}
    out["components"] = [c for c in node.get("components", []) if c["type"] in KEEP]
    kids = [showpiece(c) for c in node.get("children", [])]
    kids = [k for k in kids if k.get("components") or k.get("children")]
    if kids:
        out["children"] = kids
    if not out["components"]:
        del out["components"]
    return out


def car_name(doc):
    stack = [doc["root"]]
    while stack:
        n = stack.pop()
        for c in n.get("components", []):
            f = c.get("fields", {})
            if "carName" in f:
                return f["carName"]
        stack.extend(n.get("children", []))
    return None


def viewer_templates(names):
    shown = [n for n in names if n.startswith("car_")] + [n for n in names if n.startswith("fr_")]
    shown += [n for n in names if n.startswith("ai_")]
    shown = shown[:10]
    cars = []
    for i, name in enumerate(shown):
        doc = load("templates/%s.json" % name)
        root = showpiece(doc["root"])
        root["name"] = "viewer_" + name
        # The body's paint gets a copy of its own that the viewer's sliders tune.
        body = next((c for c in root.get("children", []) if c["name"] == "body"), None)
        paint = None
        if body:
            renderers = []
            stack = [body]
            while stack:
                n = stack.pop(0)
                renderers += [c for c in n.get("components", []) if c["type"] == "MeshRenderer"]
                stack += n.get("children", [])
            main = next((c for c in renderers if c["fields"].get("mesh", "").startswith("carBody")),
                        renderers[0] if renderers else None)
            if main:
                src = main["fields"]["materials"][0]
                paint = "viewer_paint%d" % i
                m = load("materials/%s.json" % src)
                m.setdefault("floats", {}).update({"_RimAmt": 0, "_RimPwr": 3, "_DecAmt": 0})
                m.setdefault("colors", {}).update({"_RimColor": [0.55, 0.75, 1.0, 1],
                                                   "_DecalColor": [0.95, 0.95, 0.95, 1]})
                material(paint, m)
                for c in renderers:
                    mats = c["fields"].get("materials", [])
                    c["fields"]["materials"] = [paint if x == src else x for x in mats]
        write("templates/viewer_%s.json" % name, {"format": 1, "root": root})
        title = car_name(doc) or name.split("_", 1)[1].capitalize()
        cars.append(("viewer_" + name, title, paint))
    return cars


def viewer(cars):
    objs = [
        {"name": "sun", "rotation": {"euler": [50, 150, 0]},
         "components": [{"type": "Light", "fields": {"intensity": 1.0}}]},
        {"name": "look", "components": [{"type": "sceneLook", "fields": {
            "fogColor": [0.08, 0.09, 0.12, 1], "fogStart": 40, "fogEnd": 160,
            "ambientSky": [0.35, 0.38, 0.48, 1], "ambientEquator": [0.25, 0.26, 0.3, 1],
            "ambientGround": [0.1, 0.1, 0.12, 1]}}]},
        mesh("stage", "box", "viewer_stage", [0, -0.05, 0], [160, 0.1, 40]),
        mesh("backdrop", "box", "viewer_backdrop", [0, 8, 14], [160, 16, 0.4]),
        pad_dressing.viewer_hall({"sun": [50, 150, 0], "sunIntensity": 1.0, "sunColor": [1, 1, 1, 1],
                                  "fog": {"ambientSky": [0.35, 0.38, 0.48, 1],
                                          "ambientEquator": [0.25, 0.26, 0.3, 1],
                                          "ambientGround": [0.1, 0.1, 0.12, 1]}}),
        mirror("stageMirror", [0, 0, 0], quality=0.6),
    ]
    row = []
    for i, (tmpl, title, paint) in enumerate(cars):
        x = i * 12.0
        row.append({"template": tmpl, "name": "car%d" % i, "position": [x, 0.0, 0],
                    "rotation": {"euler": [0, 210, 0]}})
        objs.append(mesh("plinth%d" % i, "cylinder", "viewer_plinth_edge", [x, -0.04, 0],
                         [6.2, 0.02, 6.2]))
        objs.append(cube_probe("probe%d" % i, [x, 1.0, 0], 6))
    objs.append({"name": "cars", "children": row})
    objs.append({"name": "spot", "position": [-6, 0, 7],
                 "children": [mesh("stand", "cylinder", "sign_post", [0, 1.6, 0], [0.12, 3.2, 0.12]),
                              {"name": "head", "position": [0, 3.3, 0],
                               "components": [{"type": "LightRotate", "fields": {"speed": 30}}],
                               "children": [mesh("lamp", "box", "work_light", [0.35, 0, 0],
                                                 [0.7, 0.25, 0.4])]}]})
    gui = {"idx": 0, "buttonW": 72, "buttonH": 40, "bl": "arrow_left", "br": "arrow_right",
           "guiStyle": {"fontSize": 34, "alignment": "upperCenter", "textColor": [1, 1, 1, 1],
                        "fontStyle": "bold"}}
    for idx in (0, 2, 5, 8, 9):
        if idx < len(cars) and cars[idx][2]:
            gui["mat%d" % idx] = cars[idx][2]
    objs.append({"name": "Main Camera", "tag": "MainCamera", "position": [4, 2, -6],
                 "components": [
                     {"type": "Camera", "fields": {"fieldOfView": 45, "nearClipPlane": 0.1,
                                                   "farClipPlane": 250, "clearMode": "skybox"}},
                     {"type": "Skybox", "fields": {"material": "viewer_sky"}},
                     {"type": "AudioListener"},
                     {"type": "CarOrbitCamera", "fields": {
                         "cars": [{"object": "cars/car%d" % i} for i in range(len(cars))],
                         "titles": [c[1] for c in cars], "pitch": 16, "distance": 7.2}},
                     {"type": "guiSelect", "fields": gui},
                     {"type": "PostProcessLayer"}]})
    # The graphics settings, as every scene that draws applies them.
    objs.append({"name": "postVolume", "components": [{"type": "PostProcessVolume", "fields": {
        "sharedProfile": "default"}}]})
    objs.append({"name": "graphics", "components": [{"type": "Load_Settings", "fields": {
        "isFirstScene": False, "globalVolume": {"object": "postVolume"}}}]})
    write("scenes/carViewer.json", {"format": 1, "title": "Car Viewer", "objects": objs})


def arrows():
    """The viewer's arrow buttons: white chevrons on a dark rounded square."""
    import struct
    import zlib

    def png(name, pixels, n):
        raw = b"".join(b"\x00" + bytes(pixels[y * n * 4:(y + 1) * n * 4]) for y in range(n))
        def chunk(t, d):
            return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
        data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        os.makedirs(path("sprites"), exist_ok=True)
        with open(path("sprites/%s.png" % name), "wb") as f:
            f.write(data)

    n = 64
    for name, flip in (("arrow_right", True), ("arrow_left", False)):
        px = []
        for y in range(n):
            for x in range(n):
                u = (n - 1 - x if flip else x) / (n - 1)
                v = y / (n - 1)
                # A rounded square...
                dx = max(abs(u - 0.5) - 0.38, 0)
                dy = max(abs(v - 0.5) - 0.38, 0)
                inside = math.hypot(dx, dy) < 0.1
                # ...with a chevron pointing right.
                d = abs(v - 0.5)
                chev = 0.34 + d * 0.8 < u + 0.0 < 0.50 + d * 0.8 and d < 0.26
                if chev:
                    px += [255, 255, 255, 255]
                elif inside:
                    px += [30, 34, 44, 220]
                else:
                    px += [0, 0, 0, 0]
        png(name, px, n)


# --- the test pad ------------------------------------------------------------------------------

def scenery_materials():
    """The pad's land and the viewer's hall: baked light, so unlit; drawn nearest first."""
    from make_race_content import QUEUE
    for name, tex, queue in (("pad_land", "ground_detail", "land"), ("pad_props", "scenery_atlas", "props"),
                             ("viewer_hall", "scenery_atlas", "props")):
        doc = {"shader": "Unlit", "colors": {"_Color": [1, 1, 1, 1]}, "textures": {"_MainTex": tex},
               "queue": QUEUE[queue]}
        if name != "viewer_hall":  # out of doors: the sun's shadows fall on them
            doc["floats"] = {"_BakedShadows": 1}
        material(name, doc)
    material("pad_skyline", {"shader": "Unlit", "colors": {"_Color": [1, 1, 1, 1]}, "queue": QUEUE["skyline"]})


def test_pad_materials():
    material("pad_concrete", {"shader": "Standard", "colors": {"_Color": [0.33, 0.33, 0.34, 1]},
                              "floats": {"_Glossiness": 0.3}})
    material("pad_rubber", {"shader": "Standard", "colors": {"_Color": [0.07, 0.07, 0.075, 1]},
                            "floats": {"_Glossiness": 0.2}})
    material("pad_grass", {"shader": "Standard", "colors": {"_Color": [0.32, 0.42, 0.2, 1]},
                           "floats": {"_Glossiness": 0.1}})
    material("pad_line", {"shader": "Standard", "colors": {"_Color": [0.98, 0.82, 0.1, 1]},
                          "floats": {"_Glossiness": 0.3}})
    material("pad_cone", {"shader": "Standard", "colors": {"_Color": [1.0, 0.38, 0.05, 1]},
                          "floats": {"_Glossiness": 0.55}})
    material("pad_cone_band", {"shader": "Standard", "colors": {"_Color": [0.95, 0.95, 0.95, 1]},
                               "floats": {"_Glossiness": 0.6}})
    material("pad_ramp", {"shader": "Standard", "colors": {"_Color": [0.2, 0.45, 0.75, 1]},
                          "floats": {"_Glossiness": 0.35, "_Metallic": 0.2}})
    material("pad_barrier_red", {"shader": "Standard", "colors": {"_Color": [0.8, 0.1, 0.08, 1]},
                                 "floats": {"_Glossiness": 0.4}})
    material("pad_barrier_white", {"shader": "Standard", "colors": {"_Color": [0.92, 0.92, 0.9, 1]},
                                   "floats": {"_Glossiness": 0.4}})
    material("pad_tower", {"shader": "Standard", "colors": {"_Color": [0.3, 0.32, 0.36, 1]},
                           "floats": {"_Glossiness": 0.3}})
    material("pad_glass", {"shader": "Standard", "colors": {"_Color": [0.35, 0.7, 0.85, 1],
                                                            "_EmissionColor": [0.1, 0.25, 0.3, 1]},
                           "floats": {"_Glossiness": 0.9, "_Metallic": 0.4}})
    material("pad_car_paint", {"shader": "Standard", "colors": {"_Color": [0.1, 0.75, 0.55, 1]},
                               "floats": {"_Glossiness": 0.75, "_Metallic": 0.35, "_ClearCoat": 1}})
    # The body's paint with its livery (the colour is the picture's).
    tex = car_livery.livery("pad_car", (0.1, 0.75, 0.55), "band", 1, "SKIDLINE", "GRIPWELL", "Pad")
    material("pad_car_livery", {"shader": "Standard", "colors": {"_Color": [1, 1, 1, 1]},
                                "floats": {"_Glossiness": 0.75, "_ClearCoat": 1},
                                "textures": {"_MainTex": tex}})
    material("pad_sky", {"shader": "Skybox/Gradient",
                         "colors": {"_SkyColor": [0.18, 0.42, 0.62, 1],
                                    "_HorizonColor": [0.95, 0.72, 0.55, 1],
                                    "_GroundColor": [0.25, 0.24, 0.2, 1]},
                         "floats": {"_Exponent": 1.4, "_SunSize": 0.05}})


def collider_box(name, mat, pos, scale, rot=None):
    return mesh(name, "box", mat, pos, scale, rot, components=[{"type": "BoxCollider"}])


def cone(name, x, z):
    """A traffic cone that the car can knock over: a foot, a body and a white band."""
    return {"name": name, "position": [x, 0.36, z],
            "components": [{"type": "Rigidbody", "fields": {"mass": 4, "angularDrag": 0.3}},
                           {"type": "BoxCollider", "fields": {"size": [0.42, 0.72, 0.42]}}],
            "children": [mesh("foot", "box", "pad_cone", [0, -0.33, 0], [0.5, 0.06, 0.5]),
                         mesh("body", "cylinder", "pad_cone", [0, 0, 0], [0.3, 0.66, 0.3]),
                         mesh("band", "cylinder", "pad_cone_band", [0, 0.1, 0], [0.32, 0.12, 0.32])]}


def pad_ramp(name, x, z, heading, width, length, rise):
    a = math.atan2(rise, length)
    top = math.hypot(length, rise)
    h = math.radians(heading)
    back = 0.25 * math.sin(a)
    return {"name": name, "position": [round(x - math.sin(h) * back, 3),
                                       round(rise / 2 - 0.25 * math.cos(a), 3),
                                       round(z - math.cos(h) * back, 3)],
            "rotation": {"euler": [round(-math.degrees(a), 3), heading, 0]},
            "children": [collider_box("slab", "pad_ramp", [0, 0, 0], [width, 0.5, round(top, 3)])]}


def pad_layout():
    # The grass and hills round the pad are pad_dressing.py's land.
    objs = [collider_box("pad", "pad_concrete", [0, -0.1, 0], [140, 0.2, 140])]
    # The skid circle: a painted ring of dashes, a wet disc inside it that mirrors the car.
    cx, cz, r = 22.0, 18.0, 16.0
    dashes = []
    for i in range(48):
        a = 2 * math.pi * i / 48
        dashes.append(mesh("dash%02d" % i, "box", "pad_line",
                           [round(cx + r * math.sin(a), 3), 0.006, round(cz + r * math.cos(a), 3)],
                           [0.25, 0.01, 1.2], [0, round(math.degrees(a) + 90, 2), 0]))
    # Rubber laid down by earlier runs: dark arcs just outside the ring.
    for i in range(30):
        a = 2 * math.pi * i / 30 + 0.3 * math.sin(i * 1.7)
        rr = r + 1.2 + 0.6 * math.sin(i * 2.3)
        dashes.append(mesh("rubber%02d" % i, "box", "pad_rubber",
                           [round(cx + rr * math.sin(a), 3), 0.003, round(cz + rr * math.cos(a), 3)],
                           [0.35, 0.004, 3.4], [0, round(math.degrees(a) + 90, 2), 0]))
    objs.append({"name": "skidCircle", "children": dashes})
    objs.append(mesh("wetDisc", "cylinder", "wet_asphalt", [cx, 0.004, cz], [2 * r - 2, 0.004, 2 * r - 2]))
    objs.append(mirror("wetMirror", [cx, 0.008, cz], quality=0.5, far=120))
    objs.append(cube_probe("paintProbe", [cx, 1.2, cz], 30, far=90))
    # A slalom of cones down the left lane and a gate of cones at its end.
    cones = [cone("slalom%d" % i, -22 + (1.5 if i % 2 else -1.5), -30 + i * 9) for i in range(9)]
    cones += [cone("gate%d" % i, -30 + i * 4, 52) for i in range(5)]
    cones += [cone("circle%d" % i, round(cx + (r + 3) * math.sin(i * math.pi / 4), 2),
                   round(cz + (r + 3) * math.cos(i * math.pi / 4), 2)) for i in range(8)]
    objs.append({"name": "cones", "children": cones})
    # Lane lines for the slalom and a start box.
    objs.append({"name": "lanes", "children": [
        mesh("laneL", "box", "pad_line", [-27, 0.006, 10], [0.2, 0.01, 90]),
        mesh("laneR", "box", "pad_line", [-17, 0.006, 10], [0.2, 0.01, 90]),
        mesh("startLine", "box", "pad_cone_band", [0, 0.006, -26], [8, 0.01, 0.4])]})
    objs.append({"name": "ramps", "children": [
        pad_ramp("kicker", 0, 20, 0, 5, 7, 1.2),
        pad_ramp("jump", 0, 48, 0, 6, 10, 2.2),
        pad_ramp("sideRamp", 40, -22, 270, 5, 8, 1.5)]})
    # A low wall of red and white blocks around the pad.
    blocks = []
    for side in range(4):
        for i in range(14):
            t = -65 + i * 10
            pos = [[t, 0.4, 68], [t, 0.4, -68], [68, 0.4, t], [-68, 0.4, t]][side]
            size = [9.6, 0.8, 1] if side < 2 else [1, 0.8, 9.6]
            blocks.append(collider_box("b%d_%02d" % (side, i),
                                       "pad_barrier_red" if i % 2 else "pad_barrier_white",
                                       [p for p in pos], size))
    objs.append({"name": "barriers", "children": blocks})
    # The control tower and four floodlights.
    objs.append({"name": "tower", "position": [-48, 0, -48], "children": [
        collider_box("base", "pad_tower", [0, 3, 0], [6, 6, 6]),
        mesh("cab", "box", "pad_glass", [0, 7.2, 0], [7, 2.4, 7]),
        mesh("roof", "box", "pad_tower", [0, 8.6, 0], [7.6, 0.4, 7.6]),
        mesh("mast", "cylinder", "sign_post", [2.5, 10.5, 2.5], [0.12, 3.5, 0.12])]})
    for i, (x, z) in enumerate([(-62, 62), (62, 62), (62, -62), (-62, -62)]):
        objs.append({"name": "flood%d" % i, "position": [x, 0, z], "children": [
            mesh("pole", "cylinder", "sign_post", [0, 6, 0], [0.3, 12, 0.3]),
            mesh("lamp", "box", "work_light", [0, 12.2, 0], [1.6, 0.5, 0.8])]})
    return objs


def pad_car():
    """The WheelDrive car: a body on a rigid body, four physics wheels, a wheel template that
    WheelDrive copies onto each."""
    from make_freeroam_content import CARS, lamp_parts, part
    car = CARS[0]
    body = []
    for p in car["parts"]:
        name, kind, pos, scale, paint = p[:5]
        mats = ["pad_car_livery", "car_window", "car_trim"] if kind == "carBody" else \
            ["pad_car_paint" if paint else "car_trim"]
        body.append(part(name, kind, pos, scale, mats, p[6] if len(p) > 6 else None))
    # Its lights; its numbers are the livery's.
    body += [p for p in lamp_parts(car) if not p["name"].startswith("number")]
    wheels = []
    for name, side, z in (("a0l", -1, car["front"]), ("a0r", 1, car["front"]),
                          ("a1l", -1, car["rear"]), ("a1r", 1, car["rear"])):
        wheels.append({"name": name, "position": [side * car["half_track"], car["wheel_y"] + 0.1, z],
                       "components": [{"type": "WheelCollider", "fields": {
                           "radius": car["radius"], "mass": 20, "suspensionDistance": 0.22,
                           "forceAppPointDistance": 0.1,
                           "suspensionSpring": {"spring": car["mass"] * 30, "damper": car["mass"] * 3.4,
                                                "targetPosition": 0.5},
                           "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.4,
                                               "asymptoteSlip": 0.8, "asymptoteValue": 1.0, "stiffness": 1},
                           "sidewaysFriction": {"extremumSlip": 0.25, "extremumValue": 1.3,
                                                "asymptoteSlip": 0.6, "asymptoteValue": 0.9,
                                                "stiffness": 1}}}]})
    shape = {"name": "wheelShape", "active": False, "scale": [1, car["radius"] / 0.34, car["radius"] / 0.34],
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "wheel",
                                                                "materials": ["car_tyre", "car_rim"]}},
                            SPIN_BLUR]}
    root = {"name": "padCar", "tag": "SelectedCar", "position": [0, 0.6, -30],
            "components": [{"type": "Rigidbody", "fields": {"mass": car["mass"], "angularDrag": 0.05}}]
            + [{"type": "BoxCollider", "fields": {"size": sz, "center": c}} for sz, c in car["boxes"]]
            + [{"type": "WheelDrive", "fields": {"maxAngle": 32, "maxTorque": 650, "brakeTorque": 6000,
                                                 "wheelShape": {"object": "wheelShape"},
                                                 "driveType": "RearWheelDrive"}}],
            "children": [{"name": "body", "children": body}, {"name": "wheels", "children": wheels}]}
    return [shape, root]


def pad_hud():
    from make_race_content import image, pause_ui, settings_screen, text, ui, unfocusable
    from make_freeroam_content import relabel, small_button
    hint = ui("hint", (0, -16), (1100, 40), anchor=(0.5, 1), pivot=(0.5, 1), components=[
        image((0.05, 0.06, 0.08, 0.55)),
        text("Arrows drive  -  X or Space handbrake  -  C or pad Y free view  -  Esc pause", 22,
             (0.95, 0.95, 0.95, 0.9)),
        {"type": "DeviceText", "fields": {
            "touch": "GAS, BRAKE and the arrows drive  -  DRIFT holds the rear wheels  -  VIEW looks around",
            "keys": "Arrows drive  -  X or Space handbrake  -  C free view  -  Esc pause",
            "pad": "Stick and triggers drive  -  A handbrake  -  Y free view  -  Start pause"}}])
    free_hint = ui("freeHint", (0, -64), (1100, 40), anchor=(0.5, 1), pivot=(0.5, 1), active=False,
                   components=[image((0.05, 0.06, 0.08, 0.55)),
                               text("Free view: mouse, right stick or a finger looks  -  arrows fly  -"
                                    "  click frees the cursor", 22, (0.6, 0.95, 1.0, 0.95))])
    # On a dark plate: white letters vanish into the pale sky.
    title = ui("title", (16, -16), (300, 60), anchor=(0, 1), pivot=(0, 1),
               components=[image((0.05, 0.06, 0.08, 0.7), 14)], children=[
        ui("text", (0, 0), (260, 60), components=[text("TEST PAD", 36, align="middleLeft", style="bold")])])
    # Under the frame-rate line's band, beside the pause button.
    view = small_button("view", (-180, -84), (200, 120), "VIEW", [], (1, 1), (1, 1), tone="accent", font=32)
    pause = pause_ui("hud/pause", ["hud/settings"])
    relabel(pause, "restart", "RESTART")
    return {"name": "hud", "components": [{"type": "Canvas"}],
            "children": unfocusable([title, hint, free_hint, view]) + [pause, settings_screen("hud")]}


def test_pad():
    from make_race_content import POST_LAYER, graphics_loader, post_volume, world_edges
    test_pad_materials()
    sky_look = {"fogColor": [0.85, 0.7, 0.6, 1], "fogStart": 120, "fogEnd": 600,
                "ambientSky": [0.42, 0.52, 0.66, 1], "ambientEquator": [0.6, 0.52, 0.45, 1],
                "ambientGround": [0.24, 0.22, 0.18, 1]}
    objs = [{"name": "sun", "rotation": {"euler": [32, 120, 0]},
             "components": [{"type": "Light", "fields": {"intensity": 1.05, "color": [1, 0.9, 0.78, 1]}}]},
            {"name": "look", "components": [{"type": "sceneLook", "fields": sky_look}]}]
    objs += pad_layout() + pad_car()
    objs.append(pad_dressing.test_pad({"sun": [32, 120, 0], "sunIntensity": 1.05,
                                       "sunColor": [1, 0.9, 0.78, 1], "fog": sky_look}))
    objs.append({"name": "Main Camera", "tag": "MainCamera", "position": [0, 3.4, -38],
                 "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.3,
                                                              "farClipPlane": 900}},
                                {"type": "Skybox", "fields": {"material": "pad_sky"}},
                                {"type": "AudioListener"}, {"type": "FreeRoamCamera"}, POST_LAYER]})
    objs.append({"name": "Free Camera", "active": False, "position": [0, 3.4, -38],
                 "components": [{"type": "Camera", "fields": {"fieldOfView": 65, "nearClipPlane": 0.2,
                                                              "farClipPlane": 900}},
                                {"type": "Skybox", "fields": {"material": "pad_sky"}},
                                {"type": "CameraControls", "fields": {"sensitivity": 0.3,
                                                                      "escapeTogglesFullscreen": False}},
                                POST_LAYER]})
    objs.append(pad_hud())
    objs.append(post_volume())
    objs.append(graphics_loader(first_scene=False, settings="hud"))
    objs.append(world_edges((0, 0), (70, 70)))  # round the pad's 140 m square
    objs.append({"name": "touch", "components": [{"type": "touchControls", "fields": {"showNitrous": False}}]})
    objs.append({"name": "views", "components": [{"type": "TestPadControls", "fields": {
        "car": {"object": "padCar", "component": "WheelDrive"},
        "chaseCamera": {"object": "Main Camera"}, "freeCamera": {"object": "Free Camera"},
        "viewButton": {"object": "hud/view"}, "freeHint": {"object": "hud/freeHint"}}}]})
    write("scenes/testPad.json", {"format": 1, "title": "Test Pad", "objects": objs})


def main():
    materials()
    scenery_materials()
    names = car_templates()
    garage()
    race_map("superMarioMap", ("sky", lambda nodes, sx, sz: clouds(sx, sz + 150)))
    race_map("ComunityMap", ("traffic", lambda nodes, sx, sz: traffic(nodes)))
    arrows()
    viewer(viewer_templates(names))
    test_pad()
    print("effects content written")


if __name__ == "__main__":
    main()
