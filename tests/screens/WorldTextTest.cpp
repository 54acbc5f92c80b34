// Floating texts: pooled, placed over a health bar or a world object,
// faded on time and taken back at a run's end.
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "progression/ProgressionFixtures.h"
#include "screens/WorldTextController.h"

namespace {

using namespace qv;

class WorldTextTest : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    AddRun();
    canvas_ = scene().CreateGameObject("Canvas");
    canvas_->AddComponent<platform::Canvas>();
    canvas_->AddComponent<platform::RectTransform>();
    platform::GameObject* go = Stretched("WorldTexts", canvas_);
    texts_ = go->AddComponent<WorldTextController>();
    texts_->basicTextPool.Reset(Pool("Basic", Popup<WorldTextPopup>("Text")));
    texts_->criticalTextPool.Reset(Pool("Critical", Popup<CriticalWorldTextPopup>("Crit")));
    texts_->Initialize(hub_);
  }

  platform::GameObject* Stretched(const char* name, platform::GameObject* parent) {
    platform::GameObject* go = scene().CreateGameObject(name, &parent->transform());
    auto* rect = go->AddComponent<platform::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    return go;
  }

  template <class T>
  T* Popup(const char* name) {
    platform::GameObject* go = Stretched(name, canvas_);
    auto* rect = go->GetComponent<platform::RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({200, 60});
    auto* popup = go->AddComponent<T>();
    popup->recTransform.Reset(rect);
    popup->text.Reset(go->AddComponent<platform::Text>());
    popup->animationOffset = {0, 0};
    go->SetActive(false);
    return popup;
  }

  WorldTextPool* Pool(const char* name, WorldTextPopup* prefab) {
    auto* pool = Stretched(name, texts_->gameObject())->AddComponent<WorldTextPool>();
    pool->prefab.Reset(prefab);
    return pool;
  }

  platform::RectTransform* Bar(platform::Vector2 at) {
    platform::GameObject* go = scene().CreateGameObject("Bar", &canvas_->transform());
    auto* rect = go->AddComponent<platform::RectTransform>();
    rect->SetSizeDelta({100, 20});
    rect->SetAnchoredPosition(at);
    return rect;
  }

  void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }

  platform::GameObject* canvas_ = nullptr;
  WorldTextController* texts_ = nullptr;
};

TEST_F(WorldTextTest, AHealthBarTextKeepsItsOffsetFromTheBarWhileTheBarMoves) {
  platform::RectTransform* bar = Bar({100, 200});
  WorldTextPopup* popup = texts_->GetBasicTextPopup();
  ASSERT_NE(popup, nullptr);
  popup->randomOffset = 0;
  popup->SetTextHealthbar("-25", texts_, bar, platform::Color(1, 0, 0, 1));
  EXPECT_EQ(popup->text->text, "-25");
  EXPECT_FLOAT_EQ(popup->text->color.r, 1);
  EXPECT_FLOAT_EQ(popup->text->color.g, 0);
  Step();
  EXPECT_NEAR(popup->recTransform->anchoredPosition().x, 100, 1e-3);
  EXPECT_NEAR(popup->recTransform->anchoredPosition().y, 220, 1e-3);  // 20 above the bar
  bar->SetAnchoredPosition({-300, 50});
  Step();
  EXPECT_NEAR(popup->recTransform->anchoredPosition().x, -300, 1e-3);
  EXPECT_NEAR(popup->recTransform->anchoredPosition().y, 70, 1e-3);
}

TEST_F(WorldTextTest, TextsScatterSidewaysAndUpwardsAndGoBackToTheirPoolAfterASecond) {
  platform::RectTransform* bar = Bar({0, 0});
  WorldTextPopup* a = texts_->GetBasicTextPopup();
  WorldTextPopup* b = texts_->GetBasicTextPopup();
  ASSERT_NE(a, b);
  a->SetTextHealthbar("-1", texts_, bar);
  b->SetTextHealthbar("-2", texts_, bar);
  EXPECT_NE(a->randomOffsetVector.x, b->randomOffsetVector.x);
  for (WorldTextPopup* p : {a, b}) {
    EXPECT_GE(p->randomOffsetVector.y, 0);
    EXPECT_LE(std::abs(p->randomOffsetVector.x), p->randomOffset);
  }
  EXPECT_EQ(texts_->basicTextPool->ActiveCount(), 2);
  Seconds(0.75);  // half way through the fade
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_NEAR(a->text->color.a, 0.5f, 0.05f);
  Seconds(0.3);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(texts_->basicTextPool->ActiveCount(), 0);
  // Reused, not made again.
  EXPECT_EQ(texts_->GetBasicTextPopup(), a);
}

TEST_F(WorldTextTest, ATextOverADestroyedTargetStopsMovingButStillReturnsOnTime) {
  platform::GameObject* enemy = scene().CreateGameObject("Enemy");
  WorldTextPopup* popup = texts_->GetBasicTextPopup();
  popup->SetText("-5", texts_, &enemy->transform());
  Step();
  scene().Destroy(enemy);
  Step();
  const platform::Vector2 at = popup->recTransform->anchoredPosition();
  Seconds(0.5);
  EXPECT_EQ(popup->recTransform->anchoredPosition().x, at.x);
  EXPECT_EQ(popup->recTransform->anchoredPosition().y, at.y);
  Seconds(0.5);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(texts_->basicTextPool->ActiveCount(), 0);
}

TEST_F(WorldTextTest, ARunEndTakesBasicTextsBackAtOnceWhileACriticalTextFinishesItsFade) {
  platform::RectTransform* bar = Bar({0, 0});
  WorldTextPopup* basic = texts_->GetBasicTextPopup();
  basic->SetTextHealthbar("-3", texts_, bar);
  WorldTextPopup* critical = texts_->GetCriticalTextPopup();
  critical->SetTextHealthbar("-30", texts_, bar);
  Seconds(0.2);
  run_->OnRunEnd.Invoke(false);
  EXPECT_FALSE(basic->gameObject()->activeSelf());
  EXPECT_TRUE(critical->gameObject()->activeSelf());
  // Shown again at once: the earlier showing's fade must not take it early.
  WorldTextPopup* again = texts_->GetBasicTextPopup();
  ASSERT_EQ(again, basic);
  again->SetTextHealthbar("-4", texts_, bar);
  Seconds(0.9);  // the first showing would have ended here
  EXPECT_TRUE(again->gameObject()->activeSelf());
  EXPECT_FALSE(critical->gameObject()->activeSelf());  // back in the critical pool
  EXPECT_EQ(texts_->criticalTextPool->ActiveCount(), 0);
  Seconds(0.2);
  EXPECT_FALSE(again->gameObject()->activeSelf());
}

}  // namespace
