// The XML form of the save records, byte for byte, and reading it back.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "PersistenceFixtures.h"
#include "core/SerializableDictionary.h"
#include "platform/log/Log.h"
#include "platform/serial/Xml.h"

namespace {

using platform::serial::ReadContext;
using platform::serial::XmlReadResult;

struct EnergyState {
  static constexpr std::string_view kXmlName = "EnergyState";
  int currentEnergy = 0;
  std::string lastRecharge;
  template <class V>
  void Fields(V& v) {
    v("currentEnergy", currentEnergy);
    v("lastRecharge", lastRecharge);
  }
};

const std::string kBom = "\xEF\xBB\xBF";

TEST(XmlWrite, RecordLayoutIsExact) {
  EnergyState state;
  state.currentEnergy = 5;
  EXPECT_EQ(
      platform::serial::ToXmlText(state),
      kBom +
          "<EnergyState>\n\t<currentEnergy>5</currentEnergy>\n\t<lastRecharge />\n</EnergyState>");
}

TEST(XmlWrite, StoreDictionaryMatchesTheDocumentedExample) {
  qv::SerializableDictionary<std::string, std::string> store;
  store.Add("RunCounter", "3");
  EXPECT_EQ(platform::serial::ToXmlText(store), kBom +
                                                    "<dictionary>\n"
                                                    "\t<item>\n"
                                                    "\t\t<key>\n"
                                                    "\t\t\t<string>RunCounter</string>\n"
                                                    "\t\t</key>\n"
                                                    "\t\t<value>\n"
                                                    "\t\t\t<string>3</string>\n"
                                                    "\t\t</value>\n"
                                                    "\t</item>\n"
                                                    "</dictionary>");
}

TEST(XmlWrite, ListsAreNamedByItemTypeAndAbsentOptionalsLeftOut) {
  persist::WalletState w;
  w.history = {4};
  w.items = {{"Sword", 2}};
  w.tags.Add("x", {7});
  const std::string xml = platform::serial::ToXmlText(w);
  EXPECT_NE(xml.find("\t<history>\n\t\t<int>4</int>\n\t</history>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("\t<items>\n\t\t<ItemRecord>\n\t\t\t<name>Sword</name>"), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<value>\n\t\t\t\t<ArrayOfInt>\n\t\t\t\t\t<int>7</int>"), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<favourite>Weapon</favourite>"), std::string::npos);
  EXPECT_NE(xml.find("<coins>\n\t\t<coreValue>0</coreValue>\n\t\t<coreExponent>0</coreExponent>"),
            std::string::npos);
  EXPECT_EQ(xml.find("<limit"), std::string::npos);
}

// A comma-decimal LC_NUMERIC for a test's span: the system's German locale
// when installed, else a numeric-only one that localedef builds into `dir`.
class CommaDecimalLocale {
 public:
  explicit CommaDecimalLocale(const std::filesystem::path& dir) {
    if (const char* old = std::setlocale(LC_NUMERIC, nullptr)) previous_ = old;
    if (const char* old = std::getenv("LOCPATH")) previousPath_ = old;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
      if (Try(name)) return;
    const std::filesystem::path source = dir / "comma.src";
    std::ofstream(source) << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                             "grouping 3;3\nEND LC_NUMERIC\n";
    const std::string command = "localedef -c -i '" + source.string() + "' -f ANSI_X3.4-1968 '" +
                                (dir / "comma").string() + "' >/dev/null 2>&1";
    const int rc = std::system(command.c_str());
    setenv("LOCPATH", dir.c_str(), 1);
    if (Try("comma")) return;
    why_ = "no German locale installed and localedef " +
           std::string(rc == 0 ? "built one that does not load" : "is not available");
  }
  ~CommaDecimalLocale() {
    std::setlocale(LC_NUMERIC, previous_.c_str());
    if (previousPath_)
      setenv("LOCPATH", previousPath_->c_str(), 1);
    else
      unsetenv("LOCPATH");
  }
  bool active() const { return active_; }
  const std::string& why() const { return why_; }

 private:
  bool Try(const char* name) {
    if (!std::setlocale(LC_NUMERIC, name)) return false;
    active_ = std::localeconv()->decimal_point[0] == ',';
    return active_;
  }
  std::string previous_ = "C";
  std::optional<std::string> previousPath_;
  std::string why_;
  bool active_ = false;
};

TEST(XmlWrite, FloatsAreShortestInvariantText) {
  struct Case {
    double value;
    bool isFloat;
    const char* text;
  };
  const Case cases[] = {
      {0.1, true, "0.1"},
      {1.0, true, "1"},
      {-2.5, true, "-2.5"},
      {1e7, true, "1E+07"},
      {1234567, true, "1234567"},
      {0.0001, true, "0.0001"},
      {0.00001, true, "1E-05"},
      {1.0 / 3.0, false, "0.3333333333333333"},
      {1e15, false, "1E+15"},
      {123456789012345, false, "123456789012345"},
      {std::numeric_limits<double>::infinity(), false, "INF"},
  };
  auto check = [&cases] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      const std::string text = c.isFloat
                                   ? platform::serial::FormatXmlFloat(static_cast<float>(c.value))
                                   : platform::serial::FormatXmlDouble(c.value);
      EXPECT_EQ(text, c.text);
      if (c.isFloat) {
        float back = 0;
        ASSERT_TRUE(platform::serial::ParseXmlFloat(text, back));
        EXPECT_EQ(back, static_cast<float>(c.value));
      } else {
        double back = 0;
        ASSERT_TRUE(platform::serial::ParseXmlDouble(text, back));
        EXPECT_EQ(back, c.value);
      }
    }
  };
  check();
  float rejected = 7;
  EXPECT_FALSE(platform::serial::ParseXmlFloat("1,5", rejected));
  EXPECT_EQ(rejected, 7);

  // A comma-decimal locale must not leak into saves.
  persist::TempDir dir;
  CommaDecimalLocale comma(dir.path());
  if (!comma.active()) GTEST_SKIP() << "comma-decimal part skipped: " << comma.why();
  check();
  EXPECT_FALSE(platform::serial::ParseXmlFloat("1,5", rejected));
}

TEST(XmlWrite, TextXmlCannotCarryFailsTheWrite) {
  EnergyState state;
  state.lastRecharge = std::string("a\x01", 2);
  EXPECT_THROW(platform::serial::ToXmlText(state), std::invalid_argument);
}

TEST(XmlRoundTrip, RecordWithEveryKindOfMember) {
  const persist::WalletState original = persist::SampleWallet();
  const std::string xml = platform::serial::ToXmlText(original);
  persist::WalletState back;
  ReadContext ctx;
  ASSERT_EQ(platform::serial::ReadXmlText(xml, back, ctx), XmlReadResult::Read) << xml;
  EXPECT_EQ(back, original);
  EXPECT_EQ(back.equipped.Keys(),
            (std::vector<persist::Slot>{persist::Slot::Ring, persist::Slot::Weapon}));
}

struct Path {
  static constexpr std::string_view kXmlName = "Path";
  std::vector<platform::Vector3> points{{1, 2, 3}, {-0.5f, 0, 1e-7f}};
  template <class V>
  void Fields(V& v) {
    v("points", points);
  }
};

TEST(XmlRoundTrip, ListsOfEngineValueTypes) {
  const Path path;
  const std::string xml = platform::serial::ToXmlText(path);
  EXPECT_NE(xml.find("<points>\n\t\t<Vector3>\n\t\t\t<x>1</x>"), std::string::npos) << xml;
  Path back;
  back.points.clear();
  ReadContext ctx;
  ASSERT_EQ(platform::serial::ReadXmlText(xml, back, ctx), XmlReadResult::Read);
  ASSERT_EQ(back.points.size(), 2u);
  EXPECT_EQ(back.points[1].z, 1e-7f);
}

TEST(XmlRead, ScansForTheFirstElementOfTheExpectedRoot) {
  struct Case {
    const char* name;
    std::string text;
    XmlReadResult result;
    int energy;
    std::size_t setAside = 0;  // root fields that did not read and were kept aside
  };
  const Case cases[] = {
      {"foreign first",
       "<Other><x>1</x></Other><EnergyState><currentEnergy>4</currentEnergy></EnergyState>",
       XmlReadResult::Read, 4},
      {"nested", "<wrap><EnergyState><currentEnergy>6</currentEnergy></EnergyState></wrap>",
       XmlReadResult::Read, 6},
      {"missing members keep what was there", "<EnergyState />", XmlReadResult::Read, -1},
      {"no such element", "<Other />", XmlReadResult::NotFound, -1},
      // A field that does not read keeps its default; the fields after it still read.
      {"bad number",
       "<EnergyState><currentEnergy>abc</currentEnergy><lastRecharge>r</lastRecharge></EnergyState>",
       XmlReadResult::Read, -1, 1},
      {"out of range", "<EnergyState><currentEnergy>99999999999</currentEnergy></EnergyState>",
       XmlReadResult::Read, -1, 1},
      {"not xml", "<EnergyState><currentEnergy>", XmlReadResult::Failed, -1},
      {"deep nesting",
       [] {
         std::string deep;
         for (int i = 0; i < 100000; ++i) deep += "<a>";
         deep += "<EnergyState><currentEnergy>3</currentEnergy></EnergyState>";
         for (int i = 0; i < 100000; ++i) deep += "</a>";
         return deep;
       }(),
       XmlReadResult::Read, 3},
      {"with BOM", kBom + "<EnergyState><currentEnergy>2</currentEnergy></EnergyState>",
       XmlReadResult::Read, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnergyState state;
    state.currentEnergy = -1;
    ReadContext ctx;
    ctx.SetLogging(false);
    const XmlReadResult result = platform::serial::ReadXmlText(c.text, state, ctx);
    EXPECT_EQ(result, c.result);
    if (c.result == XmlReadResult::Read) { EXPECT_EQ(state.currentEnergy, c.energy); }
    ASSERT_EQ(ctx.SetAsides().size(), c.setAside);
    if (c.setAside > 0) {
      EXPECT_EQ(ctx.SetAsides()[0].entry, "currentEnergy");
      EXPECT_EQ(ctx.SetAsides()[0].text.rfind("<currentEnergy>", 0), 0u) << ctx.SetAsides()[0].text;
      if (c.text.find("lastRecharge") != std::string::npos) { EXPECT_EQ(state.lastRecharge, "r"); }
    }
  }
}

// One bad value sets aside the innermost list or map entry that holds it:
// that entry is left out with its text, everything beside and after it reads.
TEST(XmlRead, ABadValueSetsAsideOnlyItsEntry) {
  const std::string item = "<ItemRecord><name>Bow</name><level>x</level></ItemRecord>";
  struct Case {
    const char* name;
    std::string body;  // inside <WalletState>, before <gems>
    std::string entry, field, key, text;
    std::function<void(const persist::WalletState&)> check;
  };
  const Case cases[] = {
      {"list item",
       "<items><ItemRecord><name>A</name></ItemRecord>" + item +
           "<ItemRecord><name>C</name></ItemRecord></items>",
       "items[1]", "items[1].level", "", item,
       [](const persist::WalletState& w) {
         ASSERT_EQ(w.items.size(), 2u);
         EXPECT_EQ(w.items[0].name, "A");
         EXPECT_EQ(w.items[1].name, "C");
       }},
      {"map value",
       "<equipped><item><key><ItemSlotType>Weapon</ItemSlotType></key><value><ItemRecord><name>Gun</name></ItemRecord>"
       "</value></item><item><key><ItemSlotType>Armor</ItemSlotType></key><value>" + item +
           "</value></item><item><key><ItemSlotType>Ring</ItemSlotType></key><value><ItemRecord><name>R</name>"
           "</ItemRecord></value></item></equipped>",
       "equipped[Armor]", "equipped[Armor].level", "Armor", "",
       [](const persist::WalletState& w) {
         EXPECT_EQ(w.equipped.Keys(), (std::vector<persist::Slot>{persist::Slot::Weapon, persist::Slot::Ring}));
         EXPECT_EQ(w.equipped.Find(persist::Slot::Weapon)->name, "Gun");
       }},
      {"item in a map's list",
       "<tags><item><key><string>a</string></key><value><ArrayOfInt><int>1</int><int>z</int><int>3</int>"
       "</ArrayOfInt></value></item><item><key><string>b</string></key><value><ArrayOfInt><int>4</int>"
       "</ArrayOfInt></value></item></tags>",
       "tags[a][1]", "tags[a][1]", "", "<int>z</int>",
       [](const persist::WalletState& w) {
         EXPECT_EQ(*w.tags.Find("a"), (std::vector<int>{1, 3}));
         EXPECT_EQ(*w.tags.Find("b"), (std::vector<int>{4}));
       }},
      {"map key",
       "<equipped><item><key><ItemSlotType>Sword</ItemSlotType></key><value><ItemRecord /></value></item>"
       "<item><key><ItemSlotType>Ring</ItemSlotType></key><value><ItemRecord><name>R</name></ItemRecord></value></item>"
       "</equipped>",
       "equipped[0]", "equipped[0]", "", "",
       [](const persist::WalletState& w) {
         EXPECT_EQ(w.equipped.Keys(), std::vector<persist::Slot>{persist::Slot::Ring});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    persist::WalletState wallet;
    ReadContext ctx;
    ctx.SetLogging(false);
    ASSERT_EQ(platform::serial::ReadXmlText("<WalletState>" + c.body + "<gems>7</gems></WalletState>",
                                            wallet, ctx),
              XmlReadResult::Read);
    EXPECT_EQ(wallet.gems, 7) << "a field after the damaged entry still reads";
    ASSERT_EQ(ctx.SetAsides().size(), 1u);
    const platform::serial::SetAsideEntry& aside = ctx.SetAsides()[0];
    EXPECT_EQ(aside.entry, c.entry);
    EXPECT_EQ(aside.field, c.field);
    EXPECT_EQ(aside.key, c.key);
    EXPECT_FALSE(aside.error.empty());
    if (!c.text.empty()) { EXPECT_EQ(aside.text, c.text); }
    EXPECT_EQ(aside.text.find(c.body), std::string::npos) << "only the entry is kept, not the record";
    c.check(wallet);
  }
}

class DictionaryRead : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::log::SetCaptureSink(
        [this](platform::LogLevel level, std::string_view line, auto*) {
          if (level == platform::LogLevel::Error) errors_.emplace_back(line);
        });
  }
  void TearDown() override { platform::log::SetCaptureSink(previous_); }
  std::vector<std::string> errors_;
  platform::log::Sink previous_;
};

TEST_F(DictionaryRead, EmptyFormsGiveAnEmptyMap) {
  for (const char* text : {"<dictionary />", "<dictionary></dictionary>"}) {
    SCOPED_TRACE(text);
    qv::SerializableDictionary<std::string, int> map;
    ReadContext ctx;
    EXPECT_EQ(platform::serial::ReadXmlText(text, map, ctx), XmlReadResult::Read);
    EXPECT_TRUE(map.empty());
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DictionaryRead, DuplicateKeyKeepsTheFirstPairSetsAsideTheRepeatAndReadsOn) {
  const char* text =
      "<dictionary>"
      "<item><key><string>a</string></key><value><int>1</int></value></item>"
      "<item><key><string>a</string></key><value><int>2</int></value></item>"
      "<item><key><string>b</string></key><value><int>3</int></value></item>"
      "</dictionary>";
  qv::SerializableDictionary<std::string, int> map;
  ReadContext ctx;
  ctx.SetLogging(false);
  EXPECT_EQ(platform::serial::ReadXmlText(text, map, ctx), XmlReadResult::Read);
  ASSERT_EQ(ctx.SetAsides().size(), 1u) << "the caller learns which item was set aside";
  EXPECT_EQ(ctx.SetAsides()[0].entry, "[a]");
  EXPECT_EQ(ctx.SetAsides()[0].text,
            "<item><key><string>a</string></key><value><int>2</int></value></item>");
  EXPECT_EQ(map.Keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(*map.Find("a"), 1);
  EXPECT_EQ(*map.Find("b"), 3);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("[SDIC] Read Exception item 1"), std::string::npos);
}

TEST_F(DictionaryRead, SpecialCharactersSurviveTheRoundTrip) {
  qv::SerializableDictionary<std::string, std::string> map;
  map.Add("<k&>", "a < b && c > d");
  map.Add("  ", "\t");
  map.Add("line ends", "a\rb\r\nc\n");
  qv::SerializableDictionary<std::string, std::string> back;
  ReadContext ctx;
  ASSERT_EQ(platform::serial::ReadXmlText(platform::serial::ToXmlText(map), back, ctx),
            XmlReadResult::Read);
  EXPECT_EQ(back, map);
}

// A snapshot-style subclass that stores a note after the items.
class NotedDictionary : public qv::SerializableDictionary<std::string, std::string> {
 public:
  std::string info;

 protected:
  void WriteMoreXML(pugi::xml_node& element) const override {
    SerializableDictionary::WriteMoreXML(element);
    element.append_child("info").append_child(pugi::node_pcdata).set_value(info.c_str());
  }
  void ReadMoreXML(const pugi::xml_node& next, ReadContext& ctx) override {
    SerializableDictionary::ReadMoreXML(next, ctx);
    if (next && std::string_view(next.name()) == "info") info = next.text().get();
  }
};

TEST_F(DictionaryRead, SubclassExtraElementReadsBackWithTheItems) {
  NotedDictionary noted;
  noted.Add("k", "v");
  noted.info = "World 1 Floor 3";
  NotedDictionary back;
  ReadContext ctx;
  ASSERT_EQ(platform::serial::ReadXmlText(platform::serial::ToXmlText(noted), back, ctx),
            XmlReadResult::Read);
  EXPECT_EQ(back.info, "World 1 Floor 3");
  EXPECT_EQ(back.Keys(), std::vector<std::string>{"k"});
}

TEST(SerializableDictionary, KeepsInsertionOrderThroughRemovals) {
  qv::SerializableDictionary<int, int> map;
  for (int k : {5, 1, 9, 3}) map.Add(k, k * 10);
  EXPECT_FALSE(map.Add(1, 0));
  EXPECT_TRUE(map.Remove(1));
  map[7] = 70;
  EXPECT_EQ(map.Keys(), (std::vector<int>{5, 9, 3, 7}));
  EXPECT_EQ(*map.Find(3), 30);
  EXPECT_EQ(map.Find(1), nullptr);
}

}  // namespace
