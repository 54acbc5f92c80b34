#pragma once
// What an animation event hands its handler.
#include <string>

namespace platform {

class Component;

struct AnimationEventRecord {
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
  float time = 0;         // key time in seconds within its state or clip
  std::string stateName;  // state (or legacy clip) that raised it
  int layerIndex = 0;
  float clipWeight = 1;         // weight of the raising layer (or clip) at that moment
  Component* source = nullptr;  // the animator or clip player; valid during the call only
};

}  // namespace platform
