#pragma once
// The base of the services the frame steps (physics, animation, rendering, ...).
// Each belongs to one engine, which makes it at start and frees it at the end.
namespace platform {

// Lower order runs first within a phase.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int order() const { return 0; }
  virtual void FixedStep(float /*dt*/) {}
  virtual void Update(float /*dt*/) {}
  virtual void LateUpdate(float /*dt*/) {}
  virtual void EndOfFrame() {}
  virtual void Render() {}
};

}  // namespace platform
