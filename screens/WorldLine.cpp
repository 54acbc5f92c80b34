/*
 * Rebuilds the list of stops from the spline's control points, so a repeated Setup replaces the
 * list and does not add to it.
 */
#include "screens/WorldLine.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/text/Format.h"
#include "screens/WorldStopComponent.h"

namespace qv {

void WorldLine::Setup() {
  stops.clear();
  if (!spline) return;
  const std::vector<platform::Transform*> points = spline->ControlPoints();
  for (size_t i = 0; i < points.size(); ++i) {
    platform::Transform* point = points[i];
    if (point->children().empty()) continue;
    WorldStop stop;
    // The index counts skipped points too: children on points 0, 2 and 5 give splineId 0, 2 and 5
    // but labels 1, 2 and 3.
    stop.splineId = static_cast<int>(i);
    stop.position = point->position();
    stop.component.Reset(point->gameObject()->GetComponentInChildren<WorldStopComponent>(true));
    if (WorldStopComponent* c = stop.component.get())
      if (c->worldNumber) c->worldNumber->text = platform::Fmt("{0}", stops.size() + 1);
    stops.push_back(stop);
  }
}

}  // namespace qv
