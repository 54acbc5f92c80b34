#include "platform/Registration.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Spline.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/ParticleSystemRenderer.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PhysicsRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TweenAnimation.h"

namespace platform {

void RegisterPlatformComponents(ComponentRegistry& registry) {
  registry.Add<Animation>("Animation");
  registry.Add<Animator>("Animator");
  registry.Add<Spline>("Spline");

  registry.Add<BehaviorTree>("BehaviorTree");
  bt::RegisterRuntime(bt::TaskRegistry::Global(), bt::VariableTypes::Global());

  registry.Add<ParticleSystem>("ParticleSystem");
  registry.Add<ParticleSystemRenderer>("ParticleSystemRenderer");

  registry.Add<NavMeshAgent>("NavMeshAgent");
  registry.Add<NavMeshObstacle>("NavMeshObstacle");
  registry.Add<NavMeshSurface>("NavMeshSurface");

  registry.Add<BoxCollider>("BoxCollider");
  registry.Add<CapsuleCollider>("CapsuleCollider");
  registry.Add<Rigidbody>("Rigidbody");
  registry.Add<SphereCollider>("SphereCollider");

  registry.Add<Camera>("Camera");
  registry.Add<LineRenderer>("LineRenderer");
  registry.Add<MeshFilter>("MeshFilter");
  registry.Add<MeshRenderer>("MeshRenderer");
  registry.Add<SpriteRenderer>("SpriteRenderer");
  registry.Add<TrailRenderer>("TrailRenderer");

  registry.Add<Button>("Button");
  registry.Add<Canvas>("Canvas");
  registry.Add<CanvasGroup>("CanvasGroup");
  registry.Add<GraphicRaycaster>("GraphicRaycaster");
  registry.Add<RectMask2D>("RectMask2D");
  registry.Add<EventSystem>("EventSystem");
  registry.Add<Image>("Image");
  registry.Add<ContentSizeFitter>("ContentSizeFitter");
  registry.Add<GridLayoutGroup>("GridLayoutGroup");
  registry.Add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  registry.Add<LayoutElement>("LayoutElement");
  registry.Add<PhysicsRaycaster>("PhysicsRaycaster");
  registry.Add<VerticalLayoutGroup>("VerticalLayoutGroup");
  registry.Add<RectTransform>("RectTransform");
  registry.Add<ScrollRect>("ScrollRect");
  registry.Add<Slider>("Slider");
  registry.Add<Text>("Text");
  registry.Add<TextMesh>("TextMesh");
  registry.Add<Toggle>("Toggle");
  registry.Add<InputField>("InputField");
  registry.Add<ToggleGroup>("ToggleGroup");
  registry.Add<TweenAnimation>("TweenAnimation");
}

}  // namespace platform
