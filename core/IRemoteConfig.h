#pragma once
// The contract of every remote payload, and the states of the remote
// configuration platform.
#include <string>

#include "platform/serial/Fields.h"

namespace qv {

// Values of 100 and more mean that values are available.
enum class RemoteDataStatus {
  NotInitialized = 0,
  Initialized = 1,
  Initialized_NoCache = 2,
  ForceUpdate = 3,
  TimedOut_NoCache = 4,
  HAS_DATA = 100,
  LoadedFromCache = 101,
  Updated = 102
};

// Tells the platform whether the per-key reading is about to start or has ended.
enum class ReadDataTime { Before = 0, After = 1 };

class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;
  // The remote key the payload travels under.
  virtual std::string FieldName() const = 0;
  // Whether a read payload may be used.
  virtual bool SanityCheck() const = 0;
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::RemoteDataStatus, {NotInitialized, "NotInitialized"},
                   {Initialized, "Initialized"}, {Initialized_NoCache, "Initialized_NoCache"},
                   {ForceUpdate, "ForceUpdate"}, {TimedOut_NoCache, "TimedOut_NoCache"},
                   {HAS_DATA, "HAS_DATA"}, {LoadedFromCache, "LoadedFromCache"},
                   {Updated, "Updated"});
