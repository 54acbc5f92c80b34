#pragma once
// One feature's payload holder: the authored defaults in `data`, the new-data
// flag the controller sets when the values reported this start changed, and
// the read that replaces `data` with a new, sane payload.
#include <optional>
#include <string>

#include "core/IRemoteController.h"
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
  // fills a fresh record: a field the JSON leaves out takes the record's
  // constructor default, never what the feature holds now, so the same text
  // means the same settings whatever was authored. `context` gives the fresh
  // record what its check needs and no payload carries (counts of the game's
  // worlds, known tables).
  template <class Context>
  bool ReadRemoteSettings(IRemoteController* controller, Context context) {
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
    std::optional<T> fresh(std::in_place);
    context(*fresh);
    if (!controller->ReadFromJSON<T>(key, false, fresh) || !fresh) return false;
    data = std::move(*fresh);
    return true;
  }
  bool ReadRemoteSettings(IRemoteController* controller) {
    return ReadRemoteSettings(controller, [](T&) {});
  }
};

}  // namespace qv
