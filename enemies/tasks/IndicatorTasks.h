#pragma once
// Fair warning and feedback for the trees: the aim line drawn before a shot,
// ground markers where a grenade, missile, jump or slam lands (a small pool
// per enemy), the damage number over a health bar, and the health bars of
// tree enemies and bosses.
#include "core/ArtSettings.h"
#include "enemies/tasks/GameAction.h"
#include "platform/bt/Task.h"
#include "platform/bt/Variable.h"
#include "platform/math/Color.h"

namespace platform::bt {
class TaskRegistry;
}

namespace qv {

namespace bt = platform::bt;

// The bar's rectangle is read from the bar the variable holds at each tick,
// so a bar handed back and replaced never anchors a number to the old one.
class ShowDamagePopup : public GameAction {
 public:
  bt::Var<bt::SharedInt> damage;
  bt::Var<bt::SharedBool> isCritical;
  bt::Var<SharedHealthbar> healthbar;
  bt::Var<bt::SharedColor> textColor{platform::Color::white()};
  platform::Ref<platform::RectTransform> healthbarRect;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("damage", damage);
    v("isCritical", isCritical);
    v("healthbar", healthbar);
    v("textColor", textColor);
  }
};

class GetDamagePopupColor : public GameAction {
 public:
  bt::Var<SharedHealthbarType> type;
  bt::Var<bt::SharedColor> outputColor;
  TextPopupArtSettings textPopupColors;
  void OnStart() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("outputColor", outputColor);
  }
};

class ToggleAimIndicator : public bt::Action {
 public:
  bt::Var<SharedAimIndicator> indicator;
  bt::Var<bt::SharedBool> visible;
  bt::Var<bt::SharedFloat> fadeTime;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("indicator", indicator);
    v("visible", visible);
    v("fadeTime", fadeTime);
  }
};

class UpdateAimIndicator : public bt::Action {
 public:
  bt::Var<SharedAimIndicator> indicator;
  bt::Var<bt::SharedGameObject> aimTarget;
  bt::Var<bt::SharedBool> overrideMaxDistance{false};
  bt::Var<bt::SharedFloat> customMaxDistance;
  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("indicator", indicator);
    v("aimTarget", aimTarget);
    v("overrideMaxDistance", overrideMaxDistance);
    v("customMaxDistance", customMaxDistance);
  }
};

class ToggleImpactIndicator : public bt::Action {
 public:
  bt::Var<SharedImpactIndicator> indicator;
  bt::Var<bt::SharedVector3> targetPosition;
  bt::Var<bt::SharedFloat> size;
  bt::Var<bt::SharedTransform> parent;
  bt::Var<bt::SharedBool> lockRotation{false};
  bt::Var<bt::SharedBool> useCustomRotation;
  bt::Var<bt::SharedVector3> customRotation;
  bt::Var<bt::SharedBool> visible;
  bt::Var<bt::SharedBool> destroyOnHide{false};
  bt::Var<bt::SharedFloat> fadeTime;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("indicator", indicator);
    v("targetPosition", targetPosition);
    v("size", size);
    v("parent", parent);
    v("lockRotation", lockRotation);
    v("useCustomRotation", useCustomRotation);
    v("customRotation", customRotation);
    v("visible", visible);
    v("destroyOnHide", destroyOnHide);
    v("fadeTime", fadeTime);
  }
};

// Hands out the first faded-out marker of the enemy's pool, or makes one.
// Without a template nothing can be made: failure after the warning.
class GetImpactIndicator : public GameAction {
 public:
  bt::Var<SharedImpactIndicator> indicatorPrefab;
  bt::Var<bt::SharedBool> usePooling{true};
  bt::Var<SharedImpactIndicatorList> indicatorList;
  bt::Var<SharedImpactIndicator> storeIndicator;
  bt::TaskStatus OnUpdate() override;
  // Exists and has faded out.
  static bool IsFree(const Indicator* marker);
  template <class V>
  void Fields(V& v) {
    v("indicatorPrefab", indicatorPrefab);
    v("usePooling", usePooling);
    v("indicatorList", indicatorList);
    v("storeIndicator", storeIndicator);
  }
};

class DestroyImpactIndicators : public bt::Action {
 public:
  bt::Var<SharedImpactIndicatorList> indicatorList;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("indicatorList", indicatorList);
  }
};

// The bar tasks do nothing (failure) while the in-game screen has no bar
// service, instead of answering success for a bar that was never made.
class GetNewHealthbar : public GameAction {
 public:
  bt::Var<SharedHealthbarType> type;
  bt::Var<bt::SharedInt> health;
  bt::Var<bt::SharedVector2> offset;
  bt::Var<SharedHealthbar> newHealtbar;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("health", health);
    v("offset", offset);
    v("newHealtbar", newHealtbar);
  }
};

// A bar handed back twice goes into its pool once.
class RemoveHealthbar : public GameAction {
 public:
  bt::Var<SharedHealthbarType> type;
  bt::Var<SharedHealthbar> healthbar;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("healthbar", healthbar);
  }
};

class UpdateHealtbar : public GameAction {
 public:
  bt::Var<SharedHealthbar> healthbar;
  bt::Var<bt::SharedInt> currentHealth, maxHealth;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("healthbar", healthbar);
    v("currentHealth", currentHealth);
    v("maxHealth", maxHealth);
  }
};

class SetupBossHealthbar : public GameAction {
 public:
  bt::Var<bt::SharedInt> maxHealth;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("maxHealth", maxHealth);
  }
};

void RegisterIndicatorTasks(bt::TaskRegistry& tasks);

}  // namespace qv
