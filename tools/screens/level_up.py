"""The level-up popup: the new level's number, its reward rows and the
feature it unlocks. Called from make_screen_templates.main()."""
from make_screen_templates import (ENERGY, GEM, GOLD, GREEN, WHITE, col, icon, image, label, node, panel,
                                   ref, round_button, rt, shade, stretch, text, tween, write)

ROW_W, ROW_H = 700, 110


def row(name, sprite, amount_color, rotation=None):
    """One reward row: a frame, the reward's picture and its amount."""
    pic = icon("Icon", sprite, (-ROW_W / 2 + 70, 0), 84)
    if rotation:
        pic["rotation"] = [0, 0, rotation]
    return node(name, [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (ROW_W, ROW_H)),
                       {"type": "LootItem", "fields": {"lootAmount": ref("Amount", "Text"),
                                                       "lootImage": ref("Icon", "Image"),
                                                       "frameImage": ref("Frame", "Image")}}], [
        panel("Frame", (0, 0), (ROW_W, ROW_H), col(0.2, 0.24, 0.38), radius=30),
        panel("Inner", (0, 0), (ROW_W - 16, ROW_H - 16), col(0.08, 0.09, 0.16, 0.95), radius=26),
        pic,
        node("Amount", [rt((0.5, 0.5), (0.5, 0.5), (60, 0), (ROW_W - 200, ROW_H)),
                        text("0", 48, amount_color, 3)]),
    ], active=False)


def popup():
    rows = node("Rewards", [rt((0.5, 0.5), (0.5, 0.5), (0, -60), (ROW_W, 4 * ROW_H + 60)),
                            tween("LevelUp_Inventory_Show", "Scale", 0.25, (1, 1, 1), ease="OutBack"),
                            tween("LevelUp_Inventory_Hide", "Scale", 0.2, (0, 0, 1))], [
        node("Rows", [stretch(), {"type": "VerticalLayoutGroup", "fields": {
            "spacing": 14, "childForceExpandWidth": False, "childForceExpandHeight": False,
            "childAlignment": 1}}]),
    ], active=False)
    feature = panel("Feature", (0, -470), (ROW_W, 150), col(0.3, 0.2, 0.55), radius=36, active=False, children=[
        label("Caption", "UNLOCKED", (-110, 30), (420, 50), 32, GOLD),
        label("Title", "", (-110, -22), (420, 60), 44, WHITE),
        icon("Icon", "Textures/UI/Circle", (250, 0), 110),
    ])
    return node("LevelUpPopup", [
        stretch(),
        {"type": "LevelUpPopupUI", "fields": {
            "levelText": ref("Panel/Badge/Level", "Text"),
            "unlockedFeatureContainer": ref("Panel/Feature"),
            "unlockedFeatureText": ref("Panel/Feature/Title", "Text"),
            "unlockedFeatureImage": ref("Panel/Feature/Icon", "Image"),
            "inventory": ref("Panel/Rewards"),
            "rewardRows": ref("Panel/Rewards/Rows", "Transform"),
            "softLootItemPrefab": ref("Rows/Coins", "LootItem"),
            "hardLootItemPrefab": ref("Rows/Gems", "LootItem"),
            "energyLootItemPrefab": ref("Rows/Energy", "LootItem"),
            "lootboxLootItemPrefab": ref("Rows/Lootbox", "LootItem"),
            "closeButton": ref("Panel/Continue", "Button")}},
    ], [
        shade(0.7),
        panel("Panel", (0, 0), (920, 1320), col(0.11, 0.13, 0.22), radius=48, raycast=True, extra=[
            tween("LevelUp_Show", "Scale", 0.3, (1, 1, 1), ease="OutBack"),
            tween("LevelUp_Hide", "Scale", 0.2, (0, 0, 1), ease="InQuad"),
        ], children=[
            label("Title", "LEVEL UP!", (0, 560), (880, 100), 80, GOLD),
            node("Badge", [rt((0.5, 0.5), (0.5, 0.5), (0, 370), (240, 240)),
                           image(col(0.55, 0.45, 1.0), "Textures/UI/Circle")], [
                node("Inner", [stretch(14), image(col(0.1, 0.08, 0.22), "Textures/UI/Circle")]),
                node("Level", [stretch(), text("2", 110, WHITE, 4)]),
            ]),
            label("Hint", "Rewards", (0, 210), (880, 60), 38, col(0.8, 0.85, 1)),
            rows,
            feature,
            round_button("Continue", "CONTINUE", (0, -590), (520, 130), GREEN),
        ]),
        # Row templates, copied into the reward grid.
        node("Rows", [stretch()], [
            row("Coins", "Textures/UI/IconCoin", GOLD),
            row("Gems", "Textures/UI/IconGem", GEM, 45),
            row("Energy", "Textures/UI/IconEnergy", ENERGY),
            row("Lootbox", "Textures/UI/Chest", WHITE),
        ]),
    ], active=False)


def write_all():
    write("Screens/LevelUpPopup", popup())
