#!/usr/bin/env python3
"""Writes the fryer, the upgrade shop (../../scenes/fryer.json), and its row templates beside this
script: the article row of the three lists, the icing list's donut header, and the upgrade panel's
header and property rows; also assets.json. Run it after changing the layout and commit what it
writes. Standard library only.

The canvas is laid out for the 1080 x 1920 reference screen, centred, in the look of the menu: a
pink rim round a cream card, cocoa text, candy-coloured buttons. The lists open an article's
upgrade panel over the card; the panel's rows carry ten bar segments, more than any property has
levels (the panel hides the ones past a property's maximum).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from uikit import (COCOA, CREAM, DIM, GRAPE, HOT_PINK, MINT, ORANGE, PINK, SOFT_COCOA, WHITE, binding,  # noqa: E402
                   full, image, label_button, node, rect, template_asset, text)
from uikit import write_json as write  # noqa: E402
SCENE = os.path.join(HERE, "..", "..", "scenes", "fryer.json")

TRACK = "#E8D5C0"

SCREEN = "@FryerUI:ShopUI"
CARD = "@FryerCanvas/Panel/Rim"
UPGRADE = "@FryerCanvas/Upgrade"
PANEL = f"{UPGRADE}:UpgradePropertyList"
BAR_SEGMENTS = 10


# ---------------------------------------------------------------- widgets


def on_click(*bindings):
    return [binding(target, handler) for target, handler in bindings]


def button(name, path, anchor, pos, size, color, label, clicks, font=52, pivot=(0.5, 0.5)):
    # White reads on the strong candy colours, cocoa on the pale ones.
    caption = WHITE if color in (HOT_PINK, MINT, GRAPE) else COCOA
    own = f"@{name}" if path == "@" else f"{path}/{name}"
    return label_button(name, own, rect(anchor, pos, size, pivot=pivot), color, label, on_click(*clicks), font,
                        caption, caption=full(16), wrap=True)


def price_group(name, icon, x, width):
    """A currency icon and its price, shown or hidden whole."""
    return node(name, [rect((1, 0), (x, 118), (width, 48), pivot=(1, 0))], [
        node("Icon", [rect((0, 0.5), (0, 0), (44, 44), pivot=(0, 0.5)), image(WHITE, sprite=icon)]),
        node("Price", [rect((0, 0), (50, 0), (-50, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
                       text("0", 34, COCOA, bold=True, align="MiddleLeft")]),
    ])


def scroll_list(name, path, list_type, extra, pos, size):
    rows = f"{path}/{name}/Rows"
    return node(name, [
        rect((0.5, 1), pos, size, pivot=(0.5, 1)),
        {"type": "ScrollRect", "content": rows, "vertical": True, "horizontal": False},
        {"type": list_type, "prefabItem": "ui/FryerArticleRow", "listRoot": rows, "upgradePanel": UPGRADE,
         "isFryerAlternative": True} | extra,
    ], [
        node("Rows", [rect((0, 1), (0, 0), (0, 0), pivot=(0.5, 1), anchor_max=(1, 1)),
                      {"type": "VerticalLayoutGroup", "spacing": 20},
                      {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]),
    ], active=False)


def tutorial(name, line, y):
    """A banner of the fryer's tutorial; it lets taps through to what it points at."""
    return node(name, [rect((0.5, 0), (0, y), (900, 150), pivot=(0.5, 0)), image(GRAPE, 50)], [
        node("Text", [full(40), text(line, 40, WHITE, bold=True, wrap=True)]),
    ], active=False)


# ---------------------------------------------------------------- templates

def article_row():
    return {
        "comment": "One article of the fryer's lists: its icon, name and what its upgrades do, and the button "
                   "that opens its upgrade panel. Written by make_fryer.py.",
        "components": [
            rect((0.5, 0.5), (0, 0), (880, 200)),
            {"type": "LayoutElement", "minHeight": 200, "preferredHeight": 200},
            image(WHITE, 40),
            {"type": "ShopItemListItem", "icon": "@Badge/Icon:Image", "nameText": "@Name:Text",
             "descriptionText": "@Desc:Text", "buyButton": "@Open:Button"},
        ],
        "children": [
            node("Badge", [rect((0, 0.5), (30, 0), (150, 150), pivot=(0, 0.5)), image(PINK, 75)], [
                node("Icon", [rect((0.5, 0.5), (0, 0), (120, 120)), image(WHITE, sprite="ui/run/star.png")]),
            ]),
            node("Name", [rect((0, 1), (200, -24), (420, 60), pivot=(0, 1)), text("", 46, bold=True, align="MiddleLeft")]),
            node("Desc", [rect((0, 1), (200, -88), (420, 90), pivot=(0, 1)),
                          text("", 30, SOFT_COCOA, align="UpperLeft", wrap=True)]),
            button("Open", "@", (1, 0.5), (-30, 0), (200, 110), MINT, "Fry", [], font=44, pivot=(1, 0.5)),
        ],
    }


def icing_header():
    return {
        "comment": "The heading above each donut's icings in the fryer. Written by make_fryer.py.",
        "components": [rect((0.5, 0.5), (0, 0), (880, 80)), {"type": "LayoutElement", "minHeight": 80,
                                                              "preferredHeight": 80}],
        "children": [node("Label", [full(), text("", 40, SOFT_COCOA, bold=True, align="MiddleLeft")])],
    }


def property_header():
    return {
        "comment": "The head of an upgrade panel: the article's icon and name and the sum of its levels. "
                   "Written by make_fryer.py.",
        "components": [
            rect((0.5, 0.5), (0, 0), (880, 200)),
            {"type": "LayoutElement", "minHeight": 200, "preferredHeight": 200},
            {"type": "FryerPropertyItemGenerics", "icon": "@Badge/Icon:Image", "itemNameText": "@Name:Text",
             "globalLevelText": "@Level/Label:Text"},
        ],
        "children": [
            node("Badge", [rect((0, 0.5), (10, 0), (180, 180), pivot=(0, 0.5)), image(PINK, 90)], [
                node("Icon", [rect((0.5, 0.5), (0, 0), (140, 140)), image(WHITE, sprite="ui/run/star.png")]),
            ]),
            node("Name", [rect((0, 0.5), (220, 0), (440, 110), pivot=(0, 0.5)),
                          text("", 64, bold=True, align="MiddleLeft", wrap=True)]),
            node("Level", [rect((1, 0.5), (-10, 0), (190, 100), pivot=(1, 0.5)), image(GRAPE, 50)], [
                node("Label", [full(), text("lv 0", 50, WHITE, bold=True)]),
            ]),
        ],
    }


def property_row():
    segments = [node(f"Bar{i}", [rect((0, 0), (30 + 54 * i, 34), (46, 30), pivot=(0, 0)), image(TRACK, 12)])
                for i in range(BAR_SEGMENTS)]
    return {
        "comment": "One upgradable property in an upgrade panel: its name and description, the value now and "
                   "the gain of the next level, one bar segment per level, the next level's price and the "
                   "upgrade button. Written by make_fryer.py.",
        "components": [
            rect((0.5, 0.5), (0, 0), (880, 290)),
            {"type": "LayoutElement", "minHeight": 290, "preferredHeight": 290},
            image(WHITE, 40),
            {"type": "FryerPropertyUpgradeItem", "propertyNameText": "@Name:Text",
             "propertyDescriptionText": "@Desc:Text", "propertyActualValueText": "@Value:Text",
             "propertyUpgradeValueText": "@Gain:Text", "pricetext": "@Sprinkles/Price:Text",
             "premiumText": "@Candy/Price:Text", "premium2Text": "@Stars/Price:Text",
             "buyButton": "@Upgrade:Button", "buttonText": "@Upgrade/Label:Text",
             "levelsBar": [f"@Bars/Bar{i}:Image" for i in range(BAR_SEGMENTS)]},
        ],
        "children": [
            node("Name", [rect((0, 1), (30, -22), (540, 56), pivot=(0, 1)), text("", 44, bold=True, align="MiddleLeft")]),
            node("Desc", [rect((0, 1), (30, -84), (540, 100), pivot=(0, 1)),
                          text("", 30, SOFT_COCOA, align="UpperLeft", wrap=True)]),
            node("Value", [rect((1, 1), (-30, -18), (270, 56), pivot=(1, 1)),
                           text("", 44, COCOA, bold=True, align="MiddleRight")]),
            node("Gain", [rect((1, 1), (-30, -72), (270, 44), pivot=(1, 1)),
                          text("", 36, MINT, bold=True, align="MiddleRight")]),
            node("Bars", [rect((0, 0), (0, 0), (600, 100), pivot=(0, 0))], segments),
            price_group("Sprinkles", "ui/run/sprinkle.png", -120, 150),
            price_group("Candy", "ui/run/candy.png", -30, 90),
            price_group("Stars", "ui/run/star.png", -30, 90),
            button("Upgrade", "@", (1, 0), (-30, 22), (270, 90), HOT_PINK, "Upgrade", [], font=34, pivot=(1, 0)),
        ],
    }


# ---------------------------------------------------------------- the scene

def balance(name, icon, x):
    return node(name, [rect((0.5, 1), (x, -230), (260, 80), pivot=(0.5, 1)), image(WHITE, 40)], [
        node("Icon", [rect((0, 0.5), (18, 0), (56, 56), pivot=(0, 0.5)), image(WHITE, sprite=icon)]),
        node("Count", [rect((0, 0), (84, 0), (-100, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
                       text("0", 44, COCOA, bold=True, align="MiddleLeft")]),
    ])


def card():
    lists_pos, lists_size = (0, -470), (900, 1080)
    return node("Rim", [rect((0.5, 0.5), (0, 0), (1000, 1780)), image(PINK, 70)], [
        node("Fill", [full(28), image(CREAM, 58)]),
        node("Title", [rect((0.5, 1), (0, -40), (900, 120), pivot=(0.5, 1)), text("Fryer", 100, bold=True)]),
        node("Line", [rect((0.5, 1), (0, -160), (900, 56), pivot=(0.5, 1)),
                      text("Fry your power-ups, donuts and icings stronger", 36, SOFT_COCOA)]),
        balance("Sprinkles", "ui/run/sprinkle.png", -290),
        balance("Candy", "ui/run/candy.png", 0),
        balance("Stars", "ui/run/star.png", 290),
        button("PowerupsTab", CARD, (0.5, 1), (-300, -345), (280, 100), HOT_PINK, "Power-ups",
               [(SCREEN, "OpenItemList")], font=40, pivot=(0.5, 1)),
        button("DonutsTab", CARD, (0.5, 1), (0, -345), (280, 100), ORANGE, "Donuts",
               [(SCREEN, "OpenCharacterList")], font=40, pivot=(0.5, 1)),
        button("IcingsTab", CARD, (0.5, 1), (300, -345), (280, 100), GRAPE, "Icings",
               [(SCREEN, "OpenAccessoriesList")], font=40, pivot=(0.5, 1)),
        scroll_list("Powerups", CARD, "ShopItemList", {}, lists_pos, lists_size),
        scroll_list("Donuts", CARD, "ShopCharacterList", {}, lists_pos, lists_size),
        scroll_list("Icings", CARD, "ShopAccessoriesList", {"headerPrefab": "ui/FryerIcingHeader"},
                    lists_pos, lists_size),
        # A look round is enough for the menu's fryer step: closing never leaves the player stuck.
        button("Close", CARD, (0.5, 0), (0, 110), (560, 140), HOT_PINK, "Close",
               [(SCREEN, "CompleteFryerTutorial"), (SCREEN, "CloseScene")], font=60),
    ])


def upgrade_panel():
    rim = f"{UPGRADE}/Rim"
    rows = f"{rim}/Scroll/Rows"
    return node("Upgrade", [
        full(),
        {"type": "UpgradePropertyList", "prefabItem": "ui/FryerPropertyRow",
         "prefabGenericsItem": "ui/FryerPropertyHeader", "listRoot": rows, "tutorialSbrinkleBonus": 300},
        {"type": "PanelKeys", "defaultButtons": [f"{rim}/Done:Button"], "cancelButtons": [f"{rim}/Done:Button"]},
    ], [
        node("Dim", [full(), image(DIM, raycast=True)]),
        node("Rim", [rect((0.5, 0.5), (0, 0), (980, 1700)), image(MINT, 70)], [
            node("Fill", [full(28), image(CREAM, 58)]),
            node("Scroll", [rect((0.5, 1), (0, -50), (900, 1420), pivot=(0.5, 1)),
                            {"type": "ScrollRect", "content": rows, "vertical": True, "horizontal": False}], [
                node("Rows", [rect((0, 1), (0, 0), (0, 0), pivot=(0.5, 1), anchor_max=(1, 1)),
                              {"type": "VerticalLayoutGroup", "spacing": 18},
                              {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]),
            ]),
            button("Done", rim, (0.5, 0), (0, 105), (520, 130), MINT, "Done", [(PANEL, "Close")], font=58),
        ]),
    ], active=False)


def scene():
    tutorial_line = [
        "Pick a power-up, a donut or an icing to fry it stronger!",
        "Tap Upgrade: your first 300 sprinkles are on the house.",
        "Well fried! It lasts for every run from now on.",
    ]
    tutorials = [tutorial(f"Tutorial{i}", line, 270) for i, line in enumerate(tutorial_line)]
    return {
        "comment": "The fryer, the upgrade shop, loaded over the menu: three lists of the articles that have "
                   "upgradable properties, each opening its upgrade panel with level bars, values, prices and "
                   "upgrade buttons; the balances, the tutorial banners and Close (Enter or Escape too), which "
                   "also counts as the menu's fryer step. Written by content/ui/fryer/make_fryer.py.",
        "objects": [
            node("FryerUI", [{"type": "ShopUI", "isFryerAlternative": True, "consumableDatabase": "ConsumableDatabase",
                              "itemList": f"{CARD}/Powerups:ShopItemList",
                              "characterList": f"{CARD}/Donuts:ShopCharacterList",
                              "accessoriesList": f"{CARD}/Icings:ShopAccessoriesList",
                              "coinCounter": f"{CARD}/Sprinkles/Count:Text",
                              "premiumCounter": f"{CARD}/Candy/Count:Text",
                              "premiumCounter2": f"{CARD}/Stars/Count:Text",
                              "tutorialGOs": [f"@FryerCanvas/Tutorial{i}" for i in range(len(tutorials))]}]),
            node("FryerCanvas", [{"type": "RectTransform"}, {"type": "Canvas", "sortOrder": 20}], [
                node("Dim", [full(), image(DIM, raycast=True)]),
                node("Panel", [rect((0.5, 0.5), (0, 0), (0, 0)),
                               {"type": "PanelKeys", "defaultButtons": [f"{CARD}/Close:Button"],
                                "cancelButtons": [f"{CARD}/Close:Button"]}], [card()]),
                upgrade_panel(),
            ] + tutorials),
        ],
    }


def main():
    templates = [
        ("ui/FryerArticleRow", "article_row.json", article_row()),
        ("ui/FryerIcingHeader", "icing_header.json", icing_header()),
        ("ui/FryerPropertyHeader", "property_header.json", property_header()),
        ("ui/FryerPropertyRow", "property_row.json", property_row()),
    ]
    for _, file, data in templates:
        write(os.path.join(HERE, file), data)
    write(SCENE, scene())
    write(os.path.join(HERE, "assets.json"), {
        "comment": "The fryer's rows. Written by make_fryer.py.",
        "assets": [template_asset(key, f"ui/fryer/{file}") for key, file, _ in templates]})


if __name__ == "__main__":
    main()
