// The step keeps the broadphase box of an object that is not a body (a static,
// or a trigger the sync carries along with a body) when it has not changed
// since its last box, instead of computing it again. Whatever happens to those
// objects between steps, every box after a step must be the one a fresh
// computation from the object's shape and pose gives.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/physics/PhysicsWorldImpl.h"

namespace {

using platform::physics_detail::GameDynamicsWorld;
using platform::physics_detail::GridBroadphase;
using platform::physics_detail::ObjInfo;

struct Static {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> obj;
  ObjInfo info;
};

class StaticBoxes : public ::testing::Test {
 protected:
  ~StaticBoxes() override {
    for (auto& s : statics_)
      if (s->obj->getBroadphaseHandle()) world_.removeCollisionObject(s->obj.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  Static& AddStatic(btVector3 at, btVector3 half, bool carried = false) {
    auto s = std::make_unique<Static>();
    s->shape = std::make_unique<btBoxShape>(half);
    s->obj = std::make_unique<btCollisionObject>();
    s->obj->setCollisionShape(s->shape.get());
    s->obj->setUserPointer(&s->info);
    // A carried trigger is flagged as the sync flags the triggers on bodies.
    s->obj->setCollisionFlags(carried ? btCollisionObject::CF_KINEMATIC_OBJECT |
                                            btCollisionObject::CF_NO_CONTACT_RESPONSE
                                      : btCollisionObject::CF_STATIC_OBJECT);
    if (carried) s->obj->setActivationState(DISABLE_DEACTIVATION);
    s->obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world_.addCollisionObject(s->obj.get(), 1, -1);
    statics_.push_back(std::move(s));
    return *statics_.back();
  }

  void AddBall(btVector3 at, btVector3 velocity) {
    auto body = std::make_unique<btRigidBody>(1.0f, nullptr, &ball_);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    body->setLinearVelocity(velocity);
    body->setActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(body.get(), 2, -1);
    bodies_.push_back(std::move(body));
  }

  // What the world's own box update gives an object that is not a body.
  static void Fresh(const btCollisionObject* o, btVector3& lo, btVector3& hi) {
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                           gContactBreakingThreshold);
    lo -= margin;
    hi += margin;
  }

  void StepAndCompare(const char* after) {
    world_.stepSimulation(0.02f, 0, 0.02f);
    ++steps_;
    for (size_t i = 0; i < statics_.size(); ++i) {
      const btCollisionObject* o = statics_[i]->obj.get();
      btVector3 lo, hi;
      Fresh(o, lo, hi);
      const btBroadphaseProxy* p = o->getBroadphaseHandle();
      ASSERT_NE(p, nullptr);
      for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(p->m_aabbMin[k], lo[k]) << after << ": object " << i << " axis " << k;
        ASSERT_EQ(p->m_aabbMax[k], hi[k]) << after << ": object " << i << " axis " << k;
      }
    }
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btOverlapFilterCallback* noFilter_ = nullptr;
  GridBroadphase broadphase_{noFilter_};
  btSequentialImpulseConstraintSolver solver_;
  GameDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  btSphereShape ball_{0.3f};
  std::vector<std::unique_ptr<Static>> statics_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  int steps_ = 0;
};

TEST_F(StaticBoxes, EveryStaticBoxAfterAStepIsTheOneItsShapeAndPoseGive) {
  world_.setForceUpdateAllAabbs(false);
  world_.setGravity(btVector3(0, -9.81f, 0));
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-10.0f, 10.0f);
  AddStatic({0, -0.5f, 0}, {20, 0.5f, 20});  // the ground
  for (int i = 0; i < 30; ++i) AddStatic({u(rng), 1, u(rng)}, {0.5f, 1, 0.25f + 0.05f * i});
  for (int i = 0; i < 8; ++i) AddStatic({u(rng), 1, u(rng)}, {0.4f, 0.4f, 0.4f}, true);
  for (int i = 0; i < 6; ++i) AddBall({u(rng), 3, u(rng)}, {u(rng), 0, u(rng)});
  StepAndCompare("the first step");
  StepAndCompare("a step with nothing changed");

  for (int round = 0; round < 4; ++round) {
    Static& a = *statics_[1 + round];
    Static& b = *statics_[6 + round];
    Static& c = *statics_[11 + round];
    Static& d = *statics_[16 + round];
    Static& e = *statics_[21 + round];
    Static& carried = *statics_[31 + round];
    Static& carriedBySync = *statics_[35 + round];

    // Moved by its pose alone, the box left for the step to bring up to date.
    btTransform moved = a.obj->getWorldTransform();
    moved.getOrigin() += btVector3(0.75f, 0, -0.3f);
    a.obj->setWorldTransform(moved);
    StepAndCompare("a pose moved without its box");

    // Moved the way the world's sync moves statics: pose, then its box at once.
    btTransform turned(btQuaternion(btVector3(0, 1, 0), 0.4f + round),
                       b.obj->getWorldTransform().getOrigin() + btVector3(0, 0, 1.5f));
    b.obj->setWorldTransform(turned);
    world_.updateSingleAabb(b.obj.get());
    StepAndCompare("a pose moved with its box");

    // Taken out and put back unchanged: the new proxy's box lacks the threshold.
    world_.removeCollisionObject(c.obj.get());
    world_.addCollisionObject(c.obj.get(), 1, -1);
    StepAndCompare("an object added again as it was");

    // Put back with a bigger shape at the same pose.
    world_.removeCollisionObject(d.obj.get());
    d.shape = std::make_unique<btBoxShape>(btVector3(1.5f, 1, 0.5f + round));
    d.obj->setCollisionShape(d.shape.get());
    world_.addCollisionObject(d.obj.get(), 1, -1);
    StepAndCompare("an object added again with a new shape");

    // A shape swapped while the object stays in the world.
    e.shape = std::make_unique<btSphereShape>(0.8f + 0.1f * round);
    e.obj->setCollisionShape(e.shape.get());
    StepAndCompare("a shape swapped in place");

    // Triggers carried along, one with its box brought up to date at once.
    for (Static* t : {&carried, &carriedBySync}) {
      btTransform pose = t->obj->getWorldTransform();
      pose.getOrigin() += btVector3(0.2f, 0, 0.1f * round);
      t->obj->setWorldTransform(pose);
    }
    world_.updateSingleAabb(carriedBySync.obj.get());
    StepAndCompare("carried triggers moved");

    // A box moved and moved back within one pause keeps its box.
    btTransform there = a.obj->getWorldTransform();
    a.obj->setWorldTransform(btTransform(there.getRotation(), there.getOrigin() + btVector3(3, 0, 0)));
    a.obj->setWorldTransform(there);
    StepAndCompare("a pose moved and moved back");
  }
  EXPECT_GT(steps_, 20);
}

}  // namespace
