#!/usr/bin/env python3
"""Writes login_popup.json, the daily login popup: the streak ladder with its gauge and twenty day
dots, today's and tomorrow's streak rewards, the seven-slot weekly calendar, the doubling video and
the take button. The layout is easier to keep straight as code than as two thousand lines of JSON;
run this after changing it:  python3 content/ui/login/make_popup.py"""
import json
import os

BROWN = "#6B3A1F"
CREAM = "#FFF7EE"
RIM = "#FF8DB3"
HOT = "#FF5C93"
DOT = "#F3DCCB"
GRABBED = "#FFB3CB"
WHITE = "#FFFFFF"
GREEN = "#8BE3B0"
GREEN_TEXT = "#1E5A38"
ROOT = "@Popup"
PANEL_W, PANEL_H = 1000, 1560


def rect(x=0, y=0, w=0, h=0, anchor=(0.5, 1), pivot=(0.5, 1), stretch=None):
    """A rect placed from its parent's anchor point (y grows downwards from a top anchor)."""
    if stretch:
        amin, amax = stretch
        return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
                "anchoredPosition": [x, y], "sizeDelta": [w, h]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot), "anchoredPosition": [x, -y if anchor[1] == 1 else y], "sizeDelta": [w, h]}


FULL = ((0, 0), (1, 1))


def image(color, radius=0, sprite=None, raycast=False):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if radius:
        c["cornerRadius"] = radius
    if sprite:
        c["sprite"] = sprite
        c["preserveAspect"] = True
    return c


def text(value, size, color=BROWN, bold=True, align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
            "raycastTarget": False, "bold": bold, "wrap": False}


def node(name, components, children=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    n["components"] = components
    if children:
        n["children"] = children
    return n


def label(name, value, size, x, y, w, h, color=BROWN, bold=True, align="MiddleCenter"):
    return node(name, [rect(x, y, w, h), text(value, size, color, bold, align)])


def ladder():
    """The streak: 'day N' bubble, the gauge and two rows of ten day dots."""
    dots = []
    for day in range(1, 21):
        row, col = divmod(day - 1, 10)
        x = -387 + col * 86
        dots.append(node(f"Day{day}", [rect(x, row * 88, 74, 74), image(DOT, 37)],
                         [node("Number", [rect(stretch=FULL), text(str(day), 32)])]))
    gauge = node("Gauge", [
        rect(0, 130, 860, 34),
        image(DOT, 17),
        {"type": "Slider", "interactable": False, "minValue": 0, "maxValue": 20, "wholeNumbers": True,
         "fillRect": f"{ROOT}/Panel/Streak/Gauge/Fill:RectTransform", "value": 0},
    ], [node("Fill", [rect(stretch=FULL), image(HOT, 17)])])
    return node("Streak", [rect(0, 170, 900, 330)], [
        node("DayBubble", [rect(0, 0, 420, 110), image(HOT, 55)],
             [node("Value", [rect(stretch=FULL), text("day 1", 66, WHITE)])]),
        gauge,
        node("Dots", [rect(0, 190, 900, 170)], dots),
    ])


def reward_card(name, title, x, prefix):
    rows = []
    for i, (kind, sprite) in enumerate([("Sprinkles", "ui/run/sprinkle.png"), ("Candies", "ui/run/candy.png"),
                                        ("Stars", "ui/run/star.png")]):
        y = 92 + i * 76
        rows.append(node(kind, [rect(0, y, 380, 70)], [
            node("Icon", [rect(-120, 0, 64, 64), image(WHITE, sprite=sprite)]),
            node("Value", [rect(60, 0, 240, 70), text("0", 54)]),
        ]))
    return node(name, [rect(x, 520, 430, 330), image(WHITE, 44)],
                [label("Title", title, 46, 0, 16, 400, 64, HOT)] + rows)


def calendar():
    slots = []
    for slot in range(1, 8):
        sprite = "ui/run/sprinkle.png" if slot <= 5 else ("ui/run/candy.png" if slot == 6 else "ui/run/star.png")
        x = -378 + (slot - 1) * 126
        slots.append(node(f"Slot{slot}", [rect(x, 0, 116, 176), image(WHITE, 30)], [
            label("Day", str(slot), 34, 0, 8, 110, 40),
            node("Icon", [rect(0, 52, 60, 60), image(WHITE, sprite=sprite)]),
            label("Amount", "0", 38, 0, 118, 112, 48),
        ]))
    return node("Week", [rect(0, 880, 900, 250)], [
        label("Title", "this week", 50, 0, 0, 600, 64, BROWN),
        node("Slots", [rect(0, 72, 900, 176)], slots),
    ])


def build():
    streak_days = [f"{ROOT}/Panel/Streak/Dots/Day{d}:Image" for d in range(1, 21)]
    week_images = [f"{ROOT}/Panel/Week/Slots/Slot{s}:Image" for s in range(1, 8)]
    week_texts = [f"{ROOT}/Panel/Week/Slots/Slot{s}/Amount:Text" for s in range(1, 8)]
    today = f"{ROOT}/Panel/Today"
    tomorrow = f"{ROOT}/Panel/Tomorrow"
    popup_component = {
        "type": "LoginRewards",
        "daysAmounts": [50, 75, 100, 150, 200, 2, 1],
        "dayDaysImages": streak_days,
        "daySlider": f"{ROOT}/Panel/Streak/Gauge:Slider",
        "dayNumberText": f"{ROOT}/Panel/Streak/DayBubble/Value:Text",
        "todaySprinklesText": f"{today}/Sprinkles/Value:Text",
        "tomorrowSprinklesText": f"{tomorrow}/Sprinkles/Value:Text",
        "todayCandiesText": f"{today}/Candies/Value:Text",
        "tomorrowCandiesText": f"{tomorrow}/Candies/Value:Text",
        "todayStarsText": f"{today}/Stars/Value:Text",
        "tomorrowStarsText": f"{tomorrow}/Stars/Value:Text",
        "daysImages": week_images,
        "daysText": week_texts,
        "adsButton": f"{ROOT}/Panel/Double/Button:Button",
        "adText": f"{ROOT}/Panel/Double/Caption:Text",
        "dailyAlreadyGrabbedColor": GRABBED,
        "dailyTodayColor": HOT,
        "weeklyAlreadyGrabbedColor": GRABBED,
        "weeklyTodayColor": HOT,
    }
    double = node("Double", [rect(0, 1160, 640, 130)], [
        node("Button", [rect(stretch=FULL), image(GREEN, 62, raycast=True),
                        {"type": "Button", "targetGraphic": f"{ROOT}/Panel/Double/Button:Image",
                         "onClick": [{"target": f"{ROOT}:LoginRewards", "handler": "ShowAd"}]}], active=False),
        node("Caption", [rect(stretch=FULL), text("double them!", 54, GREEN_TEXT)]),
    ])
    take = node("Take", [rect(0, 1320, 640, 170), image(HOT, 85, raycast=True),
                         {"type": "Button", "targetGraphic": f"{ROOT}/Panel/Take:Image",
                          "onClick": [{"target": f"{ROOT}:LoginRewards", "handler": "AcceptRewards"}]}],
                [node("Label", [rect(stretch=FULL), text("Take!", 84, WHITE)])])
    panel = node("Panel", [rect(0, 0, PANEL_W, PANEL_H, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), image(RIM, 70)], [
        node("Fill", [rect(0, 0, -28, -28, stretch=FULL), image(CREAM, 58)]),
        label("Title", "Daily treats", 104, 0, 36, 900, 130),
        ladder(),
        reward_card("Today", "today", -225, "today"),
        reward_card("Tomorrow", "tomorrow", 225, "tomorrow"),
        calendar(),
        double,
        take,
    ])
    popup = node("Popup", [{"type": "RectTransform"}, {"type": "Canvas", "sortOrder": 30}, popup_component], [
        node("Dim", [rect(stretch=FULL), image("#3A1F1499", raycast=True)]),
        panel,
    ], active=False)
    return {"comment": "The daily login popup: the streak ladder, today's and tomorrow's streak rewards, the weekly "
                       "calendar with today's slot marked, the doubling video and the take button. Written by "
                       "make_popup.py.",
            "children": [popup]}


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "login_popup.json")
    with open(out, "w") as f:
        json.dump(build(), f, indent=1)
        f.write("\n")
    print("wrote", out)
