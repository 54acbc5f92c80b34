#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SerialFixtures.h"
#include "platform/serial/PlainJson.h"

namespace {

using fixture::LogCapture;
using fixture::Sample;
using platform::LogLevel;
using platform::serial::Json;
using platform::serial::ReadContext;
using platform::serial::ReadJson;
using platform::serial::ReadJsonFile;
using platform::serial::ReadJsonText;
using platform::serial::Severity;
using platform::serial::ToJson;

// Local classes cannot have member templates, so these live here.
struct ListHolder {
  std::vector<int> slots;
  std::list<fixture::Reward> rewards;
  template <class V>
  void Fields(V& v) {
    v("slots", slots);
    v("rewards", rewards);
  }
};

struct KeyedHolder {
  std::map<int, std::string> byLevel;
  std::unordered_map<ItemRarity, int> byRarity;
  std::map<std::uint8_t, int> small;
  template <class V>
  void Fields(V& v) {
    v("byLevel", byLevel);
    v("byRarity", byRarity);
    v("small", small);
  }
};

struct PositionHolder {
  fixture::Vec3 position{1, 2, 3};
  template <class V>
  void Fields(V& v) {
    v("position", position);
  }
};

// Every key present with a value different from Sample's defaults.
Json ValidSample() {
  return Json::parse(R"({
    "count": 42, "level": 200, "bigScore": 9000000000, "speed": 2.5, "ratio": 0.75,
    "enabled": false, "name": "gate", "rarity": "Epic", "lane": 2, "slots": [4, 5, 6],
    "stock": {"b": 2}, "limit": 9, "reward": {"item": "coin", "count": 3, "rarity": 1},
    "tint": [0.5, 0.25, 1]
  })");
}

std::vector<platform::serial::Diagnostic> Errors(const ReadContext& ctx) {
  std::vector<platform::serial::Diagnostic> errors;
  for (const auto& d : ctx.Diagnostics())
    if (d.severity == Severity::Error) errors.push_back(d);
  return errors;
}

std::string AllText(const ReadContext& ctx) {
  std::string text;
  for (const auto& d : ctx.Diagnostics()) text += d.Text() + "\n";
  return text;
}

struct WrongValueCase {
  const char* pointer;  // where the bad value goes
  const char* value;    // JSON text of the bad value
  const char* path;     // key path the error must name
  const char* message;  // part of the message
};

class WrongValue : public testing::TestWithParam<WrongValueCase> {};

TEST_P(WrongValue, NamesTheKeyKeepsTheDefaultAndReadsTheRest) {
  const WrongValueCase& c = GetParam();
  const Json::json_pointer pointer(c.pointer);
  Json input = ValidSample();
  input[pointer] = Json::parse(c.value);

  LogCapture log;
  ReadContext ctx("content/test/Sample.json");
  Sample out;
  EXPECT_FALSE(ReadJson(input, out, ctx));

  const auto errors = Errors(ctx);
  ASSERT_EQ(errors.size(), 1u) << AllText(ctx);
  EXPECT_EQ(errors[0].path, c.path);
  EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
  EXPECT_EQ(errors[0].source, "content/test/Sample.json");

  // Everything else came from the file; the bad field kept its default.
  Json withDefault = ValidSample();
  withDefault[pointer] = ToJson(Sample{})[pointer];
  ReadContext clean;
  Sample expected;
  ASSERT_TRUE(ReadJson(withDefault, expected, clean));
  EXPECT_EQ(out, expected);

  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines[0].text, "[Content] " + errors[0].Text());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, WrongValue,
    testing::Values(WrongValueCase{"/count", R"("five")", "count", "expected an integer, got string \"five\""},
                    WrongValueCase{"/count", "2.5", "count", "expected an integer, got number 2.5"},
                    WrongValueCase{"/count", "true", "count", "expected an integer, got boolean"},
                    WrongValueCase{"/count", "null", "count", "expected an integer, got null"},
                    WrongValueCase{"/count", "3000000000", "count", "out of range"},
                    WrongValueCase{"/count", "-3000000000", "count", "out of range"},
                    WrongValueCase{"/level", "256", "level", "out of range (0 to 255)"},
                    WrongValueCase{"/level", "-1", "level", "out of range"},
                    WrongValueCase{"/bigScore", "1e19", "bigScore", "out of range"},
                    WrongValueCase{"/bigScore", "18446744073709551615", "bigScore", "out of range"},
                    WrongValueCase{"/speed", R"("fast")", "speed", "expected a number"},
                    WrongValueCase{"/speed", "1e300", "speed", "out of range for a float"},
                    WrongValueCase{"/ratio", "[1]", "ratio", "expected a number, got array"},
                    WrongValueCase{"/enabled", "1", "enabled", "expected true or false"},
                    WrongValueCase{"/enabled", R"("true")", "enabled", "expected true or false"},
                    WrongValueCase{"/name", "5", "name", "expected a string"},
                    WrongValueCase{"/rarity", R"("Legendary")", "rarity", "unknown name \"Legendary\""},
                    WrongValueCase{"/rarity", "1.5", "rarity", "expected an integer"},
                    WrongValueCase{"/rarity", "{}", "rarity", "expected a name or a number, got object"},
                    WrongValueCase{"/lane", R"("Left")", "lane", "expected a number"},
                    WrongValueCase{"/slots", "{}", "slots", "expected an array, got object"},
                    WrongValueCase{"/stock", "[]", "stock", "expected an object, got array"},
                    WrongValueCase{"/limit", R"("x")", "limit", "expected an integer"},
                    WrongValueCase{"/reward", "3", "reward", "expected an object, got number"},
                    WrongValueCase{"/reward/count", R"("x")", "reward.count", "expected an integer"},
                    WrongValueCase{"/tint", "[1, 2]", "tint", "expected an array of 3 values, got 2"}));

TEST(ReadJson, ReadsEveryKindOfField) {
  ReadContext ctx;
  Sample out;
  ASSERT_TRUE(ReadJson(ValidSample(), out, ctx));
  EXPECT_TRUE(ctx.Diagnostics().empty());
  EXPECT_EQ(out.count, 42);
  EXPECT_EQ(out.level, 200);
  EXPECT_EQ(out.bigScore, 9000000000);
  EXPECT_EQ(out.speed, 2.5f);
  EXPECT_EQ(out.enabled, false);
  EXPECT_EQ(out.rarity, ItemRarity::Epic);
  EXPECT_EQ(out.lane, fixture::Lane::Right);
  EXPECT_EQ(out.slots, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(out.stock, (std::map<std::string, int>{{"b", 2}}));  // replaced, not merged
  EXPECT_EQ(out.limit, 9);
  EXPECT_EQ(out.reward, (fixture::Reward{"coin", 3, ItemRarity::Rare}));
  EXPECT_EQ(out.tint, (std::array<float, 3>{0.5f, 0.25f, 1.0f}));
}

TEST(ReadJson, NumbersAcceptedAcrossJsonKinds) {
  ReadContext ctx;
  Sample out;
  // An integer into float/double, an integral float into an int, extremes of the target type.
  ASSERT_TRUE(ReadJson(Json::parse(R"({"speed": 3, "ratio": -2, "count": 4.0, "level": 255,
                                       "bigScore": -9223372036854775808})"),
                       out, ctx));
  EXPECT_EQ(out.speed, 3.0f);
  EXPECT_EQ(out.ratio, -2.0);
  EXPECT_EQ(out.count, 4);
  EXPECT_EQ(out.level, 255);
  EXPECT_EQ(out.bigScore, std::numeric_limits<std::int64_t>::min());
}

TEST(ReadJson, MissingKeysKeepWhatTheObjectHeld) {
  Sample out;
  out.count = -5;
  out.name = "custom";
  out.limit = 3;
  out.reward.item = "gem";
  const Sample before = out;

  ReadContext ctx;
  EXPECT_TRUE(ReadJson(Json::object(), out, ctx));
  EXPECT_EQ(out, before);

  EXPECT_TRUE(ReadJson(Json::parse(R"({"reward": {"count": 8}})"), out, ctx));
  EXPECT_EQ(out.reward.item, "gem");
  EXPECT_EQ(out.reward.count, 8);
  EXPECT_TRUE(ctx.Diagnostics().empty());
}

TEST(ReadJson, UnknownKeyWarnsWithFileAndPathButStillSucceeds) {
  LogCapture log;
  ReadContext ctx("content/settings/Energy.json");
  fixture::Settings out;
  EXPECT_TRUE(ReadJsonText(R"({"energy": {"costPerRun": 2, "costPerRum": 3}})", out, ctx));
  EXPECT_EQ(out.energy.costPerRun, 2);

  ASSERT_EQ(ctx.Diagnostics().size(), 1u);
  const auto& d = ctx.Diagnostics()[0];
  EXPECT_EQ(d.severity, Severity::Warning);
  EXPECT_EQ(d.path, "energy.costPerRum");
  EXPECT_EQ(d.Text(), "content/settings/Energy.json: energy.costPerRum: unknown key \"costPerRum\" (ignored)");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines[0].text, "[Content] " + d.Text());
}

TEST(ReadJson, ElementErrorsNameTheIndexAndKeepTheOtherElements) {
  ReadContext ctx;
  ListHolder out;
  EXPECT_FALSE(ReadJson(
      Json::parse(R"({"slots": [1, "x", 3], "rewards": [{"item": "a"}, {"item": "b", "count": -1.5}]})"), out,
      ctx));
  EXPECT_EQ(out.slots, (std::vector<int>{1, 0, 3}));
  ASSERT_EQ(out.rewards.size(), 2u);
  EXPECT_EQ(out.rewards.back(), (fixture::Reward{"b", 1, ItemRarity::Common}));
  const auto errors = Errors(ctx);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].path, "slots[1]");
  EXPECT_EQ(errors[1].path, "rewards[1].count");
}

TEST(ReadJson, MapKeysAreParsedAsTheKeyType) {
  ReadContext ctx;
  KeyedHolder out;
  EXPECT_FALSE(ReadJson(Json::parse(R"({
      "byLevel": {"-2": "a", "x": "b", "3 ": "c", "99999999999": "d"},
      "byRarity": {"Rare": 1, "2": 3, "Mythic": 4},
      "small": {"300": 1, "7": 2}})"),
                        out, ctx));
  EXPECT_EQ(out.byLevel, (std::map<int, std::string>{{-2, "a"}}));
  EXPECT_EQ(out.byRarity, (std::unordered_map<ItemRarity, int>{{ItemRarity::Rare, 1}, {ItemRarity::Epic, 3}}));
  EXPECT_EQ(out.small, (std::map<std::uint8_t, int>{{7, 2}}));

  std::vector<std::string> paths;
  for (const auto& e : Errors(ctx)) paths.push_back(e.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"byLevel.x", "byLevel.3 ", "byLevel.99999999999", "byRarity.Mythic",
                                             "small.300"}));
}

TEST(ReadJson, EnumsByNameOrNumber) {
  struct Case {
    const char* json;
    bool ok;
    fixture::Biome expected;
  };
  using fixture::Biome;
  const Case cases[] = {
      {R"("Forest")", true, Biome::Forest},
      {R"("Desert")", true, Biome::Desert},
      {"-1", true, Biome::Forest},
      {"4", true, Biome::Desert},
      {"9", true, Biome{9}},  // numbers are taken as they are, named or not
      {R"("forest")", false, Biome::Desert},  // names are case-sensitive
      {R"("Swamp")", false, Biome::Desert},
      {"200", false, Biome::Desert},  // out of the int8 range underneath
      {R"("")", false, Biome::Desert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ReadContext ctx;
    Biome out = Biome::Desert;
    EXPECT_EQ(ReadJson(Json::parse(c.json), out, ctx), c.ok);
    EXPECT_EQ(out, c.expected);
    if (!c.ok && std::string_view(c.json).starts_with('"')) {
      ASSERT_EQ(ctx.Diagnostics().size(), 1u);
      EXPECT_NE(ctx.Diagnostics()[0].message.find("expected one of Forest, Desert"), std::string::npos);
    }
  }
}

TEST(ReadJson, OptionalAndPointersTreatNullAsAbsent) {
  fixture::Loadout out;
  const auto shared = std::make_shared<fixture::Reward>(fixture::Reward{"sword", 1, ItemRarity::Rare});
  out.primary = shared;
  ReadContext ctx;

  ASSERT_TRUE(ReadJson(Json::parse(R"({"primary": {"count": 5}, "secondary": {"item": "bow"}})"), out, ctx));
  // The pointee may be shared with a template: it must be copied, not edited.
  EXPECT_EQ(shared->count, 1);
  ASSERT_TRUE(out.primary && out.secondary);
  EXPECT_EQ(*out.primary, (fixture::Reward{"sword", 5, ItemRarity::Rare}));
  EXPECT_EQ(out.secondary->item, "bow");

  ASSERT_TRUE(ReadJson(Json::parse(R"({"primary": null, "secondary": null})"), out, ctx));
  EXPECT_FALSE(out.primary);
  EXPECT_FALSE(out.secondary);

  // A rejected value leaves a null pointer null.
  EXPECT_FALSE(ReadJson(Json::parse(R"({"primary": 3})"), out, ctx));
  EXPECT_FALSE(out.primary);

  Sample sample;
  sample.limit = 4;
  EXPECT_TRUE(ReadJson(Json::parse(R"({"limit": null})"), sample, ctx));
  EXPECT_FALSE(sample.limit);
}

TEST(ReadJson, HookWinsOverFieldsAndRejectsBadShapes) {
  struct Case {
    const char* json;
    bool ok;
    fixture::Vec3 expected;
    const char* errorPath;
  };
  const Case cases[] = {
      {"[4, 5, 6.5]", true, {4, 5, 6.5f}, ""},
      {R"({"y": 9})", true, {1, 9, 3}, ""},
      {"[4, 5]", false, {1, 2, 3}, "position"},
      {R"("up")", false, {1, 2, 3}, "position"},
      // A bad component rejects the whole vector rather than leaving it half-set.
      {R"([4, "5", 6])", false, {1, 2, 3}, "position[1]"},
      {R"({"x": 4, "z": true})", false, {1, 2, 3}, "position.z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ReadContext ctx;
    PositionHolder out;
    EXPECT_EQ(ReadJson(Json::parse(std::string(R"({"position": )") + c.json + "}"), out, ctx), c.ok);
    EXPECT_EQ(out.position, c.expected);
    if (!c.ok) {
      ASSERT_FALSE(Errors(ctx).empty());
      EXPECT_EQ(Errors(ctx)[0].path, c.errorPath);
    }
  }
}

namespace hooked {
// Accepts only positive numbers and says nothing when it refuses.
struct Positive {
  int value = 1;
};
inline bool FromJson(const Json& j, Positive& out, ReadContext&) {
  if (!j.is_number_integer() || j.get<int>() <= 0) return false;
  out.value = j.get<int>();
  return true;
}
}  // namespace hooked

TEST(ReadJson, SilentHookRefusalStillCountsAsAnError) {
  ReadContext ctx("a.json");
  hooked::Positive out;
  EXPECT_FALSE(ReadJson(Json(-4), out, ctx));
  EXPECT_EQ(out.value, 1);
  ASSERT_EQ(ctx.ErrorCount(), 1u);
  EXPECT_EQ(ctx.Diagnostics()[0].message, "invalid value number -4");
}

TEST(ReadJson, NestedReadsContinueTheCallersPath) {
  ReadContext ctx("content/prefabs/Runner.json");
  ctx.SetLogging(false);
  fixture::EnergySettings energy;
  {
    auto components = ctx.EnterKey("components");
    auto component = ctx.EnterKey("Energy");
    EXPECT_FALSE(ReadJson(Json::parse(R"({"costPerRun": "lots"})"), energy, ctx));
  }
  EXPECT_EQ(ctx.Path(), "");
  ASSERT_EQ(ctx.ErrorCount(), 1u);
  EXPECT_EQ(ctx.Diagnostics()[0].path, "components.Energy.costPerRun");

  // A later clean read on the same context reports its own success.
  EXPECT_TRUE(ReadJson(Json::parse(R"({"costPerRun": 1})"), energy, ctx));
  EXPECT_EQ(energy.costPerRun, 1);
}

TEST(ReadJson, PlainNlohmannJsonIsAccepted) {
  ReadContext ctx;
  fixture::EnergySettings out;
  EXPECT_TRUE(ReadJson(nlohmann::json::parse(R"({"costPerRun": 9})"), out, ctx));
  EXPECT_EQ(out.costPerRun, 9);
}

TEST(ReadJsonText, ParseErrorGivesPositionAndLeavesObjectUntouched) {
  LogCapture log;
  ReadContext ctx("content/settings/Energy.json");
  fixture::Settings out;
  EXPECT_FALSE(ReadJsonText("{\n  \"energy\": {\"costPerRun\": 2,\n}", out, ctx));
  EXPECT_EQ(out.energy.costPerRun, 5);
  ASSERT_EQ(ctx.Diagnostics().size(), 1u);
  const auto& d = ctx.Diagnostics()[0];
  EXPECT_EQ(d.severity, Severity::Error);
  EXPECT_TRUE(d.message.starts_with("parse error at line 3, column 1")) << d.message;
  EXPECT_TRUE(d.Text().starts_with("content/settings/Energy.json: parse error")) << d.Text();
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Error);
}

// Numbers past a double and nesting past the limit are errors at their key,
// never an exception or a crash.
TEST(ReadJsonText, OutOfRangeNumbersAndDeepNestingNameTheKey) {
  struct Case {
    std::string text;
    std::string where;    // the diagnostic's key path
    std::string message;  // part of the message
  };
  const Case cases[] = {
      {R"({"energy": {"costPerRun": 1e400}})", "energy.costPerRun", "out of range"},
      {R"({"waves": [1, 2, -1e400]})", "waves[2]", "out of range"},
      {R"({"list": [[0], [1, 1)" + std::string(400, '0') + "]]}", "list[1][1]", "out of range"},
      {std::string(100000, '['), "[0][0][0]", "nested deeper than 256"},
      {R"({"a": )" + std::string(300, '[') + std::string(300, ']') + "}", "a[0]", "nested deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    ReadContext ctx("content/settings/Energy.json");
    ctx.SetLogging(false);
    fixture::Settings out;
    EXPECT_FALSE(ReadJsonText(c.text, out, ctx));
    ASSERT_EQ(ctx.ErrorCount(), 1u);
    const auto& d = ctx.Diagnostics()[0];
    EXPECT_EQ(d.source, "content/settings/Energy.json");
    EXPECT_TRUE(d.path.starts_with(c.where)) << d.path;
    EXPECT_NE(d.message.find(c.message), std::string::npos) << d.message;
  }
}

// Well-formed text is read without the position tracking; anything else is
// read again with it, so the limits and the messages stay those of the tracked read.
TEST(ParseJsonText, TheQuickReadKeepsTheLimitsAndTheTrackedMessages) {
  using platform::serial::kMaxJsonDepth;
  using platform::serial::ParseJsonText;
  const auto nested = [](std::size_t depth, bool objects) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += objects ? R"({"k": )" : "[";
    text += "7";
    for (std::size_t i = 0; i < depth; ++i) text += objects ? "}" : "]";
    return text;
  };
  struct Case {
    std::string text;
    std::string error;  // part of the only message; empty when it reads
  };
  const Case cases[] = {
      {nested(kMaxJsonDepth, false), ""},
      {nested(kMaxJsonDepth, true), ""},
      {nested(kMaxJsonDepth + 1, false), "nested deeper than 256"},
      {nested(kMaxJsonDepth + 1, true), "nested deeper than 256"},
      {R"({"a": [1, 2.5, -3, 1e300, "\u00e9", true, null], "b": {}, "a2": []})", ""},
      {"{\"a\": 1,\n \"b\": 2\n}\n}", "parse error at line 4, column 1"},
      {R"({"n": 1e400})", "out of range for a number"},
      {"", "parse error at line 1, column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    ReadContext ctx("doc.json");
    ctx.SetLogging(false);
    Json out = "untouched";
    const bool ok = ParseJsonText(c.text, out, ctx);
    EXPECT_EQ(ok, c.error.empty());
    if (c.error.empty()) {
      EXPECT_EQ(ctx.Diagnostics().size(), 0u);
      EXPECT_EQ(out, Json::parse(c.text));
    } else {
      ASSERT_EQ(ctx.Diagnostics().size(), 1u);
      EXPECT_NE(ctx.Diagnostics()[0].message.find(c.error), std::string::npos)
          << ctx.Diagnostics()[0].message;
      EXPECT_EQ(out, "untouched");
    }
  }
}

// Files are read in blocks: one spanning several, ending mid-block, reads whole,
// and an error past the first block still names its line and column.
TEST(ReadJsonFile, AFileLongerThanAReadBlockReadsWholeAndPlacesItsErrors) {
  const auto dir = std::filesystem::path(GATERUN_BINARY_DIR) / "test_serial_files";
  std::filesystem::create_directories(dir);
  const auto file = dir / "Long.json";
  std::string items;
  for (int i = 0; i < 30000; ++i) items += (i ? ",\n" : "") + std::to_string(i);
  for (const bool broken : {false, true}) {
    SCOPED_TRACE(broken);
    std::ofstream(file, std::ios::trunc) << "{\"items\": [" << items << (broken ? ",]}" : "]}");
    ReadContext ctx;
    ctx.SetLogging(false);
    Json out;
    EXPECT_EQ(platform::serial::LoadJsonFile(file, out, ctx), !broken);
    if (!broken) {
      ASSERT_EQ(out["items"].size(), 30000u);
      EXPECT_EQ(out["items"].back(), 29999);
    } else {
      ASSERT_EQ(ctx.ErrorCount(), 1u);
      EXPECT_TRUE(ctx.Diagnostics()[0].message.starts_with("parse error at line 30000, column 7"))
          << ctx.Diagnostics()[0].message;
    }
  }
  std::filesystem::remove(file);
}

TEST(ReadJsonFile, ReadsAFileAndNamesDiagnosticsAfterIt) {
  const auto dir = std::filesystem::path(GATERUN_BINARY_DIR) / "test_serial_files";
  std::filesystem::create_directories(dir);
  const auto file = dir / "Energy.json";
  std::ofstream(file) << R"({"energy": {"costPerRun": 3, "extra": 1}})";

  ReadContext ctx;
  ctx.SetLogging(false);
  fixture::Settings out;
  EXPECT_TRUE(ReadJsonFile(file, out, ctx));
  EXPECT_EQ(out.energy.costPerRun, 3);
  ASSERT_EQ(ctx.WarningCount(), 1u);
  EXPECT_EQ(ctx.Diagnostics()[0].source, file.generic_string());
}

TEST(ReadJsonFile, MissingFileIsAnError) {
  LogCapture log;
  ReadContext ctx("content/settings/Missing.json");
  fixture::Settings out;
  EXPECT_FALSE(ReadJsonFile("/nonexistent/Missing.json", out, ctx));
  ASSERT_EQ(ctx.ErrorCount(), 1u);
  EXPECT_NE(ctx.Diagnostics()[0].message.find("/nonexistent/Missing.json"), std::string::npos);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.lines[0].text.starts_with("[Content] content/settings/Missing.json: cannot open"));
}

}  // namespace

// What a file on disk gives: its document, or the one message saying why not.
TEST(ReadJsonFile, EachKindOfFileGivesItsDocumentOrItsMessage) {
  const auto dir = std::filesystem::path(GATERUN_BINARY_DIR) / "test_serial_files";
  std::filesystem::create_directories(dir / "Folder.json");
  struct Case {
    const char* name;
    const char* text;  // null: not written
    const char* error;  // start of the only message; empty when it reads
  };
  const Case cases[] = {
      {"Plain.json", R"({"a": [1, 2], "b": "c"})", ""},
      {"NoNewline.json", "7", ""},
      {"Empty.json", "", "parse error at line 1, column 1"},
      {"Folder.json", nullptr, "cannot read "},
      {"Missing.json", nullptr, "cannot open "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir / c.name;
    if (c.text) std::ofstream(file, std::ios::trunc | std::ios::binary) << c.text;
    ReadContext ctx;
    ctx.SetLogging(false);
    Json out = "untouched";
    const bool ok = platform::serial::LoadJsonFile(file, out, ctx);
    EXPECT_EQ(ok, std::string_view(c.error).empty());
    if (ok) {
      EXPECT_EQ(out, Json::parse(c.text));
      EXPECT_EQ(ctx.Diagnostics().size(), 0u);
    } else {
      ASSERT_EQ(ctx.Diagnostics().size(), 1u);
      EXPECT_TRUE(ctx.Diagnostics()[0].message.starts_with(c.error)) << ctx.Diagnostics()[0].message;
      EXPECT_EQ(ctx.Diagnostics()[0].source, file.generic_string());
      EXPECT_EQ(out, "untouched");
    }
    if (c.text) std::filesystem::remove(file);
  }
  std::filesystem::remove(dir / "Folder.json");
}

// The same kind and bits for every value and the same key order in every
// object; Json's == would take 1 for 1u, 0.0 for -0.0 and ignore key order.
void ExpectSameDocument(const Json& got, const Json& want, const std::string& where = "/") {
  ASSERT_EQ(got.type(), want.type()) << where;
  if (want.is_object()) {
    ASSERT_EQ(got.size(), want.size()) << where;
    auto g = got.items().begin();
    for (const auto& [key, value] : want.items()) {
      ASSERT_EQ(g.key(), key) << where;
      ExpectSameDocument(g.value(), value, where + key + "/");
      ++g;
    }
  } else if (want.is_array()) {
    ASSERT_EQ(got.size(), want.size()) << where;
    for (std::size_t i = 0; i < want.size(); ++i)
      ExpectSameDocument(got[i], want[i], where + std::to_string(i) + "/");
  } else if (want.is_number_float()) {
    const double g = got.get<double>(), w = want.get<double>();
    EXPECT_EQ(std::memcmp(&g, &w, sizeof g), 0) << where << ": " << g << " vs " << w;
  } else {
    EXPECT_EQ(got, want) << where;
  }
}

// Forty keys, every fourth one a repeat of an earlier one; with a \u escape
// the quick read leaves the text to the library's parser.
std::string RepeatedKeys(bool escaped) {
  std::string text = escaped ? R"({"\u00e9": 0)" : R"({"first": 0)";
  for (int i = 1; i < 40; ++i)
    text += ", \"k" + std::to_string(i % 4 == 0 ? i / 4 : i) + "\": " + std::to_string(i);
  return text + "}";
}

// The quick read builds exactly the library's document, or leaves the text
// to the library, which then reads it or reports it as before.
TEST(ParseJsonText, TheQuickReadBuildsTheLibrarysDocumentOrLeavesTheText) {
  using platform::serial::ParseJsonText;
  using platform::serial::ReadPlainJson;
  struct Case {
    std::string text;
    bool plain;  // the quick read takes it
  };
  const Case cases[] = {
      {R"({"b": 1, "a": {"z": [], "y": {}}, "c": [true, false, null]})", true},
      {R"({"a": 1, "b": 2, "a": {"c": 3}})", true},  // a repeated key keeps its first place
      {R"(["\"\\\/\b\f\n\r\t", "", "x y"])", true},
      {" \t\r\n[ 1 ,\t2 ]\n ", true},
      {R"([0, -0, 7, -7, 18446744073709551615, -9223372036854775808])", true},
      {R"([0.0, -0.0, 0.1, 1.5e-3, 1E+2, 2e0, -1e-2, 3.4028234663852886e38])", true},
      {R"([2.2250738585072014e-308, 1.7976931348623157e308, 123456789012345678901234567890.5])", true},
      {R"([4.9e-324, 2.5e-320])", true},
      {"7", true},
      {R"("just text")", true},
      {"null", true},
      {RepeatedKeys(false), true},  // past the short scan: repeated keys found by hashing
      // Left to the library, which reads these.
      {R"(["\u00e9\ud83d\ude00"])", false},
      {R"({"a": 1, "\u00e9": 2, "a": {"c": 3}})", false},
      {RepeatedKeys(true), false},
      {"[\"\xc3\xa9\"]", false},
      {"\xef\xbb\xbf{}", false},
      {R"([18446744073709551616, -9223372036854775809])", false},
      {R"([1e-400])", false},
      // And these it refuses.
      {"", false},
      {"[1,]", false},
      {R"({"a": 1,})", false},
      {R"({"a" 1})", false},
      {"[01]", false},
      {"[1.]", false},
      {"[.5]", false},
      {"[-]", false},
      {"[+1]", false},
      {"[1e]", false},
      {"[1e400]", false},
      {R"(["open)", false},
      {"[\"tab\there\"]", false},
      {R"(["\x"])", false},
      {R"(["\ud800"])", false},
      {"tru", false},
      {"nul", false},
      {"{} x", false},
      {"[1] [2]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Json quick = "untouched";
    EXPECT_EQ(ReadPlainJson(c.text, quick), c.plain);
    if (!c.plain) {
      EXPECT_EQ(quick, "untouched");
    }
    const bool valid = Json::accept(c.text);
    ReadContext ctx("doc.json");
    ctx.SetLogging(false);
    Json out = "untouched";
    EXPECT_EQ(ParseJsonText(c.text, out, ctx), valid);
    if (valid) {
      const Json want = Json::parse(c.text);
      ExpectSameDocument(out, want);
      if (c.plain) ExpectSameDocument(quick, want);
    } else {
      EXPECT_EQ(ctx.ErrorCount(), 1u);
      EXPECT_EQ(out, "untouched");
    }
  }
}

// Every content file is plain text the quick read takes, and it builds the
// library's document for each.
TEST(ParseJsonText, TheQuickReadBuildsEveryContentFileAsTheLibraryDoes) {
  const auto content = std::filesystem::path(GATERUN_SOURCE_DIR) / "content";
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Json quick;
    ASSERT_TRUE(platform::serial::ReadPlainJson(text, quick));
    ExpectSameDocument(quick, Json::parse(text));
    ++files;
  }
  EXPECT_GT(files, 500u);
}

// Member by member, the document's own member list makes a read quadratic in
// the keys of one object: this one would take minutes. Both readers place an
// object's members at once.
TEST(ParseJsonText, AnObjectWithManyKeysReadsWholeEitherWay) {
  using platform::serial::ParseJsonText;
  for (const bool escaped : {false, true}) {
    SCOPED_TRACE(escaped ? "the library's parser" : "the quick read");
    constexpr int kKeys = 300000;
    std::string text = escaped ? R"({"\u00e9": -1)" : R"({"first": -1)";
    for (int i = 0; i < kKeys; ++i) text += ",\"" + std::to_string(i) + "\":" + std::to_string(i);
    text += R"(,"7":"again"})";  // a repeat keeps the first place and takes the later value
    ReadContext ctx("many.json");
    Json out;
    ASSERT_TRUE(ParseJsonText(text, out, ctx));
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kKeys) + 1);
    const auto& members = static_cast<const Json::object_t::Container&>(out.get_ref<const Json::object_t&>());
    EXPECT_EQ(members[8].first, "7");
    EXPECT_EQ(members[8].second, "again");
    EXPECT_EQ(members.back().first, std::to_string(kKeys - 1));
    EXPECT_EQ(members.back().second, kKeys - 1);
  }
}
