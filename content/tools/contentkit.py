"""The pieces the world content scripts build their templates from: the unit meshes, rounded
vectors, mesh nodes, object nodes, trigger colliders, material registries, the showcase stretch
and the JSON writer.

build_content.py beside this file and the obstacle family scripts (content/obstacles/*/make_*.py)
put this folder on sys.path and import from here; what belongs to one family's look stays in its
own script. Standard library only; importing it writes nothing.

The JSON these write is committed and loaded by the game, so a change here changes every
family: run all the content scripts afterwards and check what they rewrite.
"""
import json
import os

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# Unit meshes scaled per node, so every box (cylinder, sphere...) of the game shares one mesh.
MESHES = {
    "box": {"primitive": "box"},
    "cylinder": {"primitive": "cylinder", "radius": 0.5, "height": 1, "segments": 24},
    "cylinder_hi": {"primitive": "cylinder", "radius": 0.5, "height": 1, "segments": 40},
    "sphere": {"primitive": "sphere", "radius": 0.5, "segments": 20, "rings": 12},
    "capsule": {"primitive": "capsule", "radius": 0.5, "height": 1, "segments": 12, "rings": 6},
    "cone": {"primitive": "cone", "radius": 0.5, "height": 1, "segments": 20},
    "torus": {"primitive": "torus", "radius": 0.5, "tubeRadius": 0.12, "segments": 28, "rings": 12},
    "torus_fat": {"primitive": "torus", "radius": 0.5, "tubeRadius": 0.2, "segments": 28, "rings": 12},
    # Long flat pieces need vertices along their length, or the world's curve would bend only
    # their ends and they would part from the props beside them.
    "plane": {"primitive": "plane", "size": [1, 1, 1], "segments": 24},
    "plane_floor": {"primitive": "plane", "size": [1, 1, 1], "segments": 16},
}

# What a family's showcase scene keeps of the showcase: the track and its surroundings, without
# the showcase's own obstacles, pickups and canvas.
SHOWCASE_TRACK = ("Main Camera", "Track", "KitchenProps", "Donut", "Clouds")


def r4(v):
    # + 0.0 turns -0.0 into 0.0, so a mirrored piece writes the same text as its original.
    return [round(float(x), 4) + 0.0 for x in v]


def _rotated(rot, drop_identity):
    return bool(rot) and not (drop_identity and all(abs(a) <= 1e-6 for a in rot))


def shape(name, mesh, pos, scale, material, rot=None, drop_identity=False):
    """One unit mesh placed, scaled and painted. `drop_identity` leaves out a rotation of zero."""
    n = {"name": name, "position": r4(pos)}
    if _rotated(rot, drop_identity):
        n["rotation"] = r4(rot)
    n["scale"] = r4(scale)
    n["components"] = [{"type": "MeshRenderer", "mesh": MESHES[mesh], "sharedMaterials": [material]}]
    return n


def node(name, pos, children=None, components=None, rot=None, layer=None, scale=None, active=None,
         drop_identity=False):
    """An object node. Children are left out when None (an empty list is written); components
    when empty; `drop_identity` leaves out a rotation of zero."""
    n = {"name": name}
    if layer is not None:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    n["position"] = r4(pos)
    if _rotated(rot, drop_identity):
        n["rotation"] = r4(rot)
    if scale:
        n["scale"] = r4(scale)
    if components:
        n["components"] = components
    if children is not None:
        n["children"] = children
    return n


def trigger(center, size):
    return {"type": "BoxCollider", "isTrigger": True, "center": r4(center), "size": r4(size)}


class Materials(dict):
    """A family's materials, key -> material document, one small asset per colour. `mat` files a
    material under `folder` and returns its key."""

    def __init__(self, folder):
        super().__init__()
        self.folder = folder

    def mat(self, name, color, emission=None, transparent=False, shader="World"):
        key = self.folder + name
        doc = {"name": name, "shader": shader, "color": color}
        if emission:
            doc["emission"] = emission
        if transparent:
            doc["transparent"] = True
        # Two pieces asking for one material in two colours would silently repaint the first.
        if key in self and self[key] != doc:
            raise SystemExit("material %s defined twice with different values" % key)
        self[key] = doc
        return key


def load_showcase(content=CONTENT):
    with open(os.path.join(content, "scenes", "showcase.json"), encoding="utf-8") as f:
        return json.load(f)


def showcase_track(comment, content=CONTENT):
    """The showcase's stretch of track with nothing on it, for a family to lay its pieces on."""
    scene = load_showcase(content)
    scene["objects"] = [o for o in scene["objects"] if o["name"] in SHOWCASE_TRACK]
    scene["comment"] = comment
    return scene


def write_json(root, rel, doc):
    """Writes `doc` to `rel` under `root` (folders made as needed) and returns the path."""
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    return path
