"""The in-run screens that stop or end a run: the pause menu, the revive
popup and the game-over results. Called from make_screen_templates.main();
each writes its own template under content/resources/Screens/."""
from make_screen_templates import (GEM, GEM_SQUARE, GOLD, GREEN, GREY, KEY, PANEL, PANEL_LIGHT, RED, WHITE, COIN,
                                   CIRCLE, R, box, call, circle, col, icon, image, label, node, panel, recipe, ref,
                                   round_button, rt, shade, stretch, text, tween, write)

BLUE = col(0.2, 0.5, 0.85)
RARITY_COLORS = [col(0.75, 0.78, 0.82), col(0.3, 0.6, 1.0), col(0.7, 0.35, 0.95), col(1.0, 0.72, 0.15)]


def toggle(name, caption, pos):
    """A switch: the knob picture shows while it is on."""
    return node(name, [rt((0.5, 0.5), (0.5, 0.5), pos, (190, 190)),
                       image(PANEL_LIGHT, recipe("ToggleBack", [box(R(0, 0, 64, 64), WHITE, 14)]), True),
                       {"type": "Toggle", "fields": {"isOn": True, "graphic": ref("On", "Image")}}], [
        node("On", [rt((0.5, 0.5), (0.5, 0.5), (0, 20), (110, 110)), image(GREEN, CIRCLE)]),
        node("Off", [rt((0.5, 0.5), (0.5, 0.5), (0, 20), (110, 110)), image(col(0.3, 0.3, 0.36, 0.6), CIRCLE)]),
        label("Label", caption, (0, -62), (190, 50), 28)])


def drop_row():
    sprites = {}
    for i, k in enumerate(("common", "rare", "epic", "legendary")):
        sprites[k + "Sprite"] = recipe("RarityGem_" + k, [
            box(R(8, 8, 48, 48), RARITY_COLORS[i], 10), box(R(16, 32, 32, 16), col(1, 1, 1, 0.45), 6)])
    fields = {"countText": ref("Count", "Text"), "dropImage": ref("Gem", "Image")}
    fields.update(sprites)
    return node("Row0", [rt((0, 0.5), (0, 0.5), (30, 0), (150, 110), pivot=(0, 0.5)),
                         {"type": "DropPauseMenu", "fields": fields}], [
        node("Gem", [rt((0, 0.5), (0, 0.5), (45, 0), (80, 80)), image(WHITE, None)]),
        label("Count", "0", (115, 0), (70, 70), 44, amin=(0, 0.5))], active=False)


def pause_menu():
    p = "Menu/Panel/"
    fields = {
        "menu": ref("Menu"),
        "worldText": ref(p + "World", "Text"),
        "upgradeParent": ref(p + "Upgrades", "Transform"),
        "upgradePrefab": {"asset": "Screens/UpgradePauseIcon"},
        "noUpgradesText": ref(p + "NoUpgrades"),
        "quitConfirmation": ref("Menu/QuitConfirmation"),
        "warningText": ref("Menu/QuitConfirmation/Panel/Warning", "Text"),
        "soundToggle": ref(p + "Toggles/Sound", "Toggle"), "soundToggleOn": ref(p + "Toggles/Sound/On"),
        "musicToggle": ref(p + "Toggles/Music", "Toggle"), "musicToggleOn": ref(p + "Toggles/Music/On"),
        "hapticToggle": ref(p + "Toggles/Haptic", "Toggle"), "hapticToggleOn": ref(p + "Toggles/Haptic/On"),
        "shakeToggle": ref(p + "Toggles/Shake", "Toggle"), "shakeToggleOn": ref(p + "Toggles/Shake/On"),
        "lootPanel": ref(p + "Loot", "RectTransform"),
        "firstLootRow": ref(p + "Loot/Row0", "DropPauseMenu"),
        "lootPanelPadding": 60,
        "noLootText": ref(p + "Loot/NoLoot", "Text"),
        "joystickSettingsButton": ref(p + "Stick", "Button"),
        "joystickSettingsPopup": {"asset": "Popups/JoystickSettingsPopup"},
    }
    here = "/"  # calls target the menu's own object
    confirm = node("QuitConfirmation", [stretch(), tween("QuitConfirmation_Show", "Scale", 0.2, (1, 1, 1)),
                                        tween("QuitConfirmation_Hide", "Scale", 0.2, (0.9, 0.9, 1))], [
        node("Background", [stretch(), image(col(0.02, 0.02, 0.05, 0.6), None, True),
                            {"type": "Button", "fields": {"onClick": {"calls": [
                                call("QuitConfirmCanceled", here)]}}}]),
        panel("Panel", (0, 0), (860, 640), PANEL, radius=48, raycast=True, children=[
            label("Title", "QUIT RUN?", (0, 210), (800, 90), 64, RED),
            node("Warning", [rt((0.5, 0.5), (0.5, 0.5), (0, 50), (760, 180)),
                             text("All progress and loot from this run will be lost!", 38, WHITE, 4, False)]),
            round_button("Confirm", "QUIT", (-190, -200), (330, 140), RED, [call("QuitConfirmPressed", here)]),
            round_button("Cancel", "BACK", (190, -200), (330, 140), GREEN, [call("QuitConfirmCanceled", here)]),
        ]),
    ], active=False)
    menu = node("Menu", [stretch()], [
        shade(0.7),
        panel("Panel", (0, -70), (940, 1500), PANEL, radius=56, raycast=True,
              extra=[tween("PauseMenu_Show", "Scale", 0.2, (1, 1, 1), ease="OutBack"),
                     tween("PauseMenu_Hide", "Scale", 0.2, (0.01, 0.01, 1))], children=[
            label("Title", "PAUSED", (0, 660), (800, 100), 80, GOLD),
            label("World", "World 1 - Greenhold", (0, 580), (860, 70), 44),
            label("UpgradesTitle", "UPGRADES", (0, 480), (800, 60), 36, col(0.7, 0.75, 0.9)),
            node("Upgrades", [rt((0.5, 0.5), (0.5, 0.5), (0, 380), (860, 130)),
                              {"type": "HorizontalLayoutGroup", "fields": {
                                  "spacing": 14, "childAlignment": 4, "childForceExpandWidth": False,
                                  "childForceExpandHeight": False}}], active=False),
            label("NoUpgrades", "No upgrades yet", (0, 380), (800, 70), 36, GREY),
            label("LootTitle", "LOOT", (0, 260), (800, 60), 36, col(0.7, 0.75, 0.9)),
            node("Loot", [rt((0.5, 0.5), (0.5, 0.5), (0, 160), (400, 130)),
                          image(col(0.04, 0.05, 0.1, 0.8), recipe("LootPanelBack", [box(R(0, 0, 64, 32), WHITE, 10)],
                                                                64, 32))], [
                drop_row(),
                node("NoLoot", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (340, 70)), text("No loot yet", 36, GREY)])]),
            node("Toggles", [rt((0.5, 0.5), (0.5, 0.5), (0, -80), (860, 200))], [
                toggle("Sound", "SOUND", (-315, 0)), toggle("Music", "MUSIC", (-105, 0)),
                toggle("Haptic", "HAPTICS", (105, 0)), toggle("Shake", "SHAKE", (315, 0))]),
            round_button("Stick", "STICK SETTINGS", (0, -290), (560, 110), BLUE, font=38),
            round_button("Resume", "RESUME", (0, -470), (620, 150), GREEN, [call("Close", here)], font=52),
            round_button("Quit", "QUIT", (0, -640), (620, 130), RED, [call("QuitPressed", here)], font=46),
        ]),
        confirm,
    ], active=False)
    return node("PauseMenu", [stretch(), {"type": "PauseMenuUIController", "fields": fields}], [menu])


def write_pause_menu():
    write("Screens/PauseMenu", pause_menu())


def write_all():
    write_pause_menu()
