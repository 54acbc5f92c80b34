#pragma once
// Turns swipes and the arrow or WASD keys into one of four directions for
// whatever it controls. Its owner calls HandleInput once per frame.
#include "core/GameBehaviour.h"
#include "platform/math/Vector3.h"
#include "toolkit/Direction.h"
#include "toolkit/Timer.h"

namespace qv {

class IGoDirection {
 public:
  virtual ~IGoDirection() = default;
  virtual void Go(Direction direction) = 0;
};

class DirectionController : public GameBehaviour {
  PLATFORM_COMPONENT(DirectionController)

 public:
  IGoDirection* controlled = nullptr;
  Timer longPress{0.3f};
  // The swipe threshold as a length on the screen, in centimetres.
  float dragWidthCM = 0.2f;
  platform::Vector3 lastMousePos{0, 0, 0};
  bool isDragging = false;
  float ScreenWidth = 0;
  float ScreenDpi = 0;
  float minDrag = 0;  // pixels
  bool hasMoved = false;

  void Setup(IGoDirection* controlMe) { controlled = controlMe; }
  void HandleInput();
  // Works the pixel threshold out again when forced or when the screen changed.
  void UpdateScreenSize(bool force);
  void HandleDirection(Direction dir);
  void OnPress(platform::Vector3) {}
  void OnValidate() { UpdateScreenSize(true); }

  template <class V>
  void Fields(V& v) {
    v("longPress", longPress);
    v("dragWidthCM", dragWidthCM);
  }

 protected:
  void OnInitialize() override { hasMoved = false; }

 private:
  bool HandleDrag();
};

}  // namespace qv
