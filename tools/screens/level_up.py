"""The level-up popup: the new level's number, its reward rows and the
feature it unlocks. Called from make_screen_templates.main()."""
from make_screen_templates import (ENERGY, GEM, GOLD, GREEN, WHITE, col, icon, image, label, node, panel,
                                   ref, round_button, rt, shade, stretch, text, tween, write)

from inventory import SLOT, item_grid

GRID_W, GRID_H = 920, 500


def row(name, sprite, amount_color, rotation=None):
    """One reward cell of the grid: a frame, the reward's picture and its amount."""
    pic = icon("Icon", sprite, (0, 22), 104)
    if rotation:
        pic["rotation"] = [0, 0, rotation]
    return node(name, [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (SLOT, SLOT)),
                       {"type": "LootItem", "fields": {"lootAmount": ref("Amount", "Text"),
                                                       "lootImage": ref("Icon", "Image"),
                                                       "frameImage": ref("Frame", "Image")}}], [
        panel("Frame", (0, 0), (SLOT, SLOT), col(0.2, 0.24, 0.38), radius=30),
        panel("Inner", (0, 0), (SLOT - 16, SLOT - 16), col(0.08, 0.09, 0.16, 0.95), radius=26),
        pic,
        node("Amount", [rt((0.5, 0), (0.5, 0), (0, 34), (SLOT - 10, 56)), text("0", 40, amount_color, 4)]),
    ], active=False)


def reward_grid():
    grid = item_grid("Grid", (GRID_W, GRID_H), with_equipped=False)
    grid["components"][1]["fields"].update({"allowEmptySlots": False, "showSelectedRing": False,
                                            "showNotifications": False})
    return node("Rewards", [rt((0.5, 0.5), (0.5, 0.5), (0, -70), (GRID_W, GRID_H)),
                            {"type": "InventoryUIController", "fields": {
                                "inventoryModule": ref("Grid", "InventoryModuleUIController")}},
                            tween("LevelUp_Inventory_Show", "Scale", 0.25, (1, 1, 1), ease="OutBack"),
                            tween("LevelUp_Inventory_Hide", "Scale", 0.2, (0, 0, 1))], [grid], active=False)


def popup():
    feature = panel("Feature", (0, -420), (760, 150), col(0.3, 0.2, 0.55), radius=36, active=False, children=[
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
            "inventory": ref("Panel/Rewards", "InventoryUIController"),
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
            reward_grid(),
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
