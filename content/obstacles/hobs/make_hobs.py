"""Writes the kitchen hazards and props: a gas hob whose flame jumps between its two burners, the
three-lane hob bank with moka pots, a bouncing sponge, a pan that drops from a shelf, a toaster
that fires toast, and spice jars that vary their look. Run
    python3 content/obstacles/hobs/make_hobs.py
from anywhere and commit what it writes next to it. Standard library only.

Flames are low (a jump clears them) and every harmful part is a trigger on the obstacle layer, so
the collision rules and the bot see them like any other obstacle.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import contentkit  # noqa: E402
from contentkit import Materials, shape, trigger, write_json  # noqa: E402

ROOT = contentkit.CONTENT
LAYER_OBSTACLE = 9

MATERIALS = Materials("obstacles/hobs/materials/")
mat = MATERIALS.mat
WRITTEN = []


def node(name, pos, children=None, **kw):
    # Nodes here always carry a children list, empty or not.
    return contentkit.node(name, pos, children or [], **kw)


def particles(color, end_color, rate, lifetime, speed, size, radius, angle, material, loop=True,
              bursts=None, duration=1.0, max_particles=80, gravity=0.0):
    ps = {"type": "ParticleSystem",
          "main": {"duration": duration, "loop": loop, "startLifetime": lifetime, "startLifetimeMin": lifetime * 0.6,
                   "startSpeed": speed, "startSpeedMin": speed * 0.6, "startSize": size, "startSizeMin": size * 0.6,
                   "startColor": color, "gravityModifier": gravity, "maxParticles": max_particles,
                   "playOnAwake": False, "simulationSpace": "Local"},
          "emission": {"rateOverTime": rate},
          "shape": {"shape": "Cone", "radius": radius, "angle": angle},
          "overLifetime": {"endColor": end_color, "endSize": 0.25},
          "material": material}
    if bursts:
        ps["emission"]["bursts"] = bursts
    return ps


# --- palette -----------------------------------------------------------------------------------
HOB_TOP = mat("hob_top", "#3A3F47")
HOB_RIM = mat("hob_rim", "#C9D1DA", emission=[0.04, 0.04, 0.05, 1])
GRATE = mat("hob_grate", "#1E2126")
RING_BLUE = mat("hob_ring_blue", "#2F7BFF", emission=[0.15, 0.35, 0.9, 1])
FLAME_ORANGE = mat("fx_flame_orange", "#FF8A1F", shader="Particle")
FLAME_BLUE = mat("fx_flame_blue", "#4FA3FF", shader="Particle")
SPARK = mat("fx_spark", "#FFF2A8", shader="Particle")
MOKA_STEEL = mat("moka_steel", "#D9DEE4", emission=[0.05, 0.05, 0.06, 1])
MOKA_KNOB = mat("moka_knob", "#2A2A2E")
POT_RED = mat("stockpot_red", "#E8413C")
POT_LID = mat("stockpot_lid", "#F3F3F3")
SPONGE_YELLOW = mat("sponge_yellow", "#FFD23F")
SPONGE_GREEN = mat("sponge_green", "#3DBE8B")
SHELF_WOOD = mat("shelf_wood", "#B9774A")
PAN_BLACK = mat("pan_black", "#2B2B30")
PAN_HANDLE = mat("pan_handle", "#9B4DFF")
TOASTER = mat("toaster_mint", "#7FD8C3", emission=[0.03, 0.05, 0.05, 1])
TOASTER_SLOT = mat("toaster_slot", "#33363C")
TOAST = mat("toast", "#E2A85A")
TOAST_CRUST = mat("toast_crust", "#A86A2C")
JAR_GLASS = mat("jar_glass", "#F4EBDD")
JAR_LIDS = [mat("jar_lid_pink", "#FF5C93"), mat("jar_lid_mint", "#3DBE8B"), mat("jar_lid_grape", "#9B4DFF"),
            mat("jar_lid_cocoa", "#6B3A1F")]


def flame_node(name, pos):
    """One burner's flame: an orange plume over a blue ring of little flames."""
    outer = particles("#FF9A2E", [1.0, 0.25, 0.05, 0.0], 90, 0.5, 1.5, 0.34, 0.18, 12, FLAME_ORANGE, max_particles=120)
    inner = node("Blue", [0, 0.02, 0], components=[
        particles("#5AB0FF", [0.3, 0.5, 1.0, 0.0], 60, 0.25, 0.8, 0.18, 0.2, 30, FLAME_BLUE)])
    return node(name, pos, [inner], components=[outer, {"type": "FireEffect"}])


def sparks_node(name, pos):
    ps = particles("#FFF2A8", [1.0, 0.8, 0.3, 0.0], 0, 0.3, 2.2, 0.06, 0.12, 40, SPARK, loop=False,
                   bursts=[{"time": 0, "count": 14}, {"time": 0.25, "count": 10}], duration=0.5, max_particles=40,
                   gravity=0.4)
    return node(name, pos, components=[ps])


def burner_model(pos):
    return [shape("Ring", "torus", [pos[0], 0.07, pos[2]], [0.5, 0.5, 0.5], RING_BLUE),
            shape("Cap", "cylinder", [pos[0], 0.07, pos[2]], [0.22, 0.04, 0.22], GRATE),
            shape("GrateA", "box", [pos[0], 0.1, pos[2]], [0.7, 0.04, 0.06], GRATE),
            shape("GrateB", "box", [pos[0], 0.1, pos[2]], [0.06, 0.04, 0.7], GRATE)]


def burner_collider(name, pos):
    # Low enough to jump: the donut clears 0.5 at the top of a jump.
    return node(name, pos, layer=LAYER_OBSTACLE,
                components=[trigger([0, 0.22, 0], [0.7, 0.44, 0.7]), {"type": "FlameContact"}])


def obstacle(kind, sound, danger, score):
    c = {"type": kind, "impactedSound": sound, "IDDangerType": danger, "hitScore": score}
    return c


def gas_hob():
    burners = [[-1, 0, 0], [1, 0, 0]]
    model = [shape("Top", "box", [0, 0.03, 0], [3.0, 0.06, 1.2], HOB_TOP),
             shape("RimFront", "box", [0, 0.05, -0.6], [3.0, 0.04, 0.05], HOB_RIM),
             shape("RimBack", "box", [0, 0.05, 0.6], [3.0, 0.04, 0.05], HOB_RIM)]
    for b in burners:
        model += burner_model(b)
    # The stockpot in the middle lane: a full-height blocker, so the donut picks the cold side.
    pot = node("Stockpot", [0, 0, 0], [
        shape("Pot", "cylinder", [0, 0.5, 0], [0.8, 0.9, 0.8], POT_RED),
        shape("Lid", "cylinder", [0, 0.97, 0], [0.84, 0.05, 0.84], POT_LID),
        shape("Knob", "sphere", [0, 1.04, 0], [0.14, 0.1, 0.14], POT_LID),
        shape("HandleL", "box", [-0.46, 0.8, 0], [0.14, 0.06, 0.2], POT_LID),
        shape("HandleR", "box", [0.46, 0.8, 0], [0.14, 0.06, 0.2], POT_LID)],
        components=[trigger([0, 0.55, 0], [0.8, 1.1, 0.8])], layer=LAYER_OBSTACLE)
    children = [node("Model", [0, 0, 0], model, components=[{"type": "Animation", "clipSet": "animation/clips/ObstacleImpact"}]), pot]
    for i, b in enumerate(burners):
        children.append(flame_node("Flame%d" % i, [b[0], 0.12, b[2]]))
        children.append(sparks_node("Sparks%d" % i, [b[0], 0.12, b[2]]))
        children.append(burner_collider("Burner%d" % i, b))
    hob = {"type": "HobFire",
           "fireScripts": ["@Flame0:FireEffect", "@Flame1:FireEffect"],
           "fireColliders": ["@Burner0:BoxCollider", "@Burner1:BoxCollider"],
           "sparkParticles": ["@Sparks0:ParticleSystem", "@Sparks1:ParticleSystem"],
           "fireSwitchTime": 2, "flameDelayAfterSparks": 0.5, "colliderSwitchDelay": 0.5}
    return {"comment": "A gas hob across the track: a stockpot blocks the middle lane and the flame jumps between the "
                       "outer burners every two seconds, sparks first. Take the cold side or jump the flame.",
            "layer": LAYER_OBSTACLE,
            "components": [obstacle("AllLaneObstacle", "audio/impact_metal", 5, 2), hob,
                           {"type": "AudioSource", "playOnAwake": False, "volume": 0.9}],
            "children": children}


def moka_pot(name, lane_x):
    parts = [shape("Base", "cylinder", [0, 0.14, 0], [0.34, 0.26, 0.34], MOKA_STEEL),
             shape("Waist", "cylinder", [0, 0.3, 0], [0.22, 0.08, 0.22], MOKA_STEEL),
             shape("Top", "cone", [0, 0.44, 0], [0.34, 0.22, 0.34], MOKA_STEEL),
             shape("Knob", "sphere", [0, 0.57, 0], [0.09, 0.07, 0.09], MOKA_KNOB),
             shape("Spout", "cone", [0, 0.5, 0.18], [0.08, 0.12, 0.08], MOKA_STEEL, rot=[60, 0, 0]),
             shape("Handle", "box", [0, 0.38, -0.22], [0.06, 0.24, 0.08], MOKA_KNOB)]
    return node(name, [lane_x, 0.12, 0], parts, components=[trigger([0, 0.3, 0], [0.4, 0.6, 0.4])], layer=LAYER_OBSTACLE)


def hob_bank():
    positions = [-0.9, 0.0, 0.9]
    model = [shape("Top", "box", [0, 0.03, 0], [3.2, 0.06, 3.0], HOB_TOP),
             shape("RimLeft", "box", [-1.6, 0.05, 0], [0.05, 0.04, 3.0], HOB_RIM),
             shape("RimRight", "box", [1.6, 0.05, 0], [0.05, 0.04, 3.0], HOB_RIM)]
    children, fires, cols, sparks = [], [], [], []
    for lane in range(3):
        for p in range(3):
            b = [lane - 1, 0, positions[p]]
            n = lane * 3 + p
            model += burner_model(b)
            children.append(flame_node("Flame%d" % n, [b[0], 0.12, b[2]]))
            children.append(sparks_node("Sparks%d" % n, [b[0], 0.12, b[2]]))
            children.append(burner_collider("Burner%d" % n, b))
            fires.append("@Flame%d:FireEffect" % n)
            cols.append("@Burner%d:BoxCollider" % n)
            sparks.append("@Sparks%d:ParticleSystem" % n)
    mokas = [moka_pot("Moka%d" % lane, lane - 1) for lane in range(3)]
    children = [node("Model", [0, 0, 0], model, components=[{"type": "Animation", "clipSet": "animation/clips/ObstacleImpact"}])] + mokas + children
    bank = {"type": "LargeHobFires", "mokas": ["@Moka0", "@Moka1", "@Moka2"], "fireScripts": fires,
            "fireColliders": cols, "sparkParticles": sparks, "mokaSpawnPercentage": 50, "switchTime": 4,
            "flameDelayAfterSparks": 0.5}
    return {"comment": "A bank of nine burners, three per lane. A lane with a moka pot keeps its flame under the pot; "
                       "the others move their flame every four seconds, sparks first. Every flame can be jumped.",
            "layer": LAYER_OBSTACLE,
            "components": [obstacle("AllLaneObstacle", "audio/impact_metal", 5, 3), bank,
                           {"type": "AudioSource", "playOnAwake": False, "volume": 0.9}],
            "children": children}


def sponge_bumper():
    model = [shape("Sponge", "box", [0, 0.2, 0], [0.7, 0.3, 0.45], SPONGE_YELLOW),
             shape("Scourer", "box", [0, 0.4, 0], [0.7, 0.1, 0.45], SPONGE_GREEN)]
    return {"comment": "A kitchen sponge that bounces about its lane: shoved when placed, then every five seconds or so. "
                       "Knee-high: jump it.",
            "layer": LAYER_OBSTACLE,
            "components": [obstacle("SimpleBarricade", "audio/impact_soft", 1, 1),
                           {"type": "Rigidbody", "mass": 4, "useGravity": False, "drag": 3, "angularDrag": 5},
                           {"type": "BumperMovement", "rigidBody": "@:Rigidbody", "minStartForce": 300, "maxStartForce": 600,
                            "minRepeatForce": 200, "maxRepeatForce": 300, "repeatForceIntervals": 5, "maxForceDelay": 1},
                           trigger([0, 0.23, 0], [0.7, 0.45, 0.45]),
                           {"type": "AudioSource", "playOnAwake": False, "volume": 0.9}],
            "children": [node("Model", [0, 0, 0], model, components=[{"type": "Animation", "clipSet": "animation/clips/ObstacleImpact"}])]}


def falling_pan():
    shelf = [shape("Board", "box", [0, 2.2, 0], [1.2, 0.08, 0.6], SHELF_WOOD),
             shape("PostL", "box", [-0.55, 1.1, 0.2], [0.08, 2.2, 0.08], SHELF_WOOD),
             shape("PostR", "box", [0.55, 1.1, 0.2], [0.08, 2.2, 0.08], SHELF_WOOD)]
    pan = node("Pan", [0, 2.3, 0], [
        shape("Dish", "cylinder", [0, 0.05, 0], [0.7, 0.1, 0.7], PAN_BLACK),
        shape("Handle", "capsule", [0, 0.06, -0.6], [0.1, 0.45, 0.1], PAN_HANDLE, rot=[90, 0, 0])],
        components=[{"type": "Rigidbody", "mass": 2, "useGravity": False, "drag": 0.2, "angularDrag": 4},
                    {"type": "BoxCollider", "isTrigger": False, "center": [0, 0.05, 0], "size": [0.7, 0.2, 0.7]}],
        layer=LAYER_OBSTACLE)
    # The track has no floor of its own to land on; a solid patch of worktop (not an obstacle
    # layer, so it never hurts) catches the pan where the donut will meet it.
    landing = node("Landing", [0, -0.05, 0], components=[
        {"type": "BoxCollider", "isTrigger": False, "center": [0, 0, 0], "size": [1.2, 0.1, 1.4]}])
    return {"comment": "A frying pan on a shelf above the lane. Half the time it drops onto the track five seconds after "
                       "the piece is placed; on the track it is low enough to jump.",
            "layer": LAYER_OBSTACLE,
            "components": [obstacle("SimpleBarricade", "audio/impact_metal", 7, 2),
                           {"type": "GravityEnabler", "rBs": ["@Pan:Rigidbody"], "enabledPercentage": 50, "enableAfterSeconds": 5},
                           trigger([0, 1.1, 0.2], [1.2, 0.2, 0.1]),
                           {"type": "AudioSource", "playOnAwake": False, "volume": 0.9}],
            "children": [node("Model", [0, 0, 0], shelf, components=[{"type": "Animation", "clipSet": "animation/clips/ObstacleImpact"}]), pan, landing]}


def flying_toast():
    return {"comment": "A slice of toast fired from a toaster, flying down the lane towards the donut.",
            "layer": LAYER_OBSTACLE,
            "components": [{"type": "Rigidbody", "mass": 0.5, "useGravity": False, "isKinematic": False},
                           {"type": "Mover", "rb": "@:Rigidbody", "speed": 6},
                           {"type": "AudioSource", "playOnAwake": False},
                           trigger([0, 0, 0], [0.45, 0.5, 0.12])],
            "children": [shape("Slice", "box", [0, 0, 0], [0.4, 0.45, 0.08], TOAST),
                         shape("Crust", "box", [0, 0.24, 0], [0.44, 0.06, 0.1], TOAST_CRUST)]}


def toaster():
    model = [shape("Body", "box", [0, 0.3, 0], [0.7, 0.55, 0.45], TOASTER),
             shape("SlotA", "box", [-0.14, 0.58, 0], [0.08, 0.02, 0.32], TOASTER_SLOT),
             shape("SlotB", "box", [0.14, 0.58, 0], [0.08, 0.02, 0.32], TOASTER_SLOT),
             shape("Lever", "box", [0.37, 0.4, 0], [0.05, 0.06, 0.12], TOASTER_SLOT)]
    # The sensor reaches far ahead so the toast leaves while the donut is still a few metres away.
    sensor = node("Sensor", [0, 0, -6], components=[trigger([0, 0.5, 0], [0.9, 1.0, 1.0]),
                                                    {"type": "FireWhenEntered", "shotSpawn": "@ShotSpawn", "shot": "Flying Toast",
                                                     "shotsAmmo": 1}, {"type": "AudioSource", "playOnAwake": False, "clip": "audio/jump"}])
    return {"comment": "A toaster in the lane. When the donut comes near, it pops a slice of toast that flies at the "
                       "donut; the toaster itself is knee-high.",
            "layer": LAYER_OBSTACLE,
            "components": [obstacle("SimpleBarricade", "audio/impact_metal", 5, 2),
                           trigger([0, 0.3, 0], [0.7, 0.6, 0.45]),
                           {"type": "AudioSource", "playOnAwake": False, "volume": 0.9}],
            "children": [node("Model", [0, 0, 0], model, components=[{"type": "Animation", "clipSet": "animation/clips/ObstacleImpact"}]),
                         node("ShotSpawn", [0, 0.75, -0.3], rot=[0, 180, 0]), sensor]}


def spice_jars():
    jars = []
    for i, x in enumerate([-0.3, 0.0, 0.3]):
        lid = shape("Lid", "cylinder", [0, 0.42, 0], [0.26, 0.08, 0.26], JAR_LIDS[i % len(JAR_LIDS)])
        lid["components"].append({"type": "RandomMaterial", "possibleMaterials": JAR_LIDS})
        jar = node("Jar%d" % i, [x, 0, 0], [shape("Glass", "cylinder", [0, 0.2, 0], [0.24, 0.38, 0.24], JAR_GLASS), lid],
                   components=[{"type": "ScaleRandomizer", "rangeMin": 0.85, "rangeMax": 1.15}])
        jars.append(jar)
    return {"comment": "A row of spice jars, knee-high. Lids, sizes and heading differ from one placement to the next.",
            "layer": LAYER_OBSTACLE,
            "components": [obstacle("SimpleBarricade", "audio/impact_soft", 1, 1),
                           {"type": "SimpleRotation", "yAngle": 180},
                           {"type": "RandomGODisabler", "GOToDisable": "@Model/Jar2", "disableChance": 50},
                           trigger([0, 0.23, 0], [0.9, 0.46, 0.3]),
                           {"type": "AudioSource", "playOnAwake": False, "volume": 0.9}],
            "children": [node("Model", [0, 0, 0], jars, components=[{"type": "Animation", "clipSet": "animation/clips/ObstacleImpact"}])]}


TEMPLATES = {
    "Gas Hob": ("gas_hob.json", gas_hob),
    "Hob Bank": ("hob_bank.json", hob_bank),
    "Sponge Bumper": ("sponge_bumper.json", sponge_bumper),
    "Falling Pan": ("falling_pan.json", falling_pan),
    "Flying Toast": ("flying_toast.json", flying_toast),
    "Toaster": ("toaster.json", toaster),
    "Spice Jars": ("spice_jars.json", spice_jars),
}


def write(rel, doc):
    write_json(ROOT, rel, doc)
    WRITTEN.append(rel)


def main():
    assets = []
    for key, (file, build) in sorted(TEMPLATES.items()):
        write("obstacles/hobs/" + file, build())
        assets.append({"key": key, "type": "template", "file": "obstacles/hobs/" + file, "labels": []})
    for key, doc in sorted(MATERIALS.items()):
        file = key + ".json"
        write(file, doc)
        assets.append({"key": key, "type": "material", "file": file, "labels": []})
    write("obstacles/hobs/assets.json",
          {"comment": "Kitchen hazards and props (written by content/obstacles/hobs/make_hobs.py).", "assets": assets})
    print("wrote %d files" % len(WRITTEN))


if __name__ == "__main__":
    main()
