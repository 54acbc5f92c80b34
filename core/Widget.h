#pragma once
// A small part of a screen that shows itself only when it has something to show.
#include "core/GameBehaviour.h"

namespace qv {

class Widget : public GameBehaviour {
 public:
  bool isWidgetVisible = false;

  // Stores the flag first, so ShowIfAvailable and Hide can read it.
  void SetVisibility(bool isVisible) {
    isWidgetVisible = isVisible;
    if (isVisible)
      ShowIfAvailable();
    else
      Hide();
  }
  virtual void ShowIfAvailable() = 0;
  virtual void Hide() = 0;

 protected:
  void OnInitialize() override {}
};

}  // namespace qv
