#pragma once
// The autoplay pilot's part outside the runs: it answers the consent popup
// the way a player does (ticks the box, then accepts), so an unattended
// session gets past start-up wherever the machine's clock is set, and on the
// main menu it taps the map's tab and the play button of the world in view,
// by name, as a finger would.

namespace qv::app {

// Called once per frame of an autoplay session; does nothing without a
// popup or a menu to answer.
void StepBootPilot();

}  // namespace qv::app
