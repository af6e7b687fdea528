"""The widgets the UI screen scripts build their canvases from: rect transforms, images, texts,
nodes, buttons and the house rim card, plus the palette they share and the JSON writer.

Each make_*.py beside this folder's screens puts this folder on sys.path and imports from here;
what belongs to one screen's look stays in its own script. Standard library only.

The JSON these write is committed and loaded by the game, so a change here changes every screen:
run all the UI scripts afterwards and check what they rewrite.
"""
import json

# The candy palette every screen draws with. A screen that wants another shade of one of these
# names keeps its own.
COCOA = "#6B3A1F"
SOFT_COCOA = "#9C6B4E"
PINK = "#FF8DB3"
HOT_PINK = "#FF5C93"
MINT = "#3DBE8B"
GRAPE = "#9B4DFF"
CREAM = "#FFF7EE"
SKY = "#7AD3FF"
ORANGE = "#F0A868"
WHITE = "#FFFFFF"
DIM = "#3A1F14B8"


def rect(anchor, pos, size, pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def full(inset=0):
    """Stretched over the whole parent, `inset` in total smaller on each axis."""
    return rect((0, 0), (0, 0), (-inset, -inset), anchor_max=(1, 1))


def image(color, radius=None, raycast=False, sprite=None, aspect=None):
    """An image that lets taps through unless `raycast`. A sprite keeps its aspect unless
    `aspect` says otherwise."""
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if aspect or (aspect is None and sprite):
        c["preserveAspect"] = True
    if radius:
        c["cornerRadius"] = radius
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size, color=COCOA, bold=False, align="MiddleCenter", wrap=False):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
            "raycastTarget": False, "bold": bold, "wrap": wrap}


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def binding(target, handler, arg=None):
    b = {"target": target, "handler": handler}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, path, rt, color, radius, on_click, children=None, active=True):
    """A tappable rounded panel; `path` is the button's own reference path."""
    return node(name, [rt, image(color, radius, raycast=True),
                       {"type": "Button", "targetGraphic": f"{path}:Image", "onClick": on_click}],
                children, active)


def label_button(name, path, rt, color, label, on_click, font=56, label_color=WHITE, active=True, caption=None,
                 wrap=False):
    """A pill-shaped button with a bold caption; `caption` is the label's rect (the whole button
    by default)."""
    radius = rt["sizeDelta"][1] // 2
    return button(name, path, rt, color, radius, on_click,
                  [node("Label", [caption or full(), text(label, font, label_color, bold=True, wrap=wrap)])], active)


def rim_card(name, rt, rim, children, fill=CREAM, radius=60, rim_width=14, extra=None, active=True):
    """A cream card with a coloured rim, the house look of every panel."""
    components = [rt, image(rim, radius)] + (extra or [])
    return node(name, components,
                [node("Fill", [full(rim_width * 2), image(fill, radius - rim_width)])] + children, active)


def template_asset(key, file, labels=("ui",)):
    """An asset-list entry for a template the script writes."""
    return {"key": key, "type": "template", "file": file, "labels": list(labels)}


def write_json(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
