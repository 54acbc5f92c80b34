#pragma once
// The autoplay pilot's part outside the runs: it answers the consent popup
// the way a player does (ticks the box, then accepts), so an unattended
// session gets past start-up wherever the machine's clock is set, and on the
// main menu it taps the map's tab and the play button of the world in view,
// by name, as a finger would. Each screen is read for a moment before the
// first tap on it. A lootbox opening in view is tapped through: the chest,
// each card, then CLAIM.

namespace qv::app {

class ScreenGlance;

// What one look at the screens came to: nothing to answer, a screen still
// being read (nothing under it is tapped), or a tap.
enum class PilotAnswer { None, Reading, Tapped };

// Called every few frames of an autoplay session; does nothing without a
// popup or a menu to answer. `wait` counts the calls left to let a tap settle.
void StepBootPilot(ScreenGlance& glance, int& wait);

// The start pack offered over the menu: read, then declined. None when it
// is not shown.
PilotAnswer AnswerStartPack(ScreenGlance& glance);

// A lootbox opening in view (the win streak's chest or the shared screen),
// answered one tap at a time: None when no opening is shown, Reading while
// it is shown with nothing to tap yet (the chest bursting, a card on its way,
// CLAIM not lit), so the screens under it are left alone.
PilotAnswer AnswerLootboxOpening(ScreenGlance& glance);

}  // namespace qv::app
