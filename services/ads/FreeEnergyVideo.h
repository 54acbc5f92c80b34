#pragma once
// The energy popup's rewarded video: what the energy controller's
// `showEnergyAd` seam calls. No video available: nothing is called back;
// a video that fails to show answers (false, false); a closed video
// answers (true, rewarded).
#include <functional>

namespace qv {

class IAdController;

std::function<void(std::function<void(bool, bool)>)> FreeEnergyVideo(IAdController* ads);

}  // namespace qv
