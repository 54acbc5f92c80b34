#pragma once
// Map helpers: weighted key picks, defaulted lookups and create-on-miss.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/text/Format.h"
#include "toolkit/DevLog.h"

namespace qv {

struct DictionaryExtensions {
  // A key picked with chances proportional to its value (shared generator).
  // Empty maps, and totals that are negative or do not fit in 32 bits (logged),
  // answer the default key.
  template <class Map>
  static typename Map::key_type PickRandomWeighted(const Map& source) {
    using K = typename Map::key_type;
    if (source.empty()) return K{};
    std::int64_t total = 0;
    for (const auto& [key, weight] : source) total += weight;
    if (total < 0 || total > std::numeric_limits<int>::max()) {
      DevLog::LogError(nullptr, "[Random] PickRandomWeighted weights total " +
                                    std::to_string(total) + ", outside 0 to 2147483647");
      return K{};
    }
    std::int64_t r = platform::Random::Range(0, static_cast<int>(total));
    for (const auto& [key, weight] : source) {
      if (r < weight) return key;
      r -= weight;
    }
    return K{};
  }

  template <class Map>
  static typename Map::mapped_type SafeGet(const Map& source, const typename Map::key_type& key,
                                           const typename Map::mapped_type& defaultValue) {
    const auto it = source.find(key);
    return it != source.end() ? it->second : defaultValue;
  }

  template <class Map>
  static typename Map::mapped_type GetValueOrDefault(
      const Map& source, const typename Map::key_type& key,
      const typename Map::mapped_type& defaultValue) {
    return SafeGet(source, key, defaultValue);
  }

  // As SafeGet, but a missing key is an error in the engine log.
  template <class Map>
  static typename Map::mapped_type GetRequiredValueOrDefault(
      const Map& source, const typename Map::key_type& key,
      const typename Map::mapped_type& defaultValue) {
    const auto it = source.find(key);
    if (it != source.end()) return it->second;
    platform::log::Write(platform::LogLevel::Error,
                         "Failed to find required value for key: " + Text(key));
    return defaultValue;
  }

  // Always stores; replacing an existing value is a warning in the engine log.
  template <class Map>
  static void SetAndWarnIfReplacing(Map& source, const typename Map::key_type& key,
                                    const typename Map::mapped_type& value) {
    if (source.find(key) != source.end()) {
      platform::log::Write(platform::LogLevel::Warning,
                           "Replacing value for key: " + Text(key) + " with: " + Text(value) + "!");
    }
    source.insert_or_assign(key, value);
  }

  template <class Map, class Create>
  static typename Map::mapped_type& GetOrCreateCached(Map& source,
                                                      const typename Map::key_type& key,
                                                      Create valueCreator) {
    auto it = source.find(key);
    if (it == source.end()) it = source.emplace(key, valueCreator(key)).first;
    return it->second;
  }

  template <class Map>
  static typename Map::mapped_type& GetAndCreateIfNotFound(Map& source,
                                                           const typename Map::key_type& key) {
    auto it = source.find(key);
    if (it == source.end()) it = source.emplace(key, typename Map::mapped_type{}).first;
    return it->second;
  }

  template <class Map>
  static bool DoesntContainKey(const Map& source, const typename Map::key_type& key) {
    return source.find(key) == source.end();
  }

 private:
  template <class T>
  static std::string Text(const T& value) {
    if constexpr (platform::FormatArgument<T>) {
      try {
        return platform::FormatValue(platform::FormatArg(value), "");
      } catch (const platform::FormatError&) { return "?"; }
    } else {
      return "(value)";
    }
  }
};

}  // namespace qv
