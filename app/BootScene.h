#pragma once
// The boot scene: the start-up processes and the popups they may show.

namespace platform {
class Scene;
}

namespace qv::app {

void BuildBootScene(platform::Scene& scene);

}  // namespace qv::app
