#pragma once
// Copies this element's size to another rectangle a frame after the layout
// changes it (twice, on the next two frames, so dependent layout settles).
#include "platform/math/Vector3.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"

namespace qv {

class SizeCopyOnChange : public platform::Component {
  PLATFORM_COMPONENT(SizeCopyOnChange)
 public:
  platform::Ref<platform::RectTransform> copyTo;
  bool copyHeight = false;
  bool copyWidth = false;
  platform::Vector2 add;
  int run = 0;

  void OnEnable() override { StopRunning(); }
  void OnDisable() override { StopRunning(); }
  // Watches its own rectangle for size changes.
  void LateUpdate() override;
  void StopRunning();
  // Called when this element's rectangle changes size.
  void OnRectTransformDimensionsChange();
  void UpdateLayout();

  template <class V>
  void Fields(V& v) {
    v("copyTo", copyTo);
    v("copyHeight", copyHeight);
    v("copyWidth", copyWidth);
    v("add", add);
  }

 private:
  platform::Routine Run();
  platform::RoutineHandle routine_;
  platform::Ref<platform::RectTransform> own_;
  platform::Vector2 lastSize_{-1, -1};
};

}  // namespace qv
