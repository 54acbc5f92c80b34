"""The tutorials' explanation popup: a text box that pops up over the main
menu, with a tap-to-continue line and a full-screen button when the popup can
be tapped away. Called from make_screen_templates.main()."""
from make_screen_templates import GOLD, WHITE, col, label, node, panel, ref, rt, image, button, text, tween, write


def explanation_popup():
    return node("TutorialExplanationPopup", [
        rt((0.5, 0.5), (0.5, 0.5), (0, 0), (860, 300)),
        {"type": "TutorialExplanationPopup", "fields": {
            "textBoxText": ref("Box/Text", "Text"),
            "tapToContinueText": ref("Box/TapToContinue"),
            "showAnimation": "TutorialPopup_Show",
            "hideAnimation": "TutorialPopup_Hide",
            "fullscreenButton": ref("FullScreen", "Button")}},
        tween("TutorialPopup_Show", "Scale", 0.25, (1, 1, 1), ease="OutBack"),
        tween("TutorialPopup_Hide", "Scale", 0.2, (0.01, 0.01, 0.01), ease="InQuad"),
    ], [
        # Over the whole canvas, whatever the popup's own place on it.
        node("FullScreen", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (6000, 6000)),
                            image(col(0, 0, 0, 0.35), None, True), button()]),
        panel("Box", (0, 0), (860, 300), col(0.1, 0.12, 0.24, 0.96), radius=44, raycast=True, children=[
            node("Text", [rt((0.5, 0.5), (0.5, 0.5), (0, 24), (780, 200)), text("", 42, WHITE, 4, overflow=False)]),
            label("TapToContinue", "Tap to continue", (0, 34), (600, 50), 32, GOLD, amin=(0.5, 0)),
        ]),
    ], scale=[0.6, 0.6, 1])


def write_tutorial_templates():
    write("Screens/TutorialExplanationPopup", explanation_popup())
