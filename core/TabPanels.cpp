#include "core/TabPanels.h"

#include "platform/scene/Transform.h"
#include "platform/tween/Tweens.h"

namespace qv {

void TabPanelSlide::MoveObject(MoveDirection direction, MoveType type, platform::Transform& transform,
                               platform::Vector3 localStartPosition, bool isUIObject) {
  float offset = isUIObject ? moveOffsetUI : moveOffsetWorld;
  if (direction == MoveDirection::Left) offset = -offset;
  const float targetX = localStartPosition.x + offset;
  if (type == MoveType::Out) {
    if (auto t = platform::Tweens::LocalMoveX(transform, targetX, animationDuration)) t->SetEase(closeEase);
    return;
  }
  const platform::Vector3 p = transform.localPosition();
  transform.SetLocalPosition({targetX, p.y, p.z});
  if (auto t = platform::Tweens::LocalMoveX(transform, localStartPosition.x, animationDuration))
    t->SetEase(openEase);
}

}  // namespace qv
