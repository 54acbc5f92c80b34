#include "services/remote/RemoteCache.h"

#include "platform/serial/Json.h"

namespace qv {

namespace {
using Json = platform::serial::Json;

std::string Dump(const Json& j) {
  // Strings came through the reader, so they are valid UTF-8; replace rather
  // than throw all the same.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool Parse(std::string_view text, Json& out, std::string& error) {
  platform::serial::ReadContext ctx("remote");
  ctx.SetLogging(false);
  if (platform::serial::ParseJsonText(text, out, ctx)) return true;
  error = ctx.Diagnostics().empty() ? "not JSON" : ctx.Diagnostics().front().Text();
  return false;
}

// An object of texts, else nothing.
std::optional<RemoteValues> ReadValues(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  RemoteValues values;
  for (const auto& [key, value] : j.items()) {
    if (!value.is_string()) return std::nullopt;
    values[key] = value.get<std::string>();
  }
  return values;
}

Json WriteValues(const RemoteValues& values) {
  Json j = Json::object();
  // Appended in order: the keys of a map are already distinct.
  auto& list = static_cast<Json::object_t::Container&>(j.get_ref<Json::object_t&>());
  list.reserve(values.size());
  for (const auto& [key, value] : values) list.emplace_back(key, value);
  return j;
}
}  // namespace

bool ReadRemoteDocument(std::string_view text, RemoteValues& out, std::string& error) {
  if (text.size() > kMaxRemoteAnswerBytes) {
    error = "longer than " + std::to_string(kMaxRemoteAnswerBytes) + " bytes";
    return false;
  }
  Json document;
  if (!Parse(text, document, error)) return false;
  if (!document.is_object()) {
    error = "not a JSON object";
    return false;
  }
  RemoteValues values;
  // Within the nesting limit, so writing a value back is bounded too.
  for (const auto& [key, value] : document.items())
    values[key] = value.is_string() ? value.get<std::string>() : Dump(value);
  out = std::move(values);
  return true;
}

RemoteCache RemoteCache::Read(std::string_view text, std::vector<std::string>& damaged) {
  RemoteCache cache;
  if (text.size() > kMaxRemoteCacheBytes) {
    damaged.push_back("size");
    return cache;
  }
  Json j;
  std::string error;
  if (!Parse(text, j, error) || !j.is_object()) {
    damaged.push_back("text");
    return cache;
  }
  if (auto it = j.find("fetched"); it != j.end()) {
    cache.fetched = ReadValues(*it);
    if (!cache.fetched) damaged.push_back("fetched");
  }
  if (auto it = j.find("activated"); it != j.end()) {
    cache.activated = ReadValues(*it);
    if (!cache.activated) damaged.push_back("activated");
  }
  if (auto it = j.find("activatedFetched"); it != j.end()) {
    if (!it->is_boolean() || (it->get<bool>() && !cache.fetched))
      damaged.push_back("activatedFetched");
    else if (it->get<bool>())
      cache.activated = cache.fetched;
  }
  const auto integer = [&](const char* name, std::int64_t low, std::int64_t high, std::int64_t& out) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer() || *it < low || *it > high) {
      damaged.push_back(name);
      return false;
    }
    out = it->get<std::int64_t>();
    return true;
  };
  const std::int64_t maxTicks = platform::DateTime::MaxValue().Ticks();
  std::int64_t n = 0;
  if (integer("fetchTime", 0, maxTicks, n))
    cache.info.fetchTime = platform::DateTime(n, platform::DateTimeKind::Utc);
  if (integer("throttledEndTime", 0, maxTicks, n))
    cache.info.throttledEndTime = platform::DateTime(n, platform::DateTimeKind::Utc);
  if (integer("lastFetchStatus", 0, 2, n))
    cache.info.lastFetchStatus = n == 1 ? LastFetchStatus::Failure : LastFetchStatus::Success;
  if (integer("lastFetchFailureReason", 0, 2, n))
    cache.info.lastFetchFailureReason = static_cast<FetchFailureReason>(n);
  return cache;
}

std::string RemoteCache::Write(std::vector<std::string>* dropped) const {
  const bool same = fetched && activated && *fetched == *activated;
  Json j = Json::object();
  if (fetched) j["fetched"] = WriteValues(*fetched);
  if (same) {
    j["activatedFetched"] = true;
  } else if (activated) {
    j["activated"] = WriteValues(*activated);
  }
  j["fetchTime"] = info.fetchTime.Ticks();
  j["throttledEndTime"] = info.throttledEndTime.Ticks();
  j["lastFetchStatus"] = static_cast<int>(info.lastFetchStatus);
  j["lastFetchFailureReason"] = static_cast<int>(info.lastFetchFailureReason);
  std::string text = Dump(j);
  // The oldest values first: the activated ones are what a newer fetch replaces.
  for (const char* older : {"activated", "fetched"}) {
    if (text.size() <= kMaxRemoteCacheBytes) break;
    const bool fetchedGoes = std::string_view(older) == "fetched";
    // Activated values that are the fetched ones go with them.
    if (fetchedGoes && j.erase("activatedFetched") > 0 && dropped) dropped->push_back("activated");
    if (j.erase(older) == 0) continue;
    if (dropped) dropped->push_back(older);
    text = Dump(j);
  }
  return text;
}

}  // namespace qv
