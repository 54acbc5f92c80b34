#pragma once
// Drives the legacy clip player on its object; hides the object when switched off.
#include <string_view>

#include "platform/anim/Animation.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace qv {

class AnimateMe : public platform::Component {
  PLATFORM_COMPONENT(AnimateMe)
 public:
  bool hideOnDisable = true;
  platform::Ref<platform::Animation> animate;

  // Shows the object and rewinds the clip player to the start.
  void RestartAnimation();
  void Play(std::string_view animName);
  // At the end of this frame, when the object is on.
  void Hide();

  void OnDisable() override;

  template <class V>
  void Fields(V& v) {
    v("hideOnDisable", hideOnDisable);
    v("animate", animate);
  }
};

class HideMe : public platform::Component {
  PLATFORM_COMPONENT(HideMe)
 public:
  bool onAwake = true;

  void Hide();
  void Awake() override;
  void OnDisable() override;

  template <class V>
  void Fields(V& v) {
    v("onAwake", onAwake);
  }
};

class ShowMe : public platform::Component {
  PLATFORM_COMPONENT(ShowMe)
 public:
  // Moves the object to the world position, then shows it.
  void ShowAt(platform::Vector3 position);
};

class ShowMeMore : public platform::Component {
 public:
  std::unique_ptr<platform::Component> Clone() const override {
    return std::make_unique<ShowMeMore>(*this);
  }
  std::string_view TypeName() const override { return "ShowMeMore"; }

  struct ShowMeAt {
    platform::Ref<platform::GameObject> show;
    int value = 0;  // shown from this count on
    void Handle(int test) const;
    template <class V>
    void Fields(V& v) {
      v("show", show);
      v("value", value);
    }
  };
  std::vector<ShowMeAt> handle;

  void SetVisible(int count);
  void RemapReferences(platform::ReferenceRemap& remap) override;

  template <class V>
  void Fields(V& v) {
    v("handle", handle);
  }
};

}  // namespace qv
