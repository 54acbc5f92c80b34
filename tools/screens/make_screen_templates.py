#!/usr/bin/env python3
"""Writes the menu and world-map templates and their texture recipes under
content/resources/ (Screens/, WorldMap/, Textures/UI/). The templates are the
content the game loads; this script is how they are laid out, so a change of
layout is made here and the files are written again:

    python3 tools/screens/make_screen_templates.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "resources")
WRITTEN = {}


def absolute_refs(n, here=""):
    """Paths in fields are written relative to the object that holds the
    component ("/Map/Line" is from the template's root); templates take
    them from the root, so they are rewritten here."""
    def fix(v):
        if isinstance(v, dict):
            if set(v.keys()) <= {"path", "component"} and "path" in v:
                p = v["path"]
                if p.startswith("/"):
                    v["path"] = p[1:]
                else:
                    v["path"] = "/".join(x for x in (here, p) if x)
                return
            for x in v.values():
                fix(x)
        elif isinstance(v, list):
            for x in v:
                fix(x)
    for c in n.get("components", []):
        fix(c.get("fields", {}))
    for child in n.get("children", []):
        if "template" in child:
            continue
        absolute_refs(child, "/".join(x for x in (here, child["name"]) if x))


def write(path, data):
    if "asset" not in data:
        absolute_refs(data)
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    WRITTEN[path] = True


def col(r, g, b, a=1.0):
    return {"r": round(r, 3), "g": round(g, 3), "b": round(b, 3), "a": round(a, 3)}


WHITE = col(1, 1, 1)
INK = col(0.07, 0.08, 0.14)
PANEL = col(0.11, 0.13, 0.22, 0.92)
PANEL_LIGHT = col(0.2, 0.24, 0.38)
GOLD = col(1.0, 0.8, 0.22)
GEM = col(0.35, 0.85, 1.0)
ENERGY = col(0.45, 0.95, 0.35)
GREEN = col(0.25, 0.75, 0.32)
RED = col(0.92, 0.25, 0.25)
GREY = col(0.45, 0.47, 0.55)


# --- texture recipes ---------------------------------------------------------

def tex_rounded(w, h, r):
    name = "Textures/UI/Round_%d_%d_%d" % (w, h, r)
    if name not in WRITTEN:
        write(name, {"asset": "Texture", "width": w, "height": h,
                     "shapes": [{"shape": "RoundedRectangle", "radius": r, "color": WHITE}]})
    return name




def tex_ring(thickness=12):
    name = "Textures/UI/Ring_%d" % thickness
    if name not in WRITTEN:
        write(name, {"asset": "Texture", "width": 128, "height": 128,
                     "shapes": [{"shape": "Ring", "thickness": thickness, "color": WHITE}]})
    return name










# --- template nodes ----------------------------------------------------------

def rt(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=None):
    amax = amax or amin
    f = {"anchorMin": {"x": amin[0], "y": amin[1]}, "anchorMax": {"x": amax[0], "y": amax[1]},
         "anchoredPosition": {"x": pos[0], "y": pos[1]}, "sizeDelta": {"x": size[0], "y": size[1]}}
    if pivot:
        f["pivot"] = {"x": pivot[0], "y": pivot[1]}
    return {"type": "RectTransform", "fields": f}


def stretch(inset=0):
    return rt((0, 0), (1, 1), (0, 0), (-2 * inset, -2 * inset))


def image(color=WHITE, sprite=None, raycast=False, fill=None):
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    if fill:
        f.update(fill)
    return {"type": "Image", "fields": f}


def text(s, size=40, color=WHITE, align=4, overflow=True):
    f = {"text": s, "fontSize": size, "color": color, "alignment": align}
    if overflow:
        f["horizontalOverflow"] = 1
    return {"type": "Text", "fields": f}


def button(calls=None):
    f = {}
    if calls:
        f["onClick"] = {"calls": calls}
    return {"type": "Button", "fields": f}


def call(method, path="", arg=None):
    c = {"target": {"path": path}, "method": method}
    if arg is not None:
        c["argument"] = arg
    return c


def tween(tid, kind, duration, end=None, delay=0.0, ease="OutQuad", loops=1, loop_type="Restart",
          realtime=True):
    f = {"id": tid, "animationType": kind, "duration": duration, "delay": delay, "easeType": ease,
         "loops": loops, "loopType": loop_type, "autoPlay": False, "ignoreTimeScale": realtime}
    if isinstance(end, (int, float)):
        f["endValueFloat"] = end
    elif end is not None:
        f["endValueV3"] = list(end)
    return {"type": "TweenAnimation", "fields": f}


def bump(tid="Icon_Bump", scale=1.25):
    return tween(tid, "Scale", 0.1, (scale, scale, scale), loops=2, loop_type="Yoyo", realtime=False)


def node(name, comps=None, children=None, active=True, **kw):
    n = {"name": name, "components": comps or []}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    for k in ("position", "rotation", "scale", "layer"):
        if k in kw:
            n[k] = kw[k]
    return n


def ref(path, component=None):
    r = {"path": path}
    if component:
        r["component"] = component
    return r


def panel(name, pos, size, color=PANEL, radius=36, amin=(0.5, 0.5), amax=None, children=None, raycast=False,
          extra=None, active=True):
    sprite = tex_rounded(max(8, int(size[0] / 4)), max(8, int(size[1] / 4)), max(2, int(radius / 4)))
    comps = [rt(amin, amax, pos, size), image(color, sprite, raycast)] + (extra or [])
    return node(name, comps, children, active)


def label(name, s, pos, size=(400, 80), font=40, color=WHITE, align=4, amin=(0.5, 0.5), active=True, extra=None):
    return node(name, [rt(amin, amin, pos, size), text(s, font, color, align)] + (extra or []), active=active)


def icon(name, sprite, pos, size, amin=(0.5, 0.5), extra=None, color=WHITE, active=True):
    return node(name, [rt(amin, amin, pos, (size, size)), image(color, sprite)] + (extra or []), active=active)


def round_button(name, caption, pos, size, color, calls=None, font=44, amin=(0.5, 0.5), children=None,
                 active=True):
    sprite = tex_rounded(max(8, int(size[0] / 4)), max(8, int(size[1] / 4)), 8)
    kids = [node("Label", [stretch(), text(caption, font, WHITE, 4)])] + (children or [])
    return node(name, [rt(amin, amin, pos, size), image(color, sprite, True), button(calls)], kids, active)


def shade(alpha=0.6, raycast=True):
    return node("Shade", [stretch(), image(col(0.02, 0.02, 0.05, alpha), None, raycast)])


# --- icons (the font draws Latin text only, so pictures are made of shapes) ---

def R(x, y, w, h):
    return {"x": x, "y": y, "width": w, "height": h}


def recipe(name, shapes, w=64, h=64):
    path = "Textures/UI/" + name
    write(path, {"asset": "Texture", "width": w, "height": h, "shapes": shapes})
    return path


def circle(rect, color):
    return {"shape": "Circle", "rect": rect, "color": color}


def box(rect, color, radius=0):
    if radius:
        return {"shape": "RoundedRectangle", "rect": rect, "radius": radius, "color": color}
    return {"shape": "Rectangle", "rect": rect, "color": color}


DARK = col(0.1, 0.1, 0.14)
COIN = recipe("IconCoin", [circle(R(0, 0, 64, 64), GOLD),
                           {"shape": "Ring", "thickness": 6, "color": col(1, 0.93, 0.6)},
                           {"shape": "Text", "text": "$", "size": 40, "color": col(0.55, 0.35, 0.05)}])
GEM_SQUARE = recipe("IconGem", [box(R(6, 6, 52, 52), GEM, 8), box(R(14, 30, 36, 20), col(0.75, 0.95, 1), 6)])
BOLT = recipe("IconEnergy", [box(R(4, 14, 50, 36), WHITE, 8), box(R(9, 19, 40, 26), DARK, 5),
                             box(R(12, 22, 10, 20), ENERGY, 2), box(R(24, 22, 10, 20), ENERGY, 2),
                             box(R(36, 22, 10, 20), ENERGY, 2), box(R(55, 24, 6, 16), WHITE, 2)])
GEAR = recipe("IconGear", [box(R(27, 2, 10, 60), WHITE, 3), box(R(2, 27, 60, 10), WHITE, 3),
                           {"shape": "Ring", "rect": R(10, 10, 44, 44), "thickness": 12, "color": WHITE}])
KEY = recipe("IconKey", [{"shape": "Ring", "rect": R(4, 28, 30, 30), "thickness": 8, "color": GOLD},
                         box(R(30, 38, 30, 10), GOLD, 2), box(R(48, 26, 8, 14), GOLD), box(R(38, 28, 6, 10), GOLD)])


def skull(color):
    return [circle(R(8, 14, 48, 46), color), box(R(18, 4, 28, 18), color, 4),
            circle(R(18, 30, 12, 12), DARK), circle(R(34, 30, 12, 12), DARK),
            box(R(24, 6, 4, 8), DARK), box(R(30, 6, 4, 8), DARK), box(R(36, 6, 4, 8), DARK)]


SKULL = recipe("IconBoss", skull(col(0.95, 0.92, 0.9)))
SKULL_DONE = recipe("IconBossDefeated", skull(col(0.4, 1, 0.5)))
LOCK = recipe("Lock", [{"shape": "Ring", "rect": R(16, 26, 32, 34), "thickness": 6, "color": WHITE},
                       box(R(10, 4, 44, 34), WHITE, 7), circle(R(27, 16, 10, 10), col(0.2, 0.2, 0.25))])
CHECK = recipe("IconCheck", [circle(R(0, 0, 64, 64), col(0.25, 0.75, 0.35)),
                             {"shape": "Text", "text": "OK", "size": 28, "color": WHITE}])
CIRCLE = recipe("Circle", [circle(R(0, 0, 96, 96), WHITE)], 96, 96)
RING = recipe("Ring_14", [{"shape": "Ring", "thickness": 14, "color": WHITE}], 128, 128)
BAR = recipe("BarFill", [box(R(0, 0, 128, 24), WHITE, 10)], 128, 24)
INFINITY = recipe("IconInfinity", [{"shape": "Ring", "rect": R(2, 16, 32, 32), "thickness": 7, "color": GOLD},
                                   {"shape": "Ring", "rect": R(30, 16, 32, 32), "thickness": 7, "color": GOLD}])
CHEST = recipe("Chest", [box(R(4, 4, 88, 44), WHITE, 8), box(R(4, 44, 88, 32), col(0.9, 0.9, 0.9), 14),
                         box(R(40, 30, 16, 26), col(0.25, 0.2, 0.1))], 96, 80)
TAB_ICONS = {
    "Worlds": recipe("TabWorlds", [box(R(8, 4, 48, 30), WHITE), box(R(4, 30, 14, 24), WHITE),
                                   box(R(46, 30, 14, 24), WHITE), box(R(24, 30, 16, 30), WHITE),
                                   box(R(26, 4, 12, 16), DARK, 5)]),
    "Upgrades": recipe("TabUpgrades", [box(R(6, 4, 14, 20), WHITE, 3), box(R(25, 4, 14, 36), WHITE, 3),
                                       box(R(44, 4, 14, 54), WHITE, 3)]),
    "Shop": recipe("TabShop", [box(R(10, 4, 44, 40), WHITE, 6),
                               {"shape": "Ring", "rect": R(18, 30, 28, 30), "thickness": 6, "color": WHITE}]),
    "Recycle": recipe("TabRecycle", [{"shape": "Ring", "rect": R(6, 6, 52, 52), "thickness": 10, "color": WHITE},
                                     box(R(26, 44, 22, 16), col(0, 0, 0, 0)),
                                     box(R(40, 44, 16, 10), WHITE)]),
}
CARD_ICONS = [
    recipe("IconHealth", [circle(R(0, 0, 64, 64), col(0.75, 0.18, 0.25)), box(R(27, 12, 10, 40), WHITE, 2),
                          box(R(12, 27, 40, 10), WHITE, 2)]),
    recipe("IconDamage", [circle(R(0, 0, 64, 64), col(0.7, 0.35, 0.12)), box(R(28, 16, 8, 40), WHITE, 2),
                          box(R(18, 18, 28, 6), WHITE, 2), box(R(29, 6, 6, 12), col(0.4, 0.25, 0.1))]),
    recipe("IconFireRate", [circle(R(0, 0, 64, 64), col(0.2, 0.35, 0.75)), circle(R(10, 26, 12, 12), WHITE),
                            circle(R(26, 26, 12, 12), WHITE), circle(R(42, 26, 12, 12), WHITE)]),
    COIN,
]


# --- the main menu -----------------------------------------------------------

def counter_pill(name, icon_sprite, x, width, amount, button_path_calls=None):
    return node(name, [rt((0, 1), (0, 1), (x, -78), (width, 84)),
                       image(col(0.04, 0.05, 0.1, 0.85), tex_rounded(int(width / 4), 21, 10), True),
                       button(button_path_calls), {"type": "GenericUICounter", "fields": {
                           "amountText": ref("Amount", "Text"), "icon": ref("Icon"),
                           "myButton": ref("", "Button"), "tickerDelay": 0.1}}],
                [icon("Icon", icon_sprite, (-width / 2 + 40, 0), 70, extra=[bump()])
                 | ({"rotation": [0, 0, 45], "scale": [0.8, 0.8, 1]} if icon_sprite == GEM_SQUARE else {}),
                 node("Amount", [rt((0.5, 0.5), (0.5, 0.5), (24, 0), (width - 90, 70)),
                                 text(amount, 40, WHITE, 4)])])


def energy_pill(x):
    width = 250
    return node("EnergyCounter", [rt((0, 1), (0, 1), (x, -78), (width, 84)),
                                  image(col(0.04, 0.05, 0.1, 0.85), tex_rounded(int(width / 4), 21, 10), True),
                                  button(), {"type": "EnergyUICounter", "fields": {
                                      "energyAmount": ref("Amount", "Text"),
                                      "recoverAmount": ref("Recover", "Text"),
                                      "energyTimer": ref("TimerPanel/Timer", "Text"),
                                      "infiniteTimer": ref("InfinitePanel/Timer", "Text"),
                                      "radialFill": ref("Icon/Fill", "Image"),
                                      "energyInfinite": ref("Infinity"),
                                      "icon": ref("Icon"),
                                      "iconInfiniteBG": ref("Icon/InfiniteBG"),
                                      "infiniteFill": ref("Icon/InfiniteFill"),
                                      "buyEnergyBtn": ref("", "Button")}}],
                [node("Icon", [rt((0.5, 0.5), (0.5, 0.5), (-width / 2 + 40, 0), (76, 76)),
                               image(WHITE, BOLT), bump()], [
                    node("Fill", [stretch(-6), image(ENERGY, RING, False,
                                                     {"type": 2, "fillMethod": 2, "fillOrigin": 2,
                                                      "fillAmount": 1})]),
                    node("InfiniteBG", [stretch(-6), image(col(0.9, 0.6, 0.1), CIRCLE)], active=False),
                    node("InfiniteFill", [stretch(-6), image(GOLD, RING)], active=False)]),
                 node("Amount", [rt((0.5, 0.5), (0.5, 0.5), (24, 0), (width - 90, 70)), text("20/20", 40)]),
                 node("Infinity", [rt((0.5, 0.5), (0.5, 0.5), (24, 0), (90, 90)),
                                   image(WHITE, INFINITY)], active=False),
                 node("Recover", [rt((0.5, 0), (0.5, 0), (0, -16), (200, 30)), text("5", 1, col(0, 0, 0, 0))]),
                 node("TimerPanel", [rt((0.5, 0), (0.5, 0), (0, -24), (220, 40)),
                                     image(col(0.04, 0.05, 0.1, 0.85), tex_rounded(55, 10, 5))],
                      [node("Timer", [stretch(), text("0:00", 28, ENERGY)])], active=False),
                 node("InfinitePanel", [rt((0.5, 0), (0.5, 0), (0, -24), (220, 40)),
                                        image(col(0.04, 0.05, 0.1, 0.85), tex_rounded(55, 10, 5))],
                      [node("Timer", [stretch(), text("0:00", 28, GOLD)])], active=False)])


def experience_badge():
    return node("ExperienceCounter", [rt((0, 1), (0, 1), (82, -82), (128, 128)),
                                      image(col(0.04, 0.05, 0.1, 0.9), CIRCLE),
                                      {"type": "ExperienceUICounter", "fields": {
                                          "levelText": ref("Level", "Text"),
                                          "radial": ref("Fill", "Image"), "icon": ref("")}}, bump()],
                [node("Fill", [stretch(4), image(col(0.55, 0.45, 1.0), RING, False,
                                                 {"type": 2, "fillMethod": 2, "fillOrigin": 2,
                                                  "fillAmount": 0})]),
                 node("Level", [stretch(), text("1", 56)]),
                 node("Caption", [rt((0.5, 0), (0.5, 0), (0, -6), (160, 30)), text("LEVEL", 22, col(0.75, 0.75, 1))])])


def progress_bar(name, pos, width):
    return node(name, [rt((0.5, 0.5), (0.5, 0.5), pos, (width, 60)),
                       {"type": "WorldProgressionBarUI", "fields": {
                           "keySlider": ref("Bar", "Slider"), "loseSlider": ref("LoseBar", "Slider"),
                           "keysAmountHandle": ref("Bar/Handle/Amount", "Text"),
                           "keysAmountGoal": ref("Goal", "Text"),
                           "lockedTxt": ref("Locked"), "completedTxt": ref("Completed"),
                           "keysWinTxt": ref("Win", "Text"), "keysLoseTxt": ref("Lose", "Text"),
                           "handle": ref("Bar/Handle"), "progressKeyImage": ref("KeyIcon"),
                           "progressParticles": ref("Sparkle"), "checkmarkImage": ref("Check"),
                           "lockImage": ref("LockIcon")}}], [
        node("LoseBar", [rt((0, 0.5), (1, 0.5), (0, 0), (-120, 34)), image(col(0.1, 0.1, 0.15), BAR),
                         {"type": "Slider", "fields": {"fillRect": ref("Fill", "RectTransform"),
                                                       "value": 0}}],
             [node("Fill", [stretch(), image(RED, BAR)])]),
        node("Bar", [rt((0, 0.5), (1, 0.5), (0, 0), (-120, 34)), image(col(0.1, 0.1, 0.15, 0.3), BAR),
                     {"type": "Slider", "fields": {"fillRect": ref("Fill", "RectTransform"),
                                                   "handleRect": ref("Handle", "RectTransform"),
                                                   "value": 0}}],
             [node("Fill", [stretch(), image(GOLD, BAR)]),
              node("Handle", [rt((1, 0.5), (1, 0.5), (0, 0), (70, 70)), image(col(0.15, 0.1, 0.02), CIRCLE)],
                   [node("Amount", [stretch(), text("0", 30, GOLD)])])]),
        icon("KeyIcon", KEY, (-width / 2 + 30, 0), 64, extra=[bump("KeyPop", 1.4)]),
        node("Goal", [rt((1, 0.5), (1, 0.5), (-30, 0), (90, 50)), text("100", 32, WHITE)]),
        label("Locked", "LOCKED", (0, 0), (400, 50), 32, col(0.8, 0.8, 0.85), active=False),
        icon("LockIcon", LOCK, (width / 2 - 30, 0), 54, color=GREY, active=False),
        label("Completed", "COMPLETED", (0, 0), (400, 50), 32, col(0.4, 1, 0.5), active=False,
              extra=[bump("Completed_Show", 1.2)]),
        icon("Check", CHECK, (width / 2 - 30, 0), 54, color=col(0.4, 1, 0.5), active=False),
        label("Win", "+0", (0, 52), (200, 44), 34, col(0.4, 1, 0.5), active=False, extra=[bump("KeysText")]),
        label("Lose", "-0", (0, 52), (200, 44), 34, RED, active=False, extra=[bump("KeysText")]),
        node("Sparkle", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (10, 10))], active=False)])


def world_info():
    return panel("WorldInfo", (0, -370), (980, 300), amin=(0.5, 1), extra=[
        {"type": "WorldInfoUI", "fields": {
            "worldName": ref("Title", "Text"), "comingSoonText": ref("ComingSoon"),
            "worldProgressBar": ref("Progress", "WorldProgressionBarUI"),
            "bossIconContainer": ref("Bosses", "RectTransform"), "bossIconPrefab": ref("BossIcon"),
            "bossUndefeatedSprite": SKULL, "bossDefeatedSprite": SKULL_DONE}},
        tween("WorldInfo_Show", "Scale", 0.2, (1, 1, 1)),
        # Hidden while another tab is open; the show tween brings it back.
        tween("WorldInfo_Hide", "Scale", 0.2, (0, 0, 1)),
    ], children=[
        label("Title", "World {0} - {1}", (0, 90), (900, 80), 58),
        progress_bar("Progress", (0, 0), 860),
        node("Bosses", [rt((0.5, 0.5), (0.5, 0.5), (0, -90), (600, 70)),
                        {"type": "HorizontalLayoutGroup", "fields": {"spacing": 12, "childAlignment": 4}}]),
        node("BossIcon", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (64, 64)), image(col(0.95, 0.9, 0.9), SKULL)],
             active=False),
        label("ComingSoon", "Coming Soon!", (0, 0), (900, 120), 64, col(0.8, 0.85, 1), active=False),
    ])


def tab(i, name, kind, calls):
    x = 135 + 270 * i
    return node("Tab" + name, [rt((0, 0.5), (0, 0.5), (x, 0), (260, 200)), image(col(0, 0, 0, 0), None, True),
                               button(calls)], [
        panel("Selected", (0, 0), (250, 190), col(0.28, 0.34, 0.6), radius=40, active=(i == 0)),
        node("Icon", [rt((0.5, 0.5), (0.5, 0.5), (0, 22), (110, 110)),
                      tween("BottomBar_Select", "Scale", 0.15, (1.2, 1.2, 1.2), realtime=False),
                      tween("BottomBar_Deselect", "Scale", 0.15, (1, 1, 1), realtime=False)], [
            node("Glyph", [stretch(), image(WHITE, TAB_ICONS[name])]),
            node("Lock", [rt((0.5, 0.5), (0.5, 0.5), (34, -30), (64, 64)), image(col(0.85, 0.85, 0.9), LOCK)],
                 active=False)]),
        node("Caption", [rt((0.5, 0.5), (0.5, 0.5), (0, -62), (250, 40)), text(name.upper(), 30)]),
        icon("Dot", CIRCLE, (80, 70), 34, color=RED, active=False),
        icon("Pizzazz", RING, (0, 22), 150, color=GOLD, active=False),
    ])


def bottom_bar():
    names = [("Worlds", 0), ("Upgrades", 1), ("Shop", 2), ("Recycle", 3)]
    buttons = []
    for name, kind in names:
        p = "Tab" + name
        buttons.append({"iconImage": ref(p + "/Icon/Glyph", "Image"), "icon": ref(p + "/Icon"),
                        "selectedColor": ref(p + "/Selected"), "notificationIcon": ref(p + "/Dot"),
                        "button": ref(p, "Button"), "type": kind, "specialNotificationPizzazz": ref(p + "/Pizzazz"),
                        "unlockSprite": ref(p + "/Icon/Glyph"), "lockSprite": ref(p + "/Icon/Lock")})
    return node("BottomBar", [rt((0, 0), (1, 0), (0, 110), (0, 220)),
                              image(col(0.06, 0.07, 0.13, 0.96), None, True),
                              {"type": "BottomBarUI", "fields": {"buttons": buttons}}],
                [tab(i, name, kind, None) for i, (name, kind) in enumerate(names)])


def upgrade_card(i):
    names = ["HEALTH", "DAMAGE", "FIRE RATE", "COINS"]
    x = -245 + 490 * (i % 2)
    y = 20 - 320 * (i // 2)
    bump_id = "UpgradeCard_Bump_%d" % i
    land_id = "UpgradeCard_Land_%d" % i
    return panel("Card%d" % i, (x, y), (460, 430), PANEL_LIGHT, radius=40, extra=[
        {"type": "PermanentUpgradeUI", "fields": {
            "upgradeType": i, "levelText": ref("Level", "Text"), "valueText": ref("Value", "Text"),
            "bumpAnimation": ref("", "TweenAnimation"), "upgradeAnimation": ref("Glow", "TweenAnimation")}},
        tween(bump_id, "Scale", 0.06, (1.06, 1.06, 1), loops=2, loop_type="Yoyo", realtime=False)],
        children=[
            panel("Glow", (0, 0), (470, 440), col(1, 0.85, 0.3, 0.0), radius=44, extra=[
                tween(land_id, "Fade", 0.25, 0.8, loops=4, loop_type="Yoyo", realtime=False)]),
            icon("Icon", CARD_ICONS[i], (0, 100), 150),
            label("Name", names[i], (0, -20), (440, 60), 40),
            label("Level", "1", (-150, 170), (120, 60), 40, GOLD),
            label("Value", "0", (0, -95), (440, 70), 56),
            label("Increase", "+0", (150, 170), (160, 60), 38, col(0.4, 1, 0.5), active=False),
        ])


def upgrade_panel():
    import inventory
    cards = [upgrade_card(i) for i in range(4)]
    for card in cards:
        card["scale"] = [0.72, 0.72, 1]  # the equipment panel sits above them
    return node("UpgradePanel", [rt((0.5, 0.5), (0.5, 0.5), (0, 40), (1000, 1300))], [inventory.equipment_panel()] + cards + [
        round_button("UpgradeButton", "", (0, -560), (620, 150), GREEN, [call("OnUpgradeButton", "/")], children=[
            label("Caption", "UPGRADE", (0, 28), (600, 60), 48),
            icon("Coin", COIN, (-80, -30), 56),
            label("Cost", "100", (30, -30), (300, 56), 44, GOLD),
            panel("Notification", (290, 60), (50, 50), RED, radius=24)]),
        node("NotificationBorder", [rt((0.5, 0.5), (0.5, 0.5), (0, -560), (650, 180)),
                                    image(GOLD, tex_ring(4))], active=False),
    ], active=False)


def energy_popup():
    return node("EnergyPopup", [stretch(), {"type": "EnergyPopupUI", "fields": {
        "menuRaycaster": ref("Shade"), "RVEnergyTxt": ref("Panel/Video/Amount", "Text"),
        "BuyEnergyTxt": ref("Panel/Buy/Amount", "Text"), "BuyCostTxt": ref("Panel/Buy/Cost", "Text"),
        "energyRV": ref("Panel/Video"), "energyBuy": ref("Panel/Buy"),
        "closeBtn": ref("Panel/Close", "Button"), "backgroundCloseBtn": ref("Shade", "Button"),
        "RVEnergyBtn": ref("Panel/Video", "Button"), "buyEnergyBtn": ref("Panel/Buy", "Button")}},
        tween("GetEnergy_Show", "Scale", 0.2, (1, 1, 1)),
        tween("GetEnergy_Hide", "Scale", 0.2, (1, 1, 1))], [
        node("Shade", [stretch(), image(col(0.02, 0.02, 0.05, 0.7), None, True), button()]),
        panel("Panel", (0, 60), (900, 860), PANEL, radius=48, raycast=True, children=[
            icon("Bolt", BOLT, (0, 300), 170),
            label("Title", "OUT OF ENERGY", (0, 170), (860, 80), 60),
            label("Body", "Each run costs energy. It refills over time,\nor refill it now.", (0, 70),
                  (860, 120), 34, col(0.8, 0.85, 1)),
            round_button("Video", "", (0, -90), (700, 150), col(0.2, 0.5, 0.85), children=[
                label("Caption", "WATCH VIDEO", (-90, 0), (440, 70), 42),
                icon("Bolt", BOLT, (170, 0), 70),
                label("Amount", "+5", (250, 0), (120, 70), 42, ENERGY)]),
            round_button("Buy", "", (0, -270), (700, 150), GREEN, children=[
                label("Caption", "REFILL", (-180, 0), (260, 70), 42),
                icon("Bolt", BOLT, (-10, 0), 70),
                label("Amount", "+20", (70, 0), (120, 70), 42, ENERGY),
                icon("Gem", GEM_SQUARE, (170, 0), 50) | {"rotation": [0, 0, 45]},
                label("Cost", "100", (255, 0), (120, 70), 40, GEM)]),
            round_button("Close", "X", (390, 390), (110, 110), RED, font=56),
        ]),
    ], active=False)


# --- live events -------------------------------------------------------------

def event_button():
    """The main menu's live-event button: the event's picture and a countdown;
    hidden until the first announcement, a press opens the popup."""
    return node("EventButton", [
        rt((0, 1), (0, 1), (118, -668), (196, 236)),
        image(col(0.36, 0.2, 0.62, 0.96), tex_rounded(49, 59, 6), True),
        button(),
        {"type": "EventButtonUI", "fields": {
            "time": ref("Time", "Text"), "image": ref("Icon", "Image"), "button": ref("", "Button"),
            "popup": ref("/EventPopup", "EventPopupUI"), "upcomingPrefix": "in ",
            "timeTextHours": "{0}h {1}m", "timeTextDays": "{0}d {1}h"}}], [
        label("Label", "EVENT", (0, -26), (190, 40), 28, GOLD, amin=(0.5, 1)),
        icon("Icon", "Textures/EventPower", (0, 8), 116),
        panel("TimeBack", (0, 34), (176, 48), col(0.08, 0.05, 0.16, 0.85), radius=24, amin=(0.5, 0)),
        label("Time", "", (0, 34), (190, 48), 28, WHITE, amin=(0.5, 0)),
    ])


def event_popup():
    """The live-event popup: title, picture, description and the countdown;
    it opens by itself once per occurrence and closing it counts as taking part."""
    return node("EventPopup", [stretch(), {"type": "EventPopupUI", "fields": {
        "title": ref("Window/Title", "Text"), "description": ref("Window/Description", "Text"),
        "time": ref("Window/Time", "Text"), "image": ref("Window/Icon", "Image"),
        "closeButton": ref("Window/Close", "Button"), "backgroundButton": ref("Background", "Button"),
        "background": ref("Background"), "window": ref("Window"),
        "eventButton": ref("/EventButton", "EventButtonUI"), "hideAnimationDuration": 0.25}}], [
        node("Background", [stretch(), image(col(0.02, 0.02, 0.05, 0.7), None, True), button()]),
        panel("Window", (0, 40), (880, 1020), col(0.12, 0.1, 0.22, 0.98), radius=48, raycast=True,
              extra=[tween("EventPopup_Show", "Scale", 0.22, (1, 1, 1), ease="OutBack"),
                     tween("EventPopup_Hide", "Scale", 0.2, (0.85, 0.85, 0.85), ease="InQuad")],
              children=[
                  panel("Ribbon", (0, -70), (820, 110), col(0.55, 0.25, 0.85), radius=40, amin=(0.5, 1)),
                  label("Kicker", "LIVE EVENT", (0, -42), (800, 40), 30, GOLD, amin=(0.5, 1)),
                  label("Title", "", (0, -94), (800, 70), 56, WHITE, amin=(0.5, 1)),
                  icon("Glow", "Textures/UI/Circle", (0, -330), 330, amin=(0.5, 1), color=col(1, 0.85, 0.35, 0.25)),
                  icon("Icon", "Textures/EventPower", (0, -330), 260, amin=(0.5, 1)),
                  node("Description", [rt((0.5, 0.5), (0.5, 0.5), (0, -120), (760, 220)),
                                       text("", 38, col(0.9, 0.92, 1), 4, overflow=False)]),
                  panel("TimeBack", (0, 250), (520, 80), col(0.06, 0.05, 0.12, 0.9), radius=36, amin=(0.5, 0)),
                  label("Time", "", (0, 250), (520, 80), 44, GOLD, amin=(0.5, 0)),
                  round_button("Close", "GOT IT", (0, 110), (420, 110), GREEN, font=46, amin=(0.5, 0)),
              ]),
    ])


def main_menu():
    top = node("TopBar", [rt((0, 1), (1, 1), (0, -100), (0, 200)), image(col(0.06, 0.07, 0.13, 0.9), None, True)], [
        experience_badge(),
        counter_pill("CoinCounter", COIN, 305, 250, "500"),
        counter_pill("GemCounter", GEM_SQUARE, 565, 230, "0"),
        energy_pill(820),
        round_button("SettingsButton", "", (-70, -78), (104, 104), col(0.25, 0.28, 0.42),
                     [call("OpenSettings", "/")], amin=(1, 1), children=[icon("Gear", GEAR, (0, 0), 80)]),
    ])
    return node("MainMenu", [stretch(), {"type": "MainMenuUI", "fields": {
        "upgrades": [ref("UpgradePanel/Card%d" % i, "PermanentUpgradeUI") for i in range(4)],
        "upgradeTexts": [ref("UpgradePanel/Card%d/Increase" % i, "Text") for i in range(4)],
        "upgradeButton": ref("UpgradePanel/UpgradeButton", "Button"),
        "upgradeCostText": ref("UpgradePanel/UpgradeButton/Cost", "Text"),
        "upgradeNotification": ref("UpgradePanel/UpgradeButton/Notification"),
        "upgradeNotificationBorder": ref("UpgradePanel/NotificationBorder"),
        "coinCounter": ref("TopBar/CoinCounter", "GenericUICounter"),
        "gemCounter": ref("TopBar/GemCounter", "GenericUICounter"),
        "energyCounter": ref("TopBar/EnergyCounter", "EnergyUICounter"),
        "experienceCounter": ref("TopBar/ExperienceCounter", "ExperienceUICounter"),
        "bottombar": ref("BottomBar", "BottomBarUI"),
        "energyPopup": ref("EnergyPopup", "EnergyPopupUI"),
        "settingsButton": ref("TopBar/SettingsButton", "Button"),
        "worldInfoUI": ref("WorldInfo", "WorldInfoUI"),
        "upgradesRectTransform": ref("UpgradePanel", "RectTransform"),
        "upgradePanel": ref("UpgradePanel"),
        "worldName": ref("MapHint", "Text"),
        "eventButton": ref("EventButton", "EventButtonUI"),
        "inventoryUI": ref("UpgradePanel/EquipmentPanel", "EquipmentUIController"),
        "pendingChest": ref("PendingChest", "CurrencyChest"),
        "recycleShopUI": ref("RecycleShop", "RecycleShopUI"),
        "iapMenuUI": ref("Shop", "LootboxOfferUI")}}], [
        top,
        world_info(),
        label("MapHint", "Drag the map to choose a world", (0, 300), (900, 50), 32, col(0.95, 0.97, 1, 0.9),
              amin=(0.5, 0)),
        event_button(),
        __import__("lootbox").pending_chest(),
        {"template": "Screens/RecycleShop", "name": "RecycleShop"},
        {"template": "Screens/Shop", "name": "Shop"},
        upgrade_panel(),
        bottom_bar(),
        event_popup(),
        energy_popup(),
    ])


# --- shared popups -----------------------------------------------------------

def fade():
    return node("Fade", [stretch(), image(col(0, 0, 0, 0), None, False), {"type": "FadeUI"},
                         tween("Fade_In", "Fade", 0.3, 1.0, ease="Linear"),
                         tween("Fade_Out", "Fade", 0.35, 0.0, ease="Linear")])


def overlay():
    return node("Overlay", [stretch(), {"type": "PanelOverlayUI", "fields": {
        "rayBlocker": ref("Shade", "Image"), "panelImage": ref("Bar", "Image"),
        "panelRect": ref("Bar", "RectTransform"), "panelText": ref("Bar/Text", "Text")}}], [
        shade(0.8),
        panel("Bar", (0, 0), (1000, 200), PANEL, radius=40, children=[
            node("Text", [stretch(20), text("", 44, WHITE, 4, overflow=False)])]),
    ])


def notifications():
    toast = node("Toast", [rt((0.5, 1), (0.5, 1), (0, -560), (940, 130)),
                           image(col(0.55, 0.12, 0.16, 0.95), tex_rounded(235, 32, 10), True),
                           {"type": "CanvasGroup"}, button([call("MessagePressed", "")]),
                           {"type": "NotificationMessage", "fields": {"message": ref("Text", "Text")}},
                           tween("ShowPopup", "Fade", 0.15, 1.0, realtime=False),
                           tween("HidePopup", "Fade", 0.25, 0.0, realtime=False)],
                 [node("Text", [stretch(16), text("", 42, WHITE, 4, overflow=False)])])
    return node("Notifications", [stretch(), {"type": "NotificationUIController", "fields": {
        "notificationPrefab": ref("Toast", "NotificationMessage")}}], [toast])


def dialog():
    return node("DialogBox", [stretch(), {"type": "DialogBoxUI", "fields": {
        "yesButton": ref("Box/Yes", "Button"), "noButton": ref("Box/No", "Button"),
        "yesText": ref("Box/Yes/Label", "Text"), "noText": ref("Box/No/Label", "Text"),
        "titleText": ref("Box/Title", "Text"), "descriptionText": ref("Box/Message", "Text"),
        "dialogRect": ref("Box", "RectTransform"), "paddingInBetween": 30}}], [
        shade(0.7),
        panel("Box", (0, 0), (900, 600), PANEL, radius=48, raycast=True, children=[
            node("Title", [rt((0.5, 1), (0.5, 1), (0, -90), (820, 80)), text("Title", 56)]),
            node("Message", [rt((0.5, 0.5), (0.5, 0.5), (0, 20), (820, 200)),
                             text("", 36, col(0.85, 0.88, 1), 4, overflow=False)]),
            round_button("Yes", "Yes", (200, -210), (340, 120), GREEN, amin=(0.5, 0.5)),
            round_button("No", "No", (-200, -210), (340, 120), RED, amin=(0.5, 0.5)),
        ]),
    ])


def root():
    return node("UIRoot", [rt((0, 0), (1, 1), (0, 0), (0, 0)),
                           {"type": "Canvas", "fields": {"referenceResolution": {"x": 1080, "y": 1920},
                                                         "matchWidthOrHeight": 0.5, "sortingOrder": 10}},
                           {"type": "GraphicRaycaster"},
                           {"type": "UIController", "fields": {
                               "inGameUI": ref("InGameUI", "InGameUI"), "mainMenuUI": ref("MainMenu", "MainMenuUI"),
                               "fadeUI": ref("Fade", "FadeUI"), "notifications": ref("Notifications",
                                                                                     "NotificationUIController"),
                               "panelOverlayUI": ref("Overlay", "PanelOverlayUI"),
                               "dialogBox": ref("DialogBox", "DialogBoxUI"),
                               "lootboxOpening": ref("LootboxOpening", "LootboxOpeningUI"),
                               "inventoryPopup": ref("InventoryPopup", "InventoryUIController"),
                               "levelUpPopup": ref("LevelUpPopup", "LevelUpPopupUI")}}], [
        {"template": "Screens/InGameUI", "name": "InGameUI"},
        {"template": "Screens/MainMenu", "name": "MainMenu"},
        {"template": "Screens/LootboxOpening", "name": "LootboxOpening"},
        {"template": "Screens/LevelUpPopup", "name": "LevelUpPopup"},
        {"template": "Screens/DialogBox", "name": "DialogBox"},
        {"template": "Screens/Overlay", "name": "Overlay"},
        {"template": "Screens/Notifications", "name": "Notifications"},
        {"template": "Screens/InventoryPopup", "name": "InventoryPopup"},
        {"template": "Screens/Fade", "name": "Fade"},
    ])


def floor_indicator():
    """The banner with floors done of the run's floors, shown at each clear."""
    return node("FloorIndicator", [
        rt((0.5, 1), (0.5, 1), (0, -300), (440, 96)),
        image(col(0.08, 0.09, 0.16, 0.85), tex_rounded(110, 24, 8)),
        {"type": "CanvasGroup"},
        {"type": "FloorProgressIndicatorUI", "fields": {
            "floorsReachedTxt": ref("Label", "Text"), "floorsFormat": "Floor {0}/{1}",
            "showAnimation": "FloorIndicator_Show", "hideAnimation": "FloorIndicator_Hide"}},
        tween("FloorIndicator_Show", "Fade", 0.25, 1.0),
        tween("FloorIndicator_Hide", "Fade", 0.3, 0.0)], [
        label("Label", "", (0, 0), (420, 80), 46, WHITE),
    ])


FLOOR_ICONS = [("Boss", "Textures/UI/IconBoss", col(0.95, 0.35, 0.35)),
               ("Player", "Textures/UI/Circle", col(0.3, 0.65, 1.0)),
               ("Upgrade", "Textures/UI/Arrow", col(0.55, 0.9, 0.45)),
               ("Heal", "Textures/UI/IconHealth", col(1, 0.45, 0.55)),
               ("Treasure", "Textures/UI/Chest", GOLD),
               ("Key", "Textures/UI/IconKey", GOLD)]


def floor_bar():
    """The row of the next floors with their kind's icon and the player's marker."""
    item = node("Item", [
        rt((0.5, 0.5), (0.5, 0.5), (0, 0), (112, 130)),
        {"type": "FloorProgressBarItem", "fields": {
            "progressBarIcons": [{"type": name, "icon": ref("Icons/" + name)} for name, _, _ in FLOOR_ICONS],
            "levelText": ref("Number", "Text")}},
        tween("FPBItem_Hide", "Scale", 0.25, (0.8, 0.8, 0.8))], [
        panel("Back", (0, 12), (100, 100), col(0.1, 0.12, 0.22, 0.92), radius=50),
        node("Icons", [rt((0.5, 0.5), (0.5, 0.5), (0, 12), (100, 100))],
             [icon(name, sprite, (0, 0), 70, color=c, extra=[tween("FPBPlayer_Show", "Scale", 0.2, (1.15, 1.15, 1.15),
                                                                   loops=2, loop_type="Yoyo"),
                                                             tween("FPBPlayer_Hide", "Scale", 0.2, (0.7, 0.7, 0.7))])
              for name, sprite, c in FLOOR_ICONS]),
        label("Number", "", (0, -52), (112, 36), 28, WHITE),
    ])
    divider = node("Divider", [rt((0.5, 0.5), (0.5, 0.5), (0, 12), (34, 10)), image(col(1, 1, 1, 0.45))])
    return node("FloorProgressBar", [
        rt((0.5, 1), (0.5, 1), (0, -150), (1000, 150)),
        {"type": "CanvasGroup"},
        {"type": "FloorProgressBar", "fields": {
            "horizontalLayoutGroup": ref("Row", "HorizontalLayoutGroup"),
            "floorProgressBarItem": ref("Item", "FloorProgressBarItem"),
            "floorProgressBarDivider": ref("Divider")}},
        tween("FloorProgress_Show", "Fade", 0.25, 1.0),
        tween("FloorProgress_Hide", "Fade", 0.4, 0.45, delay=1.5)], [
        node("Row", [stretch(), {"type": "HorizontalLayoutGroup", "fields": {
            "spacing": 6, "childForceExpandWidth": False, "childForceExpandHeight": False, "childAlignment": 4}}]),
        item,
        divider,
    ])


def below_hud():
    """The dot where the stick points, under everything else of the run's screen."""
    return node("BelowHUD", [stretch(), {"type": "BelowJoystickHUDUI", "fields": {
        "dotHolder": ref("Dot", "RectTransform")}}], [
        node("Dot", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (56, 56)),
                     image(col(1, 1, 1, 0.55), "Textures/UI/Circle")], [
            node("Core", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (24, 24)),
                          image(col(0.3, 0.65, 1.0, 0.9), "Textures/UI/Circle")])], active=False),
    ])


def in_game():
    # The in-run screen root opens and closes with the run; its parts not
    # built yet are empty slots it skips.
    return node("InGameUI", [stretch(), {"type": "InGameUI", "fields": {
        "upgradeUIController": ref("UpgradeChoiceUI", "UpgradeUIController"),
        "pauseMenu": ref("PauseMenu", "PauseMenuUIController"),
        "bossHealthBar": ref("BossHealthBar", "BossHealthBar"),
        "worldTextController": ref("WorldTexts", "WorldTextController"),
        "hud": ref("HUD", "HUDUI"),
        "belowHUD": ref("BelowHUD", "BelowJoystickHUDUI"),
        "gameOverUIController": ref("GameOverUI", "GameOverUIController"),
        "revivePopup": ref("RevivePopup", "RevivePopupUI"),
    }}], [
        below_hud(),
        {"template": "Screens/WorldTexts", "name": "WorldTexts"},
        floor_bar(),
        {"template": "Screens/BossHealthBar", "name": "BossHealthBar"},
        {"template": "Screens/HUD", "name": "HUD"},
        {"template": "Screens/UpgradeChoiceUI", "name": "UpgradeChoiceUI"},
        {"template": "Screens/PauseMenu", "name": "PauseMenu"},
        {"template": "Screens/GameOverUI", "name": "GameOverUI"},
        {"template": "Screens/RevivePopup", "name": "RevivePopup"},
    ], active=False)


# --- win-streak popups -------------------------------------------------------

def chest(name, pos, size=220):
    return node(name, [rt((0.5, 0.5), (0.5, 0.5), pos, (size, size * 0.83)), {"type": "WinStreakChest", "fields": {
        "streakAmountText": ref("Streak", "Text"), "chestTopColor": ref("Body", "Image")}}], [
        node("Body", [stretch(), image(WHITE, CHEST)]),
        node("Streak", [rt((0.5, 0), (0.5, 0), (0, -30), (200, 60)), text("0", 48, WHITE)])])


def rarity_row(name, rarity, y, color):
    return node(name, [rt((0.5, 0.5), (0.5, 0.5), (0, y), (760, 60)), {"type": "WinStreakRarityInfo", "fields": {
        "rarity": rarity, "oldPercentageText": ref("Old", "Text"), "newPercentageText": ref("New", "Text")}}], [
        node("Name", [rt((0, 0.5), (0, 0.5), (140, 0), (280, 60)), text(name.upper(), 34, color, 3)]),
        node("Old", [rt((0.5, 0.5), (0.5, 0.5), (80, 0), (150, 60)), text("0%", 34)]),
        node("Arrow", [rt((0.5, 0.5), (0.5, 0.5), (190, 0), (60, 60)), text(">", 34)]),
        node("New", [rt((0.5, 0.5), (0.5, 0.5), (300, 0), (150, 60)), text("0%", 34, col(0.4, 1, 0.5))])])


def win_streak_start():
    return node("WinStreakRunStart", [stretch(), {"type": "WinStreakRunStartScreen", "fields": {
        "winStreakText": ref("Panel/Streak", "Text"), "leftChest": ref("Panel/LeftChest", "WinStreakChest"),
        "rightChest": ref("Panel/RightChest", "WinStreakChest"),
        "openChestButton": ref("Panel/OpenChest", "Button"), "startRunButton": ref("Panel/PlayOn", "Button"),
        "rewardInfo": ref("Panel/Rewards", "WinStreakRewardInfo")}},
        tween("WinStreakStart_Show", "Scale", 0.2, (1, 1, 1)),
        tween("WinStreakStart_Hide", "Scale", 0.2, (0.9, 0.9, 1))], [
        shade(0.7),
        panel("Panel", (0, 0), (960, 1240), PANEL, radius=48, raycast=True, children=[
            label("Title", "WIN STREAK", (0, 540), (900, 80), 60, GOLD),
            label("Streak", "0", (0, 450), (300, 90), 80),
            chest("LeftChest", (-220, 250)),
            label("Arrow", ">", (0, 250), (120, 120), 90),
            chest("RightChest", (220, 250)),
            label("Hint", "Win the next run for a bigger chest.\nLose it and the streak is gone.", (0, 60),
                  (900, 120), 34, col(0.8, 0.85, 1)),
            node("Rewards", [rt((0.5, 0.5), (0.5, 0.5), (0, -160), (800, 320)), {"type": "WinStreakRewardInfo",
                                                                             "fields": {
                "oldItemAmountText": ref("Items/Old", "Text"), "newItemAmountText": ref("Items/New", "Text"),
                "rareInfo": ref("Rare", "WinStreakRarityInfo"), "epicInfo": ref("Epic", "WinStreakRarityInfo"),
                "legendaryInfo": ref("Legendary", "WinStreakRarityInfo"), "maxAmountText": ref("Max", "Text"),
                "maxContainer": ref("MaxBadge"), "itemAmountArrow": ref("Items/Arrow", "Image")}}], [
                node("Items", [rt((0.5, 1), (0.5, 1), (0, -40), (760, 70))], [
                    node("Name", [rt((0, 0.5), (0, 0.5), (140, 0), (280, 60)), text("ITEMS", 36, WHITE, 3)]),
                    node("Old", [rt((0.5, 0.5), (0.5, 0.5), (80, 0), (150, 60)), text("0", 40)]),
                    node("Arrow", [rt((0.5, 0.5), (0.5, 0.5), (190, 0), (50, 50)), image(WHITE, recipe("Arrow", [box(R(4, 26, 40, 12), WHITE), box(R(38, 18, 20, 28), WHITE, 6)]))]),
                    node("New", [rt((0.5, 0.5), (0.5, 0.5), (300, 0), (150, 60)), text("0", 40)])]),
                rarity_row("Rare", 1, 20, col(0.4, 0.7, 1)),
                rarity_row("Epic", 2, -50, col(0.8, 0.45, 1)),
                rarity_row("Legendary", 3, -120, GOLD),
                label("Max", "MAX", (0, -40), (300, 60), 44, GOLD, active=False),
                node("MaxBadge", [rt((0.5, 0.5), (0.5, 0.5), (0, -40), (320, 80)),
                                  image(col(0.5, 0.3, 0.05), tex_rounded(80, 20, 8))], active=False)]),
            round_button("OpenChest", "OPEN CHEST", (-220, -480), (400, 150), col(0.75, 0.5, 0.1)),
            round_button("PlayOn", "PLAY ON", (220, -480), (400, 150), GREEN),
        ]),
    ])


def streak_popup(kind):
    fields = {}
    kids = []
    if kind == "Lose":
        fields = {"chestColorizedParts": [ref("Panel/Chest/Body", "Image")],
                  "winStreakAmount": ref("Panel/Chest/Streak", "Text")}
        kids = [label("Title", "STREAK LOST", (0, 260), (800, 90), 64, RED), chest("Chest", (0, 40), 260),
                label("Body", "Your chest is gone. Start a new streak!", (0, -190), (800, 80), 34)]
    else:
        fields = {"previousChestColorizedParts": [ref("Panel/Old/Body", "Image")],
                  "oldStreakAmountText": ref("Panel/Old/Streak", "Text"),
                  "improvedChestColorizedParts": [ref("Panel/New/Body", "Image")],
                  "improvedStreakAmountText": ref("Panel/New/Streak", "Text")}
        kids = [label("Title", "STREAK UP!", (0, 260), (800, 90), 64, GOLD), chest("Old", (-200, 40)),
                label("Arrow", ">", (0, 40), (120, 120), 90), chest("New", (200, 40), 260),
                label("Body", "Your chest got better.", (0, -190), (800, 80), 34)]
    kids.append(round_button("Continue", "CONTINUE", (0, -290), (480, 120), GREEN))
    name = "WinStreak" + kind + "Popup"
    return node(name, [stretch(), {"type": name, "fields": fields},
                       tween("WinStreak%s_Show" % kind, "Scale", 0.25, (1, 1, 1)),
                       tween("WinStreak%s_Hide" % kind, "Scale", 0.25, (0.01, 0.01, 1))], [
        shade(0.7), panel("Panel", (0, 0), (900, 700), PANEL, radius=48, raycast=True, children=kids)])


# --- the world map -----------------------------------------------------------

def prim(name, shape, color, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, extra=None, children=None, active=True):
    n = node(name, [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
                    {"type": "ColoredPrimitive", "fields": {"shape": shape, "color": color}}] + (extra or []),
             children, active, position=list(pos), scale=list(scale))
    if rot:
        n["rotation"] = list(rot)
    return n


def text3d(name, s, pos, size=0.5, color=WHITE, rot=(40, 0, 0), font=32, active=True, extra=None):
    n = node(name, [{"type": "TextMesh", "fields": {"text": s, "fontSize": font, "characterSize": size,
                                                    "anchor": 4, "alignment": 1, "color": color}}] + (extra or []),
             active=active, position=list(pos))
    n["rotation"] = list(rot)
    return n


WORLD_LOOKS = [  # wall, roof, flag: each world's fortress wears the palette of its floors
    (col(0.72, 0.7, 0.62), col(0.25, 0.6, 0.3), col(0.2, 0.8, 0.3)),
    (col(0.8, 0.88, 0.95), col(0.4, 0.6, 0.9), col(0.5, 0.8, 1.0)),
    (col(0.45, 0.3, 0.28), col(0.85, 0.3, 0.12), col(1.0, 0.4, 0.1)),
    (col(0.4, 0.55, 0.55), col(0.18, 0.5, 0.55), col(0.3, 0.85, 0.8)),
    (col(0.35, 0.3, 0.45), col(0.55, 0.3, 0.8), col(0.75, 0.45, 1.0)),
]


def fortress(name, wall, roof, door=col(0.35, 0.22, 0.12)):
    towers = []
    for i, x in enumerate((-2.2, 2.2)):
        towers.append(prim("Tower%d" % i, "Cylinder", wall, (x, 1.6, 0.6), (1.3, 1.6, 1.3)))
        towers.append(prim("TowerTop%d" % i, "Cylinder", roof, (x, 3.5, 0.6), (1.6, 0.3, 1.6)))
    return node(name, [], [
        prim("Keep", "Cube", wall, (0, 1.4, 1.0), (3.6, 2.8, 2.2)),
        prim("KeepTop", "Cube", roof, (0, 3.0, 1.0), (4.0, 0.4, 2.6)),
        prim("Spire", "Cylinder", roof, (0, 4.0, 1.2), (1.0, 0.9, 1.0)),
        prim("Door", "Cube", door, (0, 0.8, -0.12), (1.2, 1.6, 0.1)),
        prim("Doorway", "Cube", col(0.05, 0.05, 0.07), (0, 0.8, -0.08), (1.1, 1.5, 0.05)),
        node("FlagSocket", [], position=[0, 4.9, 1.2]),
    ] + towers) | {"components": [{"type": "OverworldCastle", "fields": {"flagSocket": ref("FlagSocket",
                                                                                              "Transform")}}]}


def write_map_pieces():
    for i, (wall, roof, _) in enumerate(WORLD_LOOKS):
        write("WorldMap/Fortress%d" % i, fortress("Fortress%d" % i, wall, roof))
    write("WorldMap/FortressLocked", fortress("FortressLocked", col(0.4, 0.42, 0.46), col(0.3, 0.31, 0.35),
                                              col(0.2, 0.2, 0.22)))
    write("WorldMap/Key", node("Key", [tween("Key_Spin", "LocalRotate", 2.0, (0, 360, 0), ease="Linear",
                                             loops=-1, realtime=True) | {}], [
        prim("Ring", "Cylinder", GOLD, (0, 0.55, 0), (0.6, 0.08, 0.6), rot=(90, 0, 0)),
        prim("Shaft", "Cube", GOLD, (0, -0.1, 0), (0.14, 0.9, 0.14)),
        prim("Bit", "Cube", GOLD, (0.17, -0.45, 0), (0.25, 0.14, 0.14))]))
    write("WorldMap/Pedestal", node("Pedestal", [{"type": "WinStreakPedestal", "fields": {
        "chest": ref("Chest", "WinStreakChestOverworld")}}], [
        prim("Column", "Cylinder", col(0.6, 0.6, 0.66), (0, 0.35, 0), (1.2, 0.35, 1.2)),
        node("Chest", [{"type": "WinStreakChestOverworld", "fields": {
            "chestColorizedParts": [ref("Body", "MeshRenderer")],
            "winStreakAmountTxt": ref("Streak", "TextMesh")}}], [
            prim("Body", "Cube", col(0.85, 0.55, 0.2), (0, 1.05, 0), (0.9, 0.6, 0.6)),
            prim("Lid", "Cube", col(0.95, 0.75, 0.3), (0, 1.45, 0), (0.95, 0.2, 0.65)),
            text3d("Streak", "0", (0, 2.1, 0), 0.14, GOLD)], active=False)]))


STOP_SPACING = 22.0
STOP_XS = [0.0, 3.0, -3.0, 3.0, -3.0, 0.0]


def stop(i, worlds):
    has_world = i < worlds
    flag_color = WORLD_LOOKS[i][2] if has_world else GREY
    comps = [{"type": "WorldStopComponent", "fields": {
        "fortressTransform": ref("Fortress", "Transform"),
        "fortressTransformRenderer": ref("Fortress/Placeholder"),
        "fortressButton": ref("Fortress", "WorldSpaceButton"),
        "pedestalButton": ref("Pedestal", "WorldSpaceButton"),
        "playButtonComponent": ref("PlayButton", "WorldSpaceButton"),
        "keyContainer": ref("Key"), "flag": ref("Flag"),
        "worldNumber": ref("Number", "TextMesh"),
        "playButtonObject": ref("PlayButton"),
        "EnergyText": ref("PlayButton/Energy", "TextMesh"),
        "indicator": ref("Indicator"),
        "levelCompleted": ref("Completed"), "levelGradient": ref("CompletedGlow"),
        "rewardPedestalPosition": ref("Pedestal", "Transform"),
        "rewardPedestalPositionRenderer": ref("Pedestal/Placeholder")}}]
    return node("Stop", comps, [
        node("Fortress", [{"type": "BoxCollider", "fields": {"size": [5, 5, 3], "center": [0, 2, 1]}},
                          {"type": "WorldSpaceButton"}],
             [prim("Placeholder", "Cube", GREY, (0, 1, 0), (3, 2, 2))], position=[0, 0, 2]),
        node("Key", [], position=[-3.4, 1.4, 0.5], active=False),
        node("Flag", [tween("Flag_Show", "Scale", 0.3, (1, 1, 1))], [
            prim("Pole", "Cylinder", col(0.85, 0.85, 0.85), (0, 1.0, 0), (0.1, 1.0, 0.1)),
            prim("Cloth", "Cube", flag_color, (0.45, 1.65, 0), (0.8, 0.5, 0.05))], position=[3.0, 0, 2.6],
             active=False),
        node("Pedestal", [{"type": "BoxCollider", "fields": {"size": [1.6, 2.5, 1.6], "center": [0, 1, 0]}},
                          {"type": "WorldSpaceButton"}],
             [prim("Placeholder", "Cylinder", GREY, (0, 0.3, 0), (1, 0.3, 1))], position=[4.2, 0, -1.0]),
        text3d("Number", str(i + 1), (0, 6.4, 2.4), 0.28, WHITE, font=40),
        node("PlayButton", [{"type": "BoxCollider", "fields": {"size": [3.6, 1.0, 1.6]}},
                            {"type": "WorldSpaceButton", "fields": {"hasMaxPressedDistance": True}},
                            tween("PlayButton_Show", "Scale", 0.25, (1, 1, 1), ease="OutBack"),
                            tween("PlayButton_Hide", "Scale", 0.2, (0.2, 0.2, 0.2))], [
            prim("Base", "Cube", col(0.12, 0.5, 0.18), (0, -0.12, 0), (3.7, 0.5, 1.5)),
            prim("Top", "Cube", col(0.3, 0.85, 0.35), (0, 0.1, 0), (3.4, 0.45, 1.3)),
            text3d("Caption", "PLAY", (0, 0.55, -0.2), 0.16, WHITE, font=40),
            text3d("Energy", "{0} ENERGY", (0, -0.2, -0.9), 0.13, ENERGY, font=36)],
             position=[0, 0.6, -2.6], active=False),
        node("Indicator", [tween("ShowFloorIndicator", "Scale", 0.2, (1, 1, 1)),
                           tween("HideFloorIndicator", "Scale", 0.2, (0.2, 0.2, 0.2))], [
            prim("Ring", "Cylinder", col(1, 1, 1, 0.9), (0, 0.02, 0), (4.6, 0.02, 2.4))],
             position=[0, 0, -2.6], active=False),
        node("Completed", [], [text3d("Stars", "CLEARED", (0, 0, 0), 0.14, GOLD, font=36)],
             position=[0, 5.2, 2.4], active=False),
        node("CompletedGlow", [], [prim("Glow", "Cylinder", col(1, 0.85, 0.3), (0, 0.01, 0), (7, 0.01, 7))],
             position=[0, 0, 1.5], active=False),
        prim("Plaza", "Cylinder", col(0.55, 0.5, 0.42), (0, 0.01, 0), (9.5, 0.02, 8.5)),
    ])


def world_map(worlds=5, stops=6):
    points = []
    for i in range(stops):
        points.append(node("Point%d" % i, [], [stop(i, worlds)], position=[STOP_XS[i], 0, i * STOP_SPACING]))
    # The road between the stops: flat tiles along the line.
    road = []
    for i in range(stops - 1):
        x0, z0 = STOP_XS[i], i * STOP_SPACING
        x1, z1 = STOP_XS[i + 1], (i + 1) * STOP_SPACING
        for k in range(1, 8):
            t = k / 8.0
            x = x0 + (x1 - x0) * (3 * t * t - 2 * t * t * t)
            z = z0 + (z1 - z0) * t
            road.append(prim("Road%d_%d" % (i, k), "Cylinder", col(0.78, 0.68, 0.48), (x, 0.01, z),
                             (2.0, 0.02, 2.0)))
    trees = []
    for i in range(40):
        side = -1 if i % 2 == 0 else 1
        z = -10 + i * 3.4
        x = side * (9 + (i * 37 % 7))
        tint = col(0.15, 0.45 + (i * 13 % 5) * 0.04, 0.2)
        trees.append(node("Tree%d" % i, [], [
            prim("Trunk", "Cylinder", col(0.4, 0.26, 0.14), (0, 0.6, 0), (0.35, 0.6, 0.35)),
            prim("Crown", "Sphere", tint, (0, 1.8, 0), (1.8, 1.8, 1.8))], position=[x, 0, z]))
    camera = node("MapCamera", [
        {"type": "Camera", "fields": {"fieldOfView": 55, "depth": 1, "clearFlags": 1,
                                      "backgroundColor": col(0.45, 0.7, 0.95, 1), "farClipPlane": 300}},
        {"type": "PhysicsRaycaster"},
        {"type": "WorldSelectCamera", "fields": {
            "worldLine": ref("/Map/Line", "WorldLine"), "camera": ref("", "Camera"),
            "moveCurve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
                                   {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]},
            "elasticityCurve": {"keys": [{"time": -1, "value": 1, "inTangent": 0, "outTangent": 0},
                                         {"time": 0, "value": 1, "inTangent": 0, "outTangent": -1},
                                         {"time": 1, "value": 0.05, "inTangent": -0.5, "outTangent": 0}]}}}],
        position=[0, 15, -17], rotation=[38, 0, 0])
    sky = node("Background", [{"type": "BackgroundUI", "fields": {
        "worldSelectBackground": ref("Hills"),
        "showWorldSelectId": "Background_Show", "hideWorldSelectId": "Background_Hide"}}], [
        node("Hills", [tween("Background_Show", "Scale", 0.4, (1, 1, 1)),
                       tween("Background_Hide", "Scale", 0.4, (1, 1, 1))], [
            prim("Hill%d" % i, "Sphere", col(0.3, 0.55 + 0.05 * (i % 3), 0.3),
                 (-60 + i * 24, -14, 150 + (i % 2) * 20), (40, 30, 20)) for i in range(6)])])
    write("WorldMap/Background", sky)
    return node("WorldSelect", [{"type": "WorldSelect", "fields": {
        "worldSelectObject": ref("Map"), "splineObject": ref("Map/Line"),
        "worldSelectCamera": ref("Map/MapCamera", "WorldSelectCamera"),
        "runStartPopupPrefab": {"asset": "Screens/WinStreakRunStart"}}}], [
        node("Map", [], [
            camera,
            prim("Ground", "Cube", col(0.35, 0.62, 0.3), (0, -0.5, 50), (80, 1, 200)),
            node("Line", [{"type": "Spline"}, {"type": "WorldLine", "fields": {"spline": ref("", "Spline")}}],
                 points + road),
            node("Trees", [], trees),
        ]),
    ])


def splash():
    logo = recipe("SplashLogo", [{"shape": "Text", "text": "QUORVANE", "size": 56, "color": WHITE}], 512, 96)
    title = recipe("LoadingTitle", [{"shape": "Text", "text": "GATERUN", "size": 88, "color": GOLD}], 512, 128)
    dots = recipe("LoadingDots", [circle(R(8, 8, 24, 24), WHITE), circle(R(52, 8, 24, 24), WHITE),
                                  circle(R(96, 8, 24, 24), WHITE)], 128, 40)
    return node("Splash", [rt((0, 0), (1, 1), (0, 0), (0, 0)),
                           {"type": "Canvas", "fields": {"referenceResolution": {"x": 1080, "y": 1920},
                                                         "matchWidthOrHeight": 0.5, "sortingOrder": 50}},
                           {"type": "SplashScreenFade", "fields": {
                               "splashScreenImages": {"images": [ref("SplashBackground", "Image"),
                                                                 ref("SplashLogo", "Image")], "duration": 0.6},
                               "loadingScreenImages": {"images": [ref("LoadingBackground", "Image"),
                                                                  ref("LoadingTitle", "Image"),
                                                                  ref("LoadingDots", "Image")],
                                                       "duration": 0.2}}}], [
        node("LoadingBackground", [stretch(), image(col(0.08, 0.1, 0.2), None, False)]),
        node("LoadingTitle", [rt((0.5, 0.5), (0.5, 0.5), (0, 120), (900, 225)), image(WHITE, title)]),
        node("LoadingDots", [rt((0.5, 0.5), (0.5, 0.5), (0, -160), (300, 94)), image(WHITE, dots)]),
        node("SplashBackground", [stretch(), image(col(0.02, 0.02, 0.04), None, False)]),
        node("SplashLogo", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (800, 150)), image(WHITE, logo)]),
    ])


def main():
    import run_end
    run_end.write_all()
    write("Screens/InGameUI", in_game())
    write("Screens/MainMenu", main_menu())
    write("Screens/Fade", fade())
    write("Screens/Overlay", overlay())
    write("Screens/Notifications", notifications())
    write("Screens/DialogBox", dialog())
    import lootbox
    lootbox.write_all()
    import inventory
    inventory.main()
    write("Screens/UIRoot", root())
    write("Screens/Splash", splash())
    write("Screens/WinStreakRunStart", win_streak_start())
    write("Screens/WinStreakLosePopup", streak_popup("Lose"))
    write("Screens/WinStreakWinPopup", streak_popup("Win"))
    __import__("hud").main()
    write_map_pieces()
    import upgrade_choice
    upgrade_choice.write_all()
    import level_up
    level_up.write_all()
    __import__("tutorial").write_tutorial_templates()
    write("WorldMap/WorldSelect", world_map())
    print("wrote %d files under %s" % (len(WRITTEN), os.path.normpath(ROOT)))


if __name__ == "__main__":
    main()
