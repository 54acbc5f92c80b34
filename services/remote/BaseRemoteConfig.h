#pragma once
// One feature's payload holder: the authored defaults in `data`, the new-data
// flag the controller sets when the values reported this start changed, and
// the read that replaces `data` with a new, sane payload.
#include <string>

#include "services/remote/IRemoteController.h"
#include "toolkit/DevLog.h"

namespace qv {

template <class T>
class BaseRemoteConfig {
 public:
  bool ignoreRemoteSetting = false;  // this key is never compared or read
  bool newData = false;
  T data{};

  template <class V>
  void Fields(V& v) {
    v("ignoreRemoteSetting", ignoreRemoteSetting);
    v("data", data);
  }

  bool NewData() const { return newData; }
  bool IgnoreRemoteData() const { return ignoreRemoteSetting; }
  bool ShowRemoteData() const { return !ignoreRemoteSetting; }
  std::string Key() const { return data.FieldName(); }

  bool SetNewDataFlag(IRemoteController& controller) {
    newData = false;
    if (ignoreRemoteSetting) {
      DevLog::Log(nullptr, "Data for " + Key() + " won't be compared because it's set as ignored.");
      return false;
    }
    newData = controller.IsRemoteConfigDataNew(Key());
    return newData;
  }

  // True when a new, readable and sane payload replaced `data`. The payload
  // is read onto the current values, so a field the JSON leaves out keeps
  // what the feature holds now instead of a constructor default.
  bool ReadRemoteSettings(IRemoteController* controller) {
    const std::string key = Key();
    if (!controller) {
      DevLog::Log(nullptr,
                  "Remote controller is not present. Default settings for " + key + " will be used");
      return false;
    }
    if (ignoreRemoteSetting) {
      DevLog::Log(nullptr, "Remote Settings for " + key + " are flagged as ignored.");
      return false;
    }
    if (!newData) return false;
    return controller->ReadFromJSON<T>(key, false, data);
  }
};

}  // namespace qv
