#pragma once
// A remote controller holding one text per key, all of it new: the payload
// holders read it as a fetch that brought exactly these keys.
#include <map>
#include <string>

#include "core/IRemoteController.h"
#include "services/remote/RemoteData.h"

namespace testsupport {

class FakeRemote : public qv::IRemoteController {
 public:
  std::map<std::string, std::string> texts;
  qv::RemoteData data;
  bool IsInitialized() const override { return true; }
  bool HasData() const override { return true; }
  qv::RemoteData& Data() override { return data; }
  std::string RemoteText(const std::string& key) override {
    auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
  }
  bool IsRemoteConfigDataNew(const std::string& key) override { return texts.count(key) > 0; }
  void OnRemoteChanges() override {}
  void OnRemoteFailed() override {}
  qv::IRemoteController* get() { return this; }
};

}  // namespace testsupport
