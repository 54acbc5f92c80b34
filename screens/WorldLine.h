#pragma once
// The world map's line: a spline whose control points mark the stops. A
// control point counts as a stop only when it has child objects; its stop
// component is the first among them.
#include <string>
#include <vector>

#include "platform/anim/Spline.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace qv {

class WorldStopComponent;

struct WorldStop {
  platform::Vector3 position;
  std::string name = "Coming Soon!";
  bool unlocked = false;
  int splineId = 0;
  platform::Ref<WorldStopComponent> component;
};

class WorldLine : public platform::Component {
  PLATFORM_COMPONENT(WorldLine)

 public:
  platform::Ref<platform::Spline> spline;
  std::vector<WorldStop> stops;

  template <class V>
  void Fields(V& v) {
    v("spline", spline);
  }

  void Setup();
};

}  // namespace qv
