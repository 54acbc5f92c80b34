/*
 * Fills in, sizes and shows the dialog, then hands the player's answer to the caller's callback.
 * OnInitialize wires the buttons once, measures their height and hides the dialog until
 * ShowDialogBox is called.
 */
#include "screens/DialogBoxUI.h"

#include "core/ScreenTweens.h"
#include "platform/scene/GameObject.h"

namespace qv {

void DialogBoxUI::OnInitialize() {
  UIElement::OnInitialize();
  if (!bound_) {
    bound_ = true;
    if (yesButton) yesButton->onClick.AddListener([this] { OnClickYes(); });
    if (noButton) noButton->onClick.AddListener([this] { OnClickNo(); });
  }
  // Measured once here and reused by FittedHeight; without a yes button the height stays 0.
  if (yesButton)
    if (auto* rt = yesButton->gameObject()->GetComponent<platform::RectTransform>())
      buttonHeight = rt->rect().height;
  SetActive(gameObject(), false);
}

void DialogBoxUI::ShowDialogBox(const DialogBoxSettings& s, std::function<void(bool)> callback) {
  ShowDialogBox(s.title, s.description, s.yesMessage, s.noMessage, std::move(callback));
}

void DialogBoxUI::ShowDialogBox(const std::string& title, const std::string& msg,
                                const std::string& yes, const std::string& no,
                                std::function<void(bool)> callback) {
  SetActive(gameObject(), true);
  if (titleText) titleText->text = title;
  if (descriptionText) descriptionText->text = msg;
  if (yesText) yesText->text = yes;
  if (noText) noText->text = no;
  // Comes after the texts are set, because the fitted height depends on them. The width is kept.
  if (dialogRect) {
    platform::Vector2 size = dialogRect->sizeDelta();
    size.y = FittedHeight();
    dialogRect->SetSizeDelta(size);
  }
  storedCallback = std::move(callback);
  isActive = true;
}

// With the default paddings, a title of 40, a message of 100 and buttons of 80 give 100 + 40 + 20
// + 100 + 20 + 80 = 360.
float DialogBoxUI::FittedHeight() const {
  const float title = titleText ? titleText->preferredHeight() : 0;
  const float message = descriptionText ? descriptionText->preferredHeight() : 0;
  return 2 * topDownPadding + title + paddingInBetween + message + paddingInBetween + buttonHeight;
}

void DialogBoxUI::Answer(bool yes) {
  if (!isActive) return;
  SetActive(gameObject(), false);
  isActive = false;
  // The callback is taken out before it runs, so it may open the dialog again and store a new one
  // without losing it.
  if (auto cb = std::exchange(storedCallback, {})) cb(yes);
}

}  // namespace qv
