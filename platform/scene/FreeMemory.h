#pragma once
// Free pages go back to the system once this frame's destroyed objects are
// gone, however few they were: for the moments a game knows it has just let
// go of a lot (a run's floor, unloaded assets).
namespace platform {

void ReturnFreeMemoryAfterFrame();

}  // namespace platform
