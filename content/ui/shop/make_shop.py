#!/usr/bin/env python3
"""Writes the shop: the "shop" scene (content/scenes/shop.json), its row and header templates
(shop_row.json, shop_header.json beside this script) and assets.json. Run it after changing the
layout and commit what it writes. Standard library only.

The shop opens over the menu on the 1080 x 1920 reference canvas: a dim that takes every tap
behind it, one tall cream card with the balances, four tabs (power-ups, donuts, icings, kitchens),
the scrolling list of the open tab and the close button. Only one object in the scene is named
"Close": the autoplay bot leaves the shop by tapping it.

The tutorial is two callouts that sit over the bottom of the list, never over the close button,
so a player (or the bot) who closes the shop at once still finishes the menu's shop step.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import uikit  # noqa: E402
from uikit import (CREAM, DIM, GRAPE, HOT_PINK, MINT, ORANGE, PINK, SOFT_COCOA, WHITE, binding,  # noqa: E402
                   full, image, node, rect, template_asset, text)
from uikit import write_json as write  # noqa: E402
SCENE = os.path.join(HERE, "..", "..", "scenes", "shop.json")

ROW_TINT = "#FFE3EE"

SHOP = "@ShopUI:ShopUI"
PANEL = "ShopCanvas/Panel"

ROW_KEY = "ui/ShopRow"
HEADER_KEY = "ui/ShopHeader"

CARD_SIZE = (1000, 1780)
LIST_TOP = -470
LIST_BOTTOM = 250

# The tabs: node name, caption, colour, list node, list type, handler.
TABS = [
    ("ItemsTab", "Power-ups", ORANGE, "ItemList", "ShopItemList", "OpenItemList"),
    ("DonutsTab", "Donuts", HOT_PINK, "CharacterList", "ShopCharacterList", "OpenCharacterList"),
    ("IcingsTab", "Icings", GRAPE, "AccessoriesList", "ShopAccessoriesList", "OpenAccessoriesList"),
    ("KitchensTab", "Kitchens", MINT, "ThemeList", "ShopThemeList", "OpenThemeList"),
]

TUTORIAL = [
    ("Tutorial1", "Spend your sprinkles here",
     "Power-ups wait in stock for your next run. The tabs hold new donuts, icings and kitchens.",
     "Next", "ContinueTutorial"),
    ("Tutorial2", "Grey means not yet",
     "A button you can't tap says why: owned already, or more sprinkles, candies or stars to collect.",
     "Got it", "CompleteShopTutorial"),
]


# ---------------------------------------------------------------- widgets


def label_button(name, path, rt, color, label, on_click, font=56, wrap=False):
    # The caption keeps clear of the pill's round ends, where long words would be clipped.
    caption = rect((0, 0), (0, 0), (-28, 0), anchor_max=(1, 1))
    return uikit.label_button(name, path, rt, color, label, on_click, font, caption=caption, wrap=wrap)


# ---------------------------------------------------------------- the row and header templates


def price_line(name, y, sprite, value_name, active=True):
    """A currency icon and its price; the group is what the shop shows or hides."""
    return node(name, [rect((1, 1), (-24, y), (220, 56), pivot=(1, 1))], [
        node("Icon", [rect((0, 0.5), (0, 0), (52, 52), pivot=(0, 0.5)), image(WHITE, sprite=sprite, aspect=True)]),
        node(value_name, [rect((0, 0), (64, 0), (-64, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
                          text("0", 44, "#000000", bold=True, align="MiddleLeft")]),
    ], active)


def row_template():
    return {
        "comment": "One article of the shop: its icon and stock, name, description, a price in each currency "
                   "(candy and star groups hidden when free) and the buy button, whose caption says why it "
                   "can't be tapped.",
        "components": [
            rect((0.5, 0.5), (0, 0), (920, 250)),
            {"type": "LayoutElement", "minHeight": 250, "preferredHeight": 250},
            image(PINK, 44),
            {"type": "ShopItemListItem", "icon": "@Fill/IconBack/Icon:Image", "nameText": "@Fill/Name:Text",
             "descriptionText": "@Fill/Description:Text", "pricetext": "@Fill/Sprinkles/Value:Text",
             "premiumText": "@Fill/Candies/Value:Text", "premium2Text": "@Fill/Stars/Value:Text",
             "buyButton": "@Fill/Buy:Button", "countText": "@Fill/IconBack/Count:Text",
             "buyButtonSprite": "", "disabledButtonSprite": ""},
        ],
        "children": [
            node("Fill", [full(16), image(WHITE, 36)], [
                node("IconBack", [rect((0, 0.5), (22, 0), (190, 190), pivot=(0, 0.5)), image(ROW_TINT, 95)], [
                    node("Icon", [rect((0.5, 0.5), (0, 0), (150, 150)), image(WHITE, aspect=True)]),
                    node("Count", [rect((1, 0), (6, -6), (84, 60), pivot=(1, 0)), image(MINT, 30),
                                   text("0", 40, WHITE, bold=True)]),
                ]),
                node("Name", [rect((0, 1), (236, -18), (400, 64), pivot=(0, 1)),
                              text("Article", 40, bold=True, align="MiddleLeft")]),
                node("Description", [rect((0, 1), (236, -86), (360, 128), pivot=(0, 1)),
                                     text("A new kitchen to roll through.", 29, SOFT_COCOA, align="UpperLeft",
                                          wrap=True)]),
                price_line("Sprinkles", -14, "ui/run/sprinkle.png", "Value"),
                price_line("Candies", -70, "ui/run/candy.png", "Value"),
                price_line("Stars", -126, "ui/run/star.png", "Value"),
                label_button("Buy", "@Fill/Buy", rect((1, 0), (-22, 20), (250, 84), pivot=(1, 0)), HOT_PINK, "Buy",
                             [], font=28, wrap=True),
            ]),
        ],
    }


def header_template():
    return {
        "comment": "The ribbon above each donut's icings in the shop.",
        "components": [
            rect((0.5, 0.5), (0, 0), (920, 96)),
            {"type": "LayoutElement", "minHeight": 96, "preferredHeight": 96},
            image(GRAPE, 48),
        ],
        "children": [node("Label", [full(), text("donut icings", 44, WHITE, bold=True)])],
    }


# ---------------------------------------------------------------- the scene


def chip(name, x, sprite, value_path):
    return node(name, [rect((0.5, 1), (x, -196), (270, 100), pivot=(0.5, 1)), image(PINK, 50)], [
        node("Fill", [full(20), image(CREAM, 40)]),
        node("Icon", [rect((0, 0.5), (8, 0), (86, 86), pivot=(0, 0.5)), image(WHITE, sprite=sprite, aspect=True)]),
        node(value_path, [rect((0, 0), (104, 0), (-118, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
                          text("0", 50, bold=True, align="MiddleLeft")]),
    ])


def video_button():
    """The free-sprinkles video; usable only while an advert is ready."""
    path = f"@{PANEL}/Rim/SprinkleVideo"
    return node("SprinkleVideo", [rect((1, 1), (-44, -60), (236, 104), pivot=(1, 1)), image(MINT, 52, raycast=True),
                                  {"type": "Button", "targetGraphic": f"{path}:Image",
                                   "onClick": [binding(SHOP, "ShowCoinVideo")]}], [
        node("Icon", [rect((0, 0.5), (14, 0), (76, 76), pivot=(0, 0.5)),
                      image(WHITE, sprite="ui/run/sprinkle.png", aspect=True)]),
        node("Label", [rect((0, 0), (92, 0), (-100, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
                       text("+100\nvideo", 34, WHITE, bold=True, align="MiddleLeft")]),
    ])


def tabs():
    step = 232
    first = -step * 1.5
    buttons = []
    for i, (name, caption, color, _, _, handler) in enumerate(TABS):
        path = f"@{PANEL}/Rim/Tabs/{name}"
        buttons.append(label_button(name, path, rect((0.5, 0.5), (first + i * step, 0), (218, 100)), color, caption,
                                    [binding(SHOP, handler)], font=40))
    return node("Tabs", [rect((0.5, 1), (0, -340), (940, 110), pivot=(0.5, 1))], buttons)


def shop_list(name, list_type):
    path = f"@{PANEL}/Rim/Lists/{name}"
    fields = {"type": list_type, "prefabItem": ROW_KEY, "listRoot": f"{path}/Rows"}
    if list_type == "ShopAccessoriesList":
        fields["headerPrefab"] = HEADER_KEY
    if list_type != "ShopThemeList":
        fields["isFryerAlternative"] = False
    return node(name, [
        full(),
        image("#00000000", raycast=True),
        {"type": "ScrollRect", "content": f"{path}/Rows:RectTransform", "viewport": f"{path}:RectTransform",
         "vertical": True, "horizontal": False, "clipContent": True},
        fields,
    ], [
        node("Rows", [rect((0, 1), (0, 0), (0, 0), pivot=(0.5, 1), anchor_max=(1, 1)),
                      {"type": "VerticalLayoutGroup", "spacing": 18, "childAlignment": "UpperCenter",
                       "childControlWidth": False, "childForceExpandWidth": False},
                      {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]),
    ], active=False)


def tutorial_panel(index, name, title, body, button, handler):
    path = f"@{PANEL}/Rim/{name}"
    return node(name, [rect((0.5, 0), (0, LIST_BOTTOM - 10), (900, 330), pivot=(0.5, 0)), image(HOT_PINK, 50, raycast=True)], [
        node("Fill", [full(20), image(CREAM, 40)]),
        node("Step", [rect((0, 1), (40, -28), (120, 56), pivot=(0, 1)), image(HOT_PINK, 28)], [
            node("Label", [full(), text(f"{index + 1}/{len(TUTORIAL)}", 32, WHITE, bold=True)]),
        ]),
        node("Title", [rect((0, 1), (176, -26), (690, 60), pivot=(0, 1)), text(title, 44, bold=True, align="MiddleLeft")]),
        node("Body", [rect((0, 1), (40, -100), (820, 110), pivot=(0, 1)),
                      text(body, 32, SOFT_COCOA, align="UpperLeft", wrap=True)]),
        label_button(button, f"{path}/{button}", rect((1, 0), (-36, 26), (260, 84), pivot=(1, 0)), MINT, button,
                     [binding(SHOP, handler)], font=40),
    ], active=False)


def scene():
    lists = [shop_list(list_name, list_type) for _, _, _, list_name, list_type, _ in TABS]
    card = node("Rim", [rect((0.5, 0.5), (0, 0), CARD_SIZE), image(PINK, 70)], [
        node("Fill", [full(28), image(CREAM, 58)]),
        node("Title", [rect((0.5, 1), (0, -46), (820, 130), pivot=(0.5, 1)), text("Shop", 104, bold=True)]),
        video_button(),
        chip("Sprinkles", -290, "ui/run/sprinkle.png", "Value"),
        chip("Candies", 0, "ui/run/candy.png", "Value"),
        chip("Stars", 290, "ui/run/star.png", "Value"),
        tabs(),
        node("Lists", [rect((0, 0), (0, (LIST_BOTTOM + LIST_TOP) // 2),
                            (-40, -(LIST_BOTTOM - LIST_TOP)), anchor_max=(1, 1))], lists),
    ] + [tutorial_panel(i, *t) for i, t in enumerate(TUTORIAL)] + [
        label_button("Close", f"@{PANEL}/Rim/Close", rect((0.5, 0), (0, 70), (560, 140), pivot=(0.5, 0)), HOT_PINK,
                     "Close", [binding(SHOP, "CompleteShopTutorial"), binding(SHOP, "CloseScene")], font=60),
    ])
    close = f"@{PANEL}/Rim/Close:Button"
    list_refs = {f: f"@{PANEL}/Rim/Lists/{n}:{t}" for f, n, t in
                 [("itemList", "ItemList", "ShopItemList"), ("characterList", "CharacterList", "ShopCharacterList"),
                  ("accessoriesList", "AccessoriesList", "ShopAccessoriesList"),
                  ("themeList", "ThemeList", "ShopThemeList")]}
    shop = {"type": "ShopUI", "isFryerAlternative": False, "consumableDatabase": "ConsumableDatabase",
            **list_refs,
            "coinCounter": f"@{PANEL}/Rim/Sprinkles/Value:Text",
            "premiumCounter": f"@{PANEL}/Rim/Candies/Value:Text",
            "premiumCounter2": f"@{PANEL}/Rim/Stars/Value:Text",
            "tutorialGOs": [f"@{PANEL}/Rim/{t[0]}" for t in TUTORIAL],
            "adsButton": f"@{PANEL}/Rim/SprinkleVideo:Button", "adsPlacementId": "coinVideo", "adsRewarded": True}
    return {
        "comment": "The shop, loaded over the menu: balances, four tabs of articles, the list of the open tab and "
                   "the close button (Enter or Escape too), which also finishes the menu's shop tutorial step. "
                   "Written by content/ui/shop/make_shop.py.",
        "objects": [
            node("ShopUI", [shop]),
            node("ShopCanvas", [{"type": "RectTransform"}, {"type": "Canvas", "sortOrder": 20}], [
                node("Dim", [full(), image(DIM, raycast=True)]),
                node("Panel", [rect((0.5, 0.5), (0, 0), (0, 0)),
                               {"type": "PanelKeys", "defaultButtons": [close], "cancelButtons": [close]}], [card]),
            ]),
        ],
    }


def assets():
    return {
        "comment": "The shop's row and header templates. Written by make_shop.py.",
        "assets": [
            template_asset(ROW_KEY, "ui/shop/shop_row.json"),
            template_asset(HEADER_KEY, "ui/shop/shop_header.json"),
        ],
    }


def main():
    write(os.path.join(HERE, "shop_row.json"), row_template())
    write(os.path.join(HERE, "shop_header.json"), header_template())
    write(os.path.join(HERE, "assets.json"), assets())
    write(os.path.normpath(SCENE), scene())


if __name__ == "__main__":
    main()
