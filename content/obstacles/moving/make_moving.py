#!/usr/bin/env python3
"""Builds the obstacles that move on their own: two rockets that fly down a lane at the donut (a
rolling-pin rocket on any lane, a slower champagne cork always down the middle), two wind-up
patrols that sweep across the lanes (a toy stand mixer to dodge, a robot vacuum low enough to
jump) and a pendant lamp whose beam sweeps the lanes.
    python3 content/obstacles/moving/make_moving.py
writes the templates, their materials and the asset list next to this file. Standard library only.

Conventions the game relies on:
- A rocket's nose is its local +z: the spawn turns the copy round so that +z faces the donut, and
  it flies along +z.
- A patrol stands as placed (its front, -z, towards the donut) and sweeps along its own x from the
  right lane to the left and back, so its model stays within half a lane of its centre.
- Every hurting part is a trigger collider on the root, layer 9, moved only by the root's
  transform. Rockets fly at donut height (dodge by changing lane); the mixer and the beam are full
  height; the vacuum is knee-high and can be jumped.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from contentkit import CONTENT, Materials, r4, shape, showcase_track, trigger, write_json  # noqa: E402

LAYER_OBSTACLE = 9
PREFIX = "obstacles/moving/"

MATERIALS = Materials(PREFIX + "materials/")
mat = MATERIALS.mat
ASSETS = []


# Shared with the rest of the run, so the pieces batch with the kitchen's own.
PIN = "materials/obs_pin"
PIN_HANDLE = "materials/obs_pin_handle"
STEEL = "materials/steel"
STEEL_DARK = "materials/steel_dark"
FLAME = "materials/prop_flame"
WHITE = "materials/white"

ROCKET_RED = mat("mv_rocket_red", "#E63950")
CORK = mat("mv_cork", "#C98F55")
FOIL = mat("mv_foil", "#E8B931", emission=[0.12, 0.09, 0.0, 1])
MIXER = mat("mv_mixer_teal", "#1FA38A")
KEY_GOLD = mat("mv_key_gold", "#F2B705", emission=[0.1, 0.07, 0.0, 1])
VACUUM = mat("mv_vacuum_grape", "#7B3FE4")
LED = mat("mv_led", "#3DFF9B", emission=[0.2, 0.8, 0.4, 1])
LAMP = mat("mv_lamp_red", "#D7263D")
BULB = mat("mv_bulb", "#FFF2A8", emission=[0.9, 0.8, 0.35, 1])
BEAM = mat("mv_beam", "#FFD23FB0", emission=[0.55, 0.42, 0.05, 1], transparent=True)
POOL = mat("mv_beam_pool", "#FFC21ACC", emission=[0.6, 0.45, 0.05, 1], transparent=True)


def template(comment, kind, collider_center, collider_size, children, controller, sound, impact, danger):
    components = [
        kind,
        {"type": "Animator", "controller": controller},
        trigger(collider_center, collider_size),
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.8},
    ]
    kind.update({"animator": "@:Animator", "impactedSound": impact, "IDDangerType": danger, "hitScore": 1})
    kind[sound[0]] = [sound[1]]
    model = {"name": "Model", "position": [0.0, 0.0, 0.0],
             "components": [{"type": "Animation", "clipSet": "animation/clips/ObstacleImpact"}],
             "children": children}
    return {"comment": comment, "layer": LAYER_OBSTACLE, "components": components, "children": [model]}


def rolling_pin_rocket():
    y = 0.55
    fins = []
    for i, (dx, dy, sx, sy) in enumerate([(-0.25, 0, 0.18, 0.035), (0.25, 0, 0.18, 0.035),
                                          (0, 0.25, 0.035, 0.18), (0, -0.2, 0.035, 0.1)]):
        fins.append(shape("Fin%d" % i, "box", [dx, y + dy, -0.36], [sx, sy, 0.3], ROCKET_RED))
    return template(
        "A rolling pin turned rocket, red nose first, flying down one lane at the donut: change lane.",
        {"type": "Missile"}, [0, y, 0], [0.5, 0.6, 1.5], [
            shape("Pin", "cylinder", [0, y, 0], [0.36, 0.9, 0.36], PIN, rot=[90, 0, 0]),
            shape("Band", "cylinder", [0, y, 0.18], [0.38, 0.06, 0.38], ROCKET_RED, rot=[90, 0, 0]),
            shape("Nose", "cone", [0, y, 0.6], [0.36, 0.34, 0.36], ROCKET_RED, rot=[90, 0, 0]),
            shape("Handle", "cylinder", [0, y, -0.6], [0.15, 0.3, 0.15], PIN_HANDLE, rot=[90, 0, 0]),
            shape("Flame", "cone", [0, y, -0.92], [0.22, 0.36, 0.22], FLAME, rot=[-90, 0, 0]),
        ] + fins, "animation/Missile", ("movingSound", "audio/missile_loop"), "audio/impact_wood", 5)


def cork_rocket():
    y = 0.5
    return template(
        "A champagne cork shot down the middle lane, slower than a rocket, fizz trailing behind.",
        {"type": "Missile", "forceToCenter": True, "forceSpeed": True, "forcedSpeed": 3.5},
        [0, y, 0], [0.55, 0.55, 1.0], [
            shape("Cork", "cylinder", [0, y, 0], [0.42, 0.6, 0.42], CORK, rot=[90, 0, 0]),
            shape("Cap", "sphere", [0, y, 0.3], [0.52, 0.52, 0.34], CORK),
            shape("Foil", "cylinder", [0, y, -0.32], [0.45, 0.16, 0.45], FOIL, rot=[90, 0, 0]),
            shape("Wire", "torus", [0, y, 0.12], [0.5, 0.5, 0.5], STEEL, rot=[90, 0, 0]),
            shape("Fizz0", "sphere", [0.08, y + 0.05, -0.55], [0.14, 0.14, 0.14], WHITE),
            shape("Fizz1", "sphere", [-0.1, y - 0.04, -0.72], [0.1, 0.1, 0.1], WHITE),
            shape("Fizz2", "sphere", [0.04, y + 0.08, -0.88], [0.07, 0.07, 0.07], WHITE),
        ], "animation/Missile", ("movingSound", "audio/missile_loop"), "audio/impact_soft", 5)


def wind_up_mixer():
    return template(
        "A wind-up toy stand mixer waddling from lane to lane: full height, time the gap.",
        {"type": "PatrollingObstacle", "minTime": 3, "maxTime": 5}, [0, 0.6, 0], [0.8, 1.2, 0.8], [
            shape("Base", "box", [0, 0.1, 0], [0.72, 0.2, 0.62], MIXER),
            shape("Bowl", "cylinder", [0, 0.4, -0.05], [0.52, 0.38, 0.52], STEEL),
            shape("Column", "box", [0, 0.62, 0.24], [0.2, 0.9, 0.2], MIXER),
            shape("Head", "capsule", [0, 1.02, 0.02], [0.36, 0.62, 0.36], MIXER, rot=[90, 0, 0]),
            shape("Beater", "cylinder", [0, 0.74, -0.12], [0.05, 0.3, 0.05], STEEL),
            shape("Key", "torus", [0.32, 1.02, 0.1], [0.26, 0.26, 0.26], KEY_GOLD, rot=[0, 0, 90]),
            shape("KeyStem", "cylinder", [0.22, 1.02, 0.1], [0.04, 0.14, 0.04], KEY_GOLD, rot=[0, 0, 90]),
        ], "animation/PatrollingObstacle", ("patrollingSound", "audio/patrol_loop"), "audio/impact_metal", 6)


def robot_vacuum():
    return template(
        "A robot vacuum roaming across the lanes, knee-high: jump it.",
        {"type": "PatrollingObstacle", "minTime": 2.5, "maxTime": 4}, [0, 0.15, 0], [0.85, 0.3, 0.85], [
            shape("Bumper", "cylinder", [0, 0.1, 0], [0.86, 0.12, 0.86], STEEL_DARK),
            shape("Shell", "cylinder", [0, 0.16, 0], [0.8, 0.16, 0.8], VACUUM),
            shape("Lid", "cylinder", [0, 0.25, 0.05], [0.5, 0.03, 0.5], STEEL),
            shape("Eye", "sphere", [0, 0.22, -0.36], [0.12, 0.08, 0.08], LED),
            shape("Brush", "cylinder", [-0.3, 0.04, -0.3], [0.22, 0.02, 0.22], KEY_GOLD),
        ], "animation/PatrollingObstacle", ("patrollingSound", "audio/patrol_loop"), "audio/impact_metal", 7)


def lamp_beam():
    return template(
        "A pendant lamp swinging its beam across the lanes: the lit pool hurts, wait for it to pass.",
        {"type": "PatrollingLight", "minTime": 3, "maxTime": 6}, [0, 0.8, 0], [0.7, 1.6, 0.7], [
            shape("Cord", "cylinder", [0, 3.4, 0], [0.04, 1.6, 0.04], STEEL_DARK),
            shape("Shade", "cone", [0, 2.45, 0], [0.7, 0.5, 0.7], LAMP),
            shape("Bulb", "sphere", [0, 2.22, 0], [0.24, 0.24, 0.24], BULB),
            shape("Beam", "cone", [0, 1.1, 0], [0.8, 2.2, 0.8], BEAM),
            shape("Pool", "cylinder", [0, 0.02, 0], [0.9, 0.02, 0.9], POOL),
        ], "animation/PatrollingLight", ("patrollingSound", "audio/patrol_loop"), "audio/impact_soft", 0)


TEMPLATES = {
    "Rolling Pin Rocket": ("rolling_pin_rocket.json", rolling_pin_rocket),
    "Cork Rocket": ("cork_rocket.json", cork_rocket),
    "Wind-up Mixer": ("wind_up_mixer.json", wind_up_mixer),
    "Robot Vacuum": ("robot_vacuum.json", robot_vacuum),
    "Lamp Beam": ("lamp_beam.json", lamp_beam),
}


def write(rel, doc):
    write_json(HERE, rel, doc)


def main():
    for key, (file, build) in TEMPLATES.items():
        write(file, build())
        ASSETS.append({"key": key, "type": "template", "file": PREFIX + file, "labels": []})
    for key, doc in sorted(MATERIALS.items()):
        file = "materials/" + doc["name"] + ".json"
        write(file, doc)
        ASSETS.append({"key": key, "type": "material", "file": PREFIX + file, "labels": []})
    write("assets.json", {
        "comment": "The obstacles that move on their own (written by content/obstacles/moving/make_moving.py).",
        "assets": ASSETS})
    write_scene()


def in_scene(name, key, pos, **state):
    """A piece laid out by hand in a scene, already in motion: a scene has no run to spawn it."""
    doc = TEMPLATES[key][1]()
    doc.pop("comment")
    doc["components"][0].update(state)
    # References inside a scene run from the scene's root.
    doc["components"][0]["animator"] = "@Obstacles/" + name + ":Animator"
    return dict({"name": name, "position": r4(pos)}, **doc)


def write_scene():
    """The family on a stretch of the showcase's track, caught mid-sweep and mid-flight."""
    scene = showcase_track("The moving obstacles on the showcase's track: rockets in flight down the lanes, "
                           "the patrols and the lamp's beam sweeping across (written by make_moving.py).")
    # Lanes are a unit apart here, so each patrol sweeps from x = +1 to x = -1, starting at its
    # own point of the sweep.
    def patrol(name, key, z, start_lane, speed):
        return in_scene(name, key, [start_lane, 0, z], m_isMoving=True, m_MaxSpeed=speed,
                        m_OriginalPosition=[1.0, 0.0, z], m_CurrentPos=1 - start_lane)
    pieces = [
        in_scene("RollingPinRocket", "Rolling Pin Rocket", [-1, 0, 3.2], m_Ready=True, m_IsMoving=True),
        patrol("RobotVacuum", "Robot Vacuum", 5.0, 0.5, 1.2),
        patrol("WindUpMixer", "Wind-up Mixer", 7.0, -0.8, 1.0),
        patrol("LampBeam", "Lamp Beam", 9.5, 0.9, 0.8),
        in_scene("CorkRocket", "Cork Rocket", [0, 0, 12.5], m_Ready=True, m_IsMoving=True),
    ]
    for p in pieces:
        # Rockets face the donut, as the spawn turns them.
        if p["components"][0]["type"] == "Missile":
            p["rotation"] = [0.0, 180.0, 0.0]
    scene["objects"].append({"name": "Obstacles", "position": [0, 0, 0], "children": pieces})
    write_json(CONTENT, "scenes/family_moving.json", scene)


if __name__ == "__main__":
    main()
