// The indicator and health-bar tasks: damage numbers anchored to the bar the
// tree holds now, bars handed back twice, and the enemy's pool of markers.
#include <filesystem>

#include "TaskFixture.h"
#include "enemies/EnemyHealthBarController.h"
#include "enemies/tasks/IndicatorTasks.h"
#include "platform/assets/Resources.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "screens/WorldTextController.h"

namespace qv::tasktest {
namespace {

using bt::TaskStatus;

class IndicatorTasksTest : public TaskTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    platform::GameObject* canvas = scene().CreateGameObject("GameCanvas");
    canvas->AddComponent<platform::Canvas>();
    platform::GameObject* holder = scene().CreateGameObject("Bars", &canvas->transform());
    holder->AddComponent<platform::RectTransform>();
    bars_ = holder->AddComponent<EnemyHealthBarController>();
    platform::GameObject* barTemplate = platform::Resources::LoadTemplate("UI/HealthBar");
    ASSERT_NE(barTemplate, nullptr);
    auto* pool = scene().CreateGameObject("Pool", &holder->transform())->AddComponent<EnemyHealthBarPool>();
    pool->prefab.Reset(barTemplate->GetComponent<HealthBar>());
    bars_->enemyHealthBarPool.Reset(pool);
    bars_->Initialize(hub_);
    registry_->links.HealthBars = [this] { return bars_; };
  }
  void TearDown() override { platform::Resources::SetRoot({}); }

  // A floating-text controller whose popups are plain copies of one
  // template, reached through the registry as the game wires it.
  WorldTextController* Texts() {
    platform::GameObject* ui = scene().CreateGameObject("UI");
    platform::GameObject* popup = scene().CreateGameObject("Popup");
    popup->AddComponent<WorldTextPopup>();
    popup->SetActive(false);
    platform::GameObject* textsObject = scene().CreateGameObject("WorldTexts", &ui->transform());
    auto* texts = textsObject->AddComponent<WorldTextController>();
    auto* basic = textsObject->AddComponent<WorldTextPool>();
    basic->prefab.Reset(popup->GetComponent<WorldTextPopup>());
    texts->basicTextPool.Reset(basic);
    registry_->links.ShowColouredDamageText = [texts](const std::string& text, bool critical,
                                                      platform::RectTransform* bar, platform::Color colour) {
      WorldTextPopup* popup = critical ? texts->GetCriticalTextPopup() : texts->GetBasicTextPopup();
      if (!popup) return false;
      popup->SetTextHealthbar(text, texts, bar, colour);
      return true;
    };
    return texts;
  }

  EnemyHealthBarController* bars_ = nullptr;
};

TEST_F(IndicatorTasksTest, DamageNumbersFollowTheBarTheTreeHoldsNow) {
  WorldTextController* texts = Texts();
  platform::GameObject* enemy = scene().CreateGameObject("Enemy");
  HealthBar* first = bars_->CreateHealthBar(HealthbarType::Enemy, &enemy->transform(), 50);
  HealthBar* second = bars_->CreateHealthBar(HealthbarType::Enemy, &enemy->transform(), 50);
  ASSERT_TRUE(first && second && first->rect && second->rect);

  ShowDamagePopup& show = Task<ShowDamagePopup>(enemy);
  Bind(show.damage, "Damage", 25);
  Bind(show.healthbar, "Bar", platform::Ref<HealthBar>(first));
  EXPECT_EQ(Tick(), TaskStatus::Success);
  ASSERT_EQ(texts->basicTextPool->ActiveCount(), 1);
  EXPECT_EQ(texts->basicTextPool->active.back()->targetHealthbar.get(), first->rect.get());

  // The tree swaps its bar (an armour bar broke, say): the next number sits on the new one.
  tree_->GetVariable<SharedHealthbar>("Bar")->SetValue(platform::Ref<HealthBar>(second));
  EXPECT_EQ(Tick(), TaskStatus::Success);
  ASSERT_EQ(texts->basicTextPool->ActiveCount(), 2);
  EXPECT_EQ(texts->basicTextPool->active.back()->targetHealthbar.get(), second->rect.get());

  tree_->GetVariable<SharedHealthbar>("Bar")->SetNone(true);
  EXPECT_EQ(Tick(), TaskStatus::Failure);
}

TEST_F(IndicatorTasksTest, ABarHandedBackTwiceGoesIntoItsPoolOnce) {
  platform::GameObject* enemy = scene().CreateGameObject("Enemy");
  GetNewHealthbar& get = Task<GetNewHealthbar>(enemy);
  Bind(get.health, "Health", 40);
  Bind(get.newHealtbar, "Bar", {});
  EXPECT_EQ(Tick(), TaskStatus::Success);
  HealthBar* bar = Read<SharedHealthbar>("Bar").get();
  ASSERT_NE(bar, nullptr);

  auto remove = std::make_unique<bt::Tree>();
  auto made = std::make_unique<RemoveHealthbar>();
  RemoveHealthbar& give = *made;
  remove->SetRoot(std::move(made));
  remove->SetHolder(enemy);
  remove->SetVariable("Bar", SharedHealthbar::From(platform::Ref<HealthBar>(bar)));
  ASSERT_TRUE(remove->Bind(give.healthbar, "Bar"));
  remove->Start();
  remove->Tick(1.0f / 60);
  remove->Tick(1.0f / 60);
  EXPECT_EQ(bars_->enemyHealthBarPool->ActiveCount(), 0);
  EXPECT_EQ(bars_->enemyHealthBarPool->inactive.size(), 1u);

  // Two enemies asking next get two bars, not the same one twice.
  EXPECT_EQ(Tick(), TaskStatus::Success);
  HealthBar* a = Read<SharedHealthbar>("Bar").get();
  EXPECT_EQ(Tick(), TaskStatus::Success);
  HealthBar* b = Read<SharedHealthbar>("Bar").get();
  EXPECT_NE(a, b);
}

TEST_F(IndicatorTasksTest, MarkersAreReusedOnceFadedOutAndMadeOtherwise) {
  platform::GameObject* enemy = scene().CreateGameObject("Grenadier");
  auto marker = [&](float alpha) {
    platform::GameObject* go = scene().CreateGameObject("Marker");
    auto* indicator = go->AddComponent<Indicator>();
    indicator->landingSprite.Reset(go->AddComponent<platform::SpriteRenderer>());
    indicator->landingSprite->color.a = alpha;
    return indicator;
  };
  Indicator* shown = marker(1);
  Indicator* faded = marker(0);
  Indicator* prefab = marker(0);
  prefab->gameObject()->SetActive(false);

  GetImpactIndicator& get = Task<GetImpactIndicator>(enemy);
  Bind(get.indicatorPrefab, "Prefab", platform::Ref<Indicator>(prefab));
  Bind(get.indicatorList, "Pool", {platform::Ref<Indicator>(shown), platform::Ref<Indicator>(faded)});
  Bind(get.storeIndicator, "Marker", {});
  EXPECT_EQ(Tick(), TaskStatus::Success);
  EXPECT_EQ(Read<SharedImpactIndicator>("Marker").get(), faded);

  // Both in use: a new one joins the pool.
  faded->landingSprite->color.a = 0.5f;
  EXPECT_EQ(Tick(), TaskStatus::Success);
  Indicator* made = Read<SharedImpactIndicator>("Marker").get();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, prefab);
  EXPECT_EQ(Read<SharedImpactIndicatorList>("Pool").size(), 3u);

  // Without a template nothing can be made.
  made->landingSprite->color.a = 1;
  tree_->GetVariable<SharedImpactIndicator>("Prefab")->SetValue({});
  EXPECT_EQ(Tick(), TaskStatus::Failure);
  EXPECT_TRUE(log_.Contains("No indicator prefab set for enemy: "));
}

}  // namespace
}  // namespace qv::tasktest
