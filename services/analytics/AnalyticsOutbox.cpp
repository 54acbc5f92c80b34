/*
 * Records each analytics report as one line of JSON in a size-limited local file. A report method
 * builds its line, Write() attaches whatever the destinations delivered beforehand, and Append()
 * makes room through Trim() before adding it. Destinations must therefore call Deliver() before
 * the outbox receives the same report, or their results land in the next line.
 */
#include "services/analytics/AnalyticsOutbox.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/storage/DataFolder.h"
#include "services/analytics/BaseAnalytics.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

nlohmann::ordered_json ToJson(const DicValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::ordered_json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else {
          return v;
        }
      },
      value);
}

// Lists only these three names, in this order. FB_AMP gives Firebase and Amplitude, ALL gives all
// three, and a flag without a name here, such as Bugsee, gives an empty array.
nlohmann::ordered_json Destinations(AnalyticPlatforms sendTo) {
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  for (auto [flag, name] : {std::pair{AnalyticPlatforms::Firebase, "Firebase"},
                            std::pair{AnalyticPlatforms::Amplitude, "Amplitude"},
                            std::pair{AnalyticPlatforms::AppsFlyer, "AppsFlyer"}})
    if (HasFlag(sendTo, flag)) names.push_back(name);
  return names;
}

// Fields common to all reports, written in the order they are added. Consent reports pass an empty
// name and so have no "name" key.
nlohmann::ordered_json Line(const char* kind, const std::string& name, AnalyticPlatforms sendTo) {
  nlohmann::ordered_json line;
  line["time"] = BaseAnalytics::Now().ToString("O");
  line["kind"] = kind;
  if (!name.empty()) line["name"] = name;
  line["to"] = Destinations(sendTo);
  return line;
}

// Text the game did not make valid UTF-8 is kept with replacement characters
// rather than losing the whole line.
std::string Dump(const nlohmann::ordered_json& line) {
  // An indent of -1 keeps the JSON on one line, and line breaks inside strings are escaped. Trim()
  // relies on this when it treats each newline as the end of a record.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::filesystem::path AnalyticsOutbox::File() const {
  return file_.empty() ? platform::storage::DataFolder() / kFileName : file_;
}

void AnalyticsOutbox::PlanCompatibileV1() {
  throw std::logic_error("PlanCompatibileV1 is not implemented");
}

void AnalyticsOutbox::SetGDPR(bool state, AnalyticPlatforms sendTo) {
  nlohmann::ordered_json line = Line("consent", "", sendTo);
  line["value"] = state;
  Write(std::move(line));
}

void AnalyticsOutbox::SendEvent(const std::string& name, const Dic* parameters,
                                AnalyticPlatforms sendTo) {
  nlohmann::ordered_json line = Line("event", name, sendTo);
  // An ordered list of pairs keeps the parameters in the order they were added.
  nlohmann::ordered_json params = nlohmann::ordered_json::array();
  if (parameters)
    for (const Dic::Entry& entry : *parameters) params.push_back({entry.first, ToJson(entry.second)});
  line["parameters"] = std::move(params);
  Write(std::move(line));
}

void AnalyticsOutbox::SetProperty(const std::string& name, const DicValue& value,
                                  AnalyticPlatforms sendTo) {
  nlohmann::ordered_json line = Line("property", name, sendTo);
  line["value"] = ToJson(value);
  Write(std::move(line));
}

// Holds one result per destination; a second delivery before the next write replaces the first.
void AnalyticsOutbox::Deliver(const std::string& destination, nlohmann::ordered_json result) {
  pending_[destination] = std::move(result);
}

void AnalyticsOutbox::Write(nlohmann::ordered_json line) {
  if (!pending_.empty()) {
    line["sent"] = std::move(pending_);
    // Reset to an empty object after the move, so these results are not repeated in the next line.
    pending_ = nlohmann::ordered_json::object();
  }
  Append(Dump(line));
}

void AnalyticsOutbox::Append(const std::string& line) {
  const std::filesystem::path file = File();
  // The extra byte is the newline written after the record.
  const std::size_t need = line.size() + 1;
  if (need > kMaxBytes) {
    if (!warnedLong_) {
      warnedLong_ = true;
      DevLog::LogWarning(nullptr, "[Analytics] A report of {0} bytes is longer than the outbox holds and is left out",
                         static_cast<long long>(need));
    }
    return;
  }
  std::error_code ec;
  // A failure here is not reported on its own, because file_size() overwrites ec; it shows when
  // the stream below cannot write. A file that does not exist yet also sets ec, which skips
  // trimming and lets the append create it.
  std::filesystem::create_directories(file.parent_path(), ec);
  const auto size = std::filesystem::file_size(file, ec);
  // Trimmed to three quarters, so the file is rewritten once in many lines.
  constexpr std::size_t kAfterTrim = kMaxBytes / 4 * 3;
  // The limit is 1,048,576 bytes and the trimmed size 786,432. A 1,000-byte record keeps at most
  // 785,432 old bytes, leaving about 262,000 free after it is added. A record of 786,432 bytes or
  // more keeps nothing old. If trimming fails, the new record is left out.
  if (!ec && size + need > kMaxBytes && !Trim(file, need < kAfterTrim ? kAfterTrim - need : 0)) return;
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line << '\n';
  // Flushed before the check so that a failed write shows in the stream state, along with a failed
  // open.
  out.flush();
  if (!out && !warned_) {
    // Once, so a full disk does not fill the log as well.
    warned_ = true;
    DevLog::LogError(nullptr, "[Analytics] The outbox {0} could not be written", file.string());
  }
}

bool AnalyticsOutbox::Trim(const std::filesystem::path& file, std::size_t keep) {
  std::string text;
  {
    // Binary mode keeps the byte counts in line with file_size(). The scope closes the file before
    // it is replaced below.
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::size_t from = 0;
  // With 100 bytes and keep at 60, the search starts at index 39. A newline there leaves exactly
  // 60 bytes; a later one leaves fewer, so no record is cut in half.
  if (text.size() > keep) {
    // The first whole line that leaves no more than `keep` after it.
    const std::size_t cut = text.find('\n', text.size() - keep - 1);
    from = cut == std::string::npos ? text.size() : cut + 1;
  }
  // The kept part goes to a temporary file that then takes the original's place, so a failed write
  // leaves the old outbox untouched.
  const std::filesystem::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc | std::ios::binary);
    out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
    if (!out) {
      if (!warned_) {
        warned_ = true;
        DevLog::LogError(nullptr, "[Analytics] The outbox {0} could not be written", file.string());
      }
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  return !ec;
}

}  // namespace qv
