#pragma once
// The autoplay pilot's part outside the runs: it answers the consent popup
// the way a player does (ticks the box, then accepts), so an unattended
// session gets past start-up wherever the machine's clock is set, and on the
// main menu it taps the map's tab and the play button of the world in view,
// by name, as a finger would. Each screen is read for a moment before the
// first tap on it.

namespace qv::app {

class ScreenGlance;

// Called every few frames of an autoplay session; does nothing without a
// popup or a menu to answer. `wait` counts the calls left to let a tap settle.
void StepBootPilot(ScreenGlance& glance, int& wait);

}  // namespace qv::app
