#!/usr/bin/env python3
"""Writes the settings popup (settings_popup.json beside this script): the three volume sliders,
the comfort switches, the erase button and its confirmation. Run it after changing the layout and
commit what it writes. Standard library only.

The canvas is laid out for the 1080 x 1920 reference screen; the look follows the game-over
screen: a pink rim round a cream card, cocoa text, candy-coloured buttons.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from uikit import (COCOA, CREAM, HOT_PINK, ORANGE, PINK, SKY, SOFT_COCOA, WHITE, binding, full, image,  # noqa: E402
                   label_button, node, rect, template_asset, text, write_json)

TRACK = "#E8D5C0"
MINT = "#8BE3B0"  # paler than the other screens' mint

STATE = "@State:SettingPopup"
CONFIRM = "@Canvas/Confirm:DataDeleteConfirmation"


def button(name, path, pos, size, color, label, handler, target=STATE, font=52, anchor=(0.5, 0)):
    return label_button(name, f"{path}/{name}", rect(anchor, pos, size), color, label, [binding(target, handler)],
                        font, WHITE if color == HOT_PINK else COCOA)


def card(title_text, size, children, rim=PINK, title_size=100):
    return [
        node("Rim", [rect((0.5, 0.5), (0, 0), size), image(rim, 70)], [
            node("Fill", [full(28), image(CREAM, 58)]),
            node("Title", [rect((0.5, 1), (0, -44), (size[0] - 80, 140), pivot=(0.5, 1)),
                           text(title_text, title_size, bold=True)]),
        ] + children),
    ]


def volume_row(name, label, y, fill, handler):
    base = f"@Canvas/Panel/Rim/{name}"
    return node(name, [rect((0.5, 1), (0, y), (800, 150), pivot=(0.5, 1))], [
        node("Label", [rect((0, 1), (0, 0), (800, 64), pivot=(0, 1)), text(label, 46, align="MiddleLeft")]),
        node("Slider", [
            rect((0, 0), (0, 24), (800, 40), pivot=(0, 0)),
            image(TRACK, 20, raycast=True),
            {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1,
             "targetGraphic": f"{base}/Slider:Image",
             "fillRect": f"{base}/Slider/Fill", "handleRect": f"{base}/Slider/Handle",
             "onValueChanged": [{"target": STATE, "handler": handler}]},
        ], [
            node("Fill", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), image(fill, 20)]),
            node("Handle", [rect((1, 0.5), (0, 0), (84, 84), anchor_max=(1, 0.5)), image(WHITE, 42)], [
                node("Dot", [rect((0.5, 0.5), (0, 0), (44, 44)), image(fill, 22)]),
            ]),
        ]),
    ])


def comfort_row(name, label, hint, y, handler):
    path = f"@Canvas/Panel/Rim/{name}"
    return node(name, [rect((0.5, 1), (0, y), (800, 120), pivot=(0.5, 1))], [
        node("Label", [rect((0, 1), (0, -6), (560, 64), pivot=(0, 1)), text(label, 46, align="MiddleLeft")]),
        node("Hint", [rect((0, 1), (0, -70), (560, 44), pivot=(0, 1)), text(hint, 30, SOFT_COCOA, align="MiddleLeft")]),
        button("Switch", path, (-100, 0), (200, 96), SKY, "Off", handler, font=46, anchor=(1, 0.5)),
    ])


def build():
    panel_path = "@Canvas/Panel/Rim"
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), (0, 0), anchor_max=(0.5, 0.5)),
                           {"type": "PanelKeys", "defaultButtons": [f"{panel_path}/Done:Button"],
                            "cancelButtons": [f"{panel_path}/Done:Button"]}],
                 card("Settings", (960, 1560), [
                     node("SoundTitle", [rect((0.5, 1), (0, -200), (800, 60), pivot=(0.5, 1)),
                                         text("Sound", 40, SOFT_COCOA, bold=True, align="MiddleLeft")]),
                     volume_row("Master", "Master", -270, HOT_PINK, "MasterVolumeChangeValue"),
                     volume_row("Music", "Music", -430, SKY, "MusicVolumeChangeValue"),
                     volume_row("Effects", "Sound effects", -590, MINT, "MasterSFXVolumeChangeValue"),
                     node("ComfortTitle", [rect((0.5, 1), (0, -780), (800, 60), pivot=(0.5, 1)),
                                           text("Comfort", 40, SOFT_COCOA, bold=True, align="MiddleLeft")]),
                     comfort_row("ReduceMotion", "Reduce motion", "A straight, level track", -850,
                                 "ToggleReduceMotion"),
                     comfort_row("HighContrast", "High contrast", "Obstacles easy to tell apart", -990,
                                 "ToggleHighContrast"),
                     button("Erase", panel_path, (0, 300), (560, 100), ORANGE, "Erase data", "DeleteData", font=44),
                     button("Done", panel_path, (0, 130), (640, 140), HOT_PINK, "Done", "Close", font=64),
                 ]))
    confirm_path = "@Canvas/Confirm/Rim"
    confirm = node("Confirm", [full(), {"type": "DataDeleteConfirmation"},
                               {"type": "PanelKeys", "defaultButtons": [f"{confirm_path}/Keep:Button"],
                                "cancelButtons": [f"{confirm_path}/Keep:Button"]}],
                   [node("Dim", [full(), image("#3A1F14B8", raycast=True)])] + card("Erase all progress?", (900, 760), [
                       node("Body", [rect((0.5, 1), (0, -200), (760, 280), pivot=(0.5, 1)),
                                     text("Your sprinkles, candies, stars, donuts, icings, themes, power-ups and "
                                          "upgrades go back to a brand-new game. Your best scores and settings stay.",
                                          40, SOFT_COCOA, wrap=True)]),
                       button("Erase", confirm_path, (-190, 80), (340, 130), HOT_PINK, "Erase", "Confirm", CONFIRM),
                       button("Keep", confirm_path, (190, 80), (340, 130), MINT, "Keep", "Deny", CONFIRM),
                   ], rim=ORANGE, title_size=72), active=False)
    return {
        "comment": "The settings popup: master, music and sound-effect volumes, the comfort switches and the "
                   "erase button with its confirmation. Written by make_settings_popup.py.",
        "children": [
            node("State", [{"type": "SettingPopup", "mixer": "audio/mixer", "popup": "@Canvas",
                            "masterSlider": "@Canvas/Panel/Rim/Master/Slider:Slider",
                            "musicSlider": "@Canvas/Panel/Rim/Music/Slider:Slider",
                            "masterSFXSlider": "@Canvas/Panel/Rim/Effects/Slider:Slider",
                            "confirmationPopup": CONFIRM,
                            "reduceMotionText": "@Canvas/Panel/Rim/ReduceMotion/Switch/Label:Text",
                            "highContrastText": "@Canvas/Panel/Rim/HighContrast/Switch/Label:Text"}]),
            node("Canvas", [{"type": "RectTransform"}, {"type": "Canvas", "sortOrder": 20}], [
                node("Dim", [full(), image("#3A1F1499", raycast=True)]),
                panel,
                confirm,
            ], active=False),
        ],
    }


def main():
    write_json(os.path.join(HERE, "settings_popup.json"), build())
    write_json(os.path.join(HERE, "assets.json"), {
        "comment": "The settings popup.",
        "assets": [template_asset("ui/SettingsPopup", "ui/settings/settings_popup.json")]})


if __name__ == "__main__":
    main()
