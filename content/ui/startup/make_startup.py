#!/usr/bin/env python3
"""Writes the start-up screen: the scene (../../scenes/startup.json), its three start props
(start_props.json) and assets.json beside this script. The screen shows the title, the download
message, the progress bar with its percentage, the start button and, until the player accepts it,
the agreement popup. Run it after changing the layout and commit what it writes. Standard library only.

Laid out for the 1080 x 1920 reference canvas, anchored to the centre column like the menu.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import uikit  # noqa: E402
from uikit import (COCOA, DIM, GRAPE, HOT_PINK, MINT, PINK, WHITE, binding, full, image, node,  # noqa: E402
                   rect, rim_card, text)
from uikit import write_json as write  # noqa: E402

SCENES = os.path.join(HERE, "..", "..", "scenes")

TRACK = "#F3D9C4"

LOADER = "@Loader:SimpleAdressablesSpawn"
LICENCE = "@Canvas/Licence:LicenceDisplayer"
PROPS = ["StartDonut", "StartPlate", "StartSprinkles"]
LOADING_TEXTS = ["glazing...", "adding sprinkles...", "warming the oven..."]

AGREEMENT = ("Welcome to Crumblewick!\n\nThe game keeps your progress on this device and "
             "records how you play to make it better. Tap Accept to agree, or Refuse to close the game.")


def label_button(name, path, rt, color, label, target, handler, font=64):
    return uikit.label_button(name, path, rt, color, label, [binding(target, handler)], font)


def title():
    return node("Title", [rect((0.5, 1), (0, -220), (960, 260), pivot=(0.5, 1))], [
        node("Shadow", [rect((0.5, 0.5), (6, -8), (960, 200)), text("Crumblewick", 150, "#C2577F", bold=True)]),
        node("Word", [rect((0.5, 0.5), (0, 0), (960, 200)), text("Crumblewick", 150, HOT_PINK, bold=True)]),
        node("Tagline", [rect((0.5, 0), (0, -30), (960, 70), pivot=(0.5, 1)), text("roll, donut, roll!", 54, COCOA)]),
    ])


def download():
    return rim_card("DownloadBackground", rect((0.5, 0), (0, 760), (760, 330), pivot=(0.5, 0)), PINK, [
        node("DownloadingText", [full(60), text("checking for\nnew content...", 50, COCOA, bold=True, wrap=True)]),
    ])


def progress():
    base = "@Canvas/Progress"
    return node("Progress", [rect((0.5, 0), (0, 620), (820, 110), pivot=(0.5, 0))], [
        node("Slider", [rect((0, 0), (0, 0), (820, 48), pivot=(0, 0)), image(TRACK, 24),
                        {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0, "interactable": False,
                         "fillRect": f"{base}/Slider/Fill"}], [
            node("Fill", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), image(MINT, 24)]),
        ]),
        node("Percentage", [rect((0.5, 1), (0, 0), (400, 60), pivot=(0.5, 1)), text("0 %", 48, COCOA, bold=True)]),
    ])


def licence_popup():
    path = "@Canvas/Licence/Card"
    card = rim_card("Card", rect((0.5, 0.5), (0, 0), (900, 1040)), PINK, [
        node("Heading", [rect((0.5, 1), (0, -80), (780, 110), pivot=(0.5, 1)), text("Before we bake", 76, HOT_PINK, bold=True)]),
        node("Body", [rect((0.5, 1), (0, -210), (740, 440), pivot=(0.5, 1)), text(AGREEMENT, 40, COCOA, wrap=True)]),
        label_button("Accept", f"{path}/Accept", rect((0.5, 0), (0, 240), (640, 140), pivot=(0.5, 0)), MINT,
                     "Accept", LICENCE, "Accepted", font=68),
        label_button("Refuse", f"{path}/Refuse", rect((0.5, 0), (0, 90), (420, 120), pivot=(0.5, 0)), GRAPE,
                     "Refuse", LICENCE, "Refuse", font=52),
    ])
    return node("Licence", [full(), {"type": "LicenceDisplayer"},
                            {"type": "PanelKeys", "defaultButtons": [f"{path}/Accept:Button"], "cancelButtons": []}],
                [node("Dim", [full(), image(DIM, raycast=True)]), card])


def canvas():
    return node("Canvas", [{"type": "RectTransform"}, {"type": "Canvas", "sortOrder": 5},
                           {"type": "PanelKeys", "defaultButtons": ["@Canvas/Start:Button"], "cancelButtons": []}], [
        title(),
        download(),
        progress(),
        label_button("Start", "@Canvas/Start", rect((0.5, 0), (0, 300), (780, 210), pivot=(0.5, 0)), HOT_PINK,
                     "loading...", "@Loader:StartButton", "StartGame", font=80),
        licence_popup(),
    ])


def mesh(name, primitive, pos, color, rot=(0, 0, 0), scale=(1, 1, 1), **shape):
    m = {"primitive": primitive}
    m.update(shape)
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale), "components": [
        {"type": "MeshRenderer", "mesh": m,
         "sharedMaterials": [{"name": name, "shader": "World", "color": color}]}]}


def props():
    donut = {"name": "StartDonut", "children": [
        mesh("Dough", "torus", (0, 0.55, 0), "#E9A15B", rot=(70, 0, 0), radius=0.5, tubeRadius=0.24),
        mesh("Icing", "torus", (0, 0.6, -0.04), "#FF6FA3", rot=(70, 0, 0), radius=0.5, tubeRadius=0.2),
    ]}
    plate = {"name": "StartPlate", "children": [
        mesh("Plate", "cylinder", (0, 0.02, 0), WHITE, scale=(1.6, 0.04, 1.6), radius=0.5, height=1),
        mesh("Rim", "torus", (0, 0.05, 0), "#FFD6E4", radius=0.8, tubeRadius=0.04),
    ]}
    colours = ["#FFE066", "#7FD6F5", WHITE, "#9BE08A", GRAPE, MINT]
    sprinkles = {"name": "StartSprinkles", "children": [
        mesh(f"Sprinkle{i}", "capsule", (-0.9 + 0.36 * i, 1.3 + 0.12 * (i % 3), -0.3), colours[i],
             rot=(0, 0, 30 * i), radius=0.035, height=0.16)
        for i in range(6)]}
    return {"StartDonut": donut, "StartPlate": plate, "StartSprinkles": sprinkles}


def scene():
    return {
        "comment": "The start-up screen: the title, the download message, the progress bar, the start button "
                   "and the first-run agreement. Written by ui/startup/make_startup.py.",
        "objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.2, -3.2], "rotation": [8, 0, 0],
             "components": [{"type": "Camera", "fieldOfView": 60, "clearFlags": "SolidColor",
                             "backgroundColor": "#FBE3C8"}]},
            {"name": "Loader", "position": [0, 0, 0], "components": [
                {"type": "SimpleAdressablesSpawn", "ambientAndActors": PROPS,
                 "startButton": "@Canvas/Start:Button", "startButtonText": "@Canvas/Start/Label:Text",
                 "downloadingTextGO": "@Canvas/DownloadBackground/DownloadingText",
                 "downloadingBackground": "@Canvas/DownloadBackground",
                 "percentageCompleteSlider": "@Canvas/Progress/Slider:Slider",
                 "percentageText": "@Canvas/Progress/Percentage:Text",
                 "loadingTexts": LOADING_TEXTS},
                {"type": "StartButton"},
            ]},
            canvas(),
        ],
    }


def main():
    assets = []
    for key, data in props().items():
        file = f"start_{key[5:].lower()}.json"
        data = dict(data)
        data["comment"] = f"A start-up screen prop. Written by make_startup.py."
        write(os.path.join(HERE, file), data)
        assets.append({"key": key, "type": "template", "file": f"ui/startup/{file}", "labels": ["startProps"]})
    write(os.path.join(HERE, "assets.json"), {"comment": "The start-up screen's props.", "assets": assets})
    write(os.path.join(SCENES, "startup.json"), scene())


if __name__ == "__main__":
    main()
