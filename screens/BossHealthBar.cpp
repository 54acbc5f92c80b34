/*
 * Keeps one shared health total for the bosses and draws it as a front slider with a second one
 * trailing behind. SetupAdditiveHealth raises the total and shows the bar, and the boss-damage
 * event then feeds DamageDone, which redraws through OnHealthChanged while health is left. A
 * cleared level plays the hide tween, whereas the end of a run switches the object off at once.
 * Both reset the totals, so the next boss starts from zero.
 */
#include "screens/BossHealthBar.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "enemies/EnemyController.h"
#include "platform/scene/GameObject.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "toolkit/DevLog.h"

namespace qv {

void BossHealthBar::OnInitialize() {
  HealthBar::OnInitialize();
  gameObject()->SetActive(false);
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  if (level) {
    level->OnLevelClear.AddListener(this, &BossHealthBar::OnLevelClear);
    if (EnemyController* enemies = level->enemyController.get())
      enemies->OnBossDamaged.AddListener(this, &BossHealthBar::DamageDone);
  }
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr)
    run->OnRunEnd.AddListener(this, "BossBar", [this](bool) {
      ResetTotals();
      gameObject()->SetActive(false);
    });
}

bool BossHealthBar::Active() const { return gameObject()->activeInHierarchy(); }

void BossHealthBar::ResetTotals() {
  maxHealth = 0;
  currentHealth = 0;
}

// Bosses of 500 and then 300 give 800 / 800, even if the first had already lost health; a hit of
// 100 then shows 700 / 800 = 0.875.
void BossHealthBar::SetupAdditiveHealth(int increase) {
  maxHealth += increase;
  // Health already lost by earlier bosses of the floor is restored on the bar.
  currentHealth = maxHealth;
  // Must come before OnHealthChanged, which picks its way of moving the trailing slider by whether
  // the bar is active.
  gameObject()->SetActive(true);
  OnHealthChanged(currentHealth, maxHealth);
  if (delayedHealthSlider && maxHealth > 0)
    delayedHealthSlider->SetValue(static_cast<float>(currentHealth) / static_cast<float>(maxHealth));
  RestartTweens(gameObject(), showAnimation);
}

void BossHealthBar::DamageDone(int damage) {
  // A hit of 80 on 50 health stops at 0. The inner max keeps the upper bound from falling below
  // the lower one, which std::clamp requires.
  currentHealth = std::clamp(currentHealth - damage, 0, std::max(0, maxHealth));
  if (currentHealth > 0) {
    OnHealthChanged(currentHealth, maxHealth);
    return;
  }
  // Stays shown, empty, until the floor is cleared.
  StopAllCoroutines();
  // Zero is written to the sliders here because OnHealthChanged returns early once currentHealth
  // is 0.
  if (healthSlider) healthSlider->SetValue(0);
  if (delayedHealthSlider) delayedHealthSlider->SetValue(0);
}

void BossHealthBar::OnHealthChanged(int health, int max, bool) {
  // A bar without a total has nothing to divide by.
  if ((health == 0 && currentHealth == 0) || max <= 0) {
    DevLog::LogWarning(this, "Divide by 0");
    return;
  }
  const float r = static_cast<float>(health) / static_cast<float>(max);
  const float shown = healthSlider ? healthSlider->value() : 0.0f;
  const float trailing = delayedHealthSlider ? delayedHealthSlider->value() : 0.0f;
  // A value that rose but is still under the trailing slider, or a bar that is not active, moves
  // the trailing slider at once; other changes go through the delayed coroutine.
  if ((r > shown && r < trailing) || !Active()) {
    if (delayedHealthSlider) delayedHealthSlider->SetValue(r);
  } else {
    StartCoroutine(DelayedHealthChange(r));
  }
  if (healthSlider) healthSlider->SetValue(r);
  if (healthText) healthText->text = std::to_string(health);
  if (health <= 0) {
    if (!Active())
      gameObject()->SetActive(false);
    else
      RestartTweens(gameObject(), hideAnimation);
  }
}

void BossHealthBar::OnLevelClear(bool cleared) {
  if (!Active() || !cleared) return;
  ResetTotals();
  RestartTweens(gameObject(), hideAnimation);
}

}  // namespace qv
