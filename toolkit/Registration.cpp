#include "toolkit/Registration.h"

#include "toolkit/AnimateMe.h"
#include "toolkit/AnimatedTextureOffset.h"
#include "toolkit/AnimationEvent.h"
#include "toolkit/BooleanEventHandler.h"
#include "toolkit/CameraShake.h"
#include "toolkit/CollisionEvents.h"
#include "toolkit/ColorAnimation.h"
#include "toolkit/ColoredPrimitive.h"
#include "toolkit/Counter.h"
#include "toolkit/EasyEmitParticles.h"
#include "toolkit/Explode.h"
#include "toolkit/Fillbar.h"
#include "toolkit/GotoScene.h"
#include "toolkit/LazyUnloader.h"
#include "toolkit/MaterialColorHelper.h"
#include "toolkit/MotionAnimators.h"
#include "toolkit/NameAsLabel.h"
#include "toolkit/PaletteCycler.h"
#include "toolkit/ParticleSeek.h"
#include "toolkit/ParticleStarter.h"
#include "toolkit/PickAText.h"
#include "toolkit/Popup.h"
#include "toolkit/PostionEventHandler.h"
#include "toolkit/ScaleToResolution.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/ScreenInfo.h"
#include "toolkit/SetColor.h"
#include "toolkit/SetTextCore.h"
#include "toolkit/SetTextUI.h"
#include "toolkit/SizeCopyOnChange.h"
#include "toolkit/SmartButton.h"
#include "toolkit/Stalker.h"
#include "toolkit/TextColorAnimation.h"
#include "toolkit/TimedComboCounter.h"
#include "toolkit/TriggerEvents.h"
#include "toolkit/TriggerZone.h"
#include "toolkit/UITimer.h"
#include "toolkit/UI_BuildInfo.h"
#include "toolkit/VertexColorizer.h"

namespace qv {

void RegisterToolkitComponents(platform::ComponentRegistry& registry) {
  registry.Add<AnimateMe>("AnimateMe");
  registry.Add<ColoredPrimitive>("ColoredPrimitive");
  registry.Add<HideMe>("HideMe");
  registry.Add<ShowMe>("ShowMe");
  registry.Add<ShowMeMore>("ShowMeMore");
  registry.Add<AnimatedTextureOffset>("AnimatedTextureOffset");
  registry.Add<AnimationEvent>("AnimationEvent");
  registry.Add<BooleanEventHandler>("BooleanEventHandler");
  registry.Add<CameraShake>("CameraShake");
  registry.Add<CollisionEvents>("CollisionEvents");
  registry.Add<CollisionEventsWithStay>("CollisionEventsWithStay");
  registry.Add<ColorAnimation>("ColorAnimation");
  registry.Add<Counter>("Counter");
  registry.Add<EasyEmitParticles>("EasyEmitParticles");
  registry.Add<Explode>("Explode");
  registry.Add<Fillbar>("Fillbar");
  registry.Add<GotoScene>("GotoScene");
  registry.Add<LazyUnloader>("LazyUnloader");
  registry.Add<SetMaterialColors>("SetMaterialColors");
  registry.Add<AnimateRandomly>("AnimateRandomly");
  registry.Add<PulseEffect>("PulseEffect");
  registry.Add<RandomRotation>("RandomRotation");
  registry.Add<RotateMe>("RotateMe");
  registry.Add<Scaler>("Scaler");
  registry.Add<SetParent>("SetParent");
  registry.Add<SlideAlongCollider>("SlideAlongCollider");
  registry.Add<TimedObjectsManager>("TimedObjectsManager");
  registry.Add<TransformCopy>("TransformCopy");
  registry.Add<NameAsLabel>("NameAsLabel");
  registry.Add<UseProjectName>("UseProjectName");
  registry.Add<PaletteCycler>("PaletteCycler");
  registry.Add<ParticleSeek>("ParticleSeek");
  registry.Add<SetParticleShapeRadius>("SetParticleShapeRadius");
  registry.Add<ParticleStarter>("ParticleStarter");
  registry.Add<PickAText>("PickAText");
  registry.Add<Popup>("Popup");
  registry.Add<PostionEventHandler>("PostionEventHandler");
  registry.Add<DPIDragThreshold>("DPIDragThreshold");
  registry.Add<ScaleToResolution>("ScaleToResolution");
  registry.Add<DebugOnly>("DebugOnly");
  registry.Add<EnableOnBuild>("EnableOnBuild");
  registry.Add<Orphan>("Orphan");
  registry.Add<AspectRatioTrigger>("AspectRatioTrigger");
  registry.Add<SetColor>("SetColor");
  registry.Add<SetTextEvent>("SetTextEvent");
  registry.Add<SetTextRich>("SetTextRich");
  registry.Add<SetTextUI>("SetTextUI");
  registry.Add<SizeCopyOnChange>("SizeCopyOnChange");
  registry.Add<SmartButton>("SmartButton");
  registry.Add<SmartButtonHoldable>("SmartButtonHoldable");
  registry.Add<SmartToggle>("SmartToggle");
  registry.Add<Stalker>("Stalker");
  registry.Add<StalkerRigidbody>("StalkerRigidbody");
  registry.Add<StalkerScreen>("StalkerScreen");
  registry.Add<TextColorAnimation>("TextColorAnimation");
  registry.Add<TimedComboCounter>("TimedComboCounter");
  registry.Add<TriggerEvents>("TriggerEvents");
  registry.Add<TriggerZone>("TriggerZone");
  registry.Add<UITimer>("UITimer");
  registry.Add<UI_BuildInfo>("UI_BuildInfo");
  registry.Add<SpriteLayerMeshRenderer>("SpriteLayerMeshRenderer");
  registry.Add<VertexColorizer>("VertexColorizer");
}

}  // namespace qv
