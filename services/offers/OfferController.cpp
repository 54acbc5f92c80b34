/*
 * Keeps one current offer and an optional timeline, and turns both into JSON for the save store
 * and back. ActivateNextOfferInTimeline goes through OfferTimelineController, which picks the next
 * definition and passes it back to CreateOffer; that stamps it with Now() and tells the listeners.
 * Both classes register as save handlers under their own keys and share the DefinitionJson and
 * DefinitionFromJson helpers. Initialize has to run before the timeline calls, which do nothing
 * while timeline_ is null.
 */
#include "services/offers/OfferController.h"

#include <limits>

#include "core/Core.h"
#include "platform/serial/Json.h"
#include "services/offers/RewardManager.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

using platform::serial::Json;
constexpr const char* kTypeKey = "$type";

// The only types a stored definition may become.
struct KnownType {
  const char* name;
  std::shared_ptr<OfferDefinition> (*read)(const Json& fields, platform::serial::ReadContext& ctx);
};

std::shared_ptr<OfferDefinition> ReadGameOffer(const Json& fields,
                                               platform::serial::ReadContext& ctx) {
  auto offer = std::make_shared<GameOfferDefinition>();
  platform::serial::ReadJson(fields, *offer, ctx);
  return offer;
}

// A new offer type needs a row here to be read back and a branch in DefinitionJson to have its
// fields written.
constexpr KnownType kKnownTypes[] = {{GameOfferDefinition::kTypeName, &ReadGameOffer}};

// Marker and fields share one flat object, such as {"$type": "GameOfferDefinition", "name": ...,
// "timed": ...}.
Json DefinitionJson(const OfferDefinition& definition) {
  Json fields;
  if (auto* game = dynamic_cast<const GameOfferDefinition*>(&definition))
    fields = platform::serial::ToJson(*game);
  Json out = Json::object();
  out[kTypeKey] = definition.TypeName();
  for (auto& [key, value] : fields.items()) out[key] = value;
  return out;
}

std::shared_ptr<const OfferDefinition> DefinitionFromJson(const Json& j, const std::string& source) {
  // A stored null means no offer and passes without a log; the other rejections below are logged.
  if (j.is_null()) return nullptr;
  if (!j.is_object() || !j.contains(kTypeKey) || !j[kTypeKey].is_string()) {
    DevLog::LogError(nullptr, "[Offer] {0}: a stored offer without its type is ignored", source);
    return nullptr;
  }
  const std::string type = j[kTypeKey].get<std::string>();
  for (const KnownType& known : kKnownTypes) {
    if (type != known.name) continue;
    // Works on a copy without the marker, so the reader sees only the definition's own fields.
    Json fields = j;
    fields.erase(kTypeKey);
    platform::serial::ReadContext ctx(source);
    std::shared_ptr<OfferDefinition> offer = known.read(fields, ctx);
    // One bad field rejects the whole offer, so a half-filled definition never gets out.
    if (ctx.HasErrors()) {
      DevLog::LogError(nullptr, "[Offer] {0}: the stored offer could not be read and is ignored",
                       source);
      return nullptr;
    }
    return offer;
  }
  DevLog::LogError(nullptr, "[Offer] {0}: the stored offer type \"{1}\" is not an offer type; ignored",
                   source, type);
  return nullptr;
}

// Missing or empty text counts as a successful read of JSON null, so a first run logs no error;
// the callers then stop because null is not an object.
bool ParseStored(const std::optional<std::string>& text, Json& out, const std::string& source) {
  if (!text || text->empty()) {
    out = nullptr;
    return true;
  }
  platform::serial::ReadContext ctx(source);
  return platform::serial::ParseJsonText(*text, out, ctx);
}

SaveGameManager* Store() {
  Core* core = Core::Loaded();
  return core ? core->SaveManager() : nullptr;
}

}  // namespace

// --- OfferState ---

bool OfferState::Expired(platform::DateTime now) const {
  if (!definition || !definition->timed) return false;
  // The end itself counts as expired: started at 12:00 for one hour, an offer is still running at
  // 12:59:59 and expired at 13:00:00.
  return now >= startTime + definition->duration.Span();
}

platform::TimeSpan OfferState::RemainingTime(platform::DateTime now) const {
  if (!definition || !definition->timed) return platform::TimeSpan::max();
  return (startTime + definition->duration.Span()) - now;
}

// --- OfferTimeline ---

std::shared_ptr<const OfferDefinition> OfferTimeline::GetNextOfferFromTimeline() {
  // Must come before the index reset, since index 0 does not exist in an empty list either.
  if (offers.empty()) return nullptr;
  // Any index outside the list (a stored one included) starts over.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(offers.size())) {
    DevLog::Log(nullptr,
                "[Offer Timeline] Offer could not be found in the timeline. Starting from the "
                "beginning.");
    currentIndex = 0;
  }
  // The index may come to rest one past the end. With three offers it goes 0, 1, 2, 3, and the
  // call that finds 3 starts again from 0.
  return offers[static_cast<std::size_t>(currentIndex++)];
}

// --- OfferTimelineController ---

OfferTimelineController::OfferTimelineController(OfferController* controller, bool registerToStore)
    : offerController(controller) {
  if (registerToStore) RegisterToSavegameHandler();
}

void OfferTimelineController::RegisterToSavegameHandler() {
  if (SaveGameManager* store = Store()) store->RegisterSaveGameHandlers(kSaveKey, this);
}

void OfferTimelineController::SetupNewOfferTimeline(const OfferTimeline* newTimeline) {
  if (!newTimeline) {
    DevLog::LogError(nullptr, "There was no offer timeline given.");
    return;
  }
  // The ID alone decides. Setting up the same timeline again keeps the index reached so far, and
  // changed offers under an unchanged ID are not taken over.
  if (ActiveTimeline && ActiveTimeline->timelineID == newTimeline->timelineID) {
    DevLog::Log(nullptr, "[Timeline] Trying to replace a timeline with the same timeline.");
    return;
  }
  ActiveTimeline = *newTimeline;
}

void OfferTimelineController::ActivateNextOfferInTimeline() {
  if (!ActiveTimeline || ActiveTimeline->offers.empty()) {
    DevLog::Log(nullptr, "[Offer Timeline] There is no active timeline.");
    return;
  }
  std::shared_ptr<const OfferDefinition> next = ActiveTimeline->GetNextOfferFromTimeline();
  // CreateOffer replaces whatever offer is current, so the caller decides when it is time to move
  // on.
  if (next && offerController) offerController->CreateOffer(*next);
}

std::optional<std::string> OfferTimelineController::GetSaveGameData() {
  // The text "null" is read back by LoadGameData as no timeline.
  if (!ActiveTimeline) return std::string("null");
  Json out = Json::object();
  out["timelineID"] = ActiveTimeline->timelineID;
  Json offers = Json::array();
  for (const auto& offer : ActiveTimeline->offers)
    offers.push_back(offer ? DefinitionJson(*offer) : Json(nullptr));
  out["offers"] = offers;
  out["currentIndex"] = ActiveTimeline->currentIndex;
  return out.dump();
}

void OfferTimelineController::LoadGameData(int /*version*/,
                                           const std::optional<std::string>& loadedData) {
  // Cleared first, so missing or unreadable data leaves no timeline rather than the one from
  // before the load.
  ActiveTimeline.reset();
  Json j;
  if (!ParseStored(loadedData, j, kSaveKey) || !j.is_object()) return;
  OfferTimeline timeline;
  if (j.contains("timelineID") && j["timelineID"].is_string())
    timeline.timelineID = j["timelineID"].get<std::string>();
  if (j.contains("offers") && j["offers"].is_array()) {
    for (const Json& offer : j["offers"]) {
      // An entry that names no known type is left out, not guessed at.
      if (auto definition = DefinitionFromJson(offer, kSaveKey)) timeline.offers.push_back(definition);
    }
  }
  if (j.contains("currentIndex") && j["currentIndex"].is_number_integer()) {
    // Read as long long and checked before narrowing; 4294967296 cast straight to a 32-bit int
    // would pass as 0.
    const long long index = j["currentIndex"].get<long long>();
    // Both ends are legal resting places: -1 and the list size each make the next call start over.
    // With three readable offers, -1 to 3 are kept and 4 becomes 0. The offers must be read before
    // this, as the limit counts only those that were kept.
    if (index < -1 || index > static_cast<long long>(timeline.offers.size())) {
      DevLog::LogError(nullptr,
                       "[Offer Timeline] The stored index {0} lies outside the timeline of {1} "
                       "offers; it starts from the first offer.",
                       index, static_cast<int>(timeline.offers.size()));
      timeline.currentIndex = 0;
    } else {
      timeline.currentIndex = static_cast<int>(index);
    }
  }
  ActiveTimeline = std::move(timeline);
}

// --- OfferController ---

OfferController::OfferController() = default;
OfferController::~OfferController() = default;

// An injected clock wins, then the core's time; the device's UTC time serves only while no core is
// loaded.
platform::DateTime OfferController::Now() const {
  if (clock) return clock();
  return Core::Loaded() ? Core::CurrentTime() : platform::DateTime::UtcNow();
}

void OfferController::Initialize() {
  if (isInitialized_) return;
  RegisterToSavegameHandler();
  // The constructor also registers the timeline with the store, under its own key.
  timeline_ = std::make_unique<OfferTimelineController>(this);
  rewardManager = nullptr;
  if (Core* core = Core::Loaded()) {
    // A reward service that cannot be fetched is logged and leaves rewardManager null; the
    // controller still counts as initialized.
    try {
      rewardManager = &core->GetService<RewardManager>(RewardManager::kServiceName);
    } catch (const std::exception& e) {
      DevLog::LogError(nullptr, "[Offer] {0}", e.what());
    }
  }
  isInitialized_ = true;
}

void OfferController::Initialize(std::unique_ptr<OfferTimelineController> timeline,
                                 IRewardManager* rewards) {
  if (isInitialized_) return;
  timeline_ = std::move(timeline);
  // The timeline may have been built for another controller or none; its offers must arrive at
  // this one.
  if (timeline_) timeline_->offerController = this;
  rewardManager = rewards;
  isInitialized_ = true;
}

// Clears the flag, so Initialize can run again, and drops the listeners, which then have to
// subscribe anew. CurrentOffer is left as it is.
void OfferController::Disable() {
  isInitialized_ = false;
  OnOfferInfoUpdated.RemoveAllListeners();
  OnOfferDiscarded.RemoveAllListeners();
}

void OfferController::RegisterToSavegameHandler() {
  if (SaveGameManager* store = Store()) store->RegisterSaveGameHandlers(kSaveKey, this);
}

void OfferController::CreateOffer(const OfferDefinition& definition) {
  // Holds a clone, so later changes to the caller's definition do not reach the running offer. The
  // state is in place before the event, whose pointer refers to CurrentOffer itself.
  CurrentOffer = OfferState{definition.Clone(), Now()};
  OnOfferInfoUpdated.Invoke(&*CurrentOffer);
}

OfferAvailabilityState OfferController::CheckCurrentOfferAvailabilityState() const {
  if (!CurrentOffer) return OfferAvailabilityState::None;
  return CurrentOffer->Expired(Now()) ? OfferAvailabilityState::Expiring
                                      : OfferAvailabilityState::Available;
}

void OfferController::DiscardCurrentOffer() {
  // The offer is moved out and cleared before the event, so listeners already find no current
  // offer. The pointer they get is to a local and ends with this call; it is null when there was
  // nothing to discard, as the event is raised even then.
  std::optional<OfferState> discarded = std::move(CurrentOffer);
  // Moving from an optional leaves it engaged, so it has to be emptied explicitly.
  CurrentOffer.reset();
  OnOfferDiscarded.Invoke(discarded ? &*discarded : nullptr);
}

void OfferController::SetupNewOfferTimeline(const OfferTimeline* timeline) {
  if (timeline_) timeline_->SetupNewOfferTimeline(timeline);
}

void OfferController::ActivateNextOfferInTimeline() {
  if (timeline_) timeline_->ActivateNextOfferInTimeline();
}

std::optional<std::string> OfferController::GetSaveGameData() {
  if (!CurrentOffer || !CurrentOffer->definition) return std::string("null");
  Json out = Json::object();
  out["definition"] = DefinitionJson(*CurrentOffer->definition);
  // The round-trip format is what TryParseRoundTrip expects in LoadGameData; change the two
  // together.
  out["startTime"] = CurrentOffer->startTime.ToString("o");
  return out.dump();
}

void OfferController::LoadGameData(int /*version*/, const std::optional<std::string>& loadedData) {
  CurrentOffer.reset();
  Json j;
  if (!ParseStored(loadedData, j, kSaveKey) || !j.is_object()) return;
  std::shared_ptr<const OfferDefinition> definition =
      j.contains("definition") ? DefinitionFromJson(j["definition"], kSaveKey) : nullptr;
  if (!definition) return;
  std::optional<platform::DateTime> start;
  if (j.contains("startTime") && j["startTime"].is_string())
    start = platform::DateTime::TryParseRoundTrip(j["startTime"].get<std::string>());
  // Without a start time the expiry cannot be worked out, so the offer is dropped instead of
  // starting afresh.
  if (!start) {
    DevLog::LogError(nullptr, "[Offer] The stored offer has no readable start time; ignored");
    return;
  }
  // Loading raises no OnOfferInfoUpdated; listeners have to look at CurrentOffer themselves.
  CurrentOffer = OfferState{std::move(definition), *start};
}

std::string OfferController::WriteDefinition(const OfferDefinition& definition) {
  return DefinitionJson(definition).dump();
}

std::shared_ptr<const OfferDefinition> OfferController::ReadDefinition(const std::string& json,
                                                                       const std::string& source) {
  Json j;
  platform::serial::ReadContext ctx(source);
  // Empty text goes to the parser here, unlike in ParseStored, where it stands for no data.
  if (!platform::serial::ParseJsonText(json, j, ctx)) return nullptr;
  return DefinitionFromJson(j, source);
}

std::vector<std::string> OfferController::KnownDefinitionTypes() {
  std::vector<std::string> names;
  for (const KnownType& known : kKnownTypes) names.push_back(known.name);
  return names;
}

}  // namespace qv
