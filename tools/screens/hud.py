#!/usr/bin/env python3
"""Writes the in-run HUD, the boss health bar and the floating-text pools
(Screens/HUD, Screens/BossHealthBar, Screens/WorldTexts); the in-run screen
holds them. Run through make_screen_templates.py, or alone:

    python3 tools/screens/hud.py
"""
from make_screen_templates import (BAR, COIN, GEM_SQUARE, GOLD, PANEL, RED, WHITE, button, call, col, counter_pill,
                                   floor_indicator, image, label, node, panel, recipe, ref, rt, stretch, text, tween,
                                   write, box, R, tex_rounded)

PAUSE = recipe("IconPause", [box(R(14, 8, 13, 48), WHITE, 4), box(R(37, 8, 13, 48), WHITE, 4)])
VIGNETTE = recipe("Vignette", [{"shape": "Ring", "thickness": 22, "color": WHITE}], 128, 128)

# The title colour of each card rarity (Common, Rare, Epic, Legendary).
RARITY_COLORS = [col(0.92, 0.92, 0.95), col(0.35, 0.65, 1.0), col(0.75, 0.4, 1.0), col(1.0, 0.75, 0.2)]


def at(n, amin, pos):
    """Moves a node made by a shared helper: its anchor and position."""
    for c in n["components"]:
        if c["type"] == "RectTransform":
            c["fields"]["anchorMin"] = {"x": amin[0], "y": amin[1]}
            c["fields"]["anchorMax"] = {"x": amin[0], "y": amin[1]}
            c["fields"]["anchoredPosition"] = {"x": pos[0], "y": pos[1]}
    return n


def flash():
    """The full-screen flashes: a short red blink on a hit, a pulsing red
    edge while health is low. Both play in scaled time."""
    return node("Flash", [stretch()], [
        node("Hit", [stretch(), image(col(0.9, 0.1, 0.1, 0.0)),
                     tween("PlayerHitFlash", "Fade", 0.09, 0.35, loops=2, loop_type="Yoyo", realtime=False)]),
        node("LowHp", [stretch(-60), image(col(0.85, 0.05, 0.08, 0.0), VIGNETTE),
                       tween("PlayerHPLow", "Fade", 0.45, 0.8, ease="InOutSine", loops=-1, loop_type="Yoyo",
                             realtime=False)]),
    ])


def gem_counter():
    pill = at(counter_pill("GemCounter", GEM_SQUARE, 0, 250, "0"), (0, 1), (150, -360))
    pill["components"] += [{"type": "CanvasGroup"},
                           tween("GemHUD_Show", "Fade", 0.15, 1.0, realtime=False),
                           tween("GemHUD_Hide", "Fade", 0.25, 0.0, realtime=False)]
    return pill


def explanation():
    """The toast that says what a chosen card does."""
    return panel("Explanation", (0, 430), (920, 230), PANEL, radius=40, active=False, extra=[
        {"type": "CanvasGroup"},
        tween("Explanation_Show", "Fade", 0.2, 1.0, realtime=False),
        tween("Explanation_Hide", "Fade", 0.3, 0.0, realtime=False)], children=[
        label("Title", "", (0, 50), (860, 80), 54, WHITE),
        node("Description", [rt((0.5, 0.5), (0.5, 0.5), (0, -40), (860, 100)),
                             text("", 36, col(0.85, 0.88, 1), 4, overflow=False)]),
    ])


def room_cleared():
    return node("RoomCleared", [rt((0.5, 0.5), (0.5, 0.5), (0, 160), (900, 140)), {"type": "CanvasGroup"},
                                tween("RoomCleared", "Scale", 0.25, (1.15, 1.15, 1.15), loops=2, loop_type="Yoyo",
                                      realtime=False)], [
        node("Shadow", [rt((0.5, 0.5), (0.5, 0.5), (4, -4), (900, 140)), text("ROOM CLEARED", 88, col(0, 0, 0, 0.6))]),
        node("Label", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (900, 140)), text("ROOM CLEARED", 88, GOLD)]),
    ], active=False)


def pause_button():
    sprite = tex_rounded(30, 30, 8)
    return node("PauseButton", [rt((1, 1), (1, 1), (-80, -265), (110, 110)),
                                image(col(0.04, 0.05, 0.1, 0.85), sprite, True),
                                button([call("PausePressed", "/")])], [
        node("Icon", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (70, 70)), image(WHITE, PAUSE)]),
    ])


def hud():
    return node("HUD", [stretch(), {"type": "HUDUI", "fields": {
        "titleText": ref("Explanation/Title", "Text"),
        "descriptionText": ref("Explanation/Description", "Text"),
        "titleTextColors": [{"rarity": r, "textColor": c}
                            for r, c in zip(["Common", "Rare", "Epic", "Legendary"], RARITY_COLORS)],
        "animationTarget": ref("Explanation"),
        "hideAfter": 2,
        "coinCounter": ref("CoinCounter", "GenericUICounter"),
        "gemCounter": ref("GemCounter", "GenericUICounter"),
        "floorProgressIndicator": ref("FloorIndicator", "FloorProgressIndicatorUI"),
        "gemHideDelay": 0.2,
        "hitFlashTarget": ref("Flash"),
        "roomClearedObject": ref("RoomCleared"),
        "roomClearedAnimationDuration": 2,
        "pauseButton": ref("PauseButton")}}], [
        flash(),
        at(counter_pill("CoinCounter", COIN, 0, 250, "0"), (0, 1), (150, -265)),
        gem_counter(),
        floor_indicator(),
        room_cleared(),
        explanation(),
        pause_button(),
    ])


def boss_bar():
    """One bar for all bosses of a floor, under the floor row."""
    def slider(name, color):
        return node(name, [stretch(6), {"type": "Slider", "fields": {
            "fillRect": ref("Fill", "RectTransform"), "value": 1, "interactable": False, "transition": 0}}], [
            node("Fill", [stretch(), image(color, BAR)])])
    return node("BossHealthBar", [rt((0.5, 1), (0.5, 1), (0, -470), (820, 64)), {"type": "CanvasGroup"},
                                  {"type": "BossHealthBar", "fields": {
                                      "alwaysEnabled": True, "delayedHealthDelay": 0.6,
                                      "healthSlider": ref("Back/Health", "Slider"),
                                      "delayedHealthSlider": ref("Back/Delayed", "Slider"),
                                      "healthText": ref("Back/Amount", "Text"),
                                      "rect": ref("", "RectTransform"),
                                      "healthBarBackground": ref("Back", "RectTransform"),
                                      "myCanvasGroup": ref("", "CanvasGroup")}},
                                  tween("BossHealthBar_Show", "Fade", 0.3, 1.0, realtime=False),
                                  tween("BossHealthBar_Hide", "Fade", 0.4, 0.0, realtime=False)], [
        node("Back", [stretch(), image(col(0.06, 0.05, 0.08, 0.9), BAR)], [
            slider("Delayed", col(1, 0.85, 0.3)),
            slider("Health", RED),
            node("Amount", [stretch(), text("", 36, WHITE)]),
        ]),
        node("Skull", [rt((0, 0.5), (0, 0.5), (-40, 0), (80, 80)), image(WHITE, "Textures/UI/IconBoss")]),
    ], active=False)


def popup(name, kind, size, color):
    # Numbers float over every world's ground, light and dark: a dark outline keeps them readable.
    label = text("", size, color)
    label["fields"].update({"outlineColor": col(0.08, 0.05, 0.06, 0.9), "outlineWidth": 4})
    return node(name, [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (360, 100)), {"type": kind, "fields": {
        "recTransform": ref("", "RectTransform"), "text": ref("", "Text"), "showTime": 0.5, "fadeTime": 0.5,
        "randomOffset": 60, "animationOffset": {"x": 0, "y": 90}, "animationDelay": 0.05,
        "animationDuration": 0.5}}, label], active=False)


def world_texts():
    """Three pools of floating texts on a layer that covers the screen, so
    a text's place is the canvas point of what it follows."""
    def pool(name, template, kind):
        return node(name, [stretch(), {"type": "WorldTextPool", "fields": {"prefab": ref(template, kind)}}])
    return node("WorldTexts", [stretch(), {"type": "WorldTextController", "fields": {
        "basicTextPool": ref("Basic", "WorldTextPool"), "criticalTextPool": ref("Critical", "WorldTextPool"),
        "specialTextPool": ref("Special", "WorldTextPool")}}], [
        pool("Basic", "/Blueprints/Text", "WorldTextPopup"),
        pool("Critical", "/Blueprints/CriticalText", "CriticalWorldTextPopup"),
        pool("Special", "/Blueprints/Text", "WorldTextPopup"),
        node("Blueprints", [stretch()], [
            popup("Text", "WorldTextPopup", 46, WHITE),
            popup("CriticalText", "CriticalWorldTextPopup", 64, col(1, 0.92, 0.02)),
        ]),
    ])


def main():
    write("Screens/HUD", hud())
    write("Screens/BossHealthBar", boss_bar())
    write("Screens/WorldTexts", world_texts())


if __name__ == "__main__":
    main()
