#!/usr/bin/env python3
"""Writes the menu (menu_screen.json beside this script): the state and its run-energy counter, the
stage the donut turns on, and the menu canvas with its selectors, buttons, popups and tutorial
overlays. Also writes the start decoration (menu_decoration.json) and assets.json. Run it after
changing the layout and commit what it writes. Standard library only.

The canvas is laid out for the 1080 x 1920 reference screen. The canvas scaler fits that whole
rectangle on any screen, so on a landscape window the height sets the scale and the canvas grows
wider: everything that belongs together is anchored to the centre column, and only the top bar
reaches out to the screen's corners.

The stage is placed for the game's main camera (2.2 up, 1.6 back, looking 11 degrees down, 60
degrees of view): the donut stands about three units ahead, a little below eye height, so it fills
the upper middle of a portrait screen and the kitchen wall fills the view behind it.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from uikit import (COCOA, CREAM, DIM, GRAPE, HOT_PINK, MINT, ORANGE, PINK, SKY, SOFT_COCOA, WHITE,  # noqa: E402
                   binding, button, full, image, label_button, node, rect, rim_card, template_asset, text,
                   write_json)

LEMON = "#FFD23F"

UI_LAYER = 5
STATE = "@State:LoadoutState"
COUNTDOWN = "@State:AvaiableDonutsCountdown"
MISSIONS = "@Canvas/Missions:MissionUI"
LEADERBOARD = "@Canvas/Leaderboard:Leaderboard"
DIFFICULTY = "@Canvas/Difficulty:SelectDifficulty"
CHALLENGES = "@Canvas/Challenges:ChallengesPanel"

# The buttons row above the run button: name, colour, label, handler target, handler.
ROW_BUTTONS = [
    ("Shop", ORANGE, "Shop", STATE, "GoToStore"),
    ("Fryer", MINT, "Fryer", STATE, "GoToFryer"),
    ("Missions", GRAPE, "Missions", MISSIONS, "CallOpen"),
    ("Leaderboard", SKY, "Top 10", STATE, "Openleaderboard"),
    ("ChallengesButton", HOT_PINK, "Challenges", CHALLENGES, "Open"),
]
ROW_Y = 300
ROW_SIZE = (196, 170)
ROW_STEP = 206

RUN_POS = (0, 64)
RUN_SIZE = (780, 210)


# ---------------------------------------------------------------- widgets


def arrow_button(name, path, pos, size, direction, target_handler, anchor=(0.5, 0.5), color=CREAM):
    target, handler = target_handler
    sprite = "ui/run/arrow_left.png" if direction < 0 else "ui/run/arrow_right.png"
    inner = int(size * 0.62)
    return button(name, path, rect(anchor, pos, (size, size)), color, size // 2,
                  [binding(target, handler, direction)],
                  [node("Arrow", [rect((0.5, 0.5), (0, 0), (inner, inner)), image(WHITE, sprite=sprite, aspect=True)])])


def popup(name, components, card, active=False):
    """A full-screen popup: a dim that takes every tap behind it, and its card."""
    return node(name, [full()] + components, [node("Dim", [full(), image(DIM, raycast=True)]), card], active)


# ---------------------------------------------------------------- top bar and run energy


def currency_chip(name, x, sprite):
    return node(name, [rect((0, 0.5), (x, 0), (260, 104), pivot=(0, 0.5)), image(CREAM, 52)], [
        node("Rim", [full(), image(PINK, 52)], [node("Fill", [full(12), image(CREAM, 46)])]),
        node("Icon", [rect((0, 0.5), (6, 0), (92, 92), pivot=(0, 0.5)), image(WHITE, sprite=sprite, aspect=True)]),
        node("Value", [rect((0, 0), (104, 0), (-118, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
                       text("0", 52, bold=True, align="MiddleLeft")]),
    ])


def gear(path):
    # A gear drawn from plain shapes: a hub, four teeth through it and the hole.
    return button("Settings", path, rect((1, 0.5), (0, 0), (112, 112), pivot=(1, 0.5)), GRAPE, 56,
                  [binding("@Settings/State:SettingPopup", "Open")], [
                      node("ToothH", [rect((0.5, 0.5), (0, 0), (80, 22)), image(WHITE, 6)]),
                      node("ToothV", [rect((0.5, 0.5), (0, 0), (22, 80)), image(WHITE, 6)]),
                      node("Hub", [rect((0.5, 0.5), (0, 0), (56, 56)), image(WHITE, 28)]),
                      node("Hole", [rect((0.5, 0.5), (0, 0), (22, 22)), image(GRAPE, 11)]),
                  ])


def top_bar():
    return node("Top", [rect((0, 1), (0, -34), (-64, 112), pivot=(0.5, 1), anchor_max=(1, 1))], [
        currency_chip("Sprinkles", 0, "ui/run/sprinkle.png"),
        currency_chip("Candies", 276, "ui/run/candy.png"),
        currency_chip("Stars", 552, "ui/run/star.png"),
        gear("@Canvas/Top/Settings"),
    ])


def donut_icon(size):
    half = size / 2
    s = size / 170

    def blob(name, x, y, w, h, color):
        return node(name, [rect((0.5, 0.5), (x * s, y * s), (w * s, h * s)), image(color, min(w, h) * s / 2)])

    return node("Donut", [rect((0, 0.5), (18 + half, 0), (size, size)), image("#E9A15B", half)], [
        blob("Icing", 0, 6, 150, 150, "#FF6FA3"),
        blob("Sprinkle1", -38, 38, 26, 12, "#FFE066"),
        blob("Sprinkle2", 40, 30, 26, 12, "#7FD6F5"),
        blob("Sprinkle3", 34, -40, 26, 12, WHITE),
        blob("Sprinkle4", -44, -30, 26, 12, "#9BE08A"),
        blob("Hole", 0, 6, 54, 54, CREAM),
    ])


def energy():
    path = "@Canvas/Energy"
    return node("Energy", [rect((1, 1), (-32, -166), (420, 150), pivot=(1, 1)), image(PINK, 60)], [
        node("Fill", [full(24), image(CREAM, 48)]),
        donut_icon(112),
        node("Caption", [rect((0, 1), (150, -16), (-170, 40), pivot=(0, 1), anchor_max=(1, 1)),
                         text("donuts to roll", 30, "#B0607A", bold=True, align="MiddleLeft")]),
        node("Count", [rect((0, 0.5), (150, -4), (-170, 70), pivot=(0, 0.5), anchor_max=(1, 0.5)),
                       text("10/10", 64, bold=True, align="MiddleLeft")]),
        node("Timer", [rect((0, 0), (150, 14), (-170, 40), pivot=(0, 0), anchor_max=(1, 0)),
                       text("baked in 5:00", 32, "#8A5A44", align="MiddleLeft")], active=False),
        label_button("Video", f"{path}/Video", rect((0.5, 0), (0, -16), (420, 104), pivot=(0.5, 1)), "#F4A340",
                     "Bake one now", [binding(COUNTDOWN, "StartAccelerateBakingAD")], font=46, active=False),
    ])


# ---------------------------------------------------------------- the donut and its selectors


def character():
    path = "@Canvas/Character"
    change = (STATE, "LoadoutState.ChangeCharacter")
    # The donut itself is 3D, on the stage; the canvas only names it and flanks it with arrows.
    return node("Character", [rect((0.5, 0.5), (0, 0), (1080, 1920))], [
        node("Ribbon", [rect((0.5, 0.5), (0, -186), (480, 100)), image(HOT_PINK, 50)]),
        node("Name", [rect((0.5, 0.5), (0, -186), (460, 100)), text("", 60, WHITE, bold=True)]),
        node("Arrows", [rect((0.5, 0.5), (0, 236), (1000, 150))], [
            arrow_button("Prev", f"{path}/Arrows/Prev", (75, 0), 150, -1, change, anchor=(0, 0.5)),
            arrow_button("Next", f"{path}/Arrows/Next", (-75, 0), 150, 1, change, anchor=(1, 0.5)),
        ]),
    ])


def selector_card(name, x, caption, rim, children):
    return rim_card(name, rect((0.5, 0), (x, 500), (336, 252), pivot=(0.5, 0)), rim, [
        node("Caption", [rect((0.5, 1), (0, -22), (300, 40), pivot=(0.5, 1)),
                         text(caption, 32, SOFT_COCOA, bold=True)]),
    ] + children, radius=56)


def small_arrows(path, handler):
    return [
        arrow_button("Prev", f"{path}/Prev", (46, -8), 76, -1, (STATE, handler), anchor=(0, 0.5), color=WHITE),
        arrow_button("Next", f"{path}/Next", (-46, -8), 76, 1, (STATE, handler), anchor=(1, 0.5), color=WHITE),
    ]


def icon(name, size=(120, 120), y=-4, sprite=None):
    return node(name, [rect((0.5, 0.5), (0, y), size), image(WHITE, sprite=sprite, aspect=True)])


def name_label(y=24, size=32):
    return node("Name", [rect((0.5, 0), (0, y), (300, 44), pivot=(0.5, 0)), text("", size, bold=True)])


def empty_slot(name):
    # An empty ring with a dash: nothing chosen here yet.
    return node(name, [rect((0.5, 0.5), (0, -4), (112, 112)), image("#EADBC8", 56)], [
        node("Hole", [rect((0.5, 0.5), (0, 0), (84, 84)), image(CREAM, 42)]),
        node("Dash", [rect((0.5, 0.5), (0, 0), (44, 12)), image("#CDB59C", 6)]),
    ])


def selectors():
    icing = selector_card("Icing", -360, "Icing", PINK, [
        empty_slot("Slot"), icon("Icon"), name_label()] + small_arrows("@Canvas/Icing", "ChangeAccessory"))
    theme = selector_card("Theme", 0, "Kitchen", SKY, [
        icon("Icon", sprite="icons/theme_house.png"), name_label(),
        node("Arrows", [full()], small_arrows("@Canvas/Theme/Arrows", "ChangeTheme")),
    ])
    powerup = selector_card("Powerup", 360, "Power-up", GRAPE, [
        empty_slot("NoItem"),
        icon("Icon"),
        node("Count", [rect((0.5, 0), (0, 24), (300, 44), pivot=(0.5, 0)), text("", 36, HOT_PINK, bold=True)]),
    ] + small_arrows("@Canvas/Powerup", "ChangeConsumable"))
    return [icing, theme, powerup]


# ---------------------------------------------------------------- buttons and the run button


def row_icon(name):
    """A small drawing for each button of the row, in white on the button's colour."""
    def box(n, x, y, w, h, r=0, color=WHITE):
        return node(n, [rect((0.5, 0.5), (x, y), (w, h)), image(color, r)])

    if name == "Shop":  # a shopping bag with its handle
        return [box("Handle", 0, 30, 52, 44, 22), box("HandleHole", 0, 26, 32, 32, 16, ORANGE),
                box("Bag", 0, 2, 76, 56, 10)]
    if name == "Fryer":  # a pot with two handles and a lid knob
        return [box("Knob", 0, 36, 18, 14, 7), box("Lid", 0, 24, 84, 14, 7), box("Pot", 0, -2, 70, 44, 12),
                box("HandleL", -44, 8, 20, 12, 6), box("HandleR", 44, 8, 20, 12, 6)]
    if name == "Missions":  # a clipboard with ticks
        return [box("Board", 0, 6, 64, 78, 10), box("Clip", 0, 44, 34, 14, 6),
                box("Line1", 6, 20, 34, 8, 4, GRAPE), box("Line2", 6, 4, 34, 8, 4, GRAPE),
                box("Line3", 6, -12, 34, 8, 4, GRAPE), box("Dot1", -20, 20, 10, 10, 5, GRAPE),
                box("Dot2", -20, 4, 10, 10, 5, GRAPE), box("Dot3", -20, -12, 10, 10, 5, GRAPE)]
    if name == "Leaderboard":  # a podium
        return [box("Second", -26, -4, 26, 40, 4), box("First", 0, 6, 26, 60, 4), box("Third", 26, -10, 26, 28, 4),
                box("Crown", 0, 44, 18, 12, 4, LEMON)]
    return [node("Star", [rect((0.5, 0.5), (0, 10), (76, 76)), image(WHITE, sprite="ui/run/star.png", aspect=True)])]


def buttons_row():
    children = []
    for i, (name, color, label, target, handler) in enumerate(ROW_BUTTONS):
        x = (i - 2) * ROW_STEP
        path = f"@Canvas/Buttons/{name}"
        children.append(row_button(name, path, x, color, label, target, handler))
    return node("Buttons", [rect((0.5, 0), (0, ROW_Y), (1060, ROW_SIZE[1]), pivot=(0.5, 0))], children)


def row_button(name, path, x, color, label, target, handler):
    return button(name, path, rect((0.5, 0.5), (x, 0), ROW_SIZE), color, 44, [binding(target, handler)], [
        node("Icon", [rect((0.5, 1), (0, -12), (100, 100), pivot=(0.5, 1))], row_icon(name)),
        node("Label", [rect((0, 0), (0, 10), (-8, 48), pivot=(0.5, 0), anchor_max=(1, 0)),
                       text(label, 36 if len(label) > 8 else 40, WHITE, bold=True)]),
    ])


def run_button(name="RunButton", path="@Canvas/RunButton"):
    return button(name, path, rect((0.5, 0), RUN_POS, RUN_SIZE, pivot=(0.5, 0)), HOT_PINK, RUN_SIZE[1] // 2,
                  [binding(STATE, "StartGame")], [
                      node("Label", [full(), text("Preheating the oven...", 66, WHITE, bold=True)]),
                  ])


# ---------------------------------------------------------------- tutorial overlays


def pointer_card(title, body, y, rim, width=820):
    """The tutorial's message card, with a little tail pointing down at what it talks about."""
    return rim_card("Card", rect((0.5, 0), (0, y), (width, 250), pivot=(0.5, 0)), rim, [
        node("Title", [rect((0.5, 1), (0, -34), (width - 80, 80), pivot=(0.5, 1)), text(title, 64, bold=True)]),
        node("Body", [rect((0.5, 0), (0, 36), (width - 80, 100), pivot=(0.5, 0)),
                      text(body, 40, SOFT_COCOA, wrap=True)]),
    ], radius=60)


def pointer_arrow(x, y, sprite="ui/run/arrow_down.png"):
    return node("Pointer", [rect((0.5, 0), (x, y), (110, 110), pivot=(0.5, 0)), image(HOT_PINK, 55)], [
        node("Arrow", [rect((0.5, 0.5), (0, 0), (74, 74)), image(WHITE, sprite=sprite, aspect=True)]),
    ])


def keys(default, cancel=None):
    return {"type": "PanelKeys", "defaultButtons": [default], "cancelButtons": [cancel] if cancel else []}


def tutorial_overlays():
    # The run tutorial's blocker sits below the run button in sibling order, so the one button it
    # points at stays lit and tappable while the rest of the menu is dimmed and takes no taps. The
    # shop and fryer blockers come after the run button and leave a hole over the button they
    # point at.
    first = popup("TutorialBlocker", [keys("@Canvas/RunButton:Button")], node("Message", [full()], [
        pointer_card("Your first roll!", "Tap Roll! to learn the moves", ROW_Y + ROW_SIZE[1] + 150, HOT_PINK),
        pointer_arrow(-RUN_SIZE[0] // 2 - 80, RUN_POS[1] + RUN_SIZE[1] // 2 - 55, "ui/run/arrow_right.png"),
    ]))
    # A finger resting on the run button's end, where it does not cover the label.
    prompt = node("TutorialPrompt", [rect((0.5, 0), (RUN_SIZE[0] // 2 - 70, RUN_POS[1] + 30), (150, 150), pivot=(0.5, 0))], [
        node("Glow", [rect((0.5, 0.5), (0, 0), (150, 150)), image("#FFFFFF66", 75)]),
        node("Finger", [rect((0.5, 0.5), (0, 0), (108, 108)), image(HOT_PINK, 54)], [
            node("Arrow", [rect((0.5, 0.5), (0, -4), (72, 72)),
                           image(WHITE, sprite="ui/run/arrow_down.png", aspect=True)]),
        ]),
    ], active=False)
    overlays = [first, run_button(), prompt]
    for blocker, index, title, body, rim in (
            ("Tutorial2Blocker", 0, "Visit the shop", "New donuts, icings and power-ups wait inside", ORANGE),
            ("Tutorial3Blocker", 1, "Upgrade in the fryer", "Make your power-ups last longer", MINT)):
        name = ROW_BUTTONS[index][0]
        x = (index - 2) * ROW_STEP
        overlays.append(node(blocker, [full(), keys(f"@Canvas/Buttons/{name}:Button")],
                             holed_dim(x, ROW_Y, ROW_SIZE) + [
                                 pointer_card(title, body, ROW_Y + ROW_SIZE[1] + 150, rim),
                                 pointer_arrow(x, ROW_Y + ROW_SIZE[1] + 20),
                             ], active=False))
    return overlays


def holed_dim(x, y, size):
    """A dim over the whole canvas but one button of the bottom-centred layout: four panels round
    its rectangle. Taps on the panels stop there; the button in the hole is the menu's own, so it
    stays lit and answers as always. Built from the screen's edges and the bottom centre, so it
    holds on any canvas width and height."""
    # A little room round the button, and the side panels reach a hair under the middle ones:
    # edges that only meet would let a thin line of light through between them.
    pad, overlap = 16, 1
    w, h = size[0] + 2 * pad, size[1] + 2 * pad
    y -= pad
    left, right = x - w / 2 + overlap, x + w / 2 - overlap
    return [
        node("DimLeft", [rect((0, 0), (0, 0), (left, 0), pivot=(0, 0.5), anchor_max=(0.5, 1)), image(DIM, raycast=True)]),
        node("DimRight", [rect((0.5, 0), (0, 0), (-right, 0), pivot=(1, 0.5), anchor_max=(1, 1)), image(DIM, raycast=True)]),
        node("DimAbove", [rect((0.5, 0), (x, 0), (w, -(y + h)), pivot=(0.5, 1), anchor_max=(0.5, 1)), image(DIM, raycast=True)]),
        node("DimBelow", [rect((0.5, 0), (x, 0), (w, y), pivot=(0.5, 0)), image(DIM, raycast=True)]),
    ]


# ---------------------------------------------------------------- popups


def close_button(path, target, label="Close", y=56, width=480, color=HOT_PINK):
    return label_button("Close", f"{path}/Close", rect((0.5, 0), (0, y), (width, 120), pivot=(0.5, 0)), color, label,
                        [target], font=58)


def card_title(title, width=880, size=96, y=-44):
    return node("Title", [rect((0.5, 1), (0, y), (width, 120), pivot=(0.5, 1)), text(title, size, bold=True)])


def missions_popup():
    base = "@Canvas/Missions/Card"
    card = rim_card("Card", rect((0.5, 0.5), (0, 0), (960, 1420)), "#B28DFF", [
        card_title("Missions"),
        node("Place", [rect((0.5, 1), (0, -186), (880, 960), pivot=(0.5, 1)), {"type": "VerticalLayoutGroup", "spacing": 24}]),
        close_button(base, binding(MISSIONS, "Close")),
    ], radius=70)
    return popup("Missions", [
        {"type": "MissionUI", "missionPlace": f"{base}/Place", "missionEntryPrefab": "ui/MissionEntry",
         "addMissionButtonPrefab": "ui/AddMissionButton", "maxMissions": 3},
        {"type": "PanelKeys", "defaultButtons": [f"{base}/Close:Button"], "cancelButtons": [f"{base}/Close:Button"]},
    ], card)


def leaderboard_popup():
    base = "@Canvas/Leaderboard/Card"
    rows = [{"name": f"Row{i}", "template": "ui/HighscoreRow"} for i in range(1, 11)]
    rows.append({"name": "You", "template": "ui/HighscoreShowRow"})
    card = rim_card("Card", rect((0.5, 0.5), (0, 0), (960, 1700)), SKY, [
        card_title("Top 10"),
        node("Rows", [rect((0.5, 1), (0, -180), (880, 1160), pivot=(0.5, 1)), {"type": "VerticalLayoutGroup", "spacing": 10}]),
        close_button(base, binding(LEADERBOARD, "Close")),
    ], radius=70)
    card["children"][2]["children"] = rows
    return popup("Leaderboard", [
        {"type": "Leaderboard", "entriesRoot": f"{base}/Rows", "entriesCount": 10, "playerEntry": f"{base}/Rows/You:HighscoreUI"},
        {"type": "PanelKeys", "defaultButtons": [f"{base}/Close:Button"], "cancelButtons": [f"{base}/Close:Button"]},
    ], card)


DIFFICULTIES = [
    ("Easy", MINT, "Obstacles: 55% \n Speed: 70% \n Score: 75% ", "Sprinkles: 100% \n Premium: 125% \n PowerUps: 125%"),
    ("Normal", SKY, "Obstacles: 75% \n Speed: 100% \n Score: 100% ", "Sprinkles: 75% \n Premium: 100% \n PowerUps: 100%"),
    ("Hard", HOT_PINK, "Obstacles: 95% \n Speed: 140% \n Score: 150% ", "Sprinkles: 62.5% \n Premium: 80% \n PowerUps: 80%"),
]


def difficulty_row(i, name, color, challenges, bonuses):
    path = f"@Canvas/Difficulty/Card/Rows/{name}"
    return node(name, [
        rect((0.5, 1), (0, -i * 300), (840, 270), pivot=(0.5, 1)),
        {"type": "Button", "targetGraphic": f"{path}/Fill:Image", "onClick": [binding(DIFFICULTY, "SwitchDifficulty", i)]},
        {"type": "DifficultyEntry", "gameChallenges": f"{path}/Challenges:Text", "gameBonuses": f"{path}/Bonuses:Text",
         "selectedBorder": f"{path}/Border"},
    ], [
        # The frame draws behind the row's fill, so it shows as a thick rim round the chosen row.
        node("Border", [full(-28), image(HOT_PINK, 64)], active=False),
        node("Fill", [full(), image(WHITE, 50, raycast=True)]),
        node("Badge", [rect((0, 0.5), (24, 0), (230, 222), pivot=(0, 0.5)), image(color, 40)], [
            node("Name", [full(), text(name, 54, WHITE, bold=True)]),
        ]),
        node("AsksTitle", [rect((0, 1), (280, -18), (270, 40), pivot=(0, 1)), text("It asks", 30, SOFT_COCOA, bold=True, align="MiddleLeft")]),
        node("Challenges", [rect((0, 0), (270, 20), (270, 190), pivot=(0, 0)), text(challenges, 32, align="MiddleLeft")]),
        node("GivesTitle", [rect((0, 1), (560, -18), (270, 40), pivot=(0, 1)), text("It gives", 30, SOFT_COCOA, bold=True, align="MiddleLeft")]),
        node("Bonuses", [rect((0, 0), (550, 20), (280, 190), pivot=(0, 0)), text(bonuses, 32, align="MiddleLeft")]),
    ])


def difficulty_popup():
    base = "@Canvas/Difficulty/Card"
    rows = [difficulty_row(i, *d) for i, d in enumerate(DIFFICULTIES)]
    card = rim_card("Card", rect((0.5, 0.5), (0, 0), (960, 1390)), HOT_PINK, [
        card_title("How do you like it?", size=80),
        node("Hint", [rect((0.5, 1), (0, -160), (860, 50), pivot=(0.5, 1)),
                      text("Pick how the kitchen treats your donut", 34, SOFT_COCOA)]),
        node("Rows", [rect((0.5, 1), (0, -250), (880, 900), pivot=(0.5, 1))], rows),
        label_button("Confirm", f"{base}/Confirm", rect((0.5, 0), (0, 60), (560, 140), pivot=(0.5, 0)), HOT_PINK,
                     "Let's roll!", [binding(DIFFICULTY, "ConfirmDifficulty")], font=64),
    ], radius=70)
    return popup("Difficulty", [
        {"type": "SelectDifficulty", "difficultyEntries": [f"{base}/Rows/{d[0]}:DifficultyEntry" for d in DIFFICULTIES]},
        {"type": "PanelKeys", "defaultButtons": [f"{base}/Confirm:Button"], "cancelButtons": [f"{base}/Confirm:Button"]},
    ], card)


def challenge_button(name, y, color, title, body, handler, height=200):
    path = f"@Canvas/Challenges/Card/{name}"
    return button(name, path, rect((0.5, 1), (0, y), (840, height), pivot=(0.5, 1)), color, 50,
                  [binding(CHALLENGES, handler)], [
                      node("Title", [rect((0, 1), (44, -26), (-260, 70), pivot=(0, 1), anchor_max=(1, 1)),
                                     text(title, 56, WHITE, bold=True, align="MiddleLeft")]),
                      node("Body", [rect((0, 1), (44, -100), (-260, 80), pivot=(0, 1), anchor_max=(1, 1)),
                                    text(body, 34, WHITE, align="UpperLeft", wrap=True)]),
                      node("Cost", [rect((1, 0.5), (-28, 0), (190, 84), pivot=(1, 0.5)), image("#FFFFFF40", 42)], [
                          node("Label", [full(), text("1 donut", 34, WHITE, bold=True)]),
                      ]),
                  ])


def challenges_popup():
    base = "@Canvas/Challenges/Card"
    weekly_path = f"{base}/Weekly"
    weekly = rim_card("Weekly", rect((0.5, 1), (0, -190), (860, 470), pivot=(0.5, 1)), GRAPE, [
        node("Title", [rect((0, 1), (44, -30), (-88, 70), pivot=(0, 1), anchor_max=(1, 1)),
                       text("Weekly run", 60, bold=True, align="MiddleLeft")]),
        node("Body", [rect((0, 1), (44, -100), (-88, 44), pivot=(0, 1), anchor_max=(1, 1)),
                      text("The same track for everyone, all week", 34, SOFT_COCOA, align="MiddleLeft")]),
        node("Seed", [rect((0, 1), (44, -160), (380, 50), pivot=(0, 1)), text("Week 1", 40, GRAPE, bold=True, align="MiddleLeft")]),
        node("DaysLeft", [rect((1, 1), (-44, -160), (380, 50), pivot=(1, 1)), text("", 40, GRAPE, bold=True, align="MiddleRight")]),
        node("Best", [rect((0, 1), (44, -220), (-88, 50), pivot=(0, 1), anchor_max=(1, 1)),
                      text("No run yet this week", 38, align="MiddleLeft")]),
        label_button("Play", f"{weekly_path}/Play", rect((0.5, 0), (0, 34), (520, 110), pivot=(0.5, 0)), GRAPE,
                     "Play · 1 donut", [binding(CHALLENGES, "PlayWeekly")], font=48),
    ], radius=56)
    card = rim_card("Card", rect((0.5, 0.5), (0, 0), (960, 1480)), GRAPE, [
        card_title("Challenges"),
        weekly,
        challenge_button("OneLife", -690, HOT_PINK, "One life", "One heart, no revive. Make it count.", "PlayOneLife"),
        challenge_button("Sprint", -920, MINT, "Sprint 1000m", "Roll a thousand metres as well as you can.", "PlaySprint"),
        node("Note", [rect((0.5, 0), (0, 200), (860, 50), pivot=(0.5, 0)),
                      text("Each challenge costs a donut, like any run", 34, SOFT_COCOA)]),
        close_button(base, binding(CHALLENGES, "Close")),
    ], radius=70)
    return popup("Challenges", [
        {"type": "ChallengesPanel", "panel": "@Canvas/Challenges", "loadout": STATE,
         "weeklySeedText": f"{weekly_path}/Seed:Text", "weeklyBestText": f"{weekly_path}/Best:Text",
         "weeklyDaysLeftText": f"{weekly_path}/DaysLeft:Text"},
        {"type": "PanelKeys", "defaultButtons": [f"{weekly_path}/Play:Button"], "cancelButtons": [f"{base}/Close:Button"]},
    ], card)


# ---------------------------------------------------------------- the stage


def mesh(primitive, color, name, **shape):
    m = {"primitive": primitive}
    m.update(shape)
    material = {"name": name, "shader": "World", "color": color}
    return {"type": "MeshRenderer", "mesh": m, "sharedMaterials": [material]}


def world(name, position, components=None, children=None, rotation=None, scale=None, active=True):
    n = {"name": name, "layer": UI_LAYER, "position": list(position)}
    if rotation:
        n["rotation"] = list(rotation)
    if scale:
        n["scale"] = list(scale)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


# Where the donut's base sits, in the world (see the module comment).
CHAR_BASE = (0, 1.56, 1.4)
GROUND_TOP = 1.26


def cake_stand():
    # Local to the donut's base: everything hangs below it. It lives under the donut's anchor so that
    # hiding the menu's world for a run takes the stand (and its table) with it.
    y0 = GROUND_TOP - CHAR_BASE[1]
    return world("CakeStand", (0, 0, 0), children=[
        world("Leg", (0, y0 - 0.9, 0), [mesh("cylinder", "#F3D9BD", "TableLeg", radius=0.15, height=1.8, segments=24)]),
        world("LegCap", (0, y0 - 0.1, 0), [mesh("cylinder", PINK, "TableLegCap", radius=0.22, height=0.08, segments=24)]),
        world("LegFoot", (0, y0 - 1.75, 0), [mesh("cylinder", PINK, "TableLegFoot", radius=0.34, height=0.1, segments=24)]),
        # The kitchen floor, so no gap shows under the counter at the bottom of a tall screen.
        world("Floor", (0, y0 - 1.86, 1.0), [mesh("box", "#E7C9A9", "MenuFloor", size=[16, 0.1, 8])]),
        world("Foot", (0, y0 + 0.025, 0), [mesh("cylinder", WHITE, "StandFoot", radius=0.3, height=0.05, segments=32)]),
        world("Stem", (0, y0 + 0.12, 0), [mesh("cylinder", "#FFE1EC", "StandStem", radius=0.06, height=0.16, segments=16)]),
        world("Knot", (0, y0 + 0.13, 0), [mesh("sphere", "#FFE1EC", "StandKnot", radius=0.09, segments=16, rings=10)]),
        world("Plate", (0, -0.04, 0), [mesh("cylinder", WHITE, "StandPlate", radius=0.66, height=0.05, segments=40)]),
        world("Lip", (0, -0.02, 0), [mesh("torus", PINK, "StandLip", radius=0.66, tubeRadius=0.03, segments=40, rings=8)]),
        world("Doily", (0, -0.012, 0), [mesh("cylinder", "#FFF3F7", "StandDoily", radius=0.54, height=0.01, segments=40)]),
    ])


def stage():
    ground_y = GROUND_TOP - 0.06
    return world("Stage", (0, 0, 0), children=[
        world("Pedestal", (0, CHAR_BASE[1], CHAR_BASE[2]), children=[
            world("CharPosition", (0, 0, 0), children=[cake_stand()]),
        ]),
        world("Ground", (0, ground_y, CHAR_BASE[2]), [
            {"type": "MeshRenderer", "mesh": {"primitive": "cylinder", "radius": 1.1, "height": 0.12, "segments": 40},
             "sharedMaterials": [{"name": "MenuGround", "shader": "World", "color": "#FFE9D6"}]},
        ], scale=(0.78, 1, 0.78)),
        # The kitchen is authored with its counter at the floor and its wall 3.2 ahead, for a camera
        # behind it: half a turn here undoes the half turn every menu model gets.
        world("ThemePosition", (0, 0.3, 1.5), rotation=(0, 180, 0)),
        world("DecPosition", (0, GROUND_TOP, CHAR_BASE[2]), rotation=(0, 180, 0), children=[simmer()]),
    ])


def simmer():
    # A pot bubbling somewhere in the kitchen while the menu is up; hidden with the stage for a run.
    return world("Simmer", (0, 0, 0), [
        {"type": "AudioSource", "volume": 0.3, "playOnAwake": True},
        {"type": "AssignOutputChannel", "mixerGroup": "SFX"},
        {"type": "RandomAudioSource", "audioClips": ["audio/simmer_a", "audio/simmer_b"], "m_PitchRange": 0.1},
    ])


# ---------------------------------------------------------------- the start decoration


def decoration():
    # Local to the decoration's anchor: the table top under the cake stand, x to the right of the
    # screen, z away from the camera.
    flags = ["#FF5C93", "#FFD23F", "#3DBE8B", "#7AD3FF", "#9B4DFF", "#F0A868"]
    children = []
    span, top, sag, z = 2.4, 2.12, 0.26, 1.1
    count = 13
    cord = []
    for i in range(count):
        x = -span + 2 * span * i / (count - 1)
        y = top - sag * (1 - (x / span) ** 2)
        cord.append((x, y))
        children.append(world(f"Flag{i}", (x, y - 0.13, z), [
            mesh("cone", flags[i % len(flags)], f"Flag{i % len(flags)}", radius=0.15, height=0.26, segments=3)],
            rotation=(180, 0, 0), scale=(1, 1, 0.25)))
    for i in range(count - 1):
        (x0, y0), (x1, y1) = cord[i], cord[i + 1]
        length = math.hypot(x1 - x0, y1 - y0)
        angle = math.degrees(math.atan2(y1 - y0, x1 - x0))
        children.append(world(f"Cord{i}", ((x0 + x1) / 2, (y0 + y1) / 2 + 0.01, z), [
            mesh("cylinder", WHITE, "Cord", radius=0.012, height=length, segments=6)], rotation=(0, 0, angle - 90)))

    def candle(name, x, zc, color):
        return world(name, (x, 0, zc), children=[
            world("Wax", (0, 0.2, 0), [mesh("cylinder", color, f"{name}Wax", radius=0.045, height=0.4, segments=16)]),
            world("Stripe", (0, 0.26, 0), [mesh("cylinder", WHITE, "CandleStripe", radius=0.047, height=0.05, segments=16)]),
            world("Stripe2", (0, 0.12, 0), [mesh("cylinder", WHITE, "CandleStripe", radius=0.047, height=0.05, segments=16)]),
            world("Wick", (0, 0.42, 0), [mesh("cylinder", COCOA, "Wick", radius=0.008, height=0.04, segments=6)]),
            world("Flame", (0, 0.49, 0), [
                {"type": "MeshRenderer", "mesh": {"primitive": "sphere", "radius": 0.05, "segments": 12, "rings": 8},
                 "sharedMaterials": [{"name": "Flame", "shader": "World", "color": "#FFC94A", "emission": [0.9, 0.6, 0.15, 1]}]},
                {"type": "Animation", "clipSet": "animation/clips/PropIdle", "clip": "Flicker", "playAutomatically": True},
            ], scale=(1, 1.7, 1)),
        ])

    children += [candle("CandleLeft", -0.62, -0.34, "#7AD3FF"), candle("CandleRight", 0.62, -0.34, "#FF8DB3")]

    def balloon(name, x, y, zb, color):
        return world(name, (x, y, zb), children=[
            world("Ball", (0, 0, 0), [mesh("sphere", color, f"{name}Ball", radius=0.2, segments=20, rings=12)],
                  scale=(1, 1.18, 1)),
            world("Tie", (0, -0.25, 0), [mesh("cone", color, f"{name}Tie", radius=0.04, height=0.06, segments=8)]),
            world("String", (0, -0.62, 0), [mesh("cylinder", WHITE, "BalloonString", radius=0.006, height=0.7, segments=4)]),
        ])

    children += [balloon("BalloonPink", -1.05, 1.4, 0.6, HOT_PINK), balloon("BalloonMint", 1.12, 1.25, 0.7, "#5FD6A4"),
                 balloon("BalloonLemon", 1.42, 1.55, 0.9, LEMON)]

    # A plate of donuts waiting their turn, on the counter to the left.
    stack = world("DonutStack", (-2.9, -0.92, 0.8), children=[
        world("Plate", (0, 0.02, 0), [mesh("cylinder", WHITE, "StackPlate", radius=0.42, height=0.04, segments=32)]),
    ] + [world(f"Donut{i}", (0.02 * (i % 2), 0.1 + 0.14 * i, 0), [
        mesh("torus", c, f"StackDonut{i}", radius=0.2, tubeRadius=0.085, segments=24, rings=12)], children=[
        world("Icing", (0, 0.04, 0), [mesh("torus", ic, f"StackIcing{i}", radius=0.2, tubeRadius=0.07, segments=24, rings=12)],
              scale=(1, 0.6, 1))]) for i, (c, ic) in enumerate([("#D9904A", "#5A3220"), ("#D9904A", "#FF7EB6"),
                                                                  ("#E0A860", "#FFF1CF")])])
    children.append(stack)

    confetti = [(-1.5, 0.7, 0.2, "#FFD23F", 20), (-1.3, 1.9, 0.5, "#3DBE8B", -35), (1.5, 0.6, 0.3, "#9B4DFF", 40),
                (1.65, 2.0, 0.6, "#FF5C93", -15), (-0.95, 2.3, 0.9, "#7AD3FF", 60), (0.95, 2.35, 0.9, "#F0A868", -50),
                (-1.75, 1.35, 0.4, "#FF5C93", 75), (1.8, 1.1, 0.5, "#FFD23F", -70)]
    for i, (x, y, zc, color, angle) in enumerate(confetti):
        children.append(world(f"Sprinkle{i}", (x, y, zc), [mesh("capsule", color, f"Confetti{i}", radius=0.025,
                                                                height=0.14, segments=8, rings=4)],
                              rotation=(0, 0, angle)))
    return {"comment": "The menu's start decoration: bunting across the kitchen, two birthday candles beside the cake "
                       "stand, balloons, a plate of donuts on the counter and sprinkles in the air. Written by "
                       "make_menu_screen.py.",
            "layer": UI_LAYER, "children": children}


# ---------------------------------------------------------------- the template


LOADING_TEXTS = ["Preheating the oven...", "Glazing donuts...", "Counting sprinkles...", "Whisking the batter...",
                 "Warming the fryer...", "Dusting with sugar..."]


def state():
    return node("State", [
        {"type": "LoadoutState",
         "inventoryCanvas": "@Canvas",
         "charNameDisplay": "@Canvas/Character/Name:Text",
         "charSelect": "@Canvas/Character/Arrows",
         "charPosition": "@Stage/Pedestal/CharPosition",
         "themeNameDisplay": "@Canvas/Theme/Name:Text",
         "themeSelect": "@Canvas/Theme/Arrows",
         "themeIcon": "@Canvas/Theme/Icon:Image",
         "themePosition": "@Stage/ThemePosition",
         "powerupSelect": "@Canvas/Powerup",
         "powerupIcon": "@Canvas/Powerup/Icon:Image",
         "powerupCount": "@Canvas/Powerup/Count:Text",
         "noItemIcon": "@Canvas/Powerup/NoItem",
         "accessoriesSelector": "@Canvas/Icing",
         "accesoryNameDisplay": "@Canvas/Icing/Name:Text",
         "accessoryIconDisplay": "@Canvas/Icing/Icon:Image",
         "startDecoration": "MenuDecoration",
         "decPosition": "@Stage/DecPosition",
         "leaderboard": LEADERBOARD,
         "missionPopup": MISSIONS,
         "runButton": "@Canvas/RunButton:Button",
         "tutorialBlocker": "@Canvas/TutorialBlocker",
         "tutorialPrompt": "@Canvas/TutorialPrompt",
         "tutorial2Blocker": "@Canvas/Tutorial2Blocker",
         "tutorial3Blocker": "@Canvas/Tutorial3Blocker",
         "UIGroundFilter": "@Stage/Ground:MeshRenderer",
         "menuTheme": "audio/music_menu",
         "rateUsPopUp": "@Rate/Popup",
         "loginRewards": "@Login/Popup:LoginRewards",
         "selectDifficulty": DIFFICULTY,
         "avaiableDonutsCountdown": COUNTDOWN,
         "loadingTexts": LOADING_TEXTS,
         "coinText": "@Canvas/Top/Sprinkles/Value:Text",
         "premiumCandyText": "@Canvas/Top/Candies/Value:Text",
         "premiumStarText": "@Canvas/Top/Stars/Value:Text"},
        # The menu's state decides when the run button is usable, so the counter drives no start
        # button of its own: it only offers the video donut when the pantry is empty.
        {"type": "AvaiableDonutsCountdown",
         "avaiableDonutsNumberText": "@Canvas/Energy/Count:Text",
         "avaiableDonutsTimerText": "@Canvas/Energy/Timer:Text",
         "startButtons": [],
         "adButtons": ["@Canvas/Energy/Video:Button"]},
    ])


def canvas():
    children = [top_bar(), energy(), character()] + selectors() + [buttons_row()] + tutorial_overlays() + [
        missions_popup(), leaderboard_popup(), difficulty_popup(), challenges_popup()]
    # Enter rolls from the menu itself; every popup over it takes the keys while it is open.
    return node("Canvas", [{"type": "RectTransform"}, {"type": "Canvas", "sortOrder": 5}, keys("@Canvas/RunButton:Button")],
                children, active=False)


def build():
    return {
        "comment": "The main menu: the state and its run-energy counter, the stage the donut turns on (the cake "
                   "stand, the ground and the anchors of the kitchen and the decoration), and the menu canvas: "
                   "balances, run energy, the donut's name and arrows, the icing, kitchen and power-up selectors, "
                   "the shop, fryer, missions, top-10 and challenge buttons, the run button, the tutorial overlays "
                   "and the popups. Written by make_menu_screen.py.",
        "children": [
            state(),
            stage(),
            canvas(),
            {"name": "Login", "template": "ui/LoginPopup"},
            {"name": "Settings", "template": "ui/SettingsPopup"},
            {"name": "Rate", "template": "ui/RatePopup"},
        ],
    }


def write(name, data):
    write_json(os.path.join(HERE, name), data)


def main():
    write("menu_screen.json", build())
    write("menu_decoration.json", decoration())
    write("assets.json", {"comment": "The main menu and its start decoration.", "assets": [
        template_asset("ui/MenuScreen", "ui/menu/menu_screen.json"),
        template_asset("MenuDecoration", "ui/menu/menu_decoration.json"),
    ]})


if __name__ == "__main__":
    main()
