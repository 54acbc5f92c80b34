/*
 * Keeps the consent flag in the device preferences and, from the device's UTC offset, decides at
 * initialisation whether to record consent silently or raise onPushGDPR.
 */
#include "services/consent/CheckForGDPR.h"

#include "platform/storage/Preferences.h"
#include "toolkit/DevLog.h"

namespace qv {

bool CheckForGDPR::Consent() { return platform::Preferences::Device().HasKey(SAVE_Gdpr); }

void CheckForGDPR::SetConsent(bool /*value*/) {
  platform::Preferences& preferences = platform::Preferences::Device();
  preferences.SetInt(SAVE_Gdpr, 1);
  preferences.Save();
}

bool CheckForGDPR::IsWithinGdprTimezone(platform::TimeSpan utcOffset) {
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(utcOffset).count();
  // An offset of -1:59 truncates to -1 and +3:59 to 3, so both are inside; -2:00 and +4:00 are
  // outside.
  return hours >= -1 && hours < 4;
}

bool CheckForGDPR::IsCountryWithinGdprTimezone() {
  const platform::DateTime utc = platform::DateTime::UtcNow();
  const platform::TimeSpan offset =
      utcOffsetSource ? utcOffsetSource() : platform::DateTime::LocalUtcOffset();
  const platform::DateTime local = utc + offset;
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(offset).count();
  DevLog::Log(nullptr, "[CheckForGDPR] {0} | {1} | {2}", utc.ToString(), local.ToString(),
              static_cast<int>(hours));
  return IsWithinGdprTimezone(offset);
}

void CheckForGDPR::OnInitialize() {
  if (!IsCountryWithinGdprTimezone()) {
    ConsentToGDPR();
    return;
  }
  // Listeners must be attached before initialisation or they miss this event; with consent on
  // record nothing is raised.
  if (!Consent()) onPushGDPR.Invoke();
}

}  // namespace qv
