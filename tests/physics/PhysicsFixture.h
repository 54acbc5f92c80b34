#pragma once
// Scene fixture with helpers to build bodies and colliders and to run whole
// physics steps (one 0.02 s frame is exactly one fixed step).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"
#include "support/SceneFixture.h"

namespace physicstest {

using namespace platform;

// Counts every contact callback its object receives.
class ContactLog : public Component {
  PLATFORM_COMPONENT(ContactLog)
 public:
  int enter = 0, stay = 0, exit = 0, triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  std::vector<Vector3> enterNormals;
  std::vector<std::string> others;
  void OnCollisionEnter(const Collision& c) override {
    ++enter;
    if (c.contactCount() > 0) enterNormals.push_back(c.GetContact(0).normal);
    others.push_back(c.collider()->objectName());
  }
  void OnCollisionStay(const Collision&) override { ++stay; }
  void OnCollisionExit(const Collision&) override { ++exit; }
  void OnTriggerEnter(Collider& other) override {
    ++triggerEnter;
    others.push_back(other.objectName());
  }
  void OnTriggerStay(Collider&) override { ++triggerStay; }
  void OnTriggerExit(Collider&) override { ++triggerExit; }
};

// The bits of what a scene did, step by step: two runs that should behave the
// same compare equal entry for entry.
struct BitTrace {
  std::vector<uint32_t> bits;
  void Add(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    bits.push_back(u);
  }
  void Add(Vector3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(Quaternion q) {
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
  }
  // The first entry where the two part; the shorter size when one stops early.
  friend size_t FirstDifference(const BitTrace& a, const BitTrace& b) {
    const size_t n = std::min(a.bits.size(), b.bits.size());
    for (size_t i = 0; i < n; ++i)
      if (a.bits[i] != b.bits[i]) return i;
    return n;
  }
};

class PhysicsTest : public testsupport::SceneTest {
 protected:
  void FixedSteps(int n) {
    for (int i = 0; i < n; ++i) StepSeconds(0.02);
  }

  GameObject* Object(const std::string& name, Vector3 pos, int layer = 0) {
    GameObject* go = scene().CreateGameObject(name);
    go->transform().SetPosition(pos);
    go->SetLayer(layer);
    return go;
  }
  BoxCollider* StaticBox(const std::string& name, Vector3 pos, Vector3 size, int layer = 10) {
    return Object(name, pos, layer)->AddComponent<BoxCollider>(size);
  }
  // A gravity-free dynamic sphere with a starting velocity.
  Rigidbody* Ball(const std::string& name, Vector3 pos, Vector3 velocity, float radius = 0.25f,
                  int layer = 0) {
    GameObject* go = Object(name, pos, layer);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    go->AddComponent<SphereCollider>(radius);
    rb->SetVelocity(velocity);
    return rb;
  }
};

}  // namespace physicstest
