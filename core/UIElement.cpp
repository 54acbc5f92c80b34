#include "core/UIElement.h"

#include "platform/scene/Transform.h"

namespace qv {

void UIElement::OnInitialize() {
  if (hideOnStart) Close();
  if (customStartPosition && transform()) transform()->SetLocalPosition(startPosition);
}

}  // namespace qv
