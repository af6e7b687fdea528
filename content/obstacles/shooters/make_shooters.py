#!/usr/bin/env python3
"""Builds the shooters: the toast cannon (a toaster that pops slices of toast at the donut) and the
pepper turret (a pepper mill whose head follows the donut and spits two peppercorns).
    python3 content/obstacles/shooters/make_shooters.py
writes the templates, their materials, sound recipes and asset list next to this file.
Standard library only.

Conventions the game relies on:
- A shooter's front is its local +z: the spawn turns the copy round so that +z faces the donut.
- A shot is turned half round inside its shooter: it flies along its own -z, out of the front.
- The waiting shot sits clear of the shooter's own collider, so running into the shooter is one hit.
- Every hurting part is a trigger on layer 9; the shot's animator sits on the shot itself, so a
  throw stops the shot's spin and not the shooter's.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from contentkit import CONTENT, Materials, load_showcase, node, shape, write_json  # noqa: E402

LAYER_OBSTACLE = 9
PREFIX = "obstacles/shooters/"

MATERIALS = Materials(PREFIX + "materials/")
mat = MATERIALS.mat
ASSETS = []


def shot(name, pos, collider, model, sound, speed, hit_score):
    """A shot waiting at pos, turned to fly out of the front, spinning once charged."""
    return node(name, pos, rot=[0, 180, 0], layer=LAYER_OBSTACLE, components=[
        {"type": "Projectile", "impactedSound": sound, "pSpeed": speed, "IDDangerType": 5, "hitScore": hit_score},
        collider,
        {"type": "Animator", "controller": "animation/Projectile"},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.8},
    ], children=[node("Spin", [0, 0, 0], children=model)])


TOAST = []
CORN = []


def toast_cannon():
    chrome = mat("toaster_chrome", "#D9E2EA")
    red = mat("toaster_red", "#E8483F")
    dark = mat("toaster_slot", "#3A2A24")
    lever = mat("toaster_lever", "#2D2D2D")
    bread = mat("toast_bread", "#F4C77A")
    crust = mat("toast_crust", "#A5622B")
    butter = mat("toast_butter", "#FFE680", emission="#3A3000")
    toast = [
        shape("Crust", "box", [0, 0, 0], [0.5, 0.46, 0.07], crust),
        shape("Bread", "box", [0, 0, 0], [0.44, 0.4, 0.085], bread),
        shape("Butter", "box", [0.02, 0.03, 0.0], [0.2, 0.16, 0.095], butter),
    ]
    TOAST[:] = toast
    # The toaster lies on its back with its slots facing the donut: slices pop out of the front.
    model = [
        shape("Body", "box", [0, 0.32, 0], [0.78, 0.62, 0.6], red),
        shape("Band", "box", [0, 0.32, 0], [0.8, 0.12, 0.62], chrome),
        shape("Front", "box", [0, 0.32, 0.305], [0.7, 0.54, 0.02], chrome),
        shape("Slot", "box", [0, 0.5, 0.32], [0.54, 0.12, 0.02], dark),
        shape("Lever", "box", [0.43, 0.42, 0.1], [0.06, 0.08, 0.18], lever),
        shape("FootLeft", "cylinder", [-0.3, 0.02, 0], [0.1, 0.04, 0.1], lever),
        shape("FootRight", "cylinder", [0.3, 0.02, 0], [0.1, 0.04, 0.1], lever),
    ]
    children = [
        node("Model", [0, 0, 0], children=model,
             components=[{"type": "Animation", "clipSet": "animation/clips/ObstacleImpact"}]),
        shot("Toast", [0, 0.55, 0.42],
             {"type": "BoxCollider", "isTrigger": True, "center": [0, 0, 0], "size": [0.5, 0.46, 0.12]},
             toast, PREFIX + "audio/toast_splat", 10, 2),
    ]
    return {
        "comment": "A red toaster in one lane that pops buttered toast at the donut on a timer, from the moment "
                   "it is placed. Change lane, or jump or slide the slice; the toaster itself blocks its lane.",
        "layer": LAYER_OBSTACLE,
        "components": [
            {"type": "CannonObstacle", "impactedSound": "audio/impact_metal", "IDDangerType": 5, "hitScore": 3,
             "forceToCenter": False, "munitions": 12, "projectile": "@Toast",
             "minChargingDelay": 0.5, "maxChargingDelay": 1.5, "minTimeBetweenShots": 4.2, "maxTimeBetweenShots": 5.0},
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.32, 0], "size": [0.8, 0.64, 0.62]},
            {"type": "Animator", "controller": "animation/Cannon"},
            {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
            {"type": "ObstaclePalette", "bodyColor": "#E8483F", "accentColor": "#F4C77A"},
        ],
        "children": children,
    }


def pepper_turret():
    wood = mat("mill_wood", "#8B4A2B")
    wood_dark = mat("mill_wood_dark", "#5C2E17")
    steel = mat("mill_steel", "#C7CED6")
    pepper = mat("peppercorn", "#2A1D17")
    pepper_hi = mat("peppercorn_shine", "#6B5546")
    body = [
        shape("Foot", "cylinder", [0, 0.06, 0], [0.56, 0.12, 0.56], wood_dark),
        shape("Body", "cylinder", [0, 0.42, 0], [0.44, 0.64, 0.44], wood),
        shape("Waist", "torus", [0, 0.74, 0], [0.5, 0.5, 0.5], steel),
    ]
    corn = [
        shape("Corn", "sphere", [0, 0, 0], [0.24, 0.24, 0.24], pepper),
        shape("Shine", "sphere", [0.05, 0.05, -0.07], [0.08, 0.08, 0.08], pepper_hi),
    ]
    CORN[:] = corn
    corn_collider = {"type": "SphereCollider", "isTrigger": True, "center": [0, 0, 0], "radius": 0.16}
    head = node("Head", [0, 0.98, 0], components=[{"type": "LookAtPlayer", "speed": 1.2}], children=[
        shape("Cap", "cylinder", [0, 0, 0], [0.5, 0.36, 0.5], wood),
        shape("Dome", "sphere", [0, 0.2, 0], [0.46, 0.3, 0.46], wood_dark),
        shape("Knob", "sphere", [0, 0.4, 0], [0.14, 0.14, 0.14], steel),
        shape("Nozzle", "cylinder", [0, 0, 0.3], [0.16, 0.14, 0.16], steel, rot=[90, 0, 0]),
        shot("CornLeft", [-0.16, -0.02, 0.46], corn_collider, corn, PREFIX + "audio/pepper_tick", 11, 1),
        shot("CornRight", [0.16, -0.02, 0.46], corn_collider, corn, PREFIX + "audio/pepper_tick", 11, 1),
    ])
    return {
        "comment": "A tall pepper mill in the middle lane whose head follows the donut; once its segment is next "
                   "it spits two peppercorns, one after the other. Keep to a side lane and watch the head.",
        "layer": LAYER_OBSTACLE,
        "components": [
            {"type": "TurretObstacle", "impactedSound": "audio/impact_wood", "IDDangerType": 5, "hitScore": 3,
             "forceToCenter": True, "projectiles": ["@Head/CornLeft", "@Head/CornRight"],
             "minSpinningDelay": 0.2, "maxSpinningDelay": 0.6, "minFireDelay": 0.3, "maxFireDelay": 0.8,
             "minTimeBetweenShots": 0.8, "maxTimeBetweenShots": 1.4, "movingSound": [PREFIX + "audio/grinder_loop"]},
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.65, 0], "size": [0.56, 1.3, 0.56]},
            {"type": "Animator", "controller": "animation/ProximityObstacle"},
            {"type": "AudioSource", "playOnAwake": False, "volume": 0.7},
            {"type": "ObstaclePalette", "bodyColor": "#8B4A2B", "accentColor": "#C7CED6"},
        ],
        "children": [
            node("Model", [0, 0, 0], children=body,
                 components=[{"type": "Animation", "clipSet": "animation/clips/ObstacleImpact"}]),
            head,
        ],
    }


SOUNDS = {
    "toast_splat": {
        "about": "A slice of toast slapping into something: a soft papery thud with a crumbly crackle.",
        "sampleRate": 22050, "peak": 0.6,
        "layers": [
            {"wave": "noise", "duration": 0.02, "gain": 0.8, "filter": {"type": "lowpass", "freq": 900},
             "envelope": {"attack": 0.001, "decay": 0, "sustain": 1, "release": 0.12, "curve": 2}},
            {"wave": "noise", "duration": 0.05, "gain": 0.35, "filter": {"type": "highpass", "freq": 4000},
             "envelope": {"attack": 0.002, "decay": 0, "sustain": 1, "release": 0.1, "curve": 3}},
            {"wave": "sine", "freq": 140, "duration": 0.02, "gain": 0.5,
             "envelope": {"attack": 0.001, "decay": 0, "sustain": 1, "release": 0.09, "curve": 2}},
        ],
    },
    "pepper_tick": {
        "about": "A peppercorn pinging off: a tiny hard tick with a short high ring.",
        "sampleRate": 22050, "peak": 0.5,
        "layers": [
            {"wave": "sine", "freq": 2600, "duration": 0.005, "gain": 0.7,
             "envelope": {"attack": 0.0005, "decay": 0, "sustain": 1, "release": 0.08, "curve": 3}},
            {"wave": "noise", "duration": 0.006, "gain": 0.5, "filter": {"type": "highpass", "freq": 5000},
             "envelope": {"attack": 0.0005, "decay": 0, "sustain": 1, "release": 0.02}},
        ],
    },
    "grinder_loop": {
        "about": "A pepper mill grinding: a gritty crunch in quick pulses. One second, seamless.",
        "sampleRate": 22050, "tempo": 120, "bars": 0.5, "seamless": True, "peak": 0.4,
        "layers": [
            {"wave": "noise", "notes": "x x x x x x x x", "step": 0.25, "gate": 0.6, "gain": 0.7,
             "filter": {"type": "bandpass", "freq": 2200, "q": 2},
             "envelope": {"attack": 0.005, "decay": 0.05, "sustain": 0.4, "release": 0.03}},
        ],
    },
}


def write(rel, doc):
    write_json(CONTENT, rel, doc)


def family_scene():
    """The showcase stretch with its barricades and middle sprinkles swapped for shooters in action."""
    scene = load_showcase()
    scene["comment"] = ("The shooters on the track: toasters popping toast and a pepper mill spitting "
                        "peppercorns at the donut, shots in the air. The family screenshot uses it.")
    flying = [
        ("ToastInFlight", [-1, 0.55, 3.4], TOAST, [0, 0, 0]),
        ("ToastInFlight2", [1, 0.55, 7.0], TOAST, [0, 0, 0]),
        ("CornInFlight", [-0.16, 0.95, 5.6], CORN, [0, 0, 0]),
        ("CornInFlight2", [0.22, 0.85, 3.0], CORN, [0, 0, 0]),
    ]
    shooters = [
        {"name": "CannonLeft", "template": "Toast Cannon", "position": [-1, 0, 5], "rotation": [0, 180, 0]},
        {"name": "Turret", "template": "Pepper Turret", "position": [0, 0, 8], "rotation": [0, 180, 0]},
        {"name": "CannonRight", "template": "Toast Cannon", "position": [1, 0, 11], "rotation": [0, 180, 0]},
    ]
    for name, pos, model, rot in flying:
        shooters.append(node(name, pos, rot=rot, layer=LAYER_OBSTACLE, components=[
            {"type": "Projectile", "fired": True, "pSpeed": 0.6},
            {"type": "Animator", "controller": "animation/Projectile"},
        ], children=[node("Spin", [0, 0, 0], children=model)]))
    for obj in scene["objects"]:
        if obj.get("name") == "Obstacles":
            obj["children"] = shooters
        if obj.get("name") == "Pickups":
            obj["children"] = [c for c in obj["children"] if c.get("position", [0, 0, 0])[2] > 14]
        if obj.get("name") == "Canvas":
            obj["children"] = [c for c in obj.get("children", []) if c.get("name") != "TitlePanel"]
    return scene


def main():
    templates = {"Toast Cannon": ("toast_cannon.json", toast_cannon()),
                 "Pepper Turret": ("pepper_turret.json", pepper_turret())}
    assets = []
    for key, (file, doc) in templates.items():
        write(PREFIX + file, doc)
        assets.append({"key": key, "type": "template", "file": PREFIX + file, "labels": []})
    for key, doc in sorted(MATERIALS.items()):
        file = key + ".json"
        write(file, doc)
        assets.append({"key": key, "type": "material", "file": file, "labels": []})
    for name, doc in sorted(SOUNDS.items()):
        file = PREFIX + "audio/" + name + ".json"
        write(file, doc)
        assets.append({"key": PREFIX + "audio/" + name, "type": "audioClip", "file": file, "labels": ["audio"]})
    write("scenes/family_shooters.json", family_scene())
    write(PREFIX + "assets.json", {"comment": "The shooters (written by content/obstacles/shooters/make_shooters.py).",
                                   "assets": assets})


if __name__ == "__main__":
    main()
