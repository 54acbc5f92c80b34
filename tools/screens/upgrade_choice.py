"""The upgrade-choice screen (three cards framed by rarity, the reroll button),
the pause menu's upgrade icon, the pickup that opens the choice, and the
pictures of the upgrade icons. Called from make_screen_templates.main()."""
from make_screen_templates import (R, PANEL, WHITE, GOLD, GREEN, col, box, circle, icon, image, label, node,
                                   panel, prim, recipe, ref, rt, shade, stretch, tex_rounded, text, tween, write)

RARITIES = ["Common", "Rare", "Epic", "Legendary"]
RARITY_COLORS = [col(0.45, 0.5, 0.6), col(0.2, 0.52, 0.95), col(0.62, 0.3, 0.9), col(0.98, 0.7, 0.15)]
CARD_W, CARD_H = 320, 640


# --- icon pictures: the font draws Latin text only, so shapes are stacked bars ---

def rows(width_at, size=96, step=2):
    """Horizontal bars, one per `step` pixels of height, each centred and as
    wide as width_at(y) says (y from the bottom, 0..1)."""
    shapes = []
    for y in range(0, size, step):
        w = width_at((y + step / 2) / size) * size
        if w >= 1:
            shapes.append(box(R(round((size - w) / 2, 1), y, round(w, 1), step + 0.5), WHITE))
    return shapes


def star_width(t):
    """A six-pointed star: a triangle up (base at 0.22) over one down (base at 0.78)."""
    up = 0.96 * (1 - t) / 0.78 if 0.22 <= t <= 1 else 0
    down = 0.96 * t / 0.78 if 0 <= t <= 0.78 else 0
    return max(up, down)


ICON_SHAPES = {
    "circle": [circle(R(6, 6, 84, 84), WHITE)],
    "square": [box(R(12, 12, 72, 72), WHITE, 12)],
    "diamond": rows(lambda t: 0.96 * (1 - abs(2 * t - 1))),
    "triangle": rows(lambda t: 0.96 * (1 - t) if t > 0.04 else 0),
    "star": rows(star_width),
    "cross": [box(R(34, 8, 28, 80), WHITE, 6), box(R(8, 34, 80, 28), WHITE, 6)],
    "ring": [{"shape": "Ring", "rect": R(6, 6, 84, 84), "thickness": 22, "color": WHITE}],
    "arrow": rows(lambda t: 0.96 * (1 - t) / 0.45 if t >= 0.55 else (0.34 if t > 0.04 else 0)),
    "heart": [circle(R(6, 36, 46, 46), WHITE), circle(R(44, 36, 46, 46), WHITE)]
             + rows(lambda t: 0.92 * t / 0.62 if t <= 0.62 else 0),
    "bars": [box(R(8, 12, 22, 72), WHITE, 6), box(R(37, 12, 22, 72), WHITE, 6), box(R(66, 12, 22, 72), WHITE, 6)],
    "hourglass": rows(lambda t: 0.12 + 0.84 * abs(2 * t - 1) if 0.04 < t < 0.96 else 0),
}


def icon_sprites():
    return [{"shape": name, "sprite": recipe("UpgradeIcon_" + name, shapes, 96, 96)}
            for name, shapes in ICON_SHAPES.items()]


# --- the card --------------------------------------------------------------------

def rarity_frame(i):
    c = RARITY_COLORS[i]
    band = col(min(1, c["r"] * 1.2 + 0.1), min(1, c["g"] * 1.2 + 0.1), min(1, c["b"] * 1.2 + 0.1))
    return panel(RARITIES[i], (0, 0), (CARD_W, CARD_H), c, radius=40, active=(i == 0), children=[
        panel("Band", (0, -50), (CARD_W - 24, 76), band, radius=28, amin=(0.5, 1)),
    ])


def glow_pulse():
    t = tween("Glow_Pulse", "Scale", 0.35, (1.04, 1.04, 1), loops=-1, loop_type="Yoyo")
    t["fields"]["autoPlay"] = True
    return t


def rarity_glow(i):
    c = RARITY_COLORS[i]
    return panel(RARITIES[i], (0, 0), (CARD_W + 40, CARD_H + 40), col(c["r"], c["g"], c["b"], 0.55), radius=56,
                 active=False, extra=[glow_pulse()])


def card_blueprint():
    frames = [rarity_frame(i) for i in range(4)]
    glows = [rarity_glow(i) for i in range(4)]
    return node("CardBlueprint", [
        rt((0.5, 0.5), (0.5, 0.5), (0, 0), (CARD_W, CARD_H)),
        image(col(0, 0, 0, 0), None, True),
        {"type": "Button"},
        {"type": "UpgradeSelection", "fields": {
            "UpgradeButton": ref("", "Button"),
            "titleText": ref("Title", "Text"),
            "descriptionText": ref("Description", "Text"),
            "icon": ref("Icon", "Image"),
            "rarityText": ref("Rarity", "Text"),
            "rarities": [ref("Frames/" + r) for r in RARITIES],
            "raritiesParticles": [ref("Glows/" + r) for r in RARITIES],
            "iconSprites": icon_sprites()}},
        tween("UpgradeCard_Show", "Scale", 0.25, (1, 1, 1), ease="OutBack"),
        tween("Upgrade_Chosen", "Scale", 0.6, (1.12, 1.12, 1), ease="OutBack"),
        tween("Upgrade_NotChosen", "Scale", 0.25, (0, 0, 1), ease="InBack"),
    ], [
        node("Glows", [stretch()], glows),
        node("Frames", [stretch()], frames),
        panel("Inner", (0, -44), (CARD_W - 28, CARD_H - 128), col(0.08, 0.09, 0.16, 0.95), radius=30),
        label("Rarity", "Common", (0, -50), (CARD_W - 30, 60), 34, WHITE, amin=(0.5, 1)),
        icon("IconBack", "Textures/UI/Circle", (0, 110), 190, color=col(1, 1, 1, 0.1)),
        icon("Icon", "Textures/UI/UpgradeIcon_circle", (0, 110), 140),
        node("Title", [rt((0.5, 0.5), (0.5, 0.5), (0, -40), (CARD_W - 36, 110)),
                       text("Upgrade", 40, WHITE, 4, overflow=False)]),
        node("Description", [rt((0.5, 0.5), (0.5, 0.5), (0, -185), (CARD_W - 44, 170)),
                             text("", 30, col(0.82, 0.86, 1), 4, overflow=False)]),
    ], active=False)


PLAY = recipe("IconVideo", [box(R(2, 10, 60, 44), WHITE, 10)] +
              [box(R(22 + x, 32 - (14 - x * 0.7), 2.5, 2 * (14 - x * 0.7)), col(0.15, 0.35, 0.7))
               for x in range(0, 20, 2)])


def reroll_button():
    button = node("RerollButton", [
        rt((0.5, 0.5), (0.5, 0.5), (0, 0), (560, 150)),
        image(col(0.2, 0.5, 0.85), tex_rounded(140, 37, 8), True),
        {"type": "Button"},
        tween("RerollButton_Show", "Scale", 0.25, (1, 1, 1), ease="OutBack"),
        tween("RerollButton_Hide", "Scale", 0.2, (0, 0, 1), ease="InQuad"),
    ], [
        icon("Video", PLAY, (-170, 0), 84),
        label("Caption", "REROLL", (40, 0), (340, 80), 52, WHITE),
    ]) | {"scale": [0, 0, 1]}
    return node("Reroll", [rt((0.5, 0.5), (0.5, 0.5), (0, -560), (560, 150))], [button], active=False)


def screen():
    return node("UpgradeChoiceUI", [
        stretch(),
        {"type": "UpgradeUIController", "fields": {
            "layout": ref("Cards", "Transform"),
            "background": ref("Shade"),
            "upgradePrefab": ref("CardBlueprint"),
            "rerollContainer": ref("Reroll"),
            "adRerollBtn": ref("Reroll/RerollButton", "Button"),
            "rerollUpgradesTween": ref("Cards", "TweenAnimation"),
            "rerollPizzazz": ref("Pizzazz")}},
    ], [
        shade(0.75),
        node("Header", [rt((0.5, 0.5), (0.5, 0.5), (0, 520), (1000, 200)),
                        tween("UpgradeUI_Show", "Scale", 0.25, (1, 1, 1), ease="OutBack"),
                        tween("UpgradeUI_Hide", "Scale", 0.2, (0, 0, 1), ease="InQuad")], [
            label("Title", "CHOOSE AN UPGRADE", (0, 30), (1000, 90), 64, GOLD),
            label("Hint", "Tap a card to take it", (0, -45), (1000, 60), 34, col(0.8, 0.85, 1)),
        ]),
        node("Cards", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (1040, CARD_H + 60)),
                       {"type": "HorizontalLayoutGroup", "fields": {
                           "spacing": 24, "childForceExpandWidth": False, "childForceExpandHeight": False,
                           "childAlignment": 4}},
                       tween("UpgradeUI_Reroll", "ShakePosition", 0.5, (30, 0, 0))]),
        panel("Pizzazz", (0, 0), (1060, CARD_H + 80), col(1, 0.9, 0.4, 0.25), radius=60, active=False),
        reroll_button(),
        card_blueprint(),
    ], active=False)


# --- the pause menu's icon of an owned upgrade --------------------------------------

def pause_icon():
    return node("UpgradePauseIcon", [
        rt((0.5, 0.5), (0.5, 0.5), (0, 0), (150, 150)),
        {"type": "UpgradePauseMenu", "fields": {
            "icon": ref("Icon", "Image"), "levelText": ref("Level/Text", "Text"),
            "rarities": [ref("Frames/" + r) for r in RARITIES],
            "iconSprites": icon_sprites()}},
    ], [
        node("Frames", [stretch()], [panel(r, (0, 0), (150, 150), RARITY_COLORS[i], radius=30, active=(i == 0))
                                     for i, r in enumerate(RARITIES)]),
        panel("Inner", (0, 0), (128, 128), col(0.08, 0.09, 0.16, 0.95), radius=24),
        icon("Icon", "Textures/UI/UpgradeIcon_circle", (0, 0), 96),
        panel("Level", (52, -52), (62, 62), col(0.1, 0.1, 0.14), radius=30, active=False, children=[
            node("Text", [stretch(), text("1", 34, WHITE, 4)])]),
    ])


# --- the pickup ------------------------------------------------------------------

def burst(name, color, count=30):
    return node(name, [{"type": "ParticleSystem", "fields": {
        "main": {"duration": 0.6, "loop": False,
                 "startLifetime": {"mode": "TwoConstants", "constantMin": 0.4, "constantMax": 0.7},
                 "startSpeed": {"mode": "TwoConstants", "constantMin": 3, "constantMax": 7},
                 "startSize": {"mode": "TwoConstants", "constantMin": 0.3, "constantMax": 0.6},
                 "startColor": {"mode": "Color", "colorMax": color},
                 "simulationSpace": "World", "playOnAwake": False, "maxParticles": 100},
        "emission": {"enabled": True, "rateOverTime": {"mode": "Constant", "constantMax": 0},
                     "bursts": [{"time": 0, "count": count}]},
        "shape": {"enabled": True, "shapeType": "Sphere", "radius": 0.4}}},
        {"type": "ParticleSystemRenderer", "fields": {"sortingOrder": 2}}], position=[0, 1, 0])


def pickup():
    green = col(0.3, 0.95, 0.45)
    idle = node("Idle", [{"type": "ParticleSystem", "fields": {
        "main": {"duration": 1, "loop": True,
                 "startLifetime": {"mode": "TwoConstants", "constantMin": 0.8, "constantMax": 1.2},
                 "startSpeed": {"mode": "TwoConstants", "constantMin": 0.6, "constantMax": 1.2},
                 "startSize": {"mode": "TwoConstants", "constantMin": 0.12, "constantMax": 0.25},
                 "startColor": {"mode": "Color", "colorMax": col(0.6, 1, 0.65, 0.9)},
                 "simulationSpace": "World", "playOnAwake": False, "maxParticles": 60},
        "emission": {"enabled": True, "rateOverTime": {"mode": "Constant", "constantMax": 14}},
        "shape": {"enabled": True, "shapeType": "Circle", "radius": 0.8}}},
        {"type": "ParticleSystemRenderer", "fields": {"sortingOrder": 1}}], position=[0, 0.1, 0])
    return node("UpgradeArrow", [
        {"type": "BoxCollider", "fields": {"size": [1.6, 2.4, 1.6], "center": [0, 1.2, 0], "isTrigger": True}},
        {"type": "UpgradeArrow", "fields": {
            "arrow": ref("Look"), "collider": ref("", "BoxCollider"),
            "upgradeIdleParticles": ref("Idle", "ParticleSystem"),
            "upgradeImpactPrtCommon": ref("Impacts/Common", "ParticleSystem"),
            "upgradeImpactPrtRare": ref("Impacts/Rare", "ParticleSystem"),
            "upgradeImpactPrtEpic": ref("Impacts/Epic", "ParticleSystem"),
            "upgradeImpactPrtLegend": ref("Impacts/Legendary", "ParticleSystem")}},
        tween("ClearArrow_Scale", "Scale", 0.3, (0.01, 0.01, 0.01), ease="InBack", realtime=False),
    ], [
        node("Look", [], [
            prim("Shaft", "Cube", green, (0, 1.6, 0), (0.5, 1.2, 0.5)),
            prim("Head", "Cube", green, (0, 0.9, 0), (0.9, 0.4, 0.9)),
            prim("Ring", "Cylinder", green, (0, 0.05, 0), (1.6, 0.05, 1.6)),
        ]),
        idle,
        node("Impacts", [], [burst(r, RARITY_COLORS[i]) for i, r in enumerate(RARITIES)]),
    ], position=[0, 0, -3])


def write_all():
    write("Screens/UpgradeChoiceUI", screen())
    write("Screens/UpgradePauseIcon", pause_icon())
    write("Floors/Common/UpgradeArrow", pickup())
