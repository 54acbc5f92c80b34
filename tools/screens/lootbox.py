"""The lootbox screens: the opening screen with its chest and card, the
chest pictures of each art pack. Called from make_screen_templates.main()."""
from make_screen_templates import (GOLD, GREEN, GREY, INK, PANEL, PANEL_LIGHT, WHITE, R, box, call, circle, col,
                                   image, label, node, panel, recipe, ref, round_button, rt, stretch, text, write)

# The art packs of content/settings/ArtSettings.json, in order: name, wood
# or metal of the chest, its trim and the coin on its lock.
PACKS = [
    ("Wood", col(0.55, 0.36, 0.2), col(0.78, 0.58, 0.3), col(1.0, 0.8, 0.22)),
    ("Silver", col(0.5, 0.56, 0.68), col(0.82, 0.86, 0.95), col(0.35, 0.85, 1.0)),
    ("Royal", col(0.42, 0.18, 0.58), col(1.0, 0.75, 0.2), col(1.0, 0.3, 0.45)),
    ("Streak", col(0.78, 0.5, 0.1), col(1.0, 0.88, 0.35), col(1.0, 0.95, 0.7)),
]
RARITY = [("Common", col(0.62, 0.66, 0.72)), ("Rare", col(0.25, 0.55, 1.0)),
          ("Epic", col(0.68, 0.3, 0.95)), ("Legendary", col(1.0, 0.68, 0.15))]
DARK_WOOD = col(0.16, 0.1, 0.06)


def pack_pictures(name, body, trim, coin_color):
    """The chest bottom, its lid, the coin that flies up and the lock coin."""
    base = "Lootbox/" + name
    bottom = recipe(base + "Bottom", [box(R(0, 0, 128, 80), trim, 10), box(R(6, 6, 116, 68), body, 8),
                                      box(R(28, 0, 12, 80), trim), box(R(88, 0, 12, 80), trim)], 128, 80)
    top = recipe(base + "Top", [box(R(0, 0, 128, 56), trim, 22), box(R(6, 6, 116, 44), body, 18),
                                box(R(28, 0, 12, 56), trim), box(R(88, 0, 12, 56), trim)], 128, 56)
    coin = recipe(base + "Coin", [circle(R(0, 0, 64, 64), coin_color),
                                  {"shape": "Ring", "thickness": 6, "color": col(1, 1, 1, 0.6)},
                                  circle(R(22, 22, 20, 20), col(1, 1, 1, 0.5))])
    front = recipe(base + "Lock", [box(R(8, 0, 48, 56), trim, 10), box(R(16, 8, 32, 40), DARK_WOOD, 6),
                                   circle(R(22, 24, 20, 20), coin_color)])
    chest_icon = recipe(base + "Icon", [box(R(4, 4, 88, 44), trim, 8), box(R(8, 8, 80, 36), body, 6),
                                        box(R(4, 44, 88, 32), trim, 14), box(R(8, 48, 80, 24), body, 10),
                                        box(R(40, 30, 16, 26), coin_color, 3)], 96, 80)
    return {"chestBottom": bottom, "chestTop": top, "coin": coin, "coinFront": front, "chestIcon": chest_icon}


def state(name, length, tracks=None, events=None, transitions=None, loop=False, speed_parameter=None):
    s = {"name": name, "length": length, "loop": loop}
    if tracks:
        s["tracks"] = tracks
    if events:
        s["events"] = [{"time": t, "functionName": f} for t, f in events]
    if transitions:
        s["transitions"] = transitions
    if speed_parameter:
        s["speedParameter"] = speed_parameter
    return s


def on(trigger, destination, self_ok=True):
    t = {"destination": destination, "conditions": [{"mode": "If", "parameter": trigger}]}
    if not self_ok:
        t["canTransitionToSelf"] = False
    return t


def after(destination, exit_time=1.0):
    return {"destination": destination, "hasExitTime": True, "exitTime": exit_time}


def keys(*pairs):
    return {"keys": [{"time": t, "value": v} for t, v in pairs]}


def active(path, value):
    return {"path": path, "property": "Active", "x": keys((0, value))}


def scale(path, *pairs):
    return {"path": path, "property": "Scale", "x": keys(*pairs), "y": keys(*pairs), "z": keys((0, 1))}


def move(path, x, ys):
    return {"path": path, "property": "Position", "x": keys((0, x)), "y": keys(*ys), "z": keys((0, 0))}


def triggers(*names):
    return [{"name": n, "type": "Trigger"} for n in names]


CHEST_LID_Y = 95
COIN_Y = 60


def opening_animator(open_trigger="OpenChest"):
    """Hidden -> Appear ("Show") -> Opening (the pack's "OpenChest": coin
    flip, burst, cards) -> Overview; "Skip" jumps to the overview, "Hide"
    leaves from anywhere."""
    shown = [active("Content", 1)]
    chest_up = [active("Content/Chest", 1), active("Content/Overview", 0)]
    overview = shown + [active("Content/Chest", 0), active("Content/Hint", 0), active("Content/Overview", 1),
                        scale("Content/Overview", (0, 0.6), (0.25, 1.05), (0.35, 1))]
    return {"type": "Animator", "fields": {"updateMode": "UnscaledTime", "controller": {
        "name": "LootboxOpening",
        "parameters": triggers("Show", "Hide", "Overview", "Skip", open_trigger),
        "layers": [{"name": "Base Layer", "defaultState": "Hidden",
                    "anyStateTransitions": [on("Show", "Appear"), on("Skip", "Skipped", False),
                                            on("Hide", "Closing")],
                    "states": [
                        state("Hidden", 1, [active("Content", 0)], loop=True),
                        state("Appear", 0.35, shown + chest_up + [
                            active("Content/Hint", 1),
                            scale("Content/Chest", (0, 0.2), (0.25, 1.1), (0.35, 1)),
                            move("Content/Chest/ChestTop", 0, [(0, CHEST_LID_Y)]),
                            move("Content/Chest/Coin", 0, [(0, COIN_Y)]),
                            scale("Content/Chest/Coin", (0, 0))],
                              transitions=[on(open_trigger, "Opening")]),
                        state("Opening", 1.1, shown + chest_up + [
                            active("Content/Hint", 0),
                            scale("Content/Chest", (0, 1), (0.1, 0.9), (0.2, 1.12), (0.45, 1)),
                            move("Content/Chest/ChestTop", 0, [(0, CHEST_LID_Y), (0.35, CHEST_LID_Y),
                                                               (0.55, CHEST_LID_Y + 260), (1.1, CHEST_LID_Y + 1600)]),
                            move("Content/Chest/Coin", 0, [(0, COIN_Y), (0.4, COIN_Y), (0.8, COIN_Y + 420)]),
                            scale("Content/Chest/Coin", (0, 0), (0.4, 0.2), (0.7, 1.4), (1.0, 0))],
                              events=[(0.15, "PlayCoinFlipSound"), (0.45, "PlayChestBurstSound"),
                                      (1.0, "StartCardReveal")],
                              transitions=[on("Overview", "Overview")]),
                        state("Overview", 0.45, overview, events=[(0.4, "EnableClaimButton")]),
                        state("Skipped", 0.45, overview, events=[(0.4, "EnableClaimButton")]),
                        state("Closing", 0.3, shown + [scale("Content", (0, 1), (0.3, 0.01))],
                              transitions=[after("Hidden")]),
                    ]}]}}}


def card_animator():
    """The card's reveals (hurried by "HurrySpeed") end in
    RevealAnimationDone; "CardClose" shrinks it and ends in Remove and Hide."""
    body = "Body"

    def reveal(name, length, glow):
        return state(name, length, [active(body, 1), scale(body, (0, 0.05), (length * 0.8, 1.1), (length, 1)),
                                    active("Body/Glow", 1 if glow else 0)],
                     events=[(length * 0.97, "RevealAnimationDone")], speed_parameter="HurrySpeed")

    return {"type": "Animator", "fields": {"updateMode": "UnscaledTime", "controller": {
        "name": "LootboxCard",
        "parameters": triggers("Show", "ShowEpic", "ShowLegendary", "CardClose") +
        [{"name": "HurrySpeed", "type": "Float", "defaultFloat": 1}],
        "layers": [{"name": "Base Layer", "defaultState": "CardHidden",
                    "anyStateTransitions": [on("Show", "Reveal"), on("ShowEpic", "RevealEpic"),
                                            on("ShowLegendary", "RevealLegendary"),
                                            on("CardClose", "CardClosing", False)],
                    "states": [
                        state("CardHidden", 1, [active(body, 0)], loop=True),
                        reveal("Reveal", 0.5, False),
                        reveal("RevealEpic", 0.8, True),
                        reveal("RevealLegendary", 1.1, True),
                        state("CardClosing", 0.25, [active(body, 1), scale(body, (0, 1), (0.25, 0.05))],
                              events=[(0.22, "Remove"), (0.24, "Hide")]),
                    ]}]}}}


def card(slot_template):
    """The one card: banner in the rarity's colour, the item's slot, its name
    and rarity."""
    slot = ({"template": slot_template, "name": "ItemSlot"} if slot_template else
            node("ItemSlot", [rt((0.5, 0.5), (0.5, 0.5), (0, 40), (300, 300)), image(PANEL_LIGHT, None)]))
    body = node("Body", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (640, 820))], [
        node("Glow", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (900, 900)), image(col(1, 0.9, 0.5, 0.25), None)],
             active=False),
        panel("Frame", (0, 0), (640, 820), col(0.11, 0.13, 0.22), radius=48),
        panel("Banner", (0, 330), (640, 150), WHITE, radius=40),
        node("Title", [rt((0.5, 0.5), (0.5, 0.5), (0, 330), (600, 120)), text("Item", 48, INK, 4, overflow=False)]),
        node("SlotHolder", [rt((0.5, 0.5), (0.5, 0.5), (0, 20), (160, 160))], [slot], scale=[2, 2, 1]),
        node("Rarity", [rt((0.5, 0.5), (0.5, 0.5), (0, -250), (600, 80)), text("Common", 52, WHITE, 4)]),
        label("TapHint", "Tap to continue", (0, -350), (600, 60), 30, col(0.8, 0.84, 1, 0.8)),
    ], active=False)
    fields = {"animator": ref("", "Animator"), "titleText": ref("Body/Title", "Text"),
              "rarityText": ref("Body/Rarity", "Text"), "bannerImage": ref("Body/Banner", "Image"),
              "rarityColors": [{"rarity": n, "mainColor": c, "gradientColor": c} for n, c in RARITY],
              "rarityParticles": [ref("Body/Particles/" + n) for n, _ in RARITY]}
    if slot_template:
        fields["itemSlot"] = ref("Body/SlotHolder/ItemSlot", "ItemSlotUI")
    body["children"].append(node("Particles", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (10, 10))], [
        node(n, [rt((0.5, 0.5), (0.5, 0.5), (0, 20), (420 + 40 * i, 420 + 40 * i)),
                 image(col(c["r"], c["g"], c["b"], 0.3), None)], active=False)
        for i, (n, c) in enumerate(RARITY)]))
    body["children"].insert(0, body["children"].pop())  # the glow rings stand behind the frame
    return node("Card", [rt((0.5, 0.5), (0.5, 0.5), (0, 60), (640, 820)), {"type": "LootboxCardUI", "fields": fields},
                         card_animator()], [body])


def opening_screen(pictures, overview_template=None, slot_template=None, kind="LootboxOpeningUI", extra=None,
                   open_trigger="OpenChest"):
    first = pictures[0]
    chest = node("Chest", [rt((0.5, 0.5), (0.5, 0.5), (0, 40), (560, 440))], [
        node("Coin", [rt((0.5, 0.5), (0.5, 0.5), (0, COIN_Y), (180, 180)), image(WHITE, first["coin"])]),
        node("ChestBottom", [rt((0.5, 0.5), (0.5, 0.5), (0, -60), (560, 350)), image(WHITE, first["chestBottom"])]),
        node("ChestTop", [rt((0.5, 0.5), (0.5, 0.5), (0, CHEST_LID_Y), (580, 250)), image(WHITE, first["chestTop"])]),
        node("CoinFront", [rt((0.5, 0.5), (0.5, 0.5), (0, 10), (120, 140)), image(WHITE, first["coinFront"])]),
    ])
    grid = overview_template or node("Grid", [rt((0.5, 0.5), (0.5, 0.5), (0, 40), (900, 1000))])
    overview = node("Overview", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (1000, 1500))], [
        panel("Frame", (0, 0), (1000, 1500), PANEL, radius=56),
        label("Title", "YOUR LOOT", (0, 650), (900, 100), 64, GOLD),
        node("GridHolder", [rt((0.5, 0.5), (0.5, 0.5), (0, 40), (900, 1000))], [grid]),
        round_button("ClaimButton", "CLAIM", (0, -620), (460, 150), GREEN, [call("ClickClaimLootbox", "/")], font=56),
    ], active=False)
    fields = {"animator": ref("", "Animator"), "lootCard": ref("Content/Card", "LootboxCardUI"),
              "skipButton": ref("Content/SkipButton", "Button"),
              "ClaimButton": ref("Content/Overview/ClaimButton", "Button"),
              "chestTop": ref("Content/Chest/ChestTop", "Image"),
              "chestBottom": ref("Content/Chest/ChestBottom", "Image"),
              "coin": ref("Content/Chest/Coin", "Image"), "coinFront": ref("Content/Chest/CoinFront", "Image")}
    if overview_template:
        fields["Inventory"] = ref("Content/Overview/GridHolder/Grid", "InventoryUIController")
    skip = round_button("SkipButton", "SKIP", (-150, 150), (220, 100), GREY, font=40, amin=(1, 0))
    content = node("Content", [stretch()], [
        node("Backdrop", [stretch(), image(col(0.03, 0.03, 0.08, 0.92), None, True),
                          {"type": "Button", "fields": {"transition": 0, "onClick": {
                              "calls": [call("OnLootboxScreenClick", "/")]}}}]),
        node("Rays", [rt((0.5, 0.5), (0.5, 0.5), (0, 40), (900, 900)),
                      image(col(1, 0.85, 0.4, 0.18), "Textures/UI/Circle")]),
        chest,
        label("Hint", "Tap to open!", (0, -360), (800, 90), 56, WHITE),
        card(slot_template),
        overview,
        skip,
    ], active=False)
    fields.update(extra or {})
    return node("LootboxOpening", [stretch(), {"type": kind, "fields": fields}, opening_animator(open_trigger)],
                [content])


def win_streak_opening():
    """The streak chest's own copy of the opening screen: its chest drawn in
    light greys, so the streak colour tinting it shows as drawn."""
    pictures = [pack_pictures("StreakTint", col(0.78, 0.78, 0.78), col(1, 1, 1), col(1.0, 0.95, 0.7))]
    screen = opening_screen(pictures, overview_grid(), "Items/ItemSlot", kind="WinStreakLootboxOpening",
                            extra={"openWinStreakChestTrigger": "OpenStreakChest"}, open_trigger="OpenStreakChest")
    screen["name"] = "WinStreakLootboxOpening"
    return screen


def overview_grid():
    """The overview's own inventory popup: only its item grid."""
    from inventory import item_grid
    grid = item_grid("ItemGrid", (900, 1000), with_equipped=False)
    return node("Grid", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (900, 1000)),
                         {"type": "InventoryUIController", "fields": {
                             "inventoryModule": ref("ItemGrid", "InventoryModuleUIController")}}], [grid])


def write_all():
    pictures = [pack_pictures(*p) for p in PACKS]
    write("Screens/LootboxOpening", opening_screen(pictures, overview_grid(), "Items/ItemSlot"))
    write("Screens/WinStreakLootboxOpening", win_streak_opening())
    write("Screens/RecycleShop", recycle_screen())
    write("Items/LootboxCard", shop_card())
    write("Screens/Shop", shop_section())
    return pictures


def pending_chest():
    """The main menu's chest of waiting coin and gem boxes (kinds 1 | 2)."""
    from make_screen_templates import tween
    return node("PendingChest", [rt((1, 0), (1, 0), (-140, 470), (220, 240)),
                                 {"type": "CurrencyChest", "fields": {
                                     "lootboxType": 3, "counter": ref("Chest/Badge/Count", "Text"),
                                     "button": ref("Chest", "Button"), "chest": ref("Chest"),
                                     "chestIcon": ref("Chest/Icon", "Image")}}], [
        node("Chest", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (220, 240)), image(col(0, 0, 0, 0), None, True),
                       {"type": "Button"},
                       tween("Chest_Show", "Scale", 0.3, (1, 1, 1), ease="OutBack"),
                       tween("Chest_Hide", "Scale", 0.2, (0, 0, 0), ease="InQuad")], [
            node("Glow", [rt((0.5, 0.5), (0.5, 0.5), (0, 10), (230, 230)), image(col(1, 0.85, 0.35, 0.35),
                                                                                 "Textures/UI/Circle")]),
            node("Icon", [rt((0.5, 0.5), (0.5, 0.5), (0, 10), (200, 168)), image(WHITE, "Textures/UI/Lootbox/WoodIcon")]),
            node("Badge", [rt((1, 1), (1, 1), (-30, -30), (76, 76)), image(col(0.9, 0.2, 0.25), "Textures/UI/Circle")],
                 [node("Count", [stretch(), text("0", 40, WHITE, 4)])]),
            label("Caption", "OPEN", (0, -100), (200, 50), 34, GOLD),
        ], scale=[0, 0, 1]),
    ])


# --- the recycle screen ---------------------------------------------------------------

SLOT_TABS = [("Head", 0), ("Body", 3), ("Gun", 2), ("Feet", 1)]


def rarity_gems():
    return {n: recipe("Lootbox/Rarity" + n, [box(R(4, 4, 56, 56), c, 14), box(R(14, 30, 36, 20), col(1, 1, 1, 0.35), 8)])
            for n, c in RARITY}


def loot_row(gems):
    return node("Row", [rt((0.5, 1), (0.5, 1), (0, 0), (520, 70)),
                        {"type": "LootContentUI", "fields": {
                            "rarityImage": ref("Badge", "Image"), "percentageText": ref("Share", "Text"),
                            "commonRaritySprite": gems["Common"], "rareRaritySprite": gems["Rare"],
                            "epicRaritySprite": gems["Epic"], "legendaryRaritySprite": gems["Legendary"]}}], [
        node("Badge", [rt((0, 0.5), (0, 0.5), (50, 0), (56, 56)), image(WHITE, gems["Common"])]),
        node("Share", [rt((0.5, 0.5), (0.5, 0.5), (40, 0), (400, 60)), text("0%", 38, WHITE, 5)]),
    ])


def host():
    """The host beside the chest: four idle bobs and a celebration jump."""
    def bob(name, length, pairs):
        return state(name, length, [scale("Body", *pairs)])
    idle = [bob("Idle%d" % i, 0.6, [(0, 1), (0.3, 1 + 0.05 * (i + 1)), (0.6, 1)]) for i in range(4)]
    for i, s in enumerate(idle):
        s["transitions"] = [after("Rest")]
    return node("Host", [rt((0.5, 0.5), (0.5, 0.5), (-330, 560), (200, 220)), {"type": "Animator", "fields": {
        "updateMode": "UnscaledTime", "controller": {
            "name": "RecycleHost",
            "parameters": triggers("PlayRandom", "Complete") + [{"name": "Random", "type": "Int"}],
            "layers": [{"name": "Base Layer", "defaultState": "Rest",
                        "anyStateTransitions": [on("Complete", "Celebrate")] + [
                            {"destination": "Idle%d" % i, "conditions": [
                                {"mode": "If", "parameter": "PlayRandom"},
                                {"mode": "Equals", "parameter": "Random", "threshold": i}]} for i in range(4)],
                        "states": [state("Rest", 1, loop=True)] + idle + [
                            state("Celebrate", 0.8, [move("Body", 0, [(0, 0), (0.3, 60), (0.6, 0)]),
                                                     scale("Body", (0, 1), (0.3, 1.15), (0.8, 1))],
                                  transitions=[after("Rest")])]}]}}}], [
        node("Body", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (200, 220))], [
            node("Torso", [rt((0.5, 0), (0.5, 0), (0, 60), (150, 120)), image(col(0.25, 0.6, 0.45), "Textures/UI/Circle")]),
            node("Head", [rt((0.5, 1), (0.5, 1), (0, -60), (120, 120)), image(col(0.98, 0.82, 0.65), "Textures/UI/Circle")]),
            node("EyeL", [rt((0.5, 1), (0.5, 1), (-22, -55), (18, 18)), image(INK, "Textures/UI/Circle")]),
            node("EyeR", [rt((0.5, 1), (0.5, 1), (22, -55), (18, 18)), image(INK, "Textures/UI/Circle")]),
            node("Cap", [rt((0.5, 1), (0.5, 1), (0, -10), (130, 40)), image(col(0.2, 0.45, 0.85), None)]),
        ]),
    ])


def flying_item(gems):
    return node("FlyingItem", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (150, 150)), image(WHITE, gems["Common"]),
                               {"type": "RecycleItemSlotUI", "fields": {
                                   "levelRequirementText": ref("Level", "Text"), "backgroundImage": ref("", "Image"),
                                   "itemImage": ref("Icon", "Image"),
                                   "explosionForce": {"min": 300, "max": 700}, "vacuumAcceleration": 5,
                                   "sqrDistance": 3600, "maxVacuumSpeed": 4000,
                                   "commonBackground": gems["Common"], "rareBackground": gems["Rare"],
                                   "epicBackground": gems["Epic"], "legendaryBackground": gems["Legendary"]}}], [
        node("Icon", [rt((0.5, 0.5), (0.5, 0.5), (0, 8), (110, 110)), image(WHITE, None)]),
        node("Level", [rt((0.5, 0), (0.5, 0), (0, 22), (100, 40)), text("1", 30, WHITE, 4)]),
    ], active=False)


def recycle_screen():
    from inventory import item_grid, item_info
    from make_screen_templates import tween
    gems = rarity_gems()
    grid = item_grid("ItemGrid", (920, 620), with_equipped=False)
    tabs = []
    for i, (name, slot) in enumerate(SLOT_TABS):
        tabs.append(node("Tab" + name, [rt((0.5, 0.5), (0.5, 0.5), (-345 + 230 * i, 0), (215, 84)),
                                        image(PANEL_LIGHT, "Textures/UI/Round_55_25_8", True), {"type": "Button"},
                                        {"type": "InventoryTabUI", "fields": {
                                            "tabImage": ref("", "Image"), "tabSlotType": slot,
                                            "tabButton": ref("", "Button"), "activeColor": col(0.35, 0.45, 0.85),
                                            "inactiveColor": col(0.2, 0.22, 0.32)}}],
                         [node("Label", [stretch(), text(name.upper(), 34, WHITE, 4)])]))
    fields = grid["components"][1]["fields"]
    fields.update({"allowMultiSelect": True, "showNotifications": False,
                   "inventoryTabs": [ref("/Content/Tabs/Tab" + n, "InventoryTabUI") for n, _ in SLOT_TABS]})
    grid["components"][0] = rt((0.5, 0.5), (0.5, 0.5), (0, -90), (920, 620))
    info = item_info()
    info["components"][0] = rt((0.5, 0.5), (0.5, 0.5), (0, -250), (960, 400))
    info["active"] = False
    content_box = node("ContentBox", [rt((0.5, 0.5), (0.5, 0.5), (0, 250), (560, 340)),
                                      image(col(0.06, 0.07, 0.13, 0.96), "Textures/UI/Round_55_25_8", True),
                                      {"type": "VerticalLayoutGroup", "fields": {
                                          "spacing": 6, "padding": {"left": 20, "right": 20, "top": 20, "bottom": 20},
                                          "childControlHeight": False, "childControlWidth": False,
                                          "childAlignment": 1}},
                                      tween("ContentFoldout_Show", "Scale", 0.2, (1, 1, 1), ease="OutBack"),
                                      tween("ContentFoldout_Hide", "Scale", 0.15, (0, 0, 0), ease="InQuad")],
                       [loot_row(gems)], scale=[0, 0, 1])
    chest = node("Chest", [rt((0.5, 0.5), (0.5, 0.5), (0, 560), (280, 240)), image(col(0, 0, 0, 0), None, True),
                           {"type": "Button"},
                           {"type": "TweenAnimation", "fields": {
                               "id": "Box_Shake", "animationType": "ShakeRotation", "duration": 0.2,
                               "endValueV3": [0, 0, 90], "vibrato": 10, "randomness": 90, "fadeOut": True,
                               "autoPlay": False, "ignoreTimeScale": True}}], [
        node("Glow", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (330, 330)), image(col(0.5, 1, 0.55, 0.45), "Textures/UI/Circle")],
             active=False),
        node("Icon", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (260, 216)), image(WHITE, "Textures/UI/Lootbox/SilverIcon")]),
        node("Burst", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (300, 300)), image(col(1, 1, 0.8, 0.5), "Textures/UI/Ring_14"),
                       tween("Burst_Fade", "Fade", 0.3, 0.0, ease="Linear")], active=False),
    ])
    bar = node("Bar", [rt((0.5, 0.5), (0.5, 0.5), (0, 390), (820, 56)),
                       image(col(0.05, 0.06, 0.11), "Textures/UI/BarFill")], [
        node("Expected", [stretch(4), image(col(0.55, 0.95, 0.55, 0.45), "Textures/UI/BarFill", False,
                                            {"type": 3, "fillMethod": 0, "fillOrigin": 0, "fillAmount": 0})]),
        node("Current", [stretch(4), image(GREEN, "Textures/UI/BarFill", False,
                                           {"type": 3, "fillMethod": 0, "fillOrigin": 0, "fillAmount": 0})]),
        node("Percent", [stretch(), text("0%", 36, WHITE, 4)]),
    ])
    select = round_button("SelectAll", "Select All", (-230, -500), (420, 120), PANEL_LIGHT, font=42)
    recycle = round_button("RecycleButton", "RECYCLE", (230, -500), (420, 120), GREEN, font=44, children=[
        node("Count", [rt((1, 1), (1, 1), (-20, -20), (70, 70)), image(col(0.9, 0.2, 0.25), "Textures/UI/Circle")],
             [node("Text", [stretch(), text("0", 34, WHITE, 4)])]),
        node("Border", [stretch(-8), image(GOLD, "Textures/UI/Ring_14")], active=False)])
    content = node("Content", [stretch()], [
        panel("Backdrop", (0, 0), (1040, 1460), PANEL, radius=48, children=[]),
        label("Title", "RECYCLE", (330, 660), (300, 70), 48, GOLD),
        host(), chest,
        round_button("InfoButton", "?", (190, 640), (70, 70), PANEL_LIGHT, font=40),
        label("ItemCount", "2 items", (330, 560), (300, 60), 36, WHITE),
        bar,
        node("Tabs", [rt((0.5, 0.5), (0.5, 0.5), (0, 290), (940, 90))], tabs),
        grid, info, select, recycle, content_box,
    ])
    pool = node("AnimationCanvas", [stretch()], [
        node("MovingPool", [stretch(), {"type": "RecycleItemPool", "fields": {"prefab": ref("FlyingItem", "RecycleItemSlotUI")}}],
             [flying_item(gems)])])
    blocker = node("RayBlocker", [stretch(), image(col(0, 0, 0, 0.01), None, True)], active=False)
    return node("RecycleShop", [rt((0, 0), (1, 1), (0, 10), (0, -420)),
                                {"type": "RecycleShopUI", "fields": {
                                    "inventoryGrid": ref("Content/ItemGrid", "InventoryModuleUIController"),
                                    "itemInfo": ref("Content/ItemInfo", "ItemInfoModuleUIController"),
                                    "movingItemPool": ref("AnimationCanvas/MovingPool", "RecycleItemPool"),
                                    "boxParticle": ref("Content/Chest/Glow"), "hitBoxParticle": ref("Content/Chest/Burst"),
                                    "animationCanvas": ref("AnimationCanvas"),
                                    "boxRect": ref("Content/Chest", "RectTransform"),
                                    "contentBox": ref("Content/ContentBox"),
                                    "lootContentTemplate": ref("Content/ContentBox/Row", "LootContentUI"),
                                    "myCanvas": ref("Content"), "rayBlocker": ref("RayBlocker"),
                                    "showHostAnimator": ref("Content/Host", "Animator"),
                                    "toggleAllButton": ref("Content/SelectAll", "Button"),
                                    "recycleButton": ref("Content/RecycleButton", "Button"),
                                    "boxButton": ref("Content/Chest", "Button"),
                                    "boxInfoButton": ref("Content/InfoButton", "Button"),
                                    "percentageText": ref("Content/Bar/Percent", "Text"),
                                    "selectButtonText": ref("Content/SelectAll/Label", "Text"),
                                    "recycleTextCount": ref("Content/RecycleButton/Count/Text", "Text"),
                                    "itemCountText": ref("Content/ItemCount", "Text"),
                                    "currentFillBar": ref("Content/Bar/Current", "Image"),
                                    "expectedFillBar": ref("Content/Bar/Expected", "Image"),
                                    "selectButtonImage": ref("Content/SelectAll", "Image"),
                                    "recycleButtonNotificationBorder": ref("Content/RecycleButton/Border")}}],
                [content, blocker, pool], active=False)


# --- the shop's lootbox cards -----------------------------------------------------------

def shop_card():
    from make_screen_templates import tween
    gems = rarity_gems()
    content = node("ContentBox", [rt((0.5, 0), (0.5, 0), (180, -130), (540, 300)),
                                  image(col(0.06, 0.07, 0.13, 0.97), "Textures/UI/Round_55_25_8", True),
                                  {"type": "VerticalLayoutGroup", "fields": {
                                      "spacing": 4, "padding": {"left": 10, "right": 10, "top": 14, "bottom": 10},
                                      "childControlHeight": False, "childControlWidth": False, "childAlignment": 1}},
                                  tween("ContentFoldout_Show", "Scale", 0.2, (1, 1, 1), ease="OutBack"),
                                  tween("ContentFoldout_Hide", "Scale", 0.15, (0, 0, 0), ease="InQuad")],
                   [loot_row(gems)], scale=[0, 0, 1])
    return node("LootboxCard", [rt((0.5, 1), (0.5, 1), (0, 0), (940, 300)),
                                {"type": "LootboxItemUI", "fields": {
                                    "purchaseButton": ref("Buy", "Button"), "priceText": ref("Buy/Price", "Text"),
                                    "titleText": ref("Title", "Text"), "iapImage": ref("Picture", "Image"),
                                    "contentBox": ref("ContentBox"), "notificationBorder": ref("Border"),
                                    "itemCountText": ref("Count/Text", "Text"),
                                    "lootContentTemplate": ref("ContentBox/Row", "LootContentUI"),
                                    "lootboxButtons": [ref("Info", "Button")], "rayImage": ref("Ray", "Image")}}], [
        panel("Frame", (0, 0), (940, 300), PANEL_LIGHT, radius=40),
        node("Ray", [rt((0, 0.5), (0, 0.5), (170, 0), (280, 280)), image(WHITE, "Textures/UI/Circle")]),
        node("Picture", [rt((0, 0.5), (0, 0.5), (170, 0), (240, 200)), image(WHITE, None)]),
        node("Title", [rt((0.5, 1), (0.5, 1), (130, -60), (560, 70)), text("Box", 46, WHITE, 3)]),
        node("Count", [rt((0.5, 0.5), (0.5, 0.5), (-20, -10), (260, 60))], [
            node("Label", [rt((0, 0.5), (0, 0.5), (90, 0), (180, 50)), text("ITEMS", 30, col(0.8, 0.84, 1), 3)]),
            node("Text", [rt((1, 0.5), (1, 0.5), (-40, 0), (80, 56)), text("2", 44, GOLD, 5)])]),
        round_button("Info", "?", (-300, -95), (70, 70), PANEL, font=40, amin=(1, 0.5)),
        round_button("Buy", "", (-150, -70), (240, 110), GREEN, amin=(1, 0.5), children=[
            node("Gem", [rt((0.5, 0.5), (0.5, 0.5), (-70, 0), (56, 56)), image(WHITE, "Textures/UI/IconGem")],
                 rotation=[0, 0, 45], scale=[0.8, 0.8, 1]),
            node("Price", [rt((0.5, 0.5), (0.5, 0.5), (30, 0), (140, 70)), text("0", 44, WHITE, 4)])]),
        node("Border", [stretch(-6), image(GOLD, "Textures/UI/Ring_14")], active=False),
        content,
    ])


def shop_section():
    return node("Shop", [rt((0, 0), (1, 1), (0, 10), (0, -420)),
                         {"type": "LootboxOfferUI", "fields": {"lootboxHolder": ref("Frame/Cards", "RectTransform")}}], [
        panel("Frame", (0, 0), (1040, 1460), PANEL, radius=48, children=[
            label("Title", "LOOTBOXES", (0, 650), (800, 80), 56, GOLD),
            node("Cards", [rt((0.5, 1), (0.5, 1), (0, -150), (960, 1200), pivot=(0.5, 1)),
                           {"type": "VerticalLayoutGroup", "fields": {
                               "spacing": 40, "childControlHeight": False, "childControlWidth": False,
                               "childAlignment": 1}}]),
        ]),
    ], active=False)
