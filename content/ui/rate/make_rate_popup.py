#!/usr/bin/env python3
"""Writes the rating popup (rate_popup.json beside this script) and its asset list: a question,
a line of text and the three answers. Run it after changing the layout and commit what it writes.
Standard library only.

The popup is the template's root child "Popup", inactive until the menu shows it; it carries
RateUs (whose panel is the popup itself) and its keys: Enter rates, Escape asks again later.
Laid out for the 1080 x 1920 reference screen, in the look of the settings popup.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

COCOA = "#6B3A1F"
SOFT_COCOA = "#9C6B4E"
PINK = "#FF8DB3"
HOT_PINK = "#FF5C93"
MINT = "#3DBE8B"
GRAPE = "#9B4DFF"
CREAM = "#FFF7EE"
WHITE = "#FFFFFF"

RATE = "@Popup:RateUs"
CARD = "@Popup/Rim"


def rect(anchor, pos, size, pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def full(inset=0):
    return rect((0, 0), (0, 0), (-inset, -inset), anchor_max=(1, 1))


def image(color, radius=None, raycast=False, sprite=None):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
        c["preserveAspect"] = True
    if radius:
        c["cornerRadius"] = radius
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size, color=COCOA, bold=False, wrap=False):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": "MiddleCenter", "color": color,
            "raycastTarget": False, "bold": bold, "wrap": wrap}


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def button(name, pos, size, color, label, handler, font):
    return node(name, [
        rect((0.5, 0), pos, size),
        image(color, size[1] // 2, raycast=True),
        {"type": "Button", "targetGraphic": f"{CARD}/{name}:Image",
         "onClick": [{"target": RATE, "handler": handler}]},
    ], [node("Label", [full(), text(label, font, WHITE, bold=True)])])


def stars():
    # Five little stars over the question: what the player is being asked for, at a glance.
    return node("Stars", [rect((0.5, 1), (0, -60), (560, 100), pivot=(0.5, 1))], [
        node(f"Star{i}", [rect((0.5, 0.5), ((i - 2) * 112, 0), (96, 96)), image(WHITE, sprite="ui/run/star.png")])
        for i in range(5)
    ])


def build():
    card = node("Rim", [rect((0.5, 0.5), (0, 0), (920, 1000)), image(PINK, 70)], [
        node("Fill", [full(28), image(CREAM, 58)]),
        stars(),
        node("Title", [rect((0.5, 1), (0, -190), (840, 130), pivot=(0.5, 1)),
                       text("Enjoying Crumblewick?", 66, bold=True)]),
        node("Body", [rect((0.5, 1), (0, -330), (760, 200), pivot=(0.5, 1)),
                      text("If the donut made you smile, a few stars in the store help the kitchen "
                           "bake more. It only takes a moment!", 42, SOFT_COCOA, wrap=True)]),
        button("Rate", (0, 320), (640, 150), HOT_PINK, "Rate it!", "Rate", 64),
        button("Later", (-165, 110), (310, 120), MINT, "Later", "Later", 48),
        button("Never", (165, 110), (310, 120), GRAPE, "Never", "Never", 48),
    ])
    popup = node("Popup", [
        full(),
        {"type": "Canvas", "sortOrder": 30},
        {"type": "RateUs", "mainRatePanel": "@Popup"},
        {"type": "PanelKeys", "defaultButtons": [f"{CARD}/Rate:Button"], "cancelButtons": [f"{CARD}/Later:Button"]},
    ], [node("Dim", [full(), image("#3A1F1499", raycast=True)]), card], active=False)
    return {
        "comment": "The rating popup: rate the game, ask again later, or never. The menu shows @Popup when it "
                   "decides to ask. Written by make_rate_popup.py.",
        "children": [popup],
    }


def main():
    with open(os.path.join(HERE, "rate_popup.json"), "w") as f:
        json.dump(build(), f, indent=1)
        f.write("\n")
    with open(os.path.join(HERE, "assets.json"), "w") as f:
        json.dump({"comment": "The rating popup.",
                   "assets": [{"key": "ui/RatePopup", "type": "template",
                               "file": "ui/rate/rate_popup.json", "labels": ["ui"]}]}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
