#pragma once
// The snake: a head gliding along curves that swing past the hero and end
// at a wall, trailed by segments that replay the head's recorded path. Hits
// on any segment go to the head; as its health falls the tail drops off and
// the snake speeds up, down to the segments it never loses.
#include <string>
#include <vector>

#include "enemies/Boss.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/scene/Ref.h"
#include "platform/ui/TweenAnimation.h"
#include "toolkit/MinMaxFloat.h"

namespace qv {

class SnakeBoss;

// One link of the chain: hurts by touch, hands every hit to its head and is
// never counted, targeted or knocked back on its own.
class SnakeBody : public Boss {
  PLATFORM_COMPONENT(SnakeBody)

 public:
  platform::Ref<platform::TweenAnimation> shakeAnim;  // played once linked, after a short random delay
  MinMaxFloat randomExtraDuration{0.1f, 0.2f};

  void SetSnakeHead(SnakeBoss* head, float scale);
  SnakeBoss* head() const;
  void LoseBody();
  void DoDamage(int damage, platform::GameObject* from, bool fromExplosion) override;
  void DoDamage(const Projectile& projectile, platform::GameObject* from) override;
  void HandleAttack() override {}
  void OnContact(const platform::Collision&) override {}
  bool HurtsOnContact() const override;

  template <class V>
  void Fields(V& v) {
    Boss::Fields(v);
    v("shakeAnim", shakeAnim);
    v("randomExtraDuration", randomExtraDuration);
  }

 protected:
  void OnInitialize() override;

 private:
  platform::Ref<SnakeBoss> _snakeHead;
};

class SnakeBoss : public Boss {
  PLATFORM_COMPONENT(SnakeBoss)

 public:
  static constexpr int kWallsLayer = 10;
  static constexpr int kBossLayer = 14;
  static constexpr int kDestructibleWallsLayer = 27;

  int snakeInitialAmount = 5;
  int snakeLowestCount = 3;
  float snakeSpeedIncreasePct = 0;
  int snakeGap = 20;
  float snakeMaxMoveSpeed = 10;
  float rotationSpeed = 6;
  MinMaxFloat snakeRangeAroundPlayer{3, 5};
  MinMaxFloat snakeMoveTime{3, 5};
  bool willIdle = false;
  MinMaxFloat snakeIdleTime{2, 3};
  platform::AnimationCurve snakeIdleTimeMultiplier;
  platform::Ref<SnakeBody> snakeBodyPrefab;
  float snakeSmallestScale = 0.5f;
  float snakeStayCheck = 0.2f;
  int curveResolution = 20;
  float damageImmuneInterval = 0.2f;
  MinMaxFloat lickInterval{8, 10};
  std::string lickAnimParameter = "Lick";

  void DoDamage(int damage, platform::GameObject* from, bool fromExplosion) override;
  void DoDamage(const Projectile& projectile, platform::GameObject* from) override;
  void Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) override;
  float slowdownTarget() const override { return snakeMaxMoveSpeed; }
  void SetSlowdownTarget(float speed) override { snakeMaxMoveSpeed = speed; }
  void HandleFixedUpdate() override;
  void HandleAttack() override;
  void OnContact(const platform::Collision& contact) override;
  void OnCollisionStay(const platform::Collision& contact) override { OnContactStay(contact); }
  void OnContactStay(const platform::Collision& contact);
  int GetBossHealth() const override { return health; }

  // The ring slot `stepsBack` physics steps before the next one to write,
  // wrapped into the ring whatever the sign.
  int RingIndex(int stepsBack) const;
  // A fresh curve from here past the hero to the wall beyond.
  void GetNewDestination();

  const std::vector<platform::Ref<SnakeBody>>& segments() const { return _snakeBodyList; }
  const std::vector<platform::Vector3>& ring() const { return _snakePositions; }
  const std::vector<platform::Vector3>& curve() const { return _curvePositions; }
  int healthPerSnake() const { return _healthPerSnake; }
  int currentSnakeIndex() const { return _currentSnakeIndex; }
  int curveIndex() const { return _curveIndex; }
  bool isMoving() const { return _isMoving; }
  float curVelocity() const { return _curVelocity; }
  platform::Vector3 moveDir() const { return _moveDir; }
  platform::Vector3 endPos() const { return _endPos; }

  template <class V>
  void Fields(V& v) {
    Boss::Fields(v);
    v("snakeInitialAmount", snakeInitialAmount);
    v("snakeLowestCount", snakeLowestCount);
    v("snakeSpeedIncreasePct", snakeSpeedIncreasePct);
    v("snakeGap", snakeGap);
    v("snakeMaxMoveSpeed", snakeMaxMoveSpeed);
    v("rotationSpeed", rotationSpeed);
    v("snakeRangeAroundPlayer", snakeRangeAroundPlayer);
    v("snakeMoveTime", snakeMoveTime);
    v("willIdle", willIdle);
    v("snakeIdleTime", snakeIdleTime);
    v("snakeIdleTimeMultiplier", snakeIdleTimeMultiplier);
    v("snakeBodyPrefab", snakeBodyPrefab);
    v("snakeSmallestScale", snakeSmallestScale);
    v("snakeStayCheck", snakeStayCheck);
    v("curveResolution", curveResolution);
    v("damageImmuneInterval", damageImmuneInterval);
    v("lickInterval", lickInterval);
    v("lickAnimParameter", lickAnimParameter);
  }

 protected:
  void OnInitialize() override;

 private:
  void FollowPath(platform::Vector3 from);
  void UpdateBody(platform::Vector3 latest);
  void CheckSnakeBody();
  void LoseAllSegments();

  std::vector<platform::Ref<SnakeBody>> _snakeBodyList;
  int _healthPerSnake = 1;
  platform::Vector3 _moveDir{-1, 0, 0};
  float _snakeTimer = 0;
  float _lickTimer = 0;
  float _stayCheckTimer = 0;
  float _immuneTimer = 0;
  bool _isMoving = true;
  float _curVelocity = 0;
  float _snakeVelocityLerp = 0;
  std::vector<platform::Vector3> _curvePositions;
  int _curveIndex = 0;
  platform::Vector3 _startPos, _controlPos, _endPos;
  std::vector<platform::Vector3> _snakePositions;
  int _currentSnakeIndex = 0;
};

}  // namespace qv
