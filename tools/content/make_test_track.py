#!/usr/bin/env python3
"""Writes assets/scenes/testTrack.json: a closed circuit of two long straights joined by four
right-hand bends of different radii, with the road built from the same nodes the cars follow,
the player's car, two computer-driven cars, the chase camera rig, sun and scenery."""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
SPACING = 8.0  # metres between nodes


def centre_line():
    # Heading north (+z), then right-hand bends; the last two lengths close the loop.
    r1, r2, r3, r4 = 150.0, 140.0, 170.0, 145.0
    l1, l2 = 550.0, 120.0
    l4 = r1 + l2 + r2 - r3 - r4
    l3 = l1 + r1 - r2 - r3 + r4
    segments = [("straight", l1), ("bend", r1), ("straight", l2), ("bend", r2),
                ("straight", l3), ("bend", r3), ("straight", l4), ("bend", r4)]
    x, z, heading = 0.0, 0.0, 0.0  # heading: radians from +z towards +x
    pts = []
    for kind, v in segments:
        length = v if kind == "straight" else v * math.pi / 2
        steps = max(1, round(length / SPACING))
        for i in range(steps):
            pts.append((x, z))
            ds = length / steps
            if kind == "straight":
                x += math.sin(heading) * ds
                z += math.cos(heading) * ds
            else:
                # A right-hand arc of radius v: turn by ds / v about the centre on the right.
                dth = ds / v
                cx, cz = x + math.cos(heading) * v, z - math.sin(heading) * v
                heading += dth
                x, z = cx - math.cos(heading) * v, cz + math.sin(heading) * v
    assert abs(x) < 1e-6 and abs(z) < 1e-6, (x, z)
    return pts


def car(name, template, tag, pos):
    o = {"template": template, "name": name, "position": pos}
    if tag:
        o["tag"] = tag
    return o


def scenery(pts):
    rnd = random.Random(7)
    trees = []
    for k in range(90):
        for _ in range(50):
            x, z = rnd.uniform(-180, 520), rnd.uniform(-120, 700)
            if min(math.hypot(x - px, z - pz) for px, pz in pts) > 22:
                break
        h = rnd.uniform(5, 9)
        trees.append({"name": "tree%02d" % k, "position": [round(x, 2), 0, round(z, 2)],
                      "children": [
                          {"name": "trunk", "position": [0, h * 0.25, 0],
                           "scale": [0.5, h * 0.5, 0.5],
                           "components": [{"type": "MeshRenderer", "fields": {
                               "mesh": "cylinder", "materials": ["tree_trunk"]}}]},
                          {"name": "crown", "position": [0, h * 0.65, 0],
                           "scale": [h * 0.55, h * 0.7, h * 0.55],
                           "components": [{"type": "MeshRenderer", "fields": {
                               "mesh": "sphere", "materials": ["tree_leaves"]}}]}]})
    return {"name": "scenery", "children": trees}


def quiet_pause():
    """The test track's pause: three buttons in the top right corner, no menu. It mutes the
    sound instead of pausing it."""
    def button(name, x, label):
        return {"name": name, "components": [
            {"type": "RectTransform", "fields": {
                "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                "anchoredPosition": [x, -30], "sizeDelta": [150, 90]}},
            {"type": "Button", "fields": {"tone": "secondary", "focusable": False}}],
            "children": [{"name": "label", "components": [
                {"type": "RectTransform", "fields": {"sizeDelta": [150, 90]}},
                {"type": "Text", "fields": {"text": label, "fontSize": 30, "fontStyle": "bold"}}]}]}
    return {"name": "hud", "components": [
        {"type": "Canvas"},
        {"type": "PauseManager", "fields": {
            "pauseButton": {"object": "hud/pause"}, "resumeButton": {"object": "hud/resume"},
            "resumeButton2": {"object": "hud/drive"}}}],
        "children": [button("drive", -360, "DRIVE"), button("resume", -200, ">"),
                     button("pause", -40, "II")]}


def surface_materials():
    """The road, its kerbs and the grass, textured (tools/textures/make_textures.py): the road's
    uvs span its 14 m width across and 14 m along, the plane's its 2000 m."""
    docs = {
        "road_asphalt": {"shader": "Standard", "colors": {"_Color": [1, 1, 1, 1]},
                         "floats": {"_Glossiness": 0.35}, "textures": {"_MainTex": "road_asphalt"}},
        "road_kerb": {"shader": "Standard", "colors": {"_Color": [1, 1, 1, 1],
                                                       "_MainTex_ST": [1, 3.5, 0, 0]},
                      "floats": {"_Glossiness": 0.4}, "textures": {"_MainTex": "kerb_stripes"}},
        "ground_grass": {"shader": "Standard", "colors": {"_Color": [0.8, 0.9, 0.8, 1],
                                                          "_MainTex_ST": [200, 200, 0, 0]},
                         "floats": {"_Glossiness": 0.1}, "textures": {"_MainTex": "grass"}},
    }
    for name, doc in docs.items():
        with open(os.path.join(ROOT, "assets", "materials", name + ".json"), "w") as f:
            json.dump(doc, f)
            f.write("\n")


def main():
    surface_materials()
    pts = centre_line()
    nodes = [{"name": "node%03d" % i, "position": [round(x, 3), 0, round(z, 3)]}
             for i, (x, z) in enumerate(pts)]
    cx = (min(p[0] for p in pts) + max(p[0] for p in pts)) / 2
    cz = (min(p[1] for p in pts) + max(p[1] for p in pts)) / 2
    objects = [
        {"name": "sun", "rotation": {"euler": [48, 140, 0]},
         "components": [{"type": "Light", "fields": {"intensity": 1.3}}]},
        {"name": "path", "tag": "path",
         "components": [{"type": "trackWaypoints", "fields": {
             "linecolor": [1, 0.8, 0, 1], "SphereRadius": 0.5}}],
         "children": nodes},
        {"name": "road", "components": [
            {"type": "trackRoad", "fields": {"width": 14, "kerbWidth": 1.0}},
            {"type": "MeshRenderer", "fields": {"materials": ["road_asphalt", "road_kerb"],
                                                 "castShadows": False}},
            {"type": "MeshCollider"}]},
        # A triangle-mesh ground: ray casts against a box this large are only good to a few
        # tenths of a metre, which the wheels would feel as bumps.
        {"name": "ground", "position": [round(cx, 2), 0, round(cz, 2)], "scale": [200, 1, 200],
         "components": [{"type": "MeshRenderer", "fields": {
             "mesh": "plane", "materials": ["ground_grass"], "castShadows": False}},
                        {"type": "MeshCollider", "fields": {"mesh": "plane"}}]},
        car("player", "car_sprinter", None, [-2.5, 0.05, 10]),
        car("ai1", "car_sprinter", "AI", [2.5, 0.05, 2]),
        car("ai2", "car_sprinter", "AI", [-2.5, 0.05, -6]),
        {"name": "cameraRig", "position": [-2.5, 2.4, 3],
         "components": [{"type": "cameraController", "fields": {"smothTime": 8}}],
         "children": [{"name": "Main Camera", "tag": "MainCamera",
                       "components": [{"type": "Camera", "fields": {
                           "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1500}},
                                      {"type": "AudioListener"},
                                      {"type": "PostProcessLayer"}]}]},
        scenery(pts),
        quiet_pause(),
        {"name": "postVolume", "components": [{"type": "PostProcessVolume", "fields": {
            "sharedProfile": "default"}}]},
        {"name": "graphics", "components": [{"type": "Load_Settings", "fields": {
            "isFirstScene": False, "globalVolume": {"object": "postVolume"}}}]},
    ]
    out = os.path.join(ROOT, "assets", "scenes", "testTrack.json")
    with open(out, "w") as f:
        json.dump({"format": 1, "title": "Test Track", "objects": objects}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(out, ROOT), len(pts), "nodes")


if __name__ == "__main__":
    main()
