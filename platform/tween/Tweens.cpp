#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenSystem.h"

namespace platform {
namespace {

Vector3 LerpV(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
Vector2 LerpV(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
float LerpV(float a, float b, float t) { return a + (b - a) * t; }
Color LerpV(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
template <class T>
T Offset(T start, T delta) {
  return start + delta;
}

template <class T>
std::shared_ptr<Tweener> MakeValue(std::function<T()> get, std::function<void(T)> set, T end,
                                   float duration) {
  struct State {
    T start{}, end{};
  };
  auto st = std::make_shared<State>();
  st->end = end;
  auto tw = std::make_shared<Tweener>(
      duration,
      [st, get, end](bool relative) {
        st->start = get ? get() : T{};
        st->end = relative ? Offset(st->start, end) : end;
      },
      [st, set](float e) {
        if (!set) return;
        if (e == 1)
          set(st->end);
        else if (e == 0)
          set(st->start);
        else
          set(LerpV(st->start, st->end, e));
      });
  Tweens::Register(tw);
  return tw;
}

unsigned NextSeed() {
  static unsigned counter = 0x9e3779b9u;
  counter = counter * 1664525u + 1013904223u;
  return counter;
}

std::shared_ptr<Tweener> MakeRotate(Transform& t, Vector3 endEuler, float duration, bool local) {
  Ref<Transform> ref(&t);
  struct State {
    Quaternion start, end;
  };
  auto st = std::make_shared<State>();
  auto tw = std::make_shared<Tweener>(
      duration,
      [st, ref, endEuler, local](bool relative) {
        Transform* tr = ref.get();
        if (!tr) return;
        st->start = local ? tr->localRotation() : tr->rotation();
        st->end = relative ? st->start * Quaternion::Euler(endEuler) : Quaternion::Euler(endEuler);
      },
      [st, ref, local](float e) {
        Transform* tr = ref.get();
        if (!tr) return;
        // Slerp takes the shorter arc of the two quaternion signs.
        Quaternion q = e == 1 ? st->end : Quaternion::SlerpUnclamped(st->start, st->end, e);
        if (local)
          tr->SetLocalRotation(q);
        else
          tr->SetRotation(q);
      });
  tw->SetTarget(&t);
  Tweens::Register(tw);
  return tw;
}

std::shared_ptr<Tweener> MakeJump(Transform& t, Vector3 end, float power, int numJumps,
                                  float duration, bool local) {
  Ref<Transform> ref(&t);
  auto start = std::make_shared<Vector3>();
  auto target = std::make_shared<Vector3>(end);
  int jumps = std::max(1, numJumps);
  auto tw = std::make_shared<Tweener>(
      duration,
      [ref, start, target, end, local](bool relative) {
        if (Transform* tr = ref.get()) *start = local ? tr->localPosition() : tr->position();
        *target = relative ? *start + end : end;
      },
      [ref, start, target, power, jumps, local](float e) {
        Transform* tr = ref.get();
        if (!tr) return;
        Vector3 p = e == 1 ? *target : LerpV(*start, *target, e);
        if (e > 0 && e < 1) {
          float f = e * static_cast<float>(jumps);
          f -= std::floor(f);
          p.y += power * 4 * f * (1 - f);
        }
        if (local)
          tr->SetLocalPosition(p);
        else
          tr->SetPosition(p);
      });
  tw->SetTarget(&t);
  tw->SetEase(Ease::Linear);
  Tweens::Register(tw);
  return tw;
}

Vector3 SamplePoints(const std::vector<Vector3>& pts, float e) {
  if (pts.empty()) return {};
  float f = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(pts.size());
  int i = std::min(static_cast<int>(f), static_cast<int>(pts.size()) - 1);
  Vector3 from = i == 0 ? Vector3{} : pts[static_cast<size_t>(i - 1)];
  return LerpV(from, pts[static_cast<size_t>(i)], f - static_cast<float>(i));
}

std::shared_ptr<Tweener> MakeShake(Transform& t, float duration, Vector3 strength, int vibrato,
                                   float randomness, bool fadeOut, bool rotation) {
  Ref<Transform> ref(&t);
  auto pts = std::make_shared<std::vector<Vector3>>(
      Tweens::ShakePoints(duration, strength, vibrato, randomness, fadeOut, NextSeed()));
  auto startPos = std::make_shared<Vector3>();
  auto startRot = std::make_shared<Quaternion>();
  auto tw = std::make_shared<Tweener>(
      duration,
      [ref, startPos, startRot](bool) {
        if (Transform* tr = ref.get()) {
          *startPos = tr->localPosition();
          *startRot = tr->localRotation();
        }
      },
      [ref, pts, startPos, startRot, rotation](float e) {
        Transform* tr = ref.get();
        if (!tr) return;
        Vector3 off = e >= 1 ? Vector3{} : SamplePoints(*pts, e);
        if (rotation)
          tr->SetLocalRotation(*startRot * Quaternion::Euler(off));
        else
          tr->SetLocalPosition(*startPos + off);
      });
  tw->SetTarget(&t);
  tw->SetEase(Ease::Linear);
  Tweens::Register(tw);
  return tw;
}

}  // namespace

void Tweens::Register(const std::shared_ptr<Tween>& tween) {
  if (TweenSystem* sys = TweenSystem::Current()) {
    sys->Add(tween);
  } else {
    log::Write(LogLevel::Warning, "[Tween] No engine is running; the tween will not play");
  }
}

std::shared_ptr<Tweener> Tweens::To(Getter<float> get, Setter<float> set, float end, float d) {
  return MakeValue<float>(std::move(get), std::move(set), end, d);
}
std::shared_ptr<Tweener> Tweens::To(Getter<Vector2> get, Setter<Vector2> set, Vector2 end,
                                    float d) {
  return MakeValue<Vector2>(std::move(get), std::move(set), end, d);
}
std::shared_ptr<Tweener> Tweens::To(Getter<Vector3> get, Setter<Vector3> set, Vector3 end,
                                    float d) {
  return MakeValue<Vector3>(std::move(get), std::move(set), end, d);
}
std::shared_ptr<Tweener> Tweens::To(Getter<Color> get, Setter<Color> set, Color end, float d) {
  return MakeValue<Color>(std::move(get), std::move(set), end, d);
}

std::shared_ptr<Sequence> Tweens::NewSequence() {
  auto s = std::make_shared<Sequence>();
  Register(s);
  return s;
}

#define GATERUN_TRANSFORM_TWEEN(GetExpr, SetStmt, EndType) \
  Ref<Transform> ref(&t);                                  \
  auto tw = To(                                            \
      [ref]() -> EndType {                                 \
        Transform* tr = ref.get();                         \
        return tr ? GetExpr : EndType{};                   \
      },                                                   \
      [ref](EndType v) {                                   \
        if (Transform* tr = ref.get()) SetStmt;            \
      },                                                   \
      end, duration);                                      \
  tw->SetTarget(&t);                                       \
  return tw

std::shared_ptr<Tweener> Tweens::Move(Transform& t, Vector3 end, float duration) {
  GATERUN_TRANSFORM_TWEEN(tr->position(), tr->SetPosition(v), Vector3);
}
std::shared_ptr<Tweener> Tweens::MoveX(Transform& t, float end, float duration) {
  GATERUN_TRANSFORM_TWEEN(tr->position().x,
                          (tr->SetPosition({v, tr->position().y, tr->position().z})), float);
}
std::shared_ptr<Tweener> Tweens::MoveY(Transform& t, float end, float duration) {
  GATERUN_TRANSFORM_TWEEN(tr->position().y,
                          (tr->SetPosition({tr->position().x, v, tr->position().z})), float);
}
std::shared_ptr<Tweener> Tweens::MoveZ(Transform& t, float end, float duration) {
  GATERUN_TRANSFORM_TWEEN(tr->position().z,
                          (tr->SetPosition({tr->position().x, tr->position().y, v})), float);
}
std::shared_ptr<Tweener> Tweens::LocalMove(Transform& t, Vector3 end, float duration) {
  GATERUN_TRANSFORM_TWEEN(tr->localPosition(), tr->SetLocalPosition(v), Vector3);
}
std::shared_ptr<Tweener> Tweens::LocalMoveX(Transform& t, float end, float duration) {
  GATERUN_TRANSFORM_TWEEN(tr->localPosition().x,
                          (tr->SetLocalPosition({v, tr->localPosition().y, tr->localPosition().z})),
                          float);
}
std::shared_ptr<Tweener> Tweens::LocalMoveY(Transform& t, float end, float duration) {
  GATERUN_TRANSFORM_TWEEN(tr->localPosition().y,
                          (tr->SetLocalPosition({tr->localPosition().x, v, tr->localPosition().z})),
                          float);
}
std::shared_ptr<Tweener> Tweens::Scale(Transform& t, Vector3 end, float duration) {
  GATERUN_TRANSFORM_TWEEN(tr->localScale(), tr->SetLocalScale(v), Vector3);
}
std::shared_ptr<Tweener> Tweens::Scale(Transform& t, float end, float duration) {
  return Scale(t, Vector3{end, end, end}, duration);
}
#undef GATERUN_TRANSFORM_TWEEN

std::shared_ptr<Tweener> Tweens::Rotate(Transform& t, Vector3 endEuler, float duration) {
  return MakeRotate(t, endEuler, duration, false);
}
std::shared_ptr<Tweener> Tweens::LocalRotate(Transform& t, Vector3 endEuler, float duration) {
  return MakeRotate(t, endEuler, duration, true);
}
std::shared_ptr<Tweener> Tweens::Jump(Transform& t, Vector3 end, float jumpPower, int numJumps,
                                      float duration) {
  return MakeJump(t, end, jumpPower, numJumps, duration, false);
}
std::shared_ptr<Tweener> Tweens::LocalJump(Transform& t, Vector3 end, float jumpPower, int numJumps,
                                           float duration) {
  return MakeJump(t, end, jumpPower, numJumps, duration, true);
}
std::shared_ptr<Tweener> Tweens::ShakePosition(Transform& t, float duration, Vector3 strength,
                                               int vibrato, float randomness, bool fadeOut) {
  return MakeShake(t, duration, strength, vibrato, randomness, fadeOut, false);
}
std::shared_ptr<Tweener> Tweens::ShakeRotation(Transform& t, float duration, Vector3 strength,
                                               int vibrato, float randomness, bool fadeOut) {
  return MakeShake(t, duration, strength, vibrato, randomness, fadeOut, true);
}

std::vector<Vector3> Tweens::ShakePoints(float duration, Vector3 strength, int vibrato,
                                         float randomness, bool fadeOut, unsigned seed) {
  std::minstd_rand rng(seed ? seed : 1u);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  int n =
      std::max(2, static_cast<int>(std::lround(std::max(1, vibrato) * std::max(0.0f, duration))));
  float rnd = std::clamp(randomness, 0.0f, 180.0f) / 180.0f;
  std::vector<Vector3> pts;
  pts.reserve(static_cast<size_t>(n));
  float sign = 1;
  for (int i = 0; i < n - 1; ++i) {
    float decay = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(n) : 1;
    // Mostly opposite to the last shake; randomness lets it keep its side.
    if (unit(rng) >= rnd * 0.5f) sign = -sign;
    auto axis = [&](float s) { return s * sign * (1 - rnd * unit(rng)) * decay; };
    pts.push_back({axis(strength.x), axis(strength.y), axis(strength.z)});
  }
  pts.push_back({});  // back to the start pose
  return pts;
}

std::shared_ptr<Tweener> Tweens::Fade(SpriteRenderer& s, float endAlpha, float duration) {
  Ref<SpriteRenderer> ref(&s);
  auto tw = To([ref]() { return ref ? ref->color.a : 0.0f; },
               [ref](float a) {
                 if (SpriteRenderer* r = ref.get()) r->color.a = a;
               },
               endAlpha, duration);
  tw->SetTarget(&s);
  return tw;
}

std::shared_ptr<Tweener> Tweens::ColorTo(SpriteRenderer& s, Color end, float duration) {
  Ref<SpriteRenderer> ref(&s);
  auto tw = To([ref]() { return ref ? ref->color : Color{}; },
               [ref](Color c) {
                 if (SpriteRenderer* r = ref.get()) r->color = c;
               },
               end, duration);
  tw->SetTarget(&s);
  return tw;
}

std::shared_ptr<Tweener> Tweens::ColorTo(const std::shared_ptr<Material>& m, Color end,
                                         float duration, std::string_view property) {
  if (!m) {
    log::Write(LogLevel::Warning, "[Tween] Colour tween of a missing material; nothing to animate");
    auto tw = std::make_shared<Tweener>(duration, nullptr, nullptr);
    Register(tw);
    return tw;
  }
  std::string name(property);
  auto tw = To([m, name] { return m->GetColor(name); },
               [m, name](Color c) { m->SetColor(name, c); }, end, duration);
  tw->SetTarget(m.get());
  return tw;
}

}  // namespace platform
