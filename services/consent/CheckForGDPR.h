#pragma once
// The player's consent to data processing: one flag in the device
// preferences. Inside the European time-zone window (UTC-1 up to, not
// including, UTC+4) a first start asks for it; elsewhere it is recorded
// silently.
#include <functional>

#include "core/GameBehaviour.h"
#include "platform/time/DateTime.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class CheckForGDPR : public GameBehaviour {
  PLATFORM_COMPONENT(CheckForGDPR)

 public:
  static constexpr const char* SAVE_Gdpr = "GdprAccepted";

  ActionEvent onPushGDPR;
  bool testGDPR = false;  // forget the consent at every start

  template <class V>
  void Fields(V& v) {
    v("testGDPR", testGDPR);
  }

  static bool Consent();
  // Any value records consent.
  static void SetConsent(bool value);
  static void ConsentToGDPR() { SetConsent(true); }

  // The rule on its own: whole hours of the offset, truncated toward zero,
  // from -1 up to 3.
  static bool IsWithinGdprTimezone(platform::TimeSpan utcOffset);
  // The device's offset now (logged with both times).
  static bool IsCountryWithinGdprTimezone();
  // Where the device's offset comes from (tests pass their own; empty: the device's).
  static inline std::function<platform::TimeSpan()> utcOffsetSource;

 protected:
  void OnInitialize() override;
};

}  // namespace qv
