#!/usr/bin/env python3
"""Writes the rating popup (rate_popup.json beside this script) and its asset list: a question,
a line of text and the three answers. Run it after changing the layout and commit what it writes.
Standard library only.

The popup is the template's root child "Popup", inactive until the menu shows it; it carries
RateUs (whose panel is the popup itself) and its keys: Enter rates, Escape asks again later.
Laid out for the 1080 x 1920 reference screen, in the look of the settings popup.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from uikit import (CREAM, GRAPE, HOT_PINK, MINT, PINK, SOFT_COCOA, WHITE, binding, full, image,  # noqa: E402
                   label_button, node, rect, template_asset, text, write_json)

RATE = "@Popup:RateUs"
CARD = "@Popup/Rim"


def button(name, pos, size, color, label, handler, font):
    return label_button(name, f"{CARD}/{name}", rect((0.5, 0), pos, size), color, label, [binding(RATE, handler)],
                        font)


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
    write_json(os.path.join(HERE, "rate_popup.json"), build())
    write_json(os.path.join(HERE, "assets.json"), {
        "comment": "The rating popup.", "assets": [template_asset("ui/RatePopup", "ui/rate/rate_popup.json")]})


if __name__ == "__main__":
    main()
