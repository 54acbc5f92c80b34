#pragma once
// Small components around scene objects and the build.
#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace qv {

// Detaches its object from the parent when created, keeping the world pose.
class Orphan : public platform::Component {
  PLATFORM_COMPONENT(Orphan)
 public:
  void Awake() override { transform()->SetParent(nullptr, true); }
};

// Reports in the engine log that a debug-only object made it into the build.
class DebugOnly : public platform::Component {
  PLATFORM_COMPONENT(DebugOnly)
 public:
  void Awake() override {
    platform::log::Write(platform::LogLevel::Info,
                         "[Debug Only] object '" + objectName() +
                             "' is present and enabled in this build.",
                         gameObject());
  }
};

// Marks objects the build switches on; nothing happens at run time.
class EnableOnBuild : public platform::Component {
  PLATFORM_COMPONENT(EnableOnBuild)
};

// A data asset whose edits are only kept outside play.
template <class T>
class StableDataAsset : public platform::Object {
 public:
  T data{};
  const T& Data() const { return data; }
  void SetData(T value) {
    platform::log::Write(platform::LogLevel::Info, "RemoteData data saved");
    data = std::move(value);
  }
  bool EditsWillBeSaved() const { return true; }
  virtual std::string InfoBoxEditMode() const {
    return "This Data can only be edited in Edit mode, it will not save during Play mode";
  }
  virtual std::string InfoBoxPlayMode() const {
    return "Alterations made in Play Mode will not be saved";
  }
};

}  // namespace qv
