#!/usr/bin/env python3
"""Builds the kitchen run's content: track segments, props, obstacles, platforms, pickups,
power-ups, the power-up catalogue, the difficulty table, the two themes and their asset lists.

Everything a designer tunes is a number or a list near the top of a section below; run
    python3 content/tools/build_content.py
from anywhere and commit what it writes under content/. Standard library only.

Conventions the game relies on (keep them when retuning):
- The track runs along +z, right is +x, up is +y; lanes are 1 unit apart (x = -1, 0, +1) and a
  segment's path points lie on the running surface (y = 0).
- Path points are evenly spaced along the path: the run spreads a segment's fraction evenly over
  its points, so uneven spacing would make the donut speed up and slow down within a segment.
- Every segment starts and ends heading straight along +z at the height it started: curves are
  gentle S-bends and rises are humps, so chaining them at random never drifts the track off into
  the sky or round behind the clouds.
- Obstacle slots sit at least 6 units inside both ends and at least 12 units apart, so two
  obstacles on one lane are never closer than 12 units, across joins too.
- The donut stands 0.6 to 0.8 high and 0.3 to 0.4 when sliding. Low pieces (jump over) are at
  most 0.45 high; pieces to slide under leave a gap of 0.5 below; full-height blockers are about
  1.2-1.4 high and never fill all three lanes. A piece that fills all three lanes can always be
  jumped or slid under.
- Pickups lie on the running surface with their look and trigger sphere raised, so the run's
  "is this lane blocked" test (a sphere of 0.4 at the surface) sees low obstacles and not the
  gap under a slide piece: sprinkle lines go round the one and under the other.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contentkit  # noqa: E402
from contentkit import Materials, r4, trigger  # noqa: E402

ROOT = contentkit.CONTENT

LAYER_PICKUP = 8
LAYER_OBSTACLE = 9
LAYER_POWERUP = 10

WRITTEN = []


def write_json(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(pretty(doc) + "\n")
    WRITTEN.append(rel)


def pretty(doc, indent=0):
    """Objects with children or components over several lines; leaf values on one line each."""
    pad = "  " * indent
    if isinstance(doc, dict) and ("children" in doc or "components" in doc or "assets" in doc or "objects" in doc):
        items = []
        for k, v in doc.items():
            if k in ("children", "assets", "objects") and isinstance(v, list) and v:
                inner = ",\n".join(pad + "    " + pretty(c, indent + 2).lstrip() for c in v)
                items.append(pad + "  " + json.dumps(k) + ": [\n" + inner + "\n" + pad + "  ]")
            else:
                items.append(pad + "  " + json.dumps(k) + ": " + json.dumps(v, separators=(", ", ": ")))
        return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"
    return pad + json.dumps(doc, separators=(", ", ": "))


# ---------------------------------------------------------------------------------------------
# Materials: one small asset per colour, shared by every piece that uses it.

MATERIALS = Materials("materials/")  # key -> material json
mat = MATERIALS.mat


# ---------------------------------------------------------------------------------------------
# Object-tree helpers. A rotation of zero is left out: it is a node's default.

def shape(name, mesh, pos, scale, material, rot=None):
    return contentkit.shape(name, mesh, pos, scale, material, rot, drop_identity=True)


def group(name, pos, children, rot=None, components=None, layer=None):
    return contentkit.node(name, pos, children, components, rot, layer, drop_identity=True)


def template(comment, components, children, layer=None, tag=None):
    t = {"comment": comment}
    if tag:
        t["tag"] = tag
    if layer is not None:
        t["layer"] = layer
    t["components"] = components
    t["children"] = children
    return t


ASSET_LISTS = {}  # list file -> (comment, [entries])


def asset(list_file, key, kind, file, labels=None):
    ASSET_LISTS.setdefault(list_file, ["", []])[1].append(
        {"key": key, "type": kind, "file": file, "labels": labels or []})


def file_name(key):
    return key.lower().replace(" ", "_").replace("/", "_")


# ---------------------------------------------------------------------------------------------
# Palettes

WHITE = mat("white", "#FFFFFF")
WOOD = mat("wood_light", "#DE9A5E")
WOOD_DARK = mat("wood_dark", "#B8773F")
STEEL = mat("steel", "#D7DEE6", emission=[0.05, 0.05, 0.06, 1])
STEEL_DARK = mat("steel_dark", "#9AA5B1")
SHADOW = mat("shadow", "#6B4F3A")

ZONE_STYLES = {
    # name: worktop, edge trim, three lane colours, grout, floor far below
    "Worktop": ("#DE9A5E", "#C98B55", ("#FFEBD2", "#FFD6E0", "#FFEBD2"), "#F2B8A0", "#F2C7A5"),
    "Breakfast": ("#F5D6A8", "#D9A86C", ("#DDF3FF", "#FFF6C8", "#DDF3FF"), "#BFD9EA", "#E8C9A0"),
    "Baking": ("#E9C59A", "#C49060", ("#FFE3EE", "#FFF2DA", "#FFE3EE"), "#F0B7C9", "#EAC7A8"),
    "Sink": ("#CFE3EA", "#8FB6C4", ("#E6FBF5", "#D6F0FF", "#E6FBF5"), "#A9D4DE", "#BFD6DC"),
    "Stove": ("#4B4F5C", "#2F323B", ("#FFE2C6", "#FFCFB0", "#FFE2C6"), "#D9865E", "#A58F82"),
    "Pantry": ("#C8935C", "#9C6B3E", ("#F6E7C8", "#E9F5D0", "#F6E7C8"), "#D4B483", "#D8B48A"),
    "Fridge": ("#E8F1F8", "#B8CCE0", ("#E3F0FF", "#F0E6FF", "#E3F0FF"), "#B5C8EA", "#D7DFEA"),
    "Dessert": ("#F7C6D9", "#E48FB0", ("#FFF0F6", "#E8FFF4", "#FFF0F6"), "#F5A9C7", "#F0CFE0"),
    "Proving": ("#E7C79B", "#B98A55", ("#FFF4DF", "#FCE6C4", "#FFF4DF"), "#E3BC88", "#CFA77A"),
    "Oven": ("#B5533C", "#7E3424", ("#FFE0C2", "#FFD2A6", "#FFE0C2"), "#E49A6A", "#8E5A48"),
    "Cooling": ("#C9B9A6", "#8E7B66", ("#FFF8EC", "#F3E9FF", "#FFF8EC"), "#D9C7B0", "#BBA893"),
}


def zone_materials(style):
    top, trim, lanes, grout, floor = ZONE_STYLES[style]
    s = style.lower()
    return {
        "top": mat("track_%s_top" % s, top),
        "trim": mat("track_%s_trim" % s, trim),
        "lanes": [mat("track_%s_lane%d" % (s, i), c) for i, c in enumerate(lanes)],
        "grout": mat("track_%s_grout" % s, grout),
        "floor": mat("track_%s_floor" % s, floor),
    }


# ---------------------------------------------------------------------------------------------
# Props: the showcase's kitchen clutter, each a small template that segments nest beside the
# track. Taken from the showcase scene so the run and the showcase keep one look.

PROP_SOURCES = {
    "Prop Candy Jar": "CandyJarLeft0",
    "Prop Mint Jar": "MintJarLeft0",
    "Prop Lemon Jar": "LemonJarRight0",
    "Prop Plates": "PlatesRight0",
    "Prop Cutting Board": "CuttingBoardLeft0",
    "Prop Teapot": "TeapotLeft0",
    "Prop Mixer": "MixerRight0",
    "Prop Flour Bag": "FlourRight0",
    "Prop Donut Box": "DonutBoxRight0",
}


def build_props():
    with open(os.path.join(ROOT, "scenes", "showcase.json"), encoding="utf-8") as f:
        showcase = json.load(f)
    sources = {}
    for obj in showcase["objects"]:
        if obj.get("name") == "KitchenProps":
            for c in obj["children"]:
                sources[c["name"]] = c
    for key, src in PROP_SOURCES.items():
        node = sources[src]
        doc = {"comment": "Kitchen clutter beside the track (%s)." % key[5:].lower(), "children": node["children"]}
        rel = "track/props/%s.json" % file_name(key[5:])
        write_json(rel, doc)
        asset("track/assets.json", key, "template", rel)
    # Two props of our own for the bakery and the stove.
    loaf = mat("prop_loaf", "#D89A52")
    crust = mat("prop_crust", "#B8742F")
    write_json("track/props/bread_loaf.json", {
        "comment": "A cooling loaf on a board.",
        "children": [
            shape("Board", "box", [0, 0.04, 0], [1.0, 0.08, 1.4], WOOD_DARK),
            shape("Loaf", "capsule", [0, 0.3, 0], [0.55, 1.1, 0.45], loaf, rot=[90, 0, 0]),
            shape("Score0", "box", [0, 0.52, -0.2], [0.4, 0.03, 0.06], crust, rot=[0, 30, 0]),
            shape("Score1", "box", [0, 0.52, 0.15], [0.4, 0.03, 0.06], crust, rot=[0, 30, 0]),
        ]})
    asset("track/assets.json", "Prop Bread Loaf", "template", "track/props/bread_loaf.json")
    pan = mat("prop_pan", "#3A3D46")
    flame = mat("prop_flame", "#FF8A3D", emission=[0.6, 0.25, 0.05, 1])
    write_json("track/props/saucepan.json", {
        "comment": "A saucepan on a low flame.",
        "children": [
            shape("Ring", "torus", [0, 0.04, 0], [1.0, 0.6, 1.0], flame),
            shape("Pan", "cylinder", [0, 0.3, 0], [0.9, 0.5, 0.9], pan),
            shape("Handle", "box", [0.75, 0.45, 0], [0.7, 0.08, 0.12], pan),
            shape("Soup", "cylinder", [0, 0.54, 0], [0.8, 0.02, 0.8], mat("prop_soup", "#F2A65A")),
        ]})
    asset("track/assets.json", "Prop Saucepan", "template", "track/props/saucepan.json")


# ---------------------------------------------------------------------------------------------
# Obstacles. Each is one template: the root carries the obstacle component, the trigger box on
# the obstacle layer, a sound source for the impact sound and, on its model, the impact wobble.

def obstacle_template(comment, kind_component, collider_center, collider_size, model_children, sound,
                      danger, hit_score, extra_components=None, layer=LAYER_OBSTACLE):
    comps = [kind_component]
    kind_component.update({"impactedSound": sound, "IDDangerType": danger, "hitScore": hit_score})
    comps += extra_components or []
    comps.append(trigger(collider_center, collider_size))
    comps.append({"type": "AudioSource", "playOnAwake": False, "volume": 0.9})
    model = group("Model", [0, 0, 0], model_children,
                  components=[{"type": "Animation", "clipSet": "animation/clips/ObstacleImpact"}])
    return template(comment, comps, [model], layer=layer)


def barricade(**kw):
    c = {"type": "SimpleBarricade"}
    c.update(kw)
    return c


def build_obstacles():
    out = {}
    pin = mat("obs_pin", "#F2CFA0")
    pin_handle = mat("obs_pin_handle", "#C98B55")
    coral = mat("obs_coral", "#FF6F61")
    out["Rolling Pin"] = obstacle_template(
        "Low: a rolling pin on two stands, knee-high. Jump it or change lane.",
        barricade(), [0, 0.22, 0], [0.8, 0.44, 0.4], [
            shape("StandLeft", "box", [-0.3, 0.15, 0], [0.1, 0.3, 0.3], coral),
            shape("StandRight", "box", [0.3, 0.15, 0], [0.1, 0.3, 0.3], coral),
            shape("Pin", "cylinder_hi", [0, 0.3, 0], [0.26, 0.62, 0.26], pin, rot=[0, 0, 90]),
            shape("HandleLeft", "cylinder", [-0.38, 0.3, 0], [0.09, 0.16, 0.09], pin_handle, rot=[0, 0, 90]),
            shape("HandleRight", "cylinder", [0.38, 0.3, 0], [0.09, 0.16, 0.09], pin_handle, rot=[0, 0, 90]),
        ], "audio/impact_wood", 7, 2)

    tins = [mat("obs_tin_blue", "#5DADE2"), mat("obs_tin_red", "#E74C3C"), mat("obs_tin_yellow", "#F7C948")]
    lid = mat("obs_tin_lid", "#F4F6F7", emission=[0.08, 0.08, 0.08, 1])
    kids = []
    for i, h in enumerate([0.22, 0.67, 1.12]):
        kids.append(shape("Tin%d" % i, "cylinder_hi", [0, h, 0], [0.72 - i * 0.06, 0.42, 0.72 - i * 0.06], tins[i]))
        kids.append(shape("Lid%d" % i, "cylinder_hi", [0, h + 0.22, 0], [0.74 - i * 0.06, 0.04, 0.74 - i * 0.06], lid))
    out["Cookie Tins"] = obstacle_template(
        "Full height: a stack of three cookie tins. Too tall to clear: change lane.",
        barricade(), [0, 0.68, 0], [0.72, 1.36, 0.66], kids, "audio/impact_metal", 5, 3)

    mug = mat("obs_mug", "#7FC8F8")
    coffee = mat("obs_coffee", "#6F4E37")
    out["Mug"] = obstacle_template(
        "Low: a big coffee mug. Jump it or change lane; knocking into it flips it.",
        barricade(), [0, 0.27, 0], [0.62, 0.54, 0.56], [
            shape("Cup", "cylinder_hi", [0, 0.26, 0], [0.56, 0.52, 0.56], mug),
            shape("Coffee", "cylinder_hi", [0, 0.5, 0], [0.5, 0.02, 0.5], coffee),
            shape("Handle", "torus_fat", [0.32, 0.27, 0], [0.3, 0.3, 0.3], mug, rot=[90, 0, 0]),
            shape("Heart", "sphere", [0, 0.3, -0.28], [0.16, 0.14, 0.03], mat("obs_mug_heart", "#FF7FA8")),
        ], "audio/impact_soft", 1, 2, extra_components=[{"type": "Mug"}])

    carton = mat("obs_carton", "#E8D8BE")
    egg = mat("obs_egg", "#FFF8EE", emission=[0.05, 0.05, 0.04, 1])
    kids = [shape("Carton", "box", [0, 0.08, 0], [0.9, 0.16, 0.5], carton)]
    for i, x in enumerate([-0.3, 0, 0.3]):
        for j, z in enumerate([-0.12, 0.12]):
            kids.append(shape("Egg%d_%d" % (i, j), "sphere", [x, 0.22, z], [0.2, 0.26, 0.2], egg))
    out["Egg Carton Row"] = obstacle_template(
        "Low, all three lanes: a row of egg cartons. Jump it.",
        barricade(useAlternativeCount=True, forceToNumber=True, numberToForceTo=3),
        [0, 0.16, 0], [0.9, 0.32, 0.5], kids, "audio/impact_soft", 1, 1)

    bread = mat("obs_baguette", "#E0A458")
    cup = mat("obs_cup", "#FFFFFF")
    out["Baguette Hurdle"] = obstacle_template(
        "Low, across the track: a baguette resting on two cups. Jump it.",
        {"type": "AllLaneObstacle"}, [0, 0.2, 0], [3.1, 0.4, 0.4], [
            shape("CupLeft", "cylinder", [-1.2, 0.12, 0], [0.3, 0.24, 0.3], cup),
            shape("CupRight", "cylinder", [1.2, 0.12, 0], [0.3, 0.24, 0.3], cup),
            shape("CupMiddle", "cylinder", [0, 0.12, 0], [0.3, 0.24, 0.3], cup),
            shape("Baguette", "capsule", [0, 0.31, 0], [0.2, 3.2, 0.2], bread, rot=[0, 0, 90]),
            shape("Score0", "box", [-0.8, 0.41, 0], [0.18, 0.02, 0.06], mat("obs_crust", "#B8742F"), rot=[0, 40, 0]),
            shape("Score1", "box", [0, 0.41, 0], [0.18, 0.02, 0.06], mat("obs_crust", "#B8742F"), rot=[0, 40, 0]),
            shape("Score2", "box", [0.8, 0.41, 0], [0.18, 0.02, 0.06], mat("obs_crust", "#B8742F"), rot=[0, 40, 0]),
        ], "audio/impact_wood", 7, 2)

    towels = [mat("obs_towel_red", "#F25F5C"), mat("obs_towel_white", "#FDFDFD"), mat("obs_towel_blue", "#70C1B3")]
    stripe = mat("obs_towel_stripe", "#247BA0")
    kids = [
        shape("PostLeft", "cylinder", [-1.85, 0.85, 0], [0.1, 1.7, 0.1], WOOD_DARK),
        shape("PostRight", "cylinder", [1.85, 0.85, 0], [0.1, 1.7, 0.1], WOOD_DARK),
        shape("Line", "cylinder", [0, 1.66, 0], [0.04, 3.7, 0.04], WHITE, rot=[0, 0, 90]),
    ]
    for i, x in enumerate([-1, 0, 1]):
        kids.append(shape("Towel%d" % i, "box", [x, 1.1, 0], [0.86, 1.12, 0.04], towels[i]))
        kids.append(shape("Stripe%d" % i, "box", [x, 0.68, -0.025], [0.86, 0.08, 0.01], stripe))
        kids.append(shape("Peg%d" % i, "box", [x, 1.68, 0], [0.06, 0.14, 0.08], mat("obs_peg", "#FFD166")))
    out["Tea Towel Line"] = obstacle_template(
        "Slide under, across the track: tea towels hung on a line, with a gap below.",
        {"type": "AllLaneObstacle"}, [0, 1.08, 0], [3.1, 1.16, 0.3], kids, "audio/impact_soft", 0, 2)

    block = mat("obs_knife_block", "#8B5A2B")
    handle = mat("obs_knife_handle", "#2B2B2B")
    kids = [shape("Block", "box", [0, 0.45, 0.05], [0.62, 0.9, 0.5], block, rot=[-12, 0, 0])]
    for i, x in enumerate([-0.18, 0, 0.18]):
        kids.append(shape("Handle%d" % i, "capsule", [x, 1.05, 0.12], [0.1, 0.38, 0.1], handle, rot=[-12, 0, 0]))
        kids.append(shape("Rivet%d" % i, "sphere", [x, 1.05, 0.06], [0.04, 0.04, 0.04], STEEL, rot=[-12, 0, 0]))
    out["Knife Block"] = obstacle_template(
        "Full height: a knife block. Sharp: change lane.",
        barricade(), [0, 0.62, 0], [0.66, 1.24, 0.6], kids, "audio/impact_wood", 2, 3)

    mitt = mat("obs_mitt", "#FF9F1C")
    kids = [
        shape("PostLeft", "box", [-0.44, 0.8, 0], [0.06, 1.6, 0.06], STEEL_DARK),
        shape("PostRight", "box", [0.44, 0.8, 0], [0.06, 1.6, 0.06], STEEL_DARK),
        shape("Rail", "cylinder", [0, 1.58, 0], [0.05, 0.94, 0.05], STEEL, rot=[0, 0, 90]),
        shape("Mitt", "capsule", [0, 1.04, 0], [0.7, 0.96, 0.16], mitt),
        shape("Thumb", "capsule", [0.34, 0.92, 0], [0.22, 0.42, 0.14], mitt, rot=[0, 0, -30]),
        shape("Cuff", "box", [0, 1.44, 0], [0.72, 0.12, 0.18], WHITE),
    ]
    out["Oven Mitt"] = obstacle_template(
        "Slide under or change lane: an oven mitt hanging from a rail, with a gap below.",
        barricade(), [0, 1.02, 0], [0.8, 1.04, 0.3], kids, "audio/impact_soft", 0, 2)

    goo = mat("obs_radioactive", "#7CFF4F", emission=[0.3, 0.75, 0.15, 1])
    goo_dark = mat("obs_radioactive_dark", "#3DBE29", emission=[0.15, 0.4, 0.05, 1])
    out["Radioactive Blob"] = obstacle_template(
        "Low: the glowing blob that an obstacle melts into under the RadGreen icing. Jump it or change lane.",
        barricade(), [0, 0.21, 0], [0.72, 0.42, 0.62], [
            shape("Puddle", "cylinder", [0, 0.02, 0], [0.8, 0.04, 0.72], goo_dark),
            shape("Body", "sphere", [0, 0.2, 0], [0.62, 0.36, 0.56], goo),
            shape("Bubble0", "sphere", [-0.16, 0.36, -0.08], [0.18, 0.18, 0.18], goo),
            shape("Bubble1", "sphere", [0.15, 0.33, 0.1], [0.14, 0.14, 0.14], goo),
        ], "audio/impact_soft", 1, 3)

    # The bakery's own pieces.
    dough = mat("obs_dough", "#F6E3C6")
    flour = mat("obs_flour_dust", "#FFFFFF", emission=[0.1, 0.1, 0.1, 1])
    out["Dough Ball"] = obstacle_template(
        "Low: a proving dough ball. Jump it or change lane.",
        barricade(), [0, 0.21, 0], [0.7, 0.42, 0.62], [
            shape("Dough", "sphere", [0, 0.2, 0], [0.68, 0.42, 0.6], dough),
            shape("Flour", "sphere", [0, 0.36, 0], [0.36, 0.1, 0.3], flour),
            shape("Cut", "box", [0, 0.4, 0], [0.3, 0.02, 0.04], mat("obs_dough_cut", "#D9B98A")),
        ], "audio/impact_soft", 1, 2)

    sack = mat("obs_sack", "#E9DCC3")
    kids = [
        shape("Sack", "capsule", [0, 0.6, 0], [0.74, 1.3, 0.56], sack),
        shape("Tie", "cylinder", [0, 1.12, 0], [0.3, 0.08, 0.3], mat("obs_sack_tie", "#B5533C")),
        shape("Label", "box", [0, 0.6, -0.285], [0.44, 0.36, 0.02], mat("obs_sack_label", "#5D8AA8")),
        shape("Wheat", "box", [0, 0.6, -0.3], [0.06, 0.26, 0.01], mat("obs_wheat", "#F2C14E")),
    ]
    out["Flour Sack"] = obstacle_template(
        "Full height: a sack of flour. Change lane.",
        barricade(), [0, 0.62, 0], [0.74, 1.24, 0.6], kids, "audio/impact_soft", 5, 3)

    tin = mat("obs_bread_tin", "#8E9AAF")
    crust = mat("obs_bread_top", "#D68C45")
    out["Bread Tin Row"] = obstacle_template(
        "Low, all three lanes: loaf tins fresh from the oven. Jump them.",
        barricade(useAlternativeCount=True, forceToNumber=True, numberToForceTo=3),
        [0, 0.17, 0], [0.9, 0.34, 0.5], [
            shape("Tin", "box", [0, 0.11, 0], [0.86, 0.22, 0.46], tin),
            shape("Loaf", "capsule", [0, 0.24, 0], [0.28, 0.8, 0.4], crust, rot=[0, 0, 90]),
        ], "audio/impact_metal", 1, 1)

    cloth = mat("obs_cloth", "#F4D6CC")
    check = mat("obs_cloth_check", "#D1495B")
    kids = [
        shape("PostLeft", "cylinder", [-1.85, 0.85, 0], [0.1, 1.7, 0.1], WOOD_DARK),
        shape("PostRight", "cylinder", [1.85, 0.85, 0], [0.1, 1.7, 0.1], WOOD_DARK),
        shape("Pole", "cylinder", [0, 1.66, 0], [0.06, 3.7, 0.06], WOOD, rot=[0, 0, 90]),
        shape("Cloth", "box", [0, 1.1, 0], [3.0, 1.12, 0.04], cloth),
    ]
    for i, x in enumerate([-1.2, -0.4, 0.4, 1.2]):
        kids.append(shape("Check%d" % i, "box", [x, 1.1, -0.025], [0.3, 1.12, 0.01], check))
    out["Proving Cloth"] = obstacle_template(
        "Slide under, across the track: a proving cloth hung on a pole, with a gap below.",
        {"type": "AllLaneObstacle"}, [0, 1.08, 0], [3.1, 1.16, 0.3], kids, "audio/impact_soft", 0, 2)

    sponge = mat("obs_sponge", "#FCE1A8")
    icing = mat("obs_cake_icing", "#FF8FAB")
    cherry = mat("obs_cherry", "#D7263D", emission=[0.25, 0.02, 0.04, 1])
    out["Layer Cake"] = obstacle_template(
        "Full height: a three-tier layer cake. Change lane.",
        barricade(), [0, 0.66, 0], [0.74, 1.32, 0.7], [
            shape("Tier0", "cylinder_hi", [0, 0.22, 0], [0.74, 0.44, 0.74], sponge),
            shape("Icing0", "cylinder_hi", [0, 0.46, 0], [0.76, 0.06, 0.76], icing),
            shape("Tier1", "cylinder_hi", [0, 0.68, 0], [0.58, 0.4, 0.58], sponge),
            shape("Icing1", "cylinder_hi", [0, 0.9, 0], [0.6, 0.06, 0.6], icing),
            shape("Tier2", "cylinder_hi", [0, 1.08, 0], [0.42, 0.32, 0.42], sponge),
            shape("Icing2", "cylinder_hi", [0, 1.25, 0], [0.44, 0.06, 0.44], icing),
            shape("Cherry", "sphere", [0, 1.34, 0], [0.14, 0.14, 0.14], cherry),
        ], "audio/impact_soft", 1, 3)

    tray = mat("obs_tray", "#B0B7C3")
    bun = mat("obs_bun", "#E3A857")
    kids = [
        shape("LegLeft", "box", [-1.45, 0.1, 0], [0.08, 0.2, 0.4], STEEL_DARK),
        shape("LegRight", "box", [1.45, 0.1, 0], [0.08, 0.2, 0.4], STEEL_DARK),
        shape("Tray", "box", [0, 0.22, 0], [3.0, 0.04, 0.42], tray),
    ]
    for i, x in enumerate([-1, 0, 1]):
        kids.append(shape("Bun%d" % i, "sphere", [x, 0.32, 0], [0.34, 0.2, 0.3], bun))
    out["Bun Tray"] = obstacle_template(
        "Low, across the track: a tray of buns on short legs. Jump it.",
        {"type": "AllLaneObstacle"}, [0, 0.19, 0], [3.1, 0.38, 0.44], kids, "audio/impact_metal", 7, 2)

    for key, doc in out.items():
        rel = "obstacles/%s.json" % file_name(key)
        write_json(rel, doc)
        asset("obstacles/assets.json", key, "template", rel)
    return list(out)


# Platforms: flat pieces the donut rolls over. They carry a barricade only so they can place
# themselves (one to three lanes); their trigger box sits on the default layer, so they never
# hurt, never block sprinkle lines, and the platform missions find them under the donut.

def build_platforms():
    out = {}
    lanes_1_to_3 = barricade(useAlternativeCount=True, altCountMin=1, altCountMax=3)
    tray = mat("plat_tray", "#C8D0DA", emission=[0.06, 0.06, 0.07, 1])
    rim = mat("plat_tray_rim", "#9FA8B5")

    def platform(comment, blender, length, children):
        return template(comment, [dict(lanes_1_to_3), {"type": "Platform", "isBlenderPlatform": blender},
                                  {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.02, 0],
                                   "size": [0.9, 0.1, length]}], children)

    out["Baking Tray"] = platform("Platform: a flat baking tray lying on the lane.", False, 2.4, [
        shape("Tray", "box", [0, 0.012, 0], [0.9, 0.024, 2.4], tray),
        shape("RimLeft", "box", [-0.44, 0.02, 0], [0.03, 0.04, 2.4], rim),
        shape("RimRight", "box", [0.44, 0.02, 0], [0.03, 0.04, 2.4], rim),
    ])
    board = mat("plat_board", "#E8B77D")
    out["Chopping Board"] = platform("Platform: a chopping board lying on the lane.", False, 2.0, [
        shape("Board", "box", [0, 0.014, 0], [0.9, 0.028, 2.0], board),
        shape("Grain0", "box", [-0.2, 0.03, 0], [0.02, 0.005, 1.7], WOOD_DARK),
        shape("Grain1", "box", [0.15, 0.03, 0], [0.02, 0.005, 1.6], WOOD_DARK),
    ])
    base = mat("plat_blender_base", "#FF5D8F")
    blade = mat("plat_blender_blade", "#E9EEF4", emission=[0.15, 0.15, 0.18, 1])
    glass = mat("plat_blender_glass", "#BDEBFF", emission=[0.05, 0.1, 0.14, 1])
    for name, colour_base in (("Blender Base", base), ("Blender Lid", mat("plat_blender_mint", "#55D6BE"))):
        out[name] = platform(
            "Blender platform: a flat blender %s the donut rolls over." % name.split()[1].lower(), True, 0.9, [
                shape("Plate", "cylinder_hi", [0, 0.015, 0], [0.88, 0.03, 0.88], colour_base),
                shape("Ring", "cylinder_hi", [0, 0.032, 0], [0.7, 0.006, 0.7], glass),
                shape("BladeA", "box", [0, 0.04, 0], [0.6, 0.008, 0.08], blade, rot=[0, 45, 0]),
                shape("BladeB", "box", [0, 0.04, 0], [0.6, 0.008, 0.08], blade, rot=[0, -45, 0]),
                shape("Hub", "cylinder", [0, 0.045, 0], [0.1, 0.02, 0.1], STEEL_DARK),
            ])
    for key, doc in out.items():
        rel = "obstacles/platforms/%s.json" % file_name(key)
        write_json(rel, doc)
        asset("obstacles/assets.json", key, "template", rel)


# ---------------------------------------------------------------------------------------------
# Pickups: sprinkles (pooled), the premium candy and star. Their trigger sphere and look are
# raised above the running surface (see the conventions at the top).

SPRINKLE_HEIGHT = 0.28
SPRINKLE_RADIUS = 0.32

SPRINKLES = [
    # key, value, colours, bent, comment
    ("Pickup Blue", 1, ["#3FA9F5", "#FF4F9A", "#FFE14F"], False, "The basic sprinkle: worth 1."),
    ("Pickup Blue B", 1, ["#3FA9F5", "#7BE07B", "#FFFFFF"], True, "The basic sprinkle, bent: worth 1."),
    ("Pickup Green", 2, ["#2ECC71", "#A3F7B5", "#2ECC71"], False, "An upgraded sprinkle: worth 2."),
    ("Pickup Pink", 3, ["#FF4F9A", "#FFB3D1", "#FF4F9A"], True, "An upgraded sprinkle: worth 3."),
    ("Pickup Gold", 5, ["#FFC93C", "#FFE9A8", "#FFC93C"], False, "The best sprinkle: worth 5, and it glints."),
]


def sprinkle_template(key, value, colours, bent, comment):
    kids = []
    glint = key == "Pickup Gold"
    poses = ([([-0.1, 0.02, 0], [0, 0, 60]), ([0.1, -0.03, 0.04], [0, 0, -35]), ([0, 0.06, -0.06], [70, 20, 0])]
             if not bent else
             [([-0.07, 0.0, 0], [0, 0, 35]), ([0.07, 0.0, 0], [0, 0, -35]), ([0, 0.09, -0.05], [80, 0, 0])])
    for i, (p, r) in enumerate(poses):
        m = mat("sprinkle_%s" % colours[i].lstrip("#").lower() + ("_glint" if glint else ""), colours[i],
                emission=[0.35, 0.28, 0.05, 1] if glint else [0.08, 0.08, 0.08, 1])
        kids.append(shape("Sprinkle%d" % i, "capsule", [p[0], SPRINKLE_HEIGHT + p[1], p[2]], [0.09, 0.36, 0.09], m, rot=r))
    return template(comment, [
        {"type": "Coin", "value": value},
        {"type": "SphereCollider", "isTrigger": True, "center": [0, SPRINKLE_HEIGHT, 0], "radius": SPRINKLE_RADIUS},
    ], kids, layer=LAYER_PICKUP)


def build_pickups():
    for key, value, colours, bent, comment in SPRINKLES:
        rel = "pickups/%s.json" % file_name(key)
        write_json(rel, sprinkle_template(key, value, colours, bent, comment))
        asset("pickups/assets.json", key, "template", rel)

    candy = mat("premium_candy", "#B45CFF", emission=[0.3, 0.08, 0.5, 1])
    swirl = mat("premium_candy_swirl", "#FFFFFF", emission=[0.3, 0.3, 0.3, 1])
    wrap = mat("premium_candy_wrap", "#FF7FD0", emission=[0.25, 0.05, 0.18, 1])
    premium_pickup("Premium Candy", "pickups/premium_candy.json", "A premium candy: rare, shiny, purple.",
                   "isPremiumCandy", [
                       shape("Sweet", "sphere", [0, 0, 0], [0.42, 0.42, 0.42], candy),
                       shape("Swirl", "torus", [0, 0, 0], [0.44, 0.44, 0.44], swirl, rot=[0, 0, 90]),
                       shape("WrapLeft", "cone", [-0.34, 0, 0], [0.32, 0.3, 0.32], wrap, rot=[0, 0, -90]),
                       shape("WrapRight", "cone", [0.34, 0, 0], [0.32, 0.3, 0.32], wrap, rot=[0, 0, 90]),
                   ])

    star = mat("premium_star", "#FFD23F", emission=[0.55, 0.42, 0.05, 1])
    core = mat("premium_star_core", "#FFF6C2", emission=[0.6, 0.55, 0.3, 1])
    points = [shape("Core", "sphere", [0, 0, 0], [0.26, 0.26, 0.14], core)]
    for i in range(5):
        a = i * 72.0
        x = math.sin(math.radians(a)) * 0.2
        y = math.cos(math.radians(a)) * 0.2
        points.append(shape("Point%d" % i, "cone", [x, y, 0], [0.2, 0.26, 0.1], star, rot=[0, 0, -a]))
    premium_pickup("Premium Star", "pickups/premium_star.json", "A premium star: the rarest pickup, golden and glowing.",
                   "isPremiumStar", points)


def premium_pickup(key, rel, comment, kind, model):
    """A premium currency pickup: raised higher than a sprinkle and spinning. `kind` is the
    coin's flag for which premium currency it pays."""
    h = 0.42
    spin = {"type": "Animation", "clipSet": "animation/clips/PropIdle", "clip": "Spin", "playAutomatically": True}
    write_json(rel, template(comment, [
        {"type": "Coin", "value": 1, "isPremium": True, kind: True},
        {"type": "SphereCollider", "isTrigger": True, "center": [0, h, 0], "radius": 0.36},
    ], [group("Model", [0, h, 0], model, components=[spin])], layer=LAYER_PICKUP))
    asset("pickups/assets.json", key, "template", rel)


# ---------------------------------------------------------------------------------------------
# Power-ups: the four pickups with their upgrade records, prices, icons, sounds and effects, and
# the catalogue in the order the spawner relies on.

def prop(name, description, pid, base, inc, max_level, cost_base, udm="", percent=False, positive=True,
         star_cost=1, star_from=4, cost_perc=50):
    return {"name": name, "description": description, "propertyID": pid, "baseValue": base, "uDM": udm,
            "isPositiveNumber": positive, "upgradeValue": inc, "upgradeInPercentage": percent,
            "maxLevel": max_level, "costBase": cost_base, "costPercMult": cost_perc, "starCost": star_cost,
            "starCostFromLv": star_from}


POWERUPS = [
    {
        "key": "Powerup Magnet", "type": "CoinMagnet", "file": "magnet", "cost": 150,
        "description": "Pulls every sprinkle nearby into the donut.",
        "upgradeDescription": "Longer, wider, and it can learn to pull premium candy too.",
        "icon": "icons/powerup_magnet.png", "sound": "audio/magnet_loop", "colour": "#FF3B3B",
        "properties": [
            prop("Duration", "Seconds the magnet pulls.", 0, 10, 2, 5, 300, udm="s"),
            prop("Spawn chance", "How often a magnet turns up on the track.", 1, 100, 10, 5, 250, udm="%"),
            prop("Range", "How far to each side the magnet reaches.", 2, 100, 15, 4, 350, udm="%"),
            prop("Mega bonus", "The magnet also pulls premium candies and stars.", 3, 0, 1, 1, 2500, star_cost=3,
                 star_from=1),
        ],
    },
    {
        "key": "Powerup Multiplier", "type": "Score2Multiplier", "file": "multiplier", "cost": 200,
        "description": "Multiplies the score and the sprinkles for a while.",
        "upgradeDescription": "Longer, a bigger factor, and it can double premium pickups too.",
        "icon": "icons/powerup_multiplier.png", "sound": "audio/powerup", "colour": "#FFB627",
        "properties": [
            prop("Duration", "Seconds the multiplier runs.", 0, 10, 2, 5, 300, udm="s"),
            prop("Spawn chance", "How often a multiplier turns up on the track.", 1, 100, 10, 5, 250, udm="%"),
            prop("Multiplier", "The factor on the score and the sprinkles.", 2, 2, 1, 3, 800, udm="x", star_cost=2,
                 star_from=2),
            prop("Mega bonus", "Premium candies and stars count double too.", 3, 0, 2, 1, 3000, star_cost=3,
                 star_from=1),
        ],
    },
    {
        "key": "Powerup Invincibility", "type": "Invincibility", "file": "invincibility", "cost": 300,
        "description": "Nothing can stop the donut: obstacles fly away and pay sprinkles.",
        "upgradeDescription": "Longer, better pay for thrown obstacles, and a mega bonus of extra time.",
        "icon": "icons/powerup_invincibility.png", "sound": "audio/invincible_loop", "colour": "#8E5CFF",
        "properties": [
            prop("Duration", "Seconds of invincibility.", 0, 8, 1.5, 5, 350, udm="s"),
            prop("Spawn chance", "How often invincibility turns up on the track.", 1, 100, 10, 5, 300, udm="%"),
            prop("Hit bonus", "Sprinkles paid for each obstacle thrown away.", 2, 1, 1, 4, 400, udm="x"),
            prop("Mega bonus", "Invincibility lasts a fifth longer.", 3, 0, 20, 1, 3000, udm="%", star_cost=3,
                 star_from=1),
        ],
    },
    {
        "key": "Powerup Extra Life", "type": "ExtraLife", "file": "extra_life", "cost": 500,
        "description": "One more life; sprinkles instead when the lives are full.",
        "upgradeDescription": "Turns up more often, and the mega bonus makes it two lives.",
        "icon": "icons/powerup_extralife.png", "sound": "audio/powerup", "colour": "#FF5C8A",
        "properties": [
            prop("Spawn chance", "How often an extra life turns up on the track.", 0, 100, 10, 5, 400, udm="%"),
            prop("Mega bonus", "Two lives instead of one.", 1, 0, 1, 1, 4000, star_cost=4, star_from=1),
        ],
    },
]


def powerup_model(p):
    colour = mat("powerup_%s" % p["file"], p["colour"], emission=[0.3, 0.15, 0.1, 1])
    glow = mat("powerup_glow_%s" % p["file"], "#FFF3A8", emission=[0.35, 0.3, 0.1, 1], transparent=True)
    white = mat("powerup_white", "#F4F7FA", emission=[0.2, 0.2, 0.2, 1])
    kids = [shape("Glow", "sphere", [0, 0, 0], [0.9, 0.9, 0.9], glow)]
    f = p["file"]
    if f == "magnet":
        kids += [
            shape("Bar", "box", [0, 0.16, 0], [0.52, 0.14, 0.16], colour),
            shape("LegLeft", "box", [-0.19, -0.04, 0], [0.14, 0.32, 0.16], colour),
            shape("LegRight", "box", [0.19, -0.04, 0], [0.14, 0.32, 0.16], colour),
            shape("TipLeft", "box", [-0.19, -0.24, 0], [0.14, 0.09, 0.16], white),
            shape("TipRight", "box", [0.19, -0.24, 0], [0.14, 0.09, 0.16], white),
        ]
    elif f == "multiplier":
        kids += [
            shape("Coin", "cylinder_hi", [0, 0, 0], [0.52, 0.1, 0.52], colour, rot=[90, 0, 0]),
            shape("CrossA", "box", [0, 0, -0.06], [0.32, 0.07, 0.02], white, rot=[0, 0, 45]),
            shape("CrossB", "box", [0, 0, -0.06], [0.32, 0.07, 0.02], white, rot=[0, 0, -45]),
        ]
    elif f == "invincibility":
        kids += [
            shape("Shield", "sphere", [0, 0, 0], [0.5, 0.56, 0.16], colour),
            shape("Rim", "torus", [0, 0, 0], [0.56, 0.56, 0.56], white, rot=[90, 0, 0]),
            shape("Bolt", "box", [0, 0, -0.09], [0.08, 0.3, 0.02], white, rot=[0, 0, 25]),
        ]
    else:
        kids += [
            shape("LobeLeft", "sphere", [-0.11, 0.06, 0], [0.28, 0.28, 0.2], colour),
            shape("LobeRight", "sphere", [0.11, 0.06, 0], [0.28, 0.28, 0.2], colour),
            shape("Tip", "cone", [0, -0.12, 0], [0.4, 0.26, 0.2], colour, rot=[180, 0, 0]),
            shape("Shine", "sphere", [-0.12, 0.12, -0.09], [0.08, 0.08, 0.02], white),
        ]
    return kids


POWERUP_HEIGHT = 0.5


def build_powerups():
    keys = []
    for p in POWERUPS:
        fx_key = "Fx " + p["key"][len("Powerup "):]
        spark = mat("fx_%s" % p["file"], p["colour"], shader="Particle")
        fx = {
            "comment": "The sparkle that plays around the donut while the power-up runs.",
            "position": [0, 0.3, 0],
            "components": [{
                "type": "ParticleSystem",
                "main": {"duration": 1, "loop": True, "startLifetime": 0.8, "startLifetimeMin": 0.5,
                         "startSpeed": 0.6, "startSpeedMin": 0.2, "startSize": 0.12, "startSizeMin": 0.06,
                         "startColor": p["colour"], "gravityModifier": 0, "maxParticles": 40,
                         "playOnAwake": True, "simulationSpace": "Local"},
                "emission": {"rateOverTime": 24},
                "shape": {"shape": "Sphere", "radius": 0.45},
                "overLifetime": {"endColor": [1, 1, 1, 0], "endSize": 0.2},
                "material": spark,
            }],
        }
        rel_fx = "powerups/fx_%s.json" % p["file"]
        write_json(rel_fx, fx)
        asset("powerups/assets.json", fx_key, "template", rel_fx)

        kind = {"type": p["type"], "description": p["description"], "upgradeDescription": p["upgradeDescription"],
                "icon": p["icon"], "activatedSound": p["sound"], "ActivatedParticleReference": fx_key,
                "canBeSpawned": True, "cost": p["cost"], "premiumCandyCost": 0, "premiumStarCost": 0}
        doc = template(
            "Power-up pickup: %s" % p["description"][0].lower() + p["description"][1:], [
                kind,
                {"type": "UpgradableProperty", "properties": p["properties"]},
                {"type": "SphereCollider", "isTrigger": True, "center": [0, POWERUP_HEIGHT, 0], "radius": 0.42},
            ], [group("Model", [0, POWERUP_HEIGHT, 0], powerup_model(p), components=[
                {"type": "Animation", "clipSet": "animation/clips/PropIdle", "clip": "Spin", "playAutomatically": True}])],
            layer=LAYER_POWERUP)
        rel = "powerups/%s.json" % p["file"]
        write_json(rel, doc)
        asset("powerups/assets.json", p["key"], "template", rel, ["powerups"])
        keys.append(p["key"])
    write_json("powerups/consumable_database.json", {
        "comment": "The power-up catalogue, in the order the track spawner addresses it: magnet, multiplier, "
                   "invincibility, extra life.",
        "type": "ConsumableDatabase", "consumbales": keys})
    asset("powerups/assets.json", "ConsumableDatabase", "data", "powerups/consumable_database.json")


# ---------------------------------------------------------------------------------------------
# Difficulty presets: percentages of the run's base values (see the run controller). The profile
# starts on index 1, the middle one.

DIFFICULTIES = [
    {"name": "Easy", "difficultyObstacleSpawnPerc": 40, "difficultySpawnsDistance": 100, "scoreMult": 75,
     "difficultyPickUpsSpawnMult": 125, "minSpeedMult": 85, "MaxSpeedMult": 75, "speedIncrementMult": 50},
    {"name": "Normal", "difficultyObstacleSpawnPerc": 75, "difficultySpawnsDistance": 75, "scoreMult": 100,
     "difficultyPickUpsSpawnMult": 100, "minSpeedMult": 100, "MaxSpeedMult": 100, "speedIncrementMult": 100},
    {"name": "Hard", "difficultyObstacleSpawnPerc": 100, "difficultySpawnsDistance": 62.5, "scoreMult": 150,
     "difficultyPickUpsSpawnMult": 10, "minSpeedMult": 160, "MaxSpeedMult": 160, "speedIncrementMult": 260},
]


def build_difficulties():
    write_json("track/difficulties.json", {
        "comment": "The difficulty table the run scene places (nest it, or point the run controller's "
                   "difficulties field at this key). Index 1 is a new profile's preset.",
        "components": [{"type": "Difficulties", "difficulties": DIFFICULTIES}],
        "children": []})
    asset("track/assets.json", "Difficulties", "template", "track/difficulties.json")


# ---------------------------------------------------------------------------------------------
# Segments

POINT_SPACING = 2.0
TRACK_HALF_WIDTH = 1.55   # lanes span -1.5..1.5; the trim shows beyond
WORKTOP_HALF_WIDTH = 4.2  # the counter the props stand on
FLOOR_DROP = 4.2


def centreline(kind, length, amount):
    """A function s in [0, 1] -> (x, y, z) for the segment's shape before arc-length spacing."""
    if kind == "straight":
        return lambda u: (0.0, 0.0, u * length)
    if kind in ("left", "right"):
        sign = -1.0 if kind == "left" else 1.0
        return lambda u: (sign * amount * (1 - math.cos(math.pi * u)) / 2, 0.0, u * length)
    if kind in ("rise", "dip"):
        sign = 1.0 if kind == "rise" else -1.0
        return lambda u: (0.0, sign * amount * (1 - math.cos(2 * math.pi * u)) / 2, u * length)
    raise ValueError(kind)


def even_points(fn, spacing):
    samples = [fn(i / 2000.0) for i in range(2001)]
    cum = [0.0]
    for a, b in zip(samples, samples[1:]):
        cum.append(cum[-1] + math.dist(a, b))
    total = cum[-1]
    n = max(2, int(round(total / spacing)) + 1)
    pts = []
    j = 0
    for k in range(n):
        target = total * k / (n - 1)
        while j < len(cum) - 2 and cum[j + 1] < target:
            j += 1
        t = 0 if cum[j + 1] == cum[j] else (target - cum[j]) / (cum[j + 1] - cum[j])
        a, b = samples[j], samples[j + 1]
        pts.append(tuple(a[i] + (b[i] - a[i]) * t for i in range(3)))
    return pts, total


def heading(d):
    """Euler angles (pitch, yaw, 0) in degrees that turn +z onto direction d."""
    horiz = math.hypot(d[0], d[2])
    return [math.degrees(math.atan2(-d[1], horiz)), math.degrees(math.atan2(d[0], d[2])), 0.0]


def path_rotations(pts):
    rots = []
    for i in range(len(pts)):
        a = pts[max(0, i - 1)]
        b = pts[min(len(pts) - 1, i + 1)]
        rots.append(heading([b[k] - a[k] for k in range(3)]))
    # Ends are exactly straight so joins are seamless.
    rots[0] = [0.0, 0.0, 0.0]
    rots[-1] = [0.0, 0.0, 0.0]
    return rots


STRETCH_POINTS = 2  # path points per surface piece on curved segments


def pieces_along(pts, step):
    idx = list(range(0, len(pts) - 1, step)) + [len(pts) - 1]
    return [(pts[a], pts[b]) for a, b in zip(idx, idx[1:])]


def floor_pieces(pts, total, zm, straight):
    """The running surface: the counter, the trim and three lanes, one piece per stretch (one for
    the whole segment when it is straight), plus grout lines across every two units."""
    kids = []
    if straight:
        a, b = pts[0], pts[-1]
        ln = math.dist(a, b)
        mid = [(a[k] + b[k]) / 2 for k in range(3)]
        kids.append(shape("Counter", "plane", [mid[0], mid[1] - 0.04, mid[2]], [WORKTOP_HALF_WIDTH * 2, 1, ln],
                          zm["top"]))
        kids.append(shape("Trim", "plane", [mid[0], mid[1] - 0.015, mid[2]], [TRACK_HALF_WIDTH * 2 + 0.24, 1, ln],
                          zm["trim"]))
        for lane in range(3):
            kids.append(shape("Lane%d" % lane, "plane", [mid[0] + lane - 1, mid[1], mid[2]], [0.98, 1, ln],
                              zm["lanes"][lane]))
    else:
        # Pieces span several path points: fewer nodes to build per segment; neighbouring pieces
        # turn by about three degrees on the bends and six on the humps, which the overlap hides.
        for i, (a, b) in enumerate(pieces_along(pts, STRETCH_POINTS)):
            mid = [(a[k] + b[k]) / 2 for k in range(3)]
            d = [b[k] - a[k] for k in range(3)]
            # A little overlap hides the seams where the stretches turn.
            ln = math.dist(a, b) + 0.2
            rot = heading(d)
            kids.append(group("Stretch%d" % i, mid, [
                shape("Counter", "box", [0, -0.11, 0], [WORKTOP_HALF_WIDTH * 2, 0.14, ln], zm["top"]),
                shape("Trim", "box", [0, -0.04, 0], [TRACK_HALF_WIDTH * 2 + 0.24, 0.05, ln], zm["trim"]),
                shape("Lane0", "box", [-1, -0.01, 0], [0.98, 0.02, ln], zm["lanes"][0]),
                shape("Lane1", "box", [0, -0.01, 0], [0.98, 0.02, ln], zm["lanes"][1]),
                shape("Lane2", "box", [1, -0.01, 0], [0.98, 0.02, ln], zm["lanes"][2]),
            ], rot=rot))
    # Grout across the lanes at every path point but the joins: the pattern moving under the donut
    # is what makes speed readable.
    rots = path_rotations(pts)
    for i, p in enumerate(pts[1:-1], start=1):
        if not straight and i % 2:
            continue
        kids.append(shape("Grout%d" % i, "box", [p[0], p[1] + 0.001, p[2]], [TRACK_HALF_WIDTH * 2, 0.01, 0.07],
                          zm["grout"], rot=rots[i]))
    mid = pts[len(pts) // 2]
    kids.append(shape("Floor", "plane_floor", [mid[0], -FLOOR_DROP, total / 2], [60, 1, total + 0.5], zm["floor"]))
    return kids


def prop_nodes(pts, props, seed):
    """Props on the counter beside the track, alternating sides, following the path sideways."""
    kids = []
    if not props:
        return kids
    n = len(pts)
    for i in range(4):
        idx = int((i + 0.5) / 4 * (n - 1))
        p = pts[idx]
        side = -1 if (i + seed) % 2 == 0 else 1
        key = props[(i + seed) % len(props)]
        x = p[0] + side * (2.7 + 0.35 * ((i * 7 + seed) % 3))
        kids.append({"name": "Prop%d" % i, "template": key, "position": r4([x, p[1] - 0.02, p[2]]),
                     "rotation": r4([0, (i * 53 + seed * 31) % 360, 0])})
    return kids


def slot_fractions(total, slots):
    return [round(s / total, 4) for s in slots]


SEGMENT_SHAPES = {
    # kind, length, amount, obstacle slots (units), platform slots (units)
    "Straight": ("straight", 24, 0, [6, 18], [12]),
    "Long": ("straight", 36, 0, [6, 18, 30], [12, 24]),
    "Sprint": ("straight", 18, 0, [9], []),
    "Curve Left": ("left", 30, 2.5, [7.5, 22.5], [15]),
    "Curve Right": ("right", 30, 2.5, [7.5, 22.5], [15]),
    "Rise": ("rise", 30, 1.2, [7.5, 22.5], [15]),
    "Dip": ("dip", 30, 1.0, [7.5, 22.5], [15]),
    # One far slot on a straight: rockets, shooters and the quiz need the lane ahead of them
    # straight and clear, so each sits alone on its own segment with the run-up in front of it.
    "Straight Far": ("straight", 24, 0, [18], []),
    "Long Far": ("straight", 36, 0, [30], [12]),
}


def build_segment(key, shape_name, style, obstacles, platforms, props, seed):
    kind, length, amount, oslots, pslots = SEGMENT_SHAPES[shape_name]
    pts, total = even_points(centreline(kind, length, amount), POINT_SPACING)
    rots = path_rotations(pts)
    # Slots are measured along the path; with evenly spaced points the fraction is the distance
    # over the length.
    zm = zone_materials(style)
    path = [{"name": "P%02d" % i, "position": r4(p), "rotation": r4(rots[i])} for i, p in enumerate(pts)]
    seg = {"type": "TrackSegment", "pathParent": "@Path", "possibleObstacles": obstacles,
           "possiblePlatforms": platforms if pslots else [],
           "obstaclePositions": slot_fractions(total, oslots),
           "platformPositions": slot_fractions(total, pslots) if platforms else []}
    doc = template("Track segment: %s (%s, %.1f units)." % (key, shape_name.lower(), total), [seg], [
        {"name": "Path", "position": [0, 0, 0], "children": path},
        group("Surface", [0, 0, 0], floor_pieces(pts, total, zm, kind == "straight")),
        group("Props", [0, 0, 0], prop_nodes(pts, props, seed)),
    ])
    return doc, total


# ---------------------------------------------------------------------------------------------
# Themes and zones. Each zone lists its segment shapes with the obstacle mix, platform mix and
# props its segments use; repeated keys in a mix weigh that piece up.

HOUSE_PROPS = ["Prop Candy Jar", "Prop Mint Jar", "Prop Lemon Jar", "Prop Plates", "Prop Cutting Board",
               "Prop Teapot", "Prop Mixer", "Prop Flour Bag", "Prop Donut Box"]

LOW = ["Rolling Pin", "Mug"]
FULL = ["Cookie Tins", "Knife Block"]
SLIDE = ["Tea Towel Line", "Oven Mitt"]
ALL_JUMP = ["Baguette Hurdle", "Egg Carton Row"]
PLAT = ["Baking Tray", "Chopping Board"]
BLEND = ["Blender Base", "Blender Lid"]
NONE = []

# The other hazards, and where each may go (a segment draws every slot from its whole list, so a
# piece goes only into segments whose every slot suits it):
# - rockets fly straight down a lane: alone on a "Far" or "Sprint" straight; the cork comes first,
#   the rolling pin later;
# - patrols (mixer, lamp) want 12 clear units round them: only in segments without platforms;
#   the vacuum is low and sits with low and slide pieces;
# - shooters sit alone at the far end of a straight with a clear run-up;
# - the quiz fills the track: alone on a Sprint or a Straight Far;
# - hobs belong to the stove top, with no platform beside them;
# - the kitchen props (spice jars, sponge, toaster) are single barricades of the worktop and the
#   breakfast bar; the falling pan needs the pantry's shelves.
ROCKETS = ["Cork Rocket", "Rolling Pin Rocket"]
PATROLS = ["Wind-up Mixer", "Lamp Beam", "Robot Vacuum"]
SHOOTERS = ["Toast Cannon", "Pepper Turret"]
HOBS = ["Gas Hob", "Hob Bank"]
QUIZ = ["Lane Quiz"]

HOUSE_ZONES = [
    # name, style, length, props, [(shape, obstacles, platforms)]
    # A run always opens here and draws every later zone at random while each zone change fills
    # more slots, so this one stays calm: the classic pieces, the kitchen props, a cork on two
    # run-ups and a first taste of the patrols (a vacuum, a lamp beam). Every run, and most of a
    # hard one, is spent here: with barricades alone, they made two deaths in five on the hardest
    # preset. Four more zones bring one family each on its own segments; the last three mix them.
    ("Worktop", "Worktop", 300, ["Prop Candy Jar", "Prop Cutting Board", "Prop Teapot", "Prop Plates"], [
        ("Straight", LOW + ["Spice Jars", "Baguette Hurdle"], PLAT + BLEND),
        ("Long", LOW + ["Cookie Tins", "Baguette Hurdle", "Tea Towel Line", "Toaster"], PLAT + BLEND),
        ("Sprint", ["Cork Rocket"], NONE),
        ("Long Far", ["Cork Rocket"], NONE),
        ("Curve Left", ["Mug", "Mug", "Robot Vacuum"], NONE),
        ("Curve Right", ["Rolling Pin", "Sponge Bumper", "Lamp Beam"], NONE),
        ("Rise", ["Rolling Pin", "Mug", "Tea Towel Line"], BLEND),
    ]),
    # The quiz on its own.
    ("Breakfast Bar", "Breakfast", 300, ["Prop Teapot", "Prop Donut Box", "Prop Plates", "Prop Lemon Jar"], [
        ("Straight", ["Mug", "Mug", "Egg Carton Row", "Toaster"], PLAT + BLEND),
        ("Sprint", QUIZ, NONE),
        ("Straight Far", QUIZ, NONE),
        ("Curve Left", ["Mug", "Baguette Hurdle", "Sponge Bumper"], BLEND),
        ("Curve Right", ["Mug", "Rolling Pin", "Spice Jars"], PLAT),
        ("Dip", ["Mug", "Egg Carton Row"], BLEND),
    ]),
    # The patrols on their own; the cork again on a longer run-up.
    ("Baking Corner", "Baking", 320, ["Prop Mixer", "Prop Flour Bag", "Prop Candy Jar", "Prop Cutting Board"], [
        ("Straight", LOW + ["Baguette Hurdle", "Oven Mitt"], BLEND),
        ("Long", LOW + SLIDE, PLAT),
        ("Long Far", ["Cork Rocket"], PLAT),
        ("Curve Left", ["Wind-up Mixer", "Robot Vacuum"], NONE),
        ("Curve Right", LOW + ["Cookie Tins"], BLEND),
        ("Rise", ["Rolling Pin", "Egg Carton Row"], PLAT),
    ]),
    # The shooters on their own, the lamp beam joins the patrols.
    ("Sink Side", "Sink", 300, ["Prop Plates", "Prop Teapot", "Prop Mint Jar", "Prop Lemon Jar"], [
        ("Straight", ["Mug", "Tea Towel Line", "Cookie Tins", "Baguette Hurdle"], PLAT + BLEND),
        ("Long", ["Lamp Beam", "Wind-up Mixer", "Tea Towel Line", "Mug"], NONE),
        ("Straight Far", ["Toast Cannon"], NONE),
        ("Long Far", ["Pepper Turret"], BLEND),
        ("Sprint", ["Cork Rocket"], NONE),
        ("Curve Left", ["Mug", "Oven Mitt"], PLAT),
        ("Curve Right", ["Lamp Beam", "Mug", "Oven Mitt"], NONE),
    ]),
    # The hobs on their own; shooters and rockets start to share segments.
    ("Stove Top", "Stove", 280, ["Prop Saucepan", "Prop Teapot", "Prop Flour Bag", "Prop Saucepan"], [
        ("Straight", HOBS, NONE),
        ("Long", HOBS + ["Rolling Pin"], NONE),
        ("Straight Far", SHOOTERS + ["Rolling Pin Rocket"], NONE),
        ("Sprint", ["Rolling Pin Rocket"], NONE),
        ("Curve Left", ["Oven Mitt", "Rolling Pin"], BLEND),
        ("Curve Right", ["Gas Hob", "Mug"], NONE),
        ("Dip", ["Rolling Pin", "Egg Carton Row"], BLEND),
    ]),
    # The families mix.
    ("Pantry Shelf", "Pantry", 320, ["Prop Flour Bag", "Prop Candy Jar", "Prop Mint Jar", "Prop Donut Box"], [
        ("Straight", ["Falling Pan", "Mug", "Baguette Hurdle", "Tea Towel Line"], PLAT + BLEND),
        ("Long", FULL + ["Falling Pan", "Baguette Hurdle"], PLAT),
        ("Straight Far", ROCKETS + QUIZ, NONE),
        ("Long Far", SHOOTERS + ["Rolling Pin Rocket"], PLAT),
        ("Sprint", ROCKETS, NONE),
        ("Curve Left", ["Falling Pan", "Rolling Pin", "Lamp Beam"], NONE),
        ("Curve Right", ["Mug", "Falling Pan", "Tea Towel Line"], BLEND),
        ("Rise", LOW + ["Baguette Hurdle"], BLEND),
    ]),
    ("Fridge Run", "Fridge", 300, ["Prop Lemon Jar", "Prop Mint Jar", "Prop Donut Box", "Prop Plates"], [
        ("Straight", ["Egg Carton Row", "Mug", "Tea Towel Line", "Spice Jars", "Baguette Hurdle"], PLAT + BLEND),
        ("Long", ["Egg Carton Row", "Cookie Tins", "Lamp Beam", "Robot Vacuum"], NONE),
        ("Sprint", ["Rolling Pin Rocket", "Lane Quiz"], NONE),
        ("Straight Far", SHOOTERS + ROCKETS, NONE),
        ("Curve Left", LOW + ["Tea Towel Line"], BLEND),
        ("Curve Right", LOW + ["Sponge Bumper"], PLAT),
        ("Dip", ["Lamp Beam", "Mug", "Egg Carton Row"], NONE),
    ]),
    ("Dessert Table", "Dessert", 340, ["Prop Donut Box", "Prop Candy Jar", "Prop Plates", "Prop Mixer"], [
        ("Straight", LOW + SLIDE + ["Toaster"], BLEND),
        ("Long", LOW + FULL + ALL_JUMP + SLIDE, PLAT + BLEND),
        ("Straight Far", SHOOTERS + ROCKETS + QUIZ, NONE),
        ("Long Far", SHOOTERS + ["Rolling Pin Rocket"], BLEND),
        ("Sprint", ROCKETS + QUIZ, NONE),
        ("Curve Left", ["Wind-up Mixer", "Lamp Beam", "Cookie Tins"], NONE),
        ("Curve Right", LOW + ["Oven Mitt"], BLEND),
        ("Rise", ["Mug", "Baguette Hurdle", "Robot Vacuum"], NONE),
    ]),
]

BAKERY_PROPS = ["Prop Bread Loaf", "Prop Flour Bag", "Prop Mixer", "Prop Cutting Board"]

BAKERY_ZONES = [
    ("Proving Drawer", "Proving", 300, ["Prop Bread Loaf", "Prop Flour Bag", "Prop Mixer", "Prop Candy Jar"], [
        ("Straight", ["Dough Ball", "Dough Ball", "Flour Sack", "Bread Tin Row", "Spice Jars"], PLAT),
        ("Long", ["Dough Ball", "Flour Sack", "Proving Cloth", "Rolling Pin"], PLAT + BLEND),
        ("Sprint", ["Cork Rocket"], NONE),
        ("Curve Left", ["Dough Ball", "Rolling Pin", "Sponge Bumper"], PLAT),
        ("Curve Right", ["Dough Ball", "Flour Sack"], BLEND),
        ("Rise", ["Dough Ball", "Bun Tray"], PLAT),
    ]),
    ("Oven Row", "Oven", 280, ["Prop Saucepan", "Prop Bread Loaf", "Prop Flour Bag", "Prop Teapot"], [
        ("Straight", ["Layer Cake", "Dough Ball", "Bun Tray"], BLEND),
        ("Long", ["Layer Cake", "Flour Sack", "Proving Cloth", "Dough Ball", "Mug"], BLEND),
        ("Sprint", QUIZ, NONE),
        ("Straight Far", ["Toast Cannon"], NONE),
        ("Curve Left", ["Dough Ball", "Mug"], BLEND),
        ("Curve Right", ["Layer Cake", "Dough Ball"], PLAT),
    ]),
    ("Cooling Racks", "Cooling", 320, ["Prop Bread Loaf", "Prop Plates", "Prop Donut Box", "Prop Cutting Board"], [
        ("Straight", ["Bread Tin Row", "Layer Cake", "Dough Ball"], PLAT),
        ("Long", ["Bun Tray", "Proving Cloth", "Layer Cake", "Dough Ball"], PLAT + BLEND),
        ("Long Far", ROCKETS + ["Pepper Turret"], BLEND),
        ("Curve Left", ["Dough Ball", "Layer Cake", "Wind-up Mixer"], NONE),
        ("Curve Right", ["Dough Ball", "Rolling Pin"], BLEND),
        ("Dip", ["Dough Ball", "Bread Tin Row", "Robot Vacuum"], NONE),
    ]),
]


def build_zones(theme, zones):
    out = []
    seed = 0
    for zi, (zname, style, length, props, shapes) in enumerate(zones):
        keys = []
        for shape_name, obstacles, platforms in shapes:
            key = "%s %s %s" % (theme, zname, shape_name)
            doc, _ = build_segment(key, shape_name, style, obstacles, platforms, props, seed)
            seed += 1
            rel = "track/%s/%s.json" % (theme.lower(), file_name(zname + " " + shape_name))
            write_json(rel, doc)
            asset("track/assets.json", key, "template", rel, ["segments"])
            keys.append(key)
        out.append({"length": length, "prefabList": keys, "cameraHeightID": zi % 2})
    return out


def build_themes():
    house_zones = build_zones("House", HOUSE_ZONES)
    bakery_zones = build_zones("Bakery", BAKERY_ZONES)
    start = ["Pickup Blue", "Pickup Blue B"]
    upgrade = start + ["Pickup Green", "Pickup Pink", "Pickup Gold"]
    # The pool reads one weight per upgrade index and zeroes the indices that the start set
    # takes, so the upgrade list repeats the start set first.
    weights = [0, 0, 55, 30, 15]
    common = {
        "RadioactiveBlob": "Radioactive Blob",
        "collectiblePrefabsStart": start,
        "collectiblePrefabsUpgrade": upgrade,
        "collectibleSP": weights,
        "premiumCollectible": ["Premium Candy", "Premium Star"],
        "skyMesh": {"primitive": "sphere", "radius": 400, "segments": 32, "rings": 16},
        "UIGroundMesh": {"primitive": "cylinder", "radius": 1.1, "height": 0.12, "segments": 40},
    }
    house = {"type": "ThemeData", "themeName": "House", "cost": 0, "premiumCost": 0, "premium2Cost": 0,
             "themeIcon": "icons/theme_house.png", "menuBackgroundAsset": "HouseMenuBackground",
             "zones": house_zones}
    house.update(common)
    house.update({"coinUpgradeDistance": 500, "cloudPrefabs": ["SteamCloud"],
                  "cloudMinimumDistance": [0, 20, 15], "cloudSpread": [40, 8, 10], "cloudNumber": 10,
                  "fogColor": "#FBE3C8"})
    bakery = {"type": "ThemeData", "themeName": "Bakery", "cost": 3000, "premiumCost": 10, "premium2Cost": 0,
              "themeIcon": "icons/theme_bakery.png", "menuBackgroundAsset": "BakeryMenuBackground",
              "zones": bakery_zones}
    bakery.update(common)
    bakery.update({"coinUpgradeDistance": 450, "cloudPrefabs": ["FlourCloud"],
                   "cloudMinimumDistance": [0, 18, 12], "cloudSpread": [44, 6, 8], "cloudNumber": 12,
                   "fogColor": "#E9A77C"})
    for name, doc in (("house", house), ("bakery", bakery)):
        path = os.path.join(ROOT, "themes", name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=2)
            f.write("\n")
        WRITTEN.append("themes/%s.json" % name)


# ---------------------------------------------------------------------------------------------

LIST_COMMENTS = {
    "materials/assets.json": "Shared materials of the run's pieces (written by content/tools/build_content.py).",
    "track/assets.json": "Track segments of every zone, the props beside them and the difficulty table "
                         "(written by content/tools/build_content.py).",
    "obstacles/assets.json": "Obstacles and platforms, each instantiated under its own key "
                             "(written by content/tools/build_content.py).",
    "pickups/assets.json": "Sprinkles, premium candy and premium star (written by content/tools/build_content.py).",
    "powerups/assets.json": "The four power-up pickups, their effects and the catalogue "
                            "(written by content/tools/build_content.py).",
}


def write_lists():
    for key, doc in sorted(MATERIALS.items()):
        rel = key + ".json"
        write_json(rel, doc)
        asset("materials/assets.json", key, "material", rel)
    for rel, (_, entries) in ASSET_LISTS.items():
        write_json(rel, {"comment": LIST_COMMENTS[rel], "assets": sorted(entries, key=lambda e: e["key"])})


def main():
    build_props()
    build_obstacles()
    build_platforms()
    build_pickups()
    build_powerups()
    build_difficulties()
    build_themes()
    write_lists()
    print("wrote %d files under %s" % (len(WRITTEN), ROOT))


if __name__ == "__main__":
    sys.exit(main())
