"""The in-run screens that stop or end a run: the pause menu, the revive
popup and the game-over results. Called from make_screen_templates.main();
each writes its own template under content/resources/Screens/."""
from make_screen_templates import (CHEST, GEM, GEM_SQUARE, GOLD, GREEN, GREY, KEY, PANEL, PANEL_LIGHT, RED, RING,
                                   WHITE, COIN, CIRCLE, R, box, call, circle, col, experience_badge, icon, image,
                                   label, node, panel, progress_bar, recipe, ref, round_button, rt, shade, stretch,
                                   text, tween, write)
from inventory import item_grid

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


# --- the revive popup ----------------------------------------------------------

VIDEO = "Textures/UI/IconVideo"


def revive_popup():
    p = "Panel/"
    fields = {
        "useTimer": True,
        "fillBar": ref(p + "Countdown/Fill", "Image"), "countdownTxt": ref(p + "Countdown/Seconds", "Text"),
        "buyCostTxt": ref(p + "Buy/Cost", "Text"),
        "loseKeysHolder": ref(p + "Keys"), "completedKeysHolder": ref(p + "KeysSafe"),
        "loseKeysTxt": ref(p + "Keys/Amount", "Text"),
        "chestLossHolder": ref(p + "Chest"), "chestLossIndicatorAmount": ref(p + "Chest/Streak", "Text"),
        "chestColorizedParts": [ref(p + "Chest/Body", "Image")],
        "tweenCountdown": ref(p + "Countdown", "TweenAnimation"),
        "closeBtn": ref(p + "Close", "Button"), "RVReviveBtn": ref(p + "Video", "Button"),
        "buyReviveBtn": ref(p + "Buy", "Button"),
        "reviveSuccessful": ref("Success"),
        "worldCompletedLogic": "ShowAlternative",
        "quitPopup": ref("QuitPopup"), "warningText": ref("QuitPopup/Panel/Warning"),
        "completedText": ref("QuitPopup/Panel/Completed"),
        "confirmButton": ref("QuitPopup/Panel/Confirm", "Button"),
        "cancelButton": ref("QuitPopup/Panel/Cancel", "Button"),
        "backgroundButton": ref("QuitPopup/Background", "Button"),
    }
    countdown = node("Countdown", [rt((0.5, 0.5), (0.5, 0.5), (0, 250), (260, 260)),
                                   image(col(0.05, 0.06, 0.1), CIRCLE),
                                   tween("Revive_Countdown", "Scale", 0.5, (1.08, 1.08, 1), loops=-1,
                                         loop_type="Yoyo", realtime=False)], [
        node("Fill", [stretch(8), image(GOLD, RING, False, {"type": 2, "fillMethod": 2, "fillOrigin": 2,
                                                             "fillAmount": 1})]),
        node("Seconds", [stretch(), text("5", 110, WHITE)])])
    quit_popup = node("QuitPopup", [stretch(), tween("QuitConfirmation_Show", "Scale", 0.2, (1, 1, 1)),
                                    tween("QuitConfirmation_Hide", "Scale", 0.2, (0.9, 0.9, 1))], [
        node("Background", [stretch(), image(col(0.02, 0.02, 0.05, 0.6), None, True), {"type": "Button"}]),
        panel("Panel", (0, 0), (860, 600), PANEL, radius=48, raycast=True, children=[
            label("Title", "GIVE UP?", (0, 200), (800, 90), 64, RED),
            node("Warning", [rt((0.5, 0.5), (0.5, 0.5), (0, 40), (760, 160)),
                             text("The run ends here and the world's keys are lost.", 38, WHITE, 4, False)]),
            node("Completed", [rt((0.5, 0.5), (0.5, 0.5), (0, 40), (760, 160)),
                               text("The run ends here. This world is already cleared.", 38, WHITE, 4, False)],
                 active=False),
            round_button("Confirm", "GIVE UP", (-190, -190), (330, 130), RED),
            round_button("Cancel", "BACK", (190, -190), (330, 130), GREEN),
        ]),
    ], active=False)
    return node("RevivePopup", [stretch(), {"type": "RevivePopupUI", "fields": fields},
                                tween("Revive_Show", "Scale", 0.25, (1, 1, 1), ease="OutBack", realtime=False),
                                tween("Revive_Hide", "Scale", 0.25, (0.01, 0.01, 1), realtime=False)], [
        shade(0.75),
        panel("Panel", (0, 40), (900, 1200), PANEL, radius=56, raycast=True, children=[
            label("Title", "SECOND CHANCE", (0, 500), (860, 100), 72, GOLD),
            countdown,
            node("Keys", [rt((0.5, 0.5), (0.5, 0.5), (-190, 20), (300, 110))], [
                icon("Key", KEY, (-70, 0), 90), label("Amount", "-5", (60, 0), (160, 90), 56, RED)]),
            label("KeysSafe", "KEYS SAFE", (-190, 20), (320, 90), 40, col(0.4, 1, 0.5), active=False),
            node("Chest", [rt((0.5, 0.5), (0.5, 0.5), (190, 20), (170, 140))], [
                node("Body", [stretch(), image(WHITE, CHEST)]),
                node("Streak", [rt((0.5, 0), (0.5, 0), (0, -22), (160, 50)), text("0", 40, WHITE)])]),
            label("Hint", "Come back and keep your keys and streak!", (0, -115), (860, 60), 32,
                  col(0.8, 0.85, 1)),
            round_button("Video", "", (0, -230), (700, 140), BLUE, children=[
                icon("Play", VIDEO, (-230, 0), 80), label("Caption", "WATCH VIDEO", (40, 0), (460, 70), 46)]),
            round_button("Buy", "", (0, -400), (700, 140), GREEN, children=[
                label("Caption", "REVIVE", (-130, 0), (300, 70), 46),
                icon("Gem", GEM_SQUARE, (90, 0), 60) | {"rotation": [0, 0, 45]},
                label("Cost", "100", (190, 0), (140, 70), 46, GEM)]),
            round_button("Close", "X", (390, 540), (110, 110), RED, font=56),
        ]),
        node("Success", [rt((0.5, 0.5), (0.5, 0.5), (0, 40), (900, 300)),
                         image(col(0.15, 0.6, 0.25, 0.95), recipe("ReviveBanner", [box(R(0, 0, 128, 48), WHITE, 16)],
                                                                 128, 48)),
                         tween("Revive_Successful", "Scale", 0.3, (1.1, 1.1, 1), loops=2, loop_type="Yoyo")], [
            label("Text", "REVIVED!", (0, 0), (860, 140), 100, WHITE)], active=False),
        quit_popup,
    ], active=False)


# --- the results ---------------------------------------------------------------

def loot_tile(name, sprite, frame):
    return node(name, [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (200, 200)),
                       {"type": "LootItem", "fields": {"lootAmount": ref("Amount", "Text"),
                                                       "lootImage": ref("Icon", "Image"),
                                                       "frameImage": ref("Frame", "Image")}}], [
        node("Frame", [stretch(), image(frame, recipe("LootTileBack", [box(R(0, 0, 64, 64), WHITE, 12)]))]),
        node("Icon", [rt((0.5, 0.5), (0.5, 0.5), (0, 22), (110, 110)), image(WHITE, sprite)]),
        node("Amount", [rt((0.5, 0), (0.5, 0), (0, 34), (190, 56)), text("0", 40, WHITE)])])


def game_over():
    s = "Screen/Panel/"
    fields = {
        "gameOverScreen": ref("Screen"),
        "claimButton": ref(s + "Claim", "Button"),
        "lootItemPrefab": {"asset": "Screens/ResultsCoinTile"},
        "hardLootItemPrefab": {"asset": "Screens/ResultsGemTile"},
        "winStreakLosePopup": {"asset": "Screens/WinStreakLosePopup"},
        "winStreakWinPopup": {"asset": "Screens/WinStreakWinPopup"},
        "winStreakImprovedPopup": {"asset": "Screens/WinStreakWinPopup"},
        "gameOverLayout": ref(s + "Lost"),
        "floorText": ref(s + "Lost/Floors", "Text"),
        "worldCompleteLayout": ref(s + "Won"),
        "worldCompleteLootSprite": recipe("IconWorldCleared", [
            box(R(8, 4, 48, 30), GOLD), box(R(4, 30, 14, 24), GOLD), box(R(46, 30, 14, 24), GOLD),
            box(R(24, 30, 16, 30), GOLD), box(R(26, 4, 12, 16), col(0.3, 0.2, 0.05), 5)]),
        "worldCompeltedTexts": ref(s + "Won/WorldTexts"),
        "worldText": ref(s + "Won/WorldTexts/World", "Text"),
        "experienceCounter": ref(s + "ExperienceCounter", "ExperienceUICounter"),
        "keyProgressBar": ref(s + "KeyBar", "WorldProgressionBarUI"),
        "keyFlashParticles": ref(s + "KeyFlash"),
        "loot": ref(s + "Loot"),
        "inventoryGrid": ref(s + "Loot/Grid", "InventoryModuleUIController"),
    }
    grid = item_grid("Grid", (920, 540), with_equipped=False)
    grid["components"][0] = rt((0.5, 0.5), (0.5, 0.5), (0, -30), (920, 540))
    grid["components"][1]["fields"].update({"allowEmptySlots": False, "showNotifications": False,
                                            "showSelectedRing": False})
    xp = experience_badge()
    xp["components"][0] = rt((0.5, 0.5), (0.5, 0.5), (0, 310), (150, 150))
    xp["active"] = False
    keybar = progress_bar("KeyBar", (0, 440), 760)
    keybar["active"] = False
    return node("GameOverUI", [stretch(), {"type": "GameOverUIController", "fields": fields}], [
        node("Screen", [stretch(), tween("GameOver_Show", "Scale", 0.3, (1, 1, 1), ease="OutBack",
                                         realtime=False)], [
            shade(0.8),
            panel("Panel", (0, -60), (960, 1580), PANEL, radius=56, raycast=True, children=[
                node("Lost", [stretch()], [
                    label("Title", "GAME OVER", (0, 680), (900, 110), 88, RED),
                    label("Floors", "Floors passed: {0} of {1}", (0, 570), (900, 70), 44),
                ], active=False),
                node("Won", [stretch()], [
                    label("Title", "VICTORY!", (0, 680), (900, 110), 88, GOLD),
                    node("WorldTexts", [stretch()], [
                        label("World", "WORLD {0} CLEARED", (0, 570), (900, 70), 44, col(0.4, 1, 0.5))],
                         active=False),
                ], active=False),
                keybar,
                node("KeyFlash", [rt((0.5, 0.5), (0.5, 0.5), (-350, 440), (120, 120)),
                                  image(col(1, 0.9, 0.4, 0.6), CIRCLE)], active=False),
                xp,
                node("Loot", [rt((0.5, 0.5), (0.5, 0.5), (0, -170), (920, 640))], [
                    label("Title", "LOOT", (0, 290), (800, 60), 40, col(0.7, 0.75, 0.9)),
                    grid,
                ], active=False),
                round_button("Claim", "CLAIM", (0, -640), (620, 160), GREEN, [call("RestartPressed", "/")],
                             font=60, active=False),
            ]),
        ], active=False),
    ])


def write_results():
    write("Screens/ResultsCoinTile", loot_tile("CoinTile", COIN, col(0.55, 0.42, 0.08)))
    write("Screens/ResultsGemTile", loot_tile("GemTile", GEM_SQUARE, col(0.1, 0.4, 0.55)))
    write("Screens/GameOverUI", game_over())


def write_all():
    write_pause_menu()
    write("Screens/RevivePopup", revive_popup())
    write_results()
