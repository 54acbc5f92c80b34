/*
 * Declares the dialog and a settings bundle that can fill it. Both ShowDialogBox overloads end in
 * the one taking separate strings, and both click handlers end in Answer, so opening and closing
 * each have a single path.
 */
#pragma once
// A yes/no dialog with a title, a message and two labels; its height grows
// with the message.
#include <functional>
#include <string>

#include "core/SharedPopups.h"
#include "core/UIElement.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv {

// Texts for one dialog kept together, so content can supply them through Fields; the callback is
// passed separately.
struct DialogBoxSettings {
  std::string title;
  std::string description;
  std::string yesMessage;
  std::string noMessage;
  template <class V>
  void Fields(V& v) {
    v("title", title);
    v("description", description);
    v("yesMessage", yesMessage);
    v("noMessage", noMessage);
  }
};

class DialogBoxUI : public DialogBoxBase {
  PLATFORM_COMPONENT(DialogBoxUI)

 public:
  platform::Ref<platform::Button> yesButton;
  platform::Ref<platform::Button> noButton;
  platform::Ref<platform::Text> yesText;
  platform::Ref<platform::Text> noText;
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> descriptionText;
  platform::Ref<platform::RectTransform> dialogRect;
  // Counted twice in the height, above the title and below the buttons.
  float topDownPadding = 50;
  float paddingInBetween = 20;
  // True from showing until an answer; Answer ignores clicks while it is false, so one showing is
  // answered at most once.
  bool isActive = false;
  // Showing the dialog again before an answer replaces this, and the earlier callback is then not
  // called.
  std::function<void(bool)> storedCallback;
  float buttonHeight = 0;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("yesButton", yesButton);
    v("noButton", noButton);
    v("yesText", yesText);
    v("noText", noText);
    v("titleText", titleText);
    v("descriptionText", descriptionText);
    v("dialogRect", dialogRect);
    v("topDownPadding", topDownPadding);
    v("paddingInBetween", paddingInBetween);
  }

  void ShowDialogBox(const DialogBoxSettings& settings, std::function<void(bool)> callback);
  void ShowDialogBox(const std::string& title, const std::string& msg, const std::string& yes,
                     const std::string& no, std::function<void(bool)> callback) override;
  void OnClickYes() { Answer(true); }
  void OnClickNo() { Answer(false); }
  // 2 x topDownPadding + title + padding + message + padding + buttons.
  float FittedHeight() const;

 protected:
  void OnInitialize() override;

 private:
  void Answer(bool yes);
  // Keeps a repeated OnInitialize from adding the click listeners twice.
  bool bound_ = false;
};

}  // namespace qv
