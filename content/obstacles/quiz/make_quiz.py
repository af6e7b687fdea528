#!/usr/bin/env python3
"""Writes the sum gate: a chalkboard menu gantry over the track with the sum, a cream sign with an
answer above each lane, and a wafer door per lane. Only the right lane's door swings open; the
other two lanes are closed by invisible obstacle walls behind their doors.

Run from anywhere: python3 content/obstacles/quiz/make_quiz.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from contentkit import CONTENT, showcase_track, write_json  # noqa: E402

LAYER_OBSTACLE = 9
LANES = [-1, 0, 1]  # the run's lane spacing is 1
BOX = {"primitive": "box"}
CYLINDER = {"primitive": "cylinder", "radius": 0.5, "height": 1, "segments": 20}
SPHERE = {"primitive": "sphere", "radius": 0.5, "segments": 16, "rings": 10}

MATERIALS = {
    "quiz_chalkboard": "#2E5A46",
    "quiz_frame": "#B87840",
    "quiz_chalk": "#FFF7EE",
    "quiz_sign": "#FFF7EE",
    "quiz_sign_rim": "#FF8DB3",
    "quiz_ink": "#6B3A1F",
    "quiz_wafer": "#F0BE6E",
    "quiz_wafer_line": "#C98B55",
    "quiz_icing": "#FF5C93",
    "quiz_knob": "#9B4DFF",
}


def mat(name):
    return "materials/" + name


def r4(v):
    return [round(x, 4) for x in v]


def shape(name, mesh, pos, scale, material, rot=None):
    n = {"name": name, "position": r4(pos)}
    if rot:
        n["rotation"] = r4(rot)
    n["scale"] = r4(scale)
    n["components"] = [{"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [mat(material)]}]
    return n


def label(name, pos, size, material):
    return {"name": name, "position": r4(pos), "components": [
        {"type": "MeshRenderer", "sharedMaterials": [mat(material)]},
        {"type": "TextMesh", "text": "?", "characterSize": size, "strokeWidth": 0.15, "depth": 0.03}]}


def gantry():
    parts = []
    for side, x in (("Left", -2.0), ("Right", 2.0)):
        parts.append(shape("Post" + side, CYLINDER, [x, 1.75, 0], [0.16, 3.5, 0.16], "quiz_frame"))
    parts.append(shape("Board", BOX, [0, 2.95, 0.05], [3.8, 1.0, 0.08], "quiz_chalkboard"))
    parts.append(shape("FrameTop", BOX, [0, 3.49, 0.05], [3.96, 0.1, 0.12], "quiz_frame"))
    parts.append(shape("FrameBottom", BOX, [0, 2.41, 0.05], [3.96, 0.1, 0.12], "quiz_frame"))
    parts.append(shape("ChalkLedge", BOX, [0, 2.36, -0.06], [1.2, 0.05, 0.12], "quiz_frame"))
    return parts


def lane_parts(i, x):
    sign = [
        shape("Sign%d" % i, BOX, [x, 1.98, 0.02], [0.86, 0.46, 0.06], "quiz_sign"),
        shape("SignRim%d" % i, BOX, [x, 1.98, 0.04], [0.94, 0.54, 0.04], "quiz_sign_rim"),
        label("Answer%d" % i, [x, 1.98, -0.03], 0.3, "quiz_ink"),
    ]
    # The door turns about its left edge; its parts hang off that hinge.
    panel = [
        shape("Wafer", BOX, [0.45, 0.84, 0], [0.9, 1.68, 0.1], "quiz_wafer"),
        shape("Icing", BOX, [0.45, 1.58, -0.06], [0.9, 0.14, 0.03], "quiz_icing"),
        shape("Knob", SPHERE, [0.78, 0.8, -0.08], [0.09, 0.09, 0.09], "quiz_knob"),
    ]
    for k, y in enumerate((0.45, 0.85, 1.25)):
        panel.append(shape("Groove%d" % k, BOX, [0.45, y, -0.055], [0.8, 0.035, 0.02], "quiz_wafer_line"))
    for k, gx in enumerate((0.22, 0.45, 0.68)):
        panel.append(shape("Rib%d" % k, BOX, [gx, 0.84, -0.055], [0.035, 1.5, 0.02], "quiz_wafer_line"))
    door = {"name": "Door%d" % i, "position": r4([x - 0.45, 0, 0]), "children": panel}
    wall = {"name": "Wall%d" % i, "layer": LAYER_OBSTACLE, "position": r4([x, 0, 0.05]), "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.85, 0], "size": [0.9, 1.7, 0.3]}]}
    return sign + [door, wall]


def lane_quiz():
    children = [label("Question", [0, 2.95, -0.02], 0.34, "quiz_chalk")]
    children += gantry()
    for i, x in enumerate(LANES):
        children += lane_parts(i, x)
    # The ray crosses all three lanes well ahead of the doors, so the right door is swinging
    # by the time the donut reaches it.
    children.append({"name": "RaySpawn", "position": [-2.4, 0.5, -6.0], "rotation": [0, 90, 0]})
    return {
        "comment": "A sum gate: the chalkboard shows the sum, each lane's sign an answer; only the right lane's door opens, walls close the others.",
        "components": [
            {"type": "AllLaneObstacle", "impactedSound": "audio/impact_wood", "IDDangerType": 5, "hitScore": 3},
            {"type": "Animator", "controller": "animation/LaneQuiz"},
            {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
            {"type": "LaneQuiz", "Question": "@Question:TextMesh",
             "Answers": ["@Answer%d:TextMesh" % i for i in range(3)],
             "walls": ["@Wall%d" % i for i in range(3)],
             "doors": ["@Door%d" % i for i in range(3)],
             "animator": "@:Animator", "raySpawn": "@RaySpawn", "rayLength": 5},
        ],
        "children": children,
    }


def write(path, doc):
    write_json(HERE, path, doc)


def main():
    assets = [{"key": "Lane Quiz", "type": "template", "file": "obstacles/quiz/lane_quiz.json", "labels": []}]
    for name, color in sorted(MATERIALS.items()):
        doc = {"name": name, "shader": "World", "color": color}
        if name == "quiz_chalk":
            doc["emission"] = [0.35, 0.34, 0.32, 1]  # chalk stays readable in the fog and on the shaded board
        write("materials/%s.json" % name, doc)
        assets.append({"key": mat(name), "type": "material", "file": "obstacles/quiz/materials/%s.json" % name,
                       "labels": []})
    write("lane_quiz.json", lane_quiz())
    write("assets.json", {"comment": "The sum gate and its materials (written by make_quiz.py).", "assets": assets})


if __name__ == "__main__":
    main()


def family_scene():
    """The showcase stretch with two gates: a near one opening for the donut's stand-in body in
    its ray, and a far one still closed."""
    scene = showcase_track("The sum gates on the kitchen track: one swinging its right door open, one still closed.")
    scene["objects"].append({"name": "Obstacles", "position": [0, 0, 0], "children": [
        {"name": "NearQuiz", "template": "Lane Quiz", "position": [0, 0, 6.5]},
        {"name": "FarQuiz", "template": "Lane Quiz", "position": [0, 0, 22]},
        # Something in the near gate's ray, as the donut will be a moment later.
        {"name": "Approach", "position": [0, 0.5, 0.5], "components": [
            {"type": "BoxCollider", "center": [0, 0, 0], "size": [0.6, 0.6, 0.6]}]},
    ]})
    write_json(CONTENT, "scenes/family_quiz.json", scene)


if __name__ == "__main__":
    family_scene()
