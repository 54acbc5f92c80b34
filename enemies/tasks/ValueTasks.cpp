/*
 * Carries out the small tree tasks: OnUpdate reads its inputs from variables, stores any result in
 * another variable and reports a status. The two waiting tasks can answer Running; the rest finish
 * within one tick. A missing list, sound handle or animator is a failure, whereas haptics,
 * particles, sound effects and shakes report success even when nothing could play, so absent
 * feedback does not break off an attack. RegisterValueTasks ties each class to the name that trees
 * use.
 */
#include "enemies/tasks/ValueTasks.h"

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/IHaptics.h"
#include "platform/bt/TaskRegistry.h"
#include "platform/bt/Tree.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "player/ParticleController.h"
#include "run/CameraController.h"
#include "toolkit/CameraShake.h"
#include "toolkit/RandomExtensions.h"

namespace qv {

using bt::TaskStatus;

// --- arithmetic and values ---

TaskStatus Add::OnUpdate() {
  // The sum wraps at the 32-bit ends: 2147483647 plus 1 stores -2147483648.
  storeResult.SetValue(tasks::WrappingAdd(int1.Value(), int2.Value()));
  return TaskStatus::Success;
}

TaskStatus Multiply::OnUpdate() {
  storeResult.SetValue(float1.Value() * float2.Value());
  return TaskStatus::Success;
}

TaskStatus MultiplyFloatInt::OnUpdate() {
  storeResultFloat.SetValue(inFloat.Value() * static_cast<float>(inInt.Value()));
  return TaskStatus::Success;
}

TaskStatus Divide::OnUpdate() {
  storeResult.SetValue(dividend.Value() / divisor.Value());
  return TaskStatus::Success;
}

TaskStatus IntToFloat::OnUpdate() {
  result.SetValue(static_cast<float>(target.Value()));
  return TaskStatus::Success;
}

TaskStatus FloorToInt::OnUpdate() {
  outInt.SetValue(platform::Mathf::FloorToInt(inFloat.Value()));
  return TaskStatus::Success;
}

TaskStatus ModifyVector3::OnUpdate() {
  // Works on a copy, so a part whose flag is off keeps the input's value: (1, 2, 3) with only
  // modifyY on and newY 9 stores (1, 9, 3).
  platform::Vector3 v = inVector3.Value();
  if (modifyX.Value()) v.x = newX.Value();
  if (modifyY.Value()) v.y = newY.Value();
  if (modifyZ.Value()) v.z = newZ.Value();
  storeVector3.SetValue(v);
  return TaskStatus::Success;
}

TaskStatus Vector3Operation::OnUpdate() {
  const platform::Vector3 a = input.Value(), b = modifier.Value();
  // Anything but Subtract adds. Input (5, 0, 1) with modifier (2, 0, 4) gives (7, 0, 5) when
  // adding and (3, 0, -3) when subtracting.
  output.SetValue(operation == Vector3OperationType::Subtract ? a - b : a + b);
  return TaskStatus::Success;
}

TaskStatus Evaluate::OnUpdate() {
  result.SetValue(curve.Value().Evaluate(time.Value()));
  return TaskStatus::Success;
}

TaskStatus FlipBool::OnUpdate() {
  storeFlippedResult.SetValue(!input.Value());
  return TaskStatus::Success;
}

TaskStatus GetVector3FromList::OnUpdate() {
  if (!vector3List.IsValid()) return TaskStatus::Failure;
  const std::vector<platform::Vector3>& list = vector3List.Value();
  if (list.empty()) return TaskStatus::Failure;
  // The random pick needs the empty check above it, and it never looks at index.
  if (random.Value()) {
    output.SetValue(RandomExtensions::GetRandom(list));
    return TaskStatus::Success;
  }
  const int i = index.Value();
  // The lower end is tested while the index is still signed; cast first, -1 would become a huge
  // position. With three entries, 0 to 2 pass and 3 fails.
  if (i < 0 || i >= static_cast<int>(list.size())) return TaskStatus::Failure;
  output.SetValue(list[static_cast<std::size_t>(i)]);
  return TaskStatus::Success;
}

// --- objects ---

namespace {
void SetAllActive(const std::vector<platform::Ref<platform::GameObject>>& list, bool active) {
  // A copy: switching an object on can run code that edits the list.
  const std::vector<platform::Ref<platform::GameObject>> objects = list;
  // Each handle is resolved only when its turn comes, so an entry that reads null by then is
  // skipped.
  for (const auto& ref : objects)
    if (platform::GameObject* go = ref.get()) go->SetActive(active);
}
}  // namespace

TaskStatus EnableGameObjects::OnUpdate() {
  if (!objects.IsValid()) return TaskStatus::Failure;
  SetAllActive(objects.Value(), true);
  return TaskStatus::Success;
}

TaskStatus DisableGameObjects::OnUpdate() {
  if (!objects.IsValid()) return TaskStatus::Failure;
  SetAllActive(objects.Value(), false);
  return TaskStatus::Success;
}

TaskStatus GameObjectListSetActive::OnUpdate() {
  if (!targetObjects.IsValid()) return TaskStatus::Failure;
  // The flag is read once before the first switch, so the whole list gets the same state even if a
  // switched object changes the variable.
  SetAllActive(targetObjects.Value(), enabled.Value());
  return TaskStatus::Success;
}

// --- feedback ---

TaskStatus PlayHaptic::OnUpdate() {
  const Haptic id = hapticID.Value();
  // The none value is turned away here and so is never looked up in the haptic settings.
  if (id == Haptic::none || !gameController) return TaskStatus::Success;
  const ArtSettings* art = gameController->artSettings.get();
  IHaptics* haptics = gameController->hapticController.Get();
  if (art && haptics) haptics->Vibrate(art->hapticSettings.GetHaptic(id));
  return TaskStatus::Success;
}

platform::Vector3 PlayParticles::EffectPosition() const {
  platform::GameObject* holder = Holder();
  // Without a holder the authored position is used, even with emitFromSelf on.
  if (!emitFromSelf || !holder) return position.Value();
  const platform::Transform& t = holder->transform();
  // Only the heading turns the offset. A holder that leans or rolls does not tip it, and the
  // offset's height stays as authored.
  const float yaw = t.eulerAngles().y;
  return t.position() + platform::Quaternion::Euler(0, yaw, 0) * selfOffset.Value();
}

TaskStatus PlayParticles::OnUpdate() {
  ParticleController* particles = gameController ? gameController->particleController.Get() : nullptr;
  if (particles)
    particles->FireParticles(particleID.Value(), EffectPosition(), rotation.Value(), scale.Value());
  return TaskStatus::Success;
}

TaskStatus PlaySFX::OnUpdate() {
  platform::GameObject* holder = Holder();
  const std::string id = SFXAudioId(SFXID.Value());
  // The silent id leaves the system null, which skips the play call below and keeps the handle
  // empty.
  platform::AudioSystem* sounds =
      id == platform::AudioSystem::kNoSound ? nullptr : platform::Engine::CurrentSystem<platform::AudioSystem>();
  platform::AudioHandle playing;
  if (sounds && holder) playing = sounds->PlayFollowing(id, &holder->transform());
  // Stored even when nothing played, so the variable does not keep the handle of an earlier sound
  // for a later StopAudio or SetPitch to act on.
  if (storeAudioObject.IsValid()) storeAudioObject.SetValue(playing);
  return TaskStatus::Success;
}

TaskStatus PlayScreenShake::OnUpdate() {
  if (!gameController) return TaskStatus::Success;
  const ArtSettings* art = gameController->artSettings.get();
  CameraController* camera = gameController->cameraController.Get();
  CameraShake* shaker = camera ? camera->cameraShake.get() : nullptr;
  // The enum's number is the table index, so ExplosionShake asks for entry 2; an index that yields
  // no data shakes nothing.
  if (art && shaker)
    if (CameraShake::ShakeDataPtr data = art->cameraShakeSettings.GetShakeData(static_cast<int>(shakeID.Value())))
      shaker->Shake(data);
  return TaskStatus::Success;
}

TaskStatus StopAudio::OnUpdate() {
  platform::AudioHandle sound = audioObject.Value();
  if (!sound) return TaskStatus::Failure;
  const float fade = fadeOutLength.Value();
  if (fade > 0)
    sound.FadeOut(fade);
  else
    sound.Stop();
  return TaskStatus::Success;
}

TaskStatus SetPitch::OnUpdate() {
  // Unset variables are ruled out before their values are read; an empty handle is a separate
  // failure just below.
  if (!audioObject.IsValid() || !pitch.IsValid() || !pitchLimits.IsValid()) return TaskStatus::Failure;
  platform::AudioHandle sound = audioObject.Value();
  if (!sound) return TaskStatus::Failure;
  const MinMaxFloat& limits = pitchLimits.Value();
  // With limits 0.8 to 1.2 a pitch of 3 is set as 1.2; with the limits crossed, the pitch is their
  // midpoint, 1.
  sound.SetPitch(tasks::ClampOrCentre(pitch.Value(), limits.min, limits.max));
  return TaskStatus::Success;
}

// --- waiting ---

TaskStatus WaitForAnimation::OnUpdate() {
  platform::Animator* a = animator.Value().get();
  if (!a) return TaskStatus::Failure;
  // Whole loops are dropped before the comparison: a time of 2.25 is looked at as 0.25.
  const float t = tasks::LoopFraction(a->GetCurrentAnimatorStateInfo(0).normalizedTime);
  return mark.Step(t, animationPercentage.Value()) ? TaskStatus::Success : TaskStatus::Running;
}

// The duration is settled once per start, so a random wait keeps its draw until it ends instead of
// drawing again on each tick.
void Wait::OnStart() {
  startTime = platform::Time::time();
  if (randomWait.Value()) {
    const MinMaxFloat& range = randomWaitTime.Value();
    // Limits of 3 and 1, the wrong way round, wait for 2.
    waitDuration = tasks::DrawOrCentre(range.min, range.max);
  } else {
    waitDuration = waitTime.Value();
  }
}

TaskStatus Wait::OnUpdate() {
  // The comparison is strict: started at 10 with a duration of 1, a tick at exactly 11 still runs.
  // Even a wait of 0 lasts until the clock has moved past the start.
  return startTime + waitDuration < platform::Time::time() ? TaskStatus::Success : TaskStatus::Running;
}

// Resuming moves the start forward by the length of the pause. Started at 10, paused at 12 and
// resumed at 15, the start becomes 13, so the 2 already waited still count.
void Wait::OnPause(bool paused) {
  if (paused)
    pauseTime = platform::Time::time();
  else
    startTime += platform::Time::time() - pauseTime;
}

// A task missing from this list cannot be named by a tree through this registry. The text is
// separate from the class, so renaming a class need not touch the trees as long as its text stays.
void RegisterValueTasks(bt::TaskRegistry& tasks) {
  tasks.Add<Add>("Add");
  tasks.Add<Multiply>("Multiply");
  tasks.Add<MultiplyFloatInt>("MultiplyFloatInt");
  tasks.Add<Divide>("Divide");
  tasks.Add<IntToFloat>("IntToFloat");
  tasks.Add<FloorToInt>("FloorToInt");
  tasks.Add<ModifyVector3>("ModifyVector3");
  tasks.Add<Vector3Operation>("Vector3Operation");
  tasks.Add<Evaluate>("Evaluate");
  tasks.Add<FlipBool>("FlipBool");
  tasks.Add<GetVector3FromList>("GetVector3FromList");
  tasks.Add<EnableGameObjects>("EnableGameObjects");
  tasks.Add<DisableGameObjects>("DisableGameObjects");
  tasks.Add<GameObjectListSetActive>("GameObjectListSetActive");
  tasks.Add<PlayHaptic>("PlayHaptic");
  tasks.Add<PlayParticles>("PlayParticles");
  tasks.Add<PlaySFX>("PlaySFX");
  tasks.Add<PlayScreenShake>("PlayScreenShake");
  tasks.Add<StopAudio>("StopAudio");
  tasks.Add<SetPitch>("SetPitch");
  tasks.Add<WaitForAnimation>("WaitForAnimation");
  tasks.Add<Wait>("Wait");
}

}  // namespace qv
