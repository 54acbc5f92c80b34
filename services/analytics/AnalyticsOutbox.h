#pragma once
// The local outbox: every event, user property and consent report that
// analytics fans out is appended as one JSON line to a file in the save
// folder, with the destinations it was meant for, until real destinations
// are connected. The file is bounded: past its size the oldest lines go.
#include <cstddef>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "services/analytics/IAnalyticsPlatform.h"

namespace qv {

class AnalyticsOutbox : public IAnalyticsPlatform {
 public:
  static constexpr const char* kFileName = "analytics-outbox.jsonl";
  // About two hundred runs of reports.
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

  // Empty: `kFileName` in the save folder at the time of each write.
  explicit AnalyticsOutbox(std::filesystem::path file = {}) : file_(std::move(file)) {}

  std::filesystem::path File() const;

  std::string TAG() const override { return "Outbox"; }
  void PlanCompatibileV1() override;
  void Initialize(GameController*) override {}
  void SetGDPR(bool state, AnalyticPlatforms sendTo) override;
  void SendEvent(const std::string& name, const Dic* parameters, AnalyticPlatforms sendTo) override;
  void SetProperty(const std::string& name, const DicValue& value, AnalyticPlatforms sendTo) override;

  // What a destination passed on for the report being fanned out; written
  // under "sent", tagged with the destination, in that report's line (the
  // outbox comes last in the fan-out).
  void Deliver(const std::string& destination, nlohmann::ordered_json result);

 private:
  void Write(nlohmann::ordered_json line);
  nlohmann::ordered_json pending_ = nlohmann::ordered_json::object();
  void Append(const std::string& line);
  // Drops the oldest lines until at most `keep` bytes are left.
  bool Trim(const std::filesystem::path& file, std::size_t keep);
  std::filesystem::path file_;
  bool warned_ = false;
  bool warnedLong_ = false;
};

}  // namespace qv
