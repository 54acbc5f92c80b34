#pragma once
// The remote-configuration platform behind RemoteController.
#include <string>

#include "core/IRemoteConfig.h"

namespace qv {

class BigValue;
class IRemoteController;
class MinMaxFloat;
class Percentage;

class IRemoteSystem {
 public:
  virtual ~IRemoteSystem() = default;
  // The service layer is ready.
  virtual bool CanInitialize() const = 0;
  virtual void Initialize(IRemoteController* controller) = 0;
  virtual void RequestUpdate(bool forced) = 0;
  virtual void ReadRemoteSettings(ReadDataTime time) = 0;
  virtual RemoteDataStatus Status() const = 0;
  virtual void TimedOut() = 0;
  // range.min from key + "Min", range.max from key + "Max".
  virtual void GetMinMax(const std::string& key, MinMaxFloat& range) = 0;
  // The key's whole percent (the chance's own as the default), as a fraction.
  virtual void GetPercentage(const std::string& key, Percentage& chance) = 0;
  // The key's 64-bit integer value.
  virtual void GetBigValue(const std::string& key, BigValue& value) = 0;
  // text = the key's value (empty when it has none).
  virtual void GetString(const std::string& key, std::string& text) = 0;
  virtual void GetInt(const std::string& key, int& value) = 0;
  virtual void GetFloat(const std::string& key, float& value) = 0;
  virtual void GetBool(const std::string& key, bool& value) = 0;
  // Hands due results over on the main thread; once per frame.
  virtual void Pump() {}
};

}  // namespace qv
