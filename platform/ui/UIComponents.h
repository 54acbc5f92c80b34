#pragma once
// Registers the UI components by type name, so templates can author them.
// Include it where templates are loaded.
#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TweenAnimation.h"

namespace platform {
GATERUN_REGISTER_COMPONENT(RectTransform)
GATERUN_REGISTER_COMPONENT(Canvas)
GATERUN_REGISTER_COMPONENT(CanvasGroup)
GATERUN_REGISTER_COMPONENT(GraphicRaycaster)
GATERUN_REGISTER_COMPONENT(RectMask2D)
GATERUN_REGISTER_COMPONENT(Image)
GATERUN_REGISTER_COMPONENT(Text)
GATERUN_REGISTER_COMPONENT(Button)
GATERUN_REGISTER_COMPONENT(Toggle)
GATERUN_REGISTER_COMPONENT(ToggleGroup)
GATERUN_REGISTER_COMPONENT(Slider)
GATERUN_REGISTER_COMPONENT(ScrollRect)
GATERUN_REGISTER_COMPONENT(LayoutElement)
GATERUN_REGISTER_COMPONENT(HorizontalLayoutGroup)
GATERUN_REGISTER_COMPONENT(VerticalLayoutGroup)
GATERUN_REGISTER_COMPONENT(GridLayoutGroup)
GATERUN_REGISTER_COMPONENT(ContentSizeFitter)
GATERUN_REGISTER_COMPONENT(EventSystem)
GATERUN_REGISTER_COMPONENT(TweenAnimation)
}  // namespace platform
