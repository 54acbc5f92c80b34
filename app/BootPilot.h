#pragma once
// The autoplay pilot's part in the boot scene: it answers the consent popup
// the way a player does (ticks the box, then accepts), so an unattended
// session gets past start-up wherever the machine's clock is set.

namespace qv::app {

// Called once per frame of an autoplay session; does nothing without a popup.
void StepBootPilot();

}  // namespace qv::app
