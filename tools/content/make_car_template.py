#!/usr/bin/env python3
"""Writes assets/templates/car_sprinter.json, the race car the catalogue's cars are built from.

Everything a car looks and drives like is a value here: the body mesh and its materials, the
wheel layout, mass, suspension, tyres, the engine's power curve and the gearbox. A catalogue car
is this file with other values (run with --help for the knobs; the defaults are the Sprinter).
"""
import argparse
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")


def curve(points):
    """Keys with finite-difference tangents, so the curve runs smoothly through the points."""
    keys = []
    for i, (t, v) in enumerate(points):
        if 0 < i < len(points) - 1:
            (t0, v0), (t1, v1) = points[i - 1], points[i + 1]
            slope = (v1 - v0) / (t1 - t0)
        else:
            slope = 0.0
        keys.append([t, v, round(slope, 5), round(slope, 5)])
    return keys


def wheel_positions(a):
    return [(-a.half_track, a.front_axle), (a.half_track, a.front_axle),
            (-a.half_track, a.rear_axle), (a.half_track, a.rear_axle)]


def build(a):
    # The car's origin sits on the ground at rest: each mount hangs the wheel's radius plus the
    # suspension's rest travel above it.
    mount_y = a.wheel_radius + a.suspension * (1 - a.target)
    wheels = wheel_positions(a)
    forward = {"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8,
               "asymptoteValue": 0.75, "stiffness": 1}
    sideways = {"extremumSlip": 0.25, "extremumValue": 1, "asymptoteSlip": 0.6,
                "asymptoteValue": 0.95, "stiffness": 1}
    collider_children = []
    mesh_children = []
    for i, (x, z) in enumerate(wheels):
        collider_children.append({
            "name": str(i), "position": [x, round(mount_y, 4), z],
            "components": [{"type": "WheelCollider", "fields": {
                "radius": a.wheel_radius, "mass": 20, "suspensionDistance": a.suspension,
                "forceAppPointDistance": 0.1,
                "suspensionSpring": {"spring": a.spring, "damper": a.damper,
                                     "targetPosition": a.target},
                "forwardFriction": forward, "sidewaysFriction": sideways}}]})
        mesh_children.append({
            "name": str(i), "position": [x, a.wheel_radius, z],
            "children": [{
                "name": "model", "rotation": {"euler": [0, 180 if x < 0 else 0, 0]},
                "components": [{"type": "MeshRenderer", "fields": {
                    "mesh": "wheel", "materials": ["car_tyre", "car_rim"]}}]}]})

    rear = wheels[2:]
    smoke = []
    marks = []
    for side, (x, z) in zip(("L", "R"), rear):
        smoke.append({
            "name": "smoke" + side, "id": "smoke" + side, "position": [x, 0.15, z - 0.1],
            "rotation": {"euler": [-25, 180, 0]},
            "components": [{"type": "ParticleSystem", "fields": {
                "playOnAwake": False, "looping": True, "startLifetime": 2.2, "startSpeed": 1.6,
                "startSize": 0.55, "endSizeFactor": 4.5, "emissionRate": 0,
                "startColor": [0.86, 0.86, 0.88, 0.42], "endColor": [0.92, 0.92, 0.94, 0],
                "coneAngle": 35, "shapeRadius": 0.25, "gravity": -0.25, "drag": 0.9,
                "maxParticles": 700}}]})
        marks.append({
            "name": "tireMark" + side, "id": "tireMark" + side, "position": [x, 0.03, z],
            "components": [{"type": "TrailRenderer", "fields": {
                "emitting": False, "time": 12, "startWidth": 0.24, "endWidth": 0.24,
                "minVertexDistance": 0.25, "alignment": "ground",
                "startColor": [0.02, 0.02, 0.02, 0.85], "endColor": [0.02, 0.02, 0.02, 0]}}]})

    flames = []
    for side, x in (("L", -0.45), ("R", 0.45)):
        flames.append({
            "name": "nitrous" + side, "id": "nitrous" + side,
            "position": [x, 0.32, a.rear_overhang], "rotation": {"euler": [0, 180, 0]},
            "components": [{"type": "ParticleSystem", "fields": {
                "playOnAwake": False, "looping": True, "startLifetime": 0.16, "startSpeed": 9,
                "startSize": 0.28, "endSizeFactor": 0.3, "emissionRate": 160,
                "startColor": [0.35, 0.55, 1.0, 1], "endColor": [1.0, 0.45, 0.1, 0],
                "coneAngle": 6, "shapeRadius": 0.04, "simulationSpace": "local",
                "maxParticles": 200, "material": "nitrous_flame"}}]})

    lights = []
    for side, x in (("L", -0.6), ("R", 0.6)):
        lights.append({
            "name": "brakeLight" + side, "position": [x, 0.86, a.rear_overhang + 0.05],
            "scale": [0.34, 0.08, 0.04],
            "components": [{"type": "MeshRenderer", "fields": {
                "mesh": "box", "materials": [a.name + "_brake_light"]}}]})
        lights.append({
            "name": "headLight" + side, "position": [x * 1.05, 0.7, a.front_overhang - 0.08],
            "scale": [0.32, 0.1, 0.05],
            "components": [{"type": "MeshRenderer", "fields": {
                "mesh": "box", "materials": ["car_head_light"]}}]})

    ratios = a.gears
    root = {
        "name": a.name, "tag": "Player",
        "components": [
            {"type": "Rigidbody", "fields": {"mass": a.mass, "angularDrag": 0.05}},
            {"type": "BoxCollider", "fields": {"size": [1.7, 0.62, 4.2], "center": [0, 0.62, 0]}},
            {"type": "BoxCollider", "fields": {"size": [1.35, 0.4, 1.9], "center": [0, 1.1, -0.35]}},
            {"type": "airDrag", "fields": {"dragArea": a.drag_area}},
            {"type": "inputManager", "fields": {"acceleration": a.ai_throttle}},
            {"type": "controller", "fields": {
                "drive": a.drive, "handBrakeFrictionMultiplier": 2,
                "maxRPM": a.max_rpm, "minRPM": a.min_rpm,
                "gears": ratios, "gearChangeSpeed": a.change_speeds,
                "enginePower": curve(a.power), "carPrice": a.price, "carName": a.car_name}},
            {"type": "carEffects", "fields": {
                "brakeLights": a.name + "_brake_light", "skidClip": {"object": a.name + "/skid"},
                "tireMarks": [{"id": "tireMarkL"}, {"id": "tireMarkR"}],
                "smoke": [{"id": "smokeL"}, {"id": "smokeR"}],
                "nitrusSmoke": [{"id": "nitrousL"}, {"id": "nitrousR"}]}},
            {"type": "audio", "fields": {
                "engineSoundStyle": "FourChannel",
                "lowAccelClip": "engine_low_on", "lowDecelClip": "engine_low_off",
                "highAccelClip": "engine_high_on", "highDecelClip": "engine_high_off",
                "pitchMultiplier": 1, "lowPitchMin": 1, "lowPitchMax": 2.6,
                "highPitchMultiplier": 0.45, "maxRolloffDistance": 250,
                "m_CarController": {"object": a.name}, "InputManager": {"object": a.name}}},
        ],
        "children": [
            {"name": "body", "components": [{"type": "MeshRenderer", "fields": {
                "mesh": a.body_mesh, "materials": [a.name + "_paint", "car_glass", "car_trim"]}}]},
            {"name": "wheelColliders", "children": collider_children},
            {"name": "wheelMeshes", "children": mesh_children},
            {"name": "mass", "position": [0, a.com_height, 0.05]},
            {"name": "camera constraint", "position": [0, 2.3, -6.8]},
            {"name": "camera lookAt", "position": [0, 1.0, 1.2]},
            {"name": "skid", "position": [0, 0.3, a.rear_axle],
             "components": [{"type": "AudioSource", "fields": {
                 "clip": "skid", "loop": True, "playOnAwake": False, "volume": 0.7,
                 "spatialBlend": 1, "minDistance": 5, "maxDistance": 200}}]},
        ] + smoke + marks + flames + lights,
    }
    return {"format": 1, "root": root}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--name", default="car_sprinter", help="template and material prefix")
    p.add_argument("--car-name", default="Sprinter")
    p.add_argument("--price", type=int, default=0)
    p.add_argument("--body-mesh", default="carBody")
    p.add_argument("--drive", default="frontWheelDrive")
    p.add_argument("--mass", type=float, default=1300)
    p.add_argument("--ai-throttle", type=float, default=0.35)
    a = p.parse_args()
    a.drag_area = 0.7
    a.wheel_radius = 0.34
    a.suspension = 0.2
    a.target = 0.5
    a.spring = 38000
    a.damper = 4200
    a.half_track = 0.8
    a.front_axle = 1.38
    a.rear_axle = -1.32
    a.front_overhang = 2.2
    a.rear_overhang = -2.22
    a.com_height = 0.3
    a.max_rpm = 7000
    a.min_rpm = 3000
    a.gears = [3.3, 2.45, 1.8, 1.35, 1.1, 0.93]
    a.change_speeds = [50, 75, 100, 135, 170]
    a.power = [(0, 430), (1000, 450), (2000, 520), (3000, 590), (4000, 620), (5000, 560),
               (6000, 420), (6500, 300), (7000, 200), (7500, 120), (8000, 80)]
    out = os.path.join(ROOT, "assets", "templates", a.name + ".json")
    with open(out, "w") as f:
        json.dump(build(a), f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main()
