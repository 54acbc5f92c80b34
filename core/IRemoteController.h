#pragma once
// What payload holders and the platform see of the remote controller, with
// the one typed payload reader every holder goes through.
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/IRemoteConfig.h"
#include "platform/serial/Json.h"
#include "toolkit/DevLog.h"

namespace qv {

struct RemoteData;

class IRemoteController {
 public:
  virtual ~IRemoteController() = default;

  virtual bool IsInitialized() const = 0;
  virtual bool HasData() const = 0;
  virtual RemoteData& Data() = 0;
  // The key's text as the platform holds it now (empty when none).
  virtual std::string RemoteText(const std::string& key) = 0;
  virtual bool IsRemoteConfigDataNew(const std::string& key) = 0;
  virtual void OnRemoteChanges() = 0;
  virtual void OnRemoteFailed() = 0;
  virtual void InitializeSuccessCallback() {}
  virtual void InitializeFailedCallback() {}

  // Reads the key's JSON onto a copy of `data` (a fresh T when there is
  // none): fields the text does not name keep the copy's values, names T
  // lacks are ignored. `data` changes only when the read and the sanity
  // check succeed, so a failed read leaves it exactly as it was.
  template <class T>
  bool ReadFromJSON(const std::string& key, bool allowNull, std::optional<T>& data) {
    if (!HasData()) return false;
    const std::string text = RemoteText(key);
    if (text.empty()) {
      DevLog::Log(nullptr, "[RemoteSettings] Read {0} is empty '{1}'", key, text);
      return false;
    }
    try {
      std::optional<T> result;
      platform::serial::ReadContext ctx("remote " + key);
      ctx.SetLogging(false);
      // The content reader, with its nesting limit: a payload is as untrusted as a file.
      platform::serial::Json json;
      if (!platform::serial::ParseJsonText(text, json, ctx))
        throw std::runtime_error(ctx.Diagnostics().empty() ? "not JSON" : ctx.Diagnostics().front().Text());
      if (!json.is_null()) {
        result = data ? *data : T{};
        platform::serial::ReadJson(json, *result, ctx);
        // A wrong type is a malformed payload, not a partial one.
        if (ctx.HasErrors()) {
          for (const auto& d : ctx.Diagnostics())
            if (d.severity == platform::serial::Severity::Error) throw std::runtime_error(d.Text());
        }
      }
      if (result && !result->SanityCheck()) {
        DevLog::Log(nullptr, "[RemoteSettings] Read {0} did not pass sanity check", key);
        return false;
      }
      if (!result && !allowNull) {
        DevLog::Log(nullptr, "[RemoteSettings] Read {0} resulted in null", key);
        return false;
      }
      data = std::move(result);
      return true;
    } catch (const std::exception& e) {
      DevLog::LogError(nullptr, "[RemoteSettings] Reading {0} caused exception: {1}", key,
                       std::string(e.what()));
      return false;
    }
  }

  // The same over a value that is always present; a null payload is refused.
  template <class T>
  bool ReadFromJSON(const std::string& key, bool allowNull, T& data) {
    std::optional<T> holder(data);
    if (!ReadFromJSON(key, allowNull, holder) || !holder) return false;
    data = std::move(*holder);
    return true;
  }
};

}  // namespace qv
