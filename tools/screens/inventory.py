"""The item screens' templates: the slot widget, the item grid, the inventory
popup with its modules, the main menu's equipment panel, one icon per item
look (drawn from the look's colours in content/settings/GameSettings.json)
and the addressables catalogue that names the icons and models.

Called from make_screen_templates.main(); run that script after a change."""
import json
import os

from make_screen_templates import (ROOT, WHITE, PANEL, PANEL_LIGHT, GOLD, GREEN, RED, GREY, INK, col, write,
                                   node, rt, stretch, image, text, button, call, tween, ref, panel, label, icon,
                                   round_button, shade, R, circle, box, tex_rounded, tex_ring)

CONTENT = os.path.normpath(os.path.join(ROOT, ".."))
SLOT = 200  # the slot widget's side

RARITY_COLOURS = [col(0.62, 0.64, 0.7), col(0.25, 0.55, 1.0), col(0.7, 0.3, 0.95), col(1.0, 0.7, 0.15)]
RARITY_NAMES = ["COMMON", "RARE", "EPIC", "LEGENDARY"]
SLOT_NAMES = {0: "Head", 1: "Feet", 2: "Gun", 3: "Body"}


# --- item icons -----------------------------------------------------------------

def _c(d):
    return col(d["r"], d["g"], d["b"], d.get("a", 1))


def icon_shapes(slot, main, trim):
    """A flat picture of the slot's kind of item in the look's two colours."""
    dark = col(0.08, 0.08, 0.12, 0.55)
    if slot == "Head":
        return [circle(R(14, 22, 68, 64), main), box(R(8, 22, 80, 12), trim, 5), box(R(26, 48, 44, 14), dark, 6),
                circle(R(38, 70, 10, 10), col(1, 1, 1, 0.6))]
    if slot == "Body":
        return [box(R(18, 10, 60, 70), main, 14), box(R(6, 52, 22, 30), main, 9), box(R(68, 52, 22, 30), main, 9),
                box(R(36, 56, 24, 26), trim, 8), box(R(22, 26, 52, 8), trim, 3)]
    if slot == "Gun":
        return [box(R(10, 46, 70, 24), main, 8), box(R(70, 52, 20, 12), trim, 4), box(R(18, 18, 20, 34), trim, 6),
                box(R(44, 34, 10, 14), dark, 3), box(R(16, 64, 30, 8), col(1, 1, 1, 0.35), 4)]
    # Feet: a pair of boots
    return [box(R(10, 30, 26, 46), main, 8), box(R(6, 14, 40, 20), trim, 7), box(R(54, 30, 26, 46), main, 8),
            box(R(50, 14, 40, 20), trim, 7), box(R(12, 60, 22, 6), col(1, 1, 1, 0.35), 3),
            box(R(56, 60, 22, 6), col(1, 1, 1, 0.35), 3)]


def write_item_icons():
    """One icon per look, and the catalogue naming every look's icon and model."""
    with open(os.path.join(CONTENT, "settings", "GameSettings.json")) as f:
        settings = json.load(f)
    catalogue = {}
    for world in settings["itemSettings"]["worldItemVisuals"]:
        for rarity in world["rarityItemVisuals"]:
            for look in rarity["itemVisuals"]:
                path = "Textures/Items/Icon%d" % look["uniqueID"]
                write(path, {"asset": "Texture", "width": 96, "height": 96,
                             "shapes": icon_shapes(look["slotType"], _c(look["color"]), _c(look["trimColor"]))})
                if look.get("icon"):
                    catalogue[look["icon"]] = look["icon"]
                if look.get("model"):
                    catalogue[look["model"]] = look["model"]
    with open(os.path.join(CONTENT, "addressables.json"), "w") as f:
        json.dump(dict(sorted(catalogue.items())), f, indent=1)
        f.write("\n")


# --- the slot widget --------------------------------------------------------------

FRAME = "Textures/Items/Frame"


def write_frame():
    """A square outline: the selection mark and the empty slot's border."""
    t = 4
    write(FRAME, {"asset": "Texture", "width": 64, "height": 64, "shapes": [
        box(R(0, 0, 64, t), WHITE), box(R(0, 64 - t, 64, t), WHITE), box(R(0, 0, t, 64), WHITE),
        box(R(64 - t, 0, t, 64), WHITE)]})

def slot_style(name, fill, frame, active=False):
    return node(name, [stretch(), image(frame, tex_rounded(50, 50, 8))], [
        node("Fill", [stretch(8), image(fill, tex_rounded(46, 46, 7))])], active=active)


def item_slot():
    styles = [slot_style("Empty", col(0.13, 0.15, 0.24), col(0.22, 0.25, 0.38), active=True)]
    for i, c in enumerate(RARITY_COLOURS):
        fill = col(c["r"] * 0.45 + 0.05, c["g"] * 0.45 + 0.05, c["b"] * 0.45 + 0.08)
        styles.append(slot_style(RARITY_NAMES[i].title(), fill, c))
    styles.append(slot_style("Disabled", col(0.09, 0.09, 0.12), col(0.16, 0.16, 0.2)))
    style_names = ["Empty", "Common", "Rare", "Epic", "Legendary", "Disabled"]
    return node("ItemSlot", [
        rt((0.5, 0.5), (0.5, 0.5), (0, 0), (SLOT, SLOT)),
        image(col(0, 0, 0, 0), None, True),
        button(),
        {"type": "CanvasGroup"},
        {"type": "ItemSlotUI", "fields": {
            "buttonStyles": [ref("Styles/" + n) for n in style_names],
            "itemVisual": ref("Icon", "Image"), "selectedVisual": ref("Selected", "Image"),
            "levelRequirementText": ref("Level/Text", "Text"), "slotButton": ref("", "Button"),
            "notification": ref("Dot"), "myCanvasGroup": ref("", "CanvasGroup")}},
    ], [
        node("Styles", [stretch()], styles),
        node("Icon", [rt((0.5, 0.5), (0.5, 0.5), (0, 8), (150, 150)), image(WHITE)], active=False),
        node("Selected", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (SLOT + 24, SLOT + 24)), image(GOLD, FRAME)],
             active=False),
        panel("Level", (0, 22), (96, 44), col(0.05, 0.05, 0.1, 0.85), radius=20, amin=(0.5, 0), active=False,
              children=[node("Text", [stretch(), text("1", 32, WHITE, 4)])]),
        node("Dot", [rt((1, 1), (1, 1), (-18, -18), (38, 38)), image(RED, "Textures/UI/Circle"),
                     tween("Dot_Pulse", "Scale", 0.35, (1.2, 1.2, 1), loops=2, loop_type="Yoyo")], active=False),
    ])


# --- the item grid ----------------------------------------------------------------

def rarity_banners(with_empty):
    banners = []
    if with_empty:
        banners.append(panel("BannerNone", (0, 0), (640, 90), col(0.2, 0.22, 0.32), radius=30, children=[
            label("Text", "NOTHING EQUIPPED", (0, 0), (620, 70), 38, col(0.8, 0.82, 0.9))]))
    for i, c in enumerate(RARITY_COLOURS):
        banners.append(panel("Banner" + RARITY_NAMES[i].title(), (0, 0), (640, 90), c, radius=30, active=False,
                             children=[label("Text", "EQUIPPED: " + RARITY_NAMES[i], (0, 0), (620, 70), 38,
                                             WHITE)]))
    return banners


def item_grid(name="ItemGrid", size=(920, 900), with_equipped=True, tabs=False):
    """The grid module: the equipped item and its banner above a scrolled grid
    of slot cells, four to a row. Other screens include it and fill it."""
    kids = []
    fields = {
        "rarityBanners": [], "itemSlotPool": ref("Scroll/Content", "ItemSlotPool"),
        "itemSlotPrefab": ref("SlotTemplate", "ItemSlotUI"), "itemGridScrollRect": ref("Scroll", "ScrollRect")}
    top = size[1] / 2
    if with_equipped:
        banners = rarity_banners(True)
        fields["rarityBanners"] = [ref("Banners/" + b["name"]) for b in banners]
        fields["equippedItemSlot"] = ref("Equipped", "ItemSlotUI")
        kids.append(node("Banners", [rt((0.5, 1), (0.5, 1), (120, -120), (640, 90))], banners))
        kids.append({"template": "Items/ItemSlot", "name": "Equipped", "active": False,
                     "position": [-size[0] / 2 + 110, size[1] / 2 - 120, 0]})
    scroll_top = 250 if with_equipped else 0
    kids.append(node("Scroll", [rt((0, 0), (1, 1), (0, -scroll_top / 2), (0, -scroll_top)),
                                image(col(0.05, 0.06, 0.11, 0.6), tex_rounded(40, 40, 8), True),
                                {"type": "RectMask2D"},
                                {"type": "ScrollRect", "fields": {"content": ref("Content", "RectTransform"),
                                                                  "horizontal": False}}], [
        node("Content", [rt((0, 1), (1, 1), (0, 0), (0, 0), pivot=(0.5, 1)),
                         {"type": "GridLayoutGroup", "fields": {
                             "cellSize": {"x": SLOT, "y": SLOT}, "spacing": {"x": 20, "y": 20},
                             "constraint": 1, "constraintCount": 4, "childAlignment": 1,
                             "padding": {"left": 10, "right": 10, "top": 20, "bottom": 20}}},
                         {"type": "ContentSizeFitter", "fields": {"verticalFit": 2}},
                         {"type": "ItemSlotPool"}])]))
    kids.append({"template": "Items/ItemSlot", "name": "SlotTemplate", "active": False})
    comps = [rt((0.5, 0.5), (0.5, 0.5), (0, 0), size), {"type": "InventoryModuleUIController", "fields": fields}]
    return node(name, comps, kids)


# --- the inventory popup ------------------------------------------------------------

# name, category, stat type (Flat 0, Percentage 1), icon
STAT_ROWS = [("Health", 0, 0, "Textures/UI/IconHealth"), ("Damage", 1, 0, "Textures/UI/IconDamage"),
             ("Firerate", 2, 1, "Textures/UI/IconFireRate"), ("CoinDrop", 3, 1, "Textures/UI/IconCoin")]


def stat_row(name, category, stat_type, sprite, pos, width=400):
    arrow_up = col(0.35, 1, 0.45)
    arrow_down = RED
    return node(name, [rt((0.5, 0.5), (0.5, 0.5), pos, (width, 64)),
                       {"type": "ItemStatUI", "fields": {
                           "category": category, "statType": stat_type, "icon": ref("Icon", "Image"),
                           "statNameText": ref("Name", "Text"), "amountText": ref("Amount", "Text"),
                           "upArrow": ref("Up"), "downArrow": ref("Down")}}], [
        icon("Icon", sprite, (-width / 2 + 32, 0), 56),
        label("Name", name, (-width / 2 + 160, 0), (190, 56), 30, col(0.82, 0.86, 1), align=3),
        label("Amount", "+0", (width / 2 - 100, 0), (150, 56), 34, WHITE, align=5),
        node("Up", [rt((0.5, 0.5), (0.5, 0.5), (width / 2 - 6, 0), (26, 40)), image(arrow_up, tex_rounded(8, 12, 3)),
                    tween("Arrow_Bob", "Scale", 0.2, (1.3, 1.3, 1), loops=2, loop_type="Yoyo")], active=False),
        node("Down", [rt((0.5, 0.5), (0.5, 0.5), (width / 2 - 6, 0), (26, 40)),
                      image(arrow_down, tex_rounded(8, 12, 3)),
                      tween("Arrow_Bob", "Scale", 0.2, (1.3, 1.3, 1), loops=2, loop_type="Yoyo")], active=False),
    ])


def stat_totals():
    rows = [stat_row(n, c, t, s, (-230 + 460 * (i % 2), 40 - 76 * (i // 2)))
            for i, (n, c, t, s) in enumerate(STAT_ROWS)]
    return panel("StatTotals", (0, -185), (960, 210), PANEL_LIGHT, radius=30, amin=(0.5, 1), extra=[
        {"type": "StatTotalsModuleUIController", "fields": {
            "itemStats": [ref(r["name"], "ItemStatUI") for r in rows]}}],
        children=[label("Title", "HERO", (0, 90), (400, 34), 26, GOLD)] + rows)


def item_info():
    rows = [stat_row("Stat%d" % i, 0, 0, "Textures/UI/IconHealth", (120, 50 - 64 * i), 480) for i in range(3)]
    banners = []
    for i, c in enumerate(RARITY_COLOURS):
        banners.append(label("Rarity" + RARITY_NAMES[i].title(), RARITY_NAMES[i], (120, 120), (480, 44), 32, c,
                             active=(i == 0)))
    return panel("ItemInfo", (0, -510), (960, 400), PANEL_LIGHT, radius=30, amin=(0.5, 1), extra=[
        {"type": "ItemInfoModuleUIController", "fields": {
            "itemSlot": ref("Slot", "ItemSlotUI"), "itemNameText": ref("Name", "Text"),
            "itemLevelText": ref("LevelValue", "Text"),
            "rarityBanners": [ref(b["name"]) for b in banners],
            "itemStats": [ref(r["name"], "ItemStatUI") for r in rows],
            "itemUpgradeText": ref("Upgrade/Text", "Text"), "itemUpgradeIcon": ref("Upgrade/Icon", "Image")}}],
        children=[
            {"template": "Items/ItemSlot", "name": "Slot", "position": [-330, 40, 0]},
            label("Name", "", (120, 160), (660, 56), 42, WHITE),
            label("LevelLabel", "LEVEL", (-380, -120), (160, 40), 28, col(0.8, 0.84, 1)),
            label("LevelValue", "1", (-270, -120), (80, 40), 32, WHITE),
        ] + banners + rows + [
            panel("Upgrade", (0, -150), (900, 70), col(0.08, 0.1, 0.18), radius=24, active=False, children=[
                icon("Icon", "Textures/UI/Circle", (-410, 0), 50),
                node("Text", [rt((0.5, 0.5), (0.5, 0.5), (30, 0), (800, 60)), text("", 32, GOLD, 3)])]),
        ])


EQUIP_ENABLED = "Textures/Items/EquipEnabled"
EQUIP_DISABLED = "Textures/Items/EquipDisabled"


def write_button_faces():
    """The equip button's two faces; the button's green tints them."""
    write(EQUIP_ENABLED, {"asset": "Texture", "width": 130, "height": 32,
                          "shapes": [{"shape": "RoundedRectangle", "radius": 8, "color": WHITE}]})
    write(EQUIP_DISABLED, {"asset": "Texture", "width": 130, "height": 32,
                           "shapes": [{"shape": "RoundedRectangle", "radius": 8, "color": col(0.42, 0.42, 0.45)}]})


def buttons_module():
    return node("Buttons", [rt((0.5, 0), (0.5, 0), (0, 110), (960, 150)),
                            {"type": "DynamicButtonsModuleUIController", "fields": {
                                "equipButton": ref("Equip", "Button"), "unequipButton": ref("Unequip", "Button"),
                                "equipEnabled": EQUIP_ENABLED, "equipDisabled": EQUIP_DISABLED}}], [
        round_button("Equip", "EQUIP", (0, 0), (520, 130), GREEN, font=50, active=False),
        round_button("Unequip", "UNEQUIP", (0, 0), (520, 130), col(0.78, 0.42, 0.2), font=50, active=False),
    ])


def inventory_popup():
    """The item panel over the main menu: stat totals, item detail, grid and
    buttons in one window; a close button hides it."""
    grid = item_grid("Grid", (920, 810))
    grid["components"][0] = rt((0.5, 0), (0.5, 0), (0, 605), (920, 810))
    window = panel("Window", (0, -40), (1010, 1720), col(0.09, 0.1, 0.18, 0.98), radius=48, raycast=True,
                   extra=[tween("Inventory_Show", "Scale", 0.2, (1, 1, 1), ease="OutBack"),
                          tween("Inventory_Hide", "Scale", 0.15, (0.9, 0.9, 0.9), ease="InQuad")],
                   children=[
                       label("Title", "INVENTORY", (0, -50), (700, 70), 52, WHITE, amin=(0.5, 1)),
                       round_button("Close", "X", (-70, -56), (96, 96), RED, [call("Hide", "/")], font=50,
                                    amin=(1, 1)),
                       stat_totals(), item_info(), grid, buttons_module()])
    return node("InventoryPopup", [stretch(), {"type": "InventoryUIController", "fields": {
        "statTotalsModule": ref("Window/StatTotals", "StatTotalsModuleUIController"),
        "itemInfoModule": ref("Window/ItemInfo", "ItemInfoModuleUIController"),
        "inventoryModule": ref("Window/Grid", "InventoryModuleUIController"),
        "dynamicButtonsModule": ref("Window/Buttons", "DynamicButtonsModuleUIController"),
        "inputBlocker": ref("Blocker", "Image")}}], [
        node("Shade", [stretch(), image(col(0.02, 0.02, 0.05, 0.75), None, True), button([call("Hide", "/")])]),
        window,
        node("Blocker", [stretch(), image(col(0, 0, 0, 0.01), None, True)], active=False),
    ], active=False)


# --- the main menu's equipment panel ----------------------------------------------

def equipment_panel():
    """Four slots around the hero's place, each with its skill icon and name;
    a tap opens the inventory popup for that slot."""
    places = [("Head", 0, (-330, 110)), ("Body", 3, (-330, -130)), ("Gun", 2, (330, 110)), ("Feet", 1, (330, -130))]
    # Two side backdrops: the middle is the hero's camera picture, which the
    # canvas would otherwise cover.
    kids = [panel("BackdropLeft", (-305, 0), (390, 500), col(0.08, 0.09, 0.17, 0.85), radius=44),
            panel("BackdropRight", (305, 0), (390, 500), col(0.08, 0.09, 0.17, 0.85), radius=44),
            label("Title", "EQUIPMENT", (0, 275), (600, 50), 36, GOLD)]
    slots, skills = [], []
    for name, kind, (x, y) in places:
        widget = item_slot()
        widget["name"] = name
        widget["components"][0] = rt((0.5, 0.5), (0.5, 0.5), (x, y), (SLOT, SLOT))
        widget["components"][4]["fields"]["slotType"] = kind
        # The empty-slot outline that tells a new item waits for this slot.
        widget["components"][4]["fields"]["notificationBorder"] = ref("Border")
        widget["children"].append(node("Border", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (SLOT + 16, SLOT + 16)),
                                                  image(col(1, 0.85, 0.3, 0.8), FRAME)], active=False))
        kids.append(widget)
        slots.append(ref(name, "ItemSlotUI"))
        side = 1 if x < 0 else -1
        kids.append(node(name + "Skill", [rt((0.5, 0.5), (0.5, 0.5), (x + side * 170, y + 50), (90, 90)),
                                          {"type": "ItemSkillUI", "fields": {
                                              "slotType": kind, "skillImage": ref("Skill", "Image"),
                                              "emptyImage": ref("Empty", "Image"), "label": ref("Label", "Image")}}],
                         [node("Label", [stretch(), image(GREY, tex_ring(10))]),
                          node("Skill", [stretch(16), image(WHITE, "Textures/UI/Circle")], active=False),
                          node("Empty", [stretch(22), image(col(0.3, 0.32, 0.4), "Textures/UI/Circle")])]))
        skills.append(ref(name + "Skill", "ItemSkillUI"))
        kids.append(label(name + "Caption", name.upper(), (x + side * 170, y - 30), (160, 40), 26,
                          col(0.75, 0.8, 0.95)))
    panel_node = node("EquipmentPanel", [rt((0.5, 0.5), (0.5, 0.5), (0, 460), (1000, 500)),
                                         {"type": "EquipmentUIController", "fields": {
                                             "itemSlots": slots, "itemSkills": skills}}], kids)
    return panel_node


def main():
    write_item_icons()
    write_button_faces()
    write_frame()
    write("Items/ItemSlot", item_slot())
    write("Items/ItemGrid", item_grid())
    write("Screens/InventoryPopup", inventory_popup())
    write("Player/MenuHero", menu_hero())


# --- the menu's hero ------------------------------------------------------------------

MENU_HERO_LAYER = 30  # only the preview camera draws it
# Socket places on the hero's body, shared with the run's hero: parent, local position, local scale.
SOCKETS = {"Head": ("Head", [0, 0.17, 0], [1.667, 1.667, 1.667]),
           "Body": ("Body", [0, 0.11, 0], [1.44, 1.44, 2.44]),
           "Gun": ("", [0.5, 1.0, 0.35], [1, 1, 1]),
           "Feet": ("", [0, 0.02, 0], [1, 1, 1])}


def prim3d(name, shape, color, pos, scale, children=None):
    return {"name": name, "layer": MENU_HERO_LAYER, "position": pos, "scale": scale,
            "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
                           {"type": "ColoredPrimitive", "fields": {"shape": shape, "color": color}}],
            "children": children or []}


def socket3d(slot):
    _, pos, scale = SOCKETS[slot]
    return {"name": slot + "Socket", "layer": MENU_HERO_LAYER, "position": pos, "scale": scale,
            "components": [{"type": "ItemSocket"}]}


def menu_hero():
    """The hero of the upgrades tab, far below the map, drawn by its own
    camera into the middle of the equipment panel."""
    body = prim3d("Body", "Cylinder", col(0.18, 0.55, 0.95), [0, 0.9, 0], [0.8, 0.9, 0.8], [
        prim3d("Facing", "Cube", col(1.0, 0.85, 0.15), [0, 0.33, 0.6], [0.31, 0.28, 0.5]), socket3d("Body")])
    head = prim3d("Head", "Sphere", col(0.98, 0.82, 0.62), [0, 1.95, 0], [0.6, 0.6, 0.6], [socket3d("Head")])
    model = {"name": "Model", "layer": MENU_HERO_LAYER, "rotation": [0, 0, 0], "components": [],
             "children": [body, head, socket3d("Gun"), socket3d("Feet")]}
    sockets = [{"slot": s, "socket": {"path": p, "component": "ItemSocket"}}
               for s, p in (("Head", "Model/Head/HeadSocket"), ("Body", "Model/Body/BodySocket"),
                            ("Gun", "Model/GunSocket"), ("Feet", "Model/FeetSocket"))]
    camera = {"name": "Camera", "position": [0, 1.35, 7.6], "rotation": [4, 180, 0],
              "components": [{"type": "Camera", "fields": {
                  "fieldOfView": 28, "clearFlags": 1, "backgroundColor": col(0.1, 0.12, 0.22, 1), "depth": 5,
                  "cullingMask": 1 << MENU_HERO_LAYER,
                  "rect": {"x": 0.398, "y": 0.63, "width": 0.204, "height": 0.26}}}]}
    return {"name": "MenuHero", "layer": MENU_HERO_LAYER, "position": [0, -500, 0], "components": [
        {"type": "ItemSocketController", "fields": {"skinnedMesh": {"path": "Model/Body"}, "sockets": sockets}},
        {"type": "MainMenuPlayer", "fields": {
            "playerTransform": {"path": "Model"}, "sockets": {"path": "", "component": "ItemSocketController"},
            "previewCamera": {"path": "Camera", "component": "Camera"}}}],
        "children": [model, camera]}
