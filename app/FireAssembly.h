#pragma once
// The fire pipeline in the main scene: the projectile controller with its
// bullet pools, the particle service and the hero's target marker, each made
// from its template, and the links between them and the hero and floors.
namespace platform {
class Scene;
}

namespace qv {
class GameController;
}

namespace qv::app {

void BuildFirePipeline(platform::Scene& scene, GameController& hub);

}  // namespace qv::app
