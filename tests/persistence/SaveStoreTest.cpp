// The save-game store over a real preferences file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "PersistenceFixtures.h"
#include "core/CustomSaveHandler.h"
#include "core/DeviceStorage.h"
#include "core/PlayerPrefsController.h"
#include "platform/crypto/Base64.h"
#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"

namespace {

constexpr const char* kMask = "TestMask";

std::string MakeAppKey(std::string_view mask) {
  return platform::crypto::Base64Encode(qv::DeviceStorage::GenerateKey(mask));
}

class SaveStore : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::log::SetCaptureSink(
        [this](platform::LogLevel level, std::string_view line, auto*) {
          if (level != platform::LogLevel::Info) lines_.emplace_back(line);
          if (level == platform::LogLevel::Error) errors_.emplace_back(line);
        });
    appKey_ = MakeAppKey(kMask);
    prefs_ = std::make_unique<platform::Preferences>(dir_.path() / "prefs.sqlite");
  }
  void TearDown() override { platform::log::SetCaptureSink(previous_); }

  std::unique_ptr<qv::CustomSaveHandler> Open(std::string appKey = {}) {
    qv::SaveStoreSettings settings;
    settings.SaveKey = kMask;
    settings.AppKey = appKey.empty() ? appKey_ : appKey;
    auto store = std::make_unique<qv::CustomSaveHandler>(settings);
    store->SetDevicePreferences(prefs_.get());
    store->Initialize(nullptr);
    return store;
  }
  // Flushes and reopens the preferences file, as a new launch would.
  void Relaunch() {
    prefs_->Save();
    prefs_ = std::make_unique<platform::Preferences>(dir_.path() / "prefs.sqlite");
  }
  bool Logged(std::string_view text) const {
    for (const std::string& line : lines_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  persist::TempDir dir_;
  std::unique_ptr<platform::Preferences> prefs_;
  std::string appKey_;
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;
  platform::log::Sink previous_;
};

TEST_F(SaveStore, ValuesRecordsAndTimestampsSurviveARelaunch) {
  const platform::DateTime when(2026, 12, 27, 13, 0, 0, platform::DateTimeKind::Utc);
  {
    auto store = Open();
    store->SetInt("RunCounter", 3);
    store->SetFloat("volume", 0.7f);
    store->SetString("LastAppVersion", "0.1.0");
    store->SetBool("VibrationEnabled", false);
    ASSERT_TRUE(store->SetObject("Wallet", persist::SampleWallet()));
    store->WriteTimestamp("lastSeen", when);
    EXPECT_EQ(store->IncrementCounter("RunCounter", 0), 4);
    store->Save();
  }
  Relaunch();
  auto store = Open();
  EXPECT_EQ(store->GetInt("RunCounter", 0), 4);
  EXPECT_EQ(store->GetFloat("volume", 0), 0.7f);
  EXPECT_EQ(store->GetString("LastAppVersion", ""), "0.1.0");
  EXPECT_FALSE(store->GetBool("VibrationEnabled", true));
  EXPECT_EQ(store->GetObject<persist::WalletState>("Wallet"), persist::SampleWallet());
  EXPECT_EQ(store->ReadTimestamp("lastSeen", {}), when);
  EXPECT_EQ(store->ReadTimestamp("lastSeen", {}).Kind(), platform::DateTimeKind::Utc);
  EXPECT_EQ(store->data->Keys().front(), "RunCounter");  // insertion order kept
}

TEST_F(SaveStore, TypedReadsOfTextThatDoesNotFit) {
  auto store = Open();
  struct Case {
    const char* stored;
    int asInt;
    bool asBool;
    float asFloat;
  };
  const Case cases[] = {
      {"abc", -7, true, -7}, {"2", 2, true, 2},       {"1", 1, true, 1},
      {"0", 0, false, 0},    {"3.5", -7, true, 3.5f}, {"99999999999", -7, true, 99999999999.0f},
      {"1,5", -7, true, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store->SetString("k", c.stored);
    EXPECT_EQ(store->GetInt("k", -7), c.asInt);
    EXPECT_EQ(store->GetBool("k", true), c.asBool);
    EXPECT_EQ(store->GetFloat("k", -7), c.asFloat);
  }
  EXPECT_EQ(store->GetInt("absent", 12), 12);
  EXPECT_TRUE(store->GetBool("absent", true));
  EXPECT_EQ(store->ReadTimestamp("absent", {}), platform::DateTime::MinValue());
}

TEST_F(SaveStore, SaveWritesOnlyAfterAChange) {
  auto store = Open();
  store->Save();
  EXPECT_FALSE(prefs_->HasKey("Secrets")) << "a first start with no change writes nothing";

  store->SetInt("a", 1);
  store->Save();
  ASSERT_TRUE(prefs_->HasKey("Secrets"));
  prefs_->SetString("Secrets", "marker");
  store->Save();
  EXPECT_EQ(prefs_->GetString("Secrets"), "marker")
      << "a second save without a change writes nothing";

  store->DeleteKey("absent");
  EXPECT_EQ(prefs_->GetString("Secrets"), "marker") << "deleting an absent key does not save";
  store->DeleteKey("a");
  EXPECT_NE(prefs_->GetString("Secrets"), "marker") << "deleting a present key saves at once";
}

TEST_F(SaveStore, DeleteAllLeavesAnEmptyStoreNotAnAbsentOne) {
  auto store = Open();
  store->SetInt("a", 1);
  store->Save();
  store->DeleteAll();
  ASSERT_TRUE(prefs_->HasKey("Secrets"));
  auto reopened = Open();
  EXPECT_TRUE(reopened->data->empty());
  reopened->DeleteCompletely();
  EXPECT_FALSE(prefs_->HasKey("Secrets"));
}

TEST_F(SaveStore, UnreadableEntryIsKeptBesideTheStoreBeforeAFreshSave) {
  struct Case {
    const char* name;
    std::string stored;  // empty: written with another app key
  };
  const Case cases[] = {
      {"wrong key", ""}, {"damaged text", "bm90IGEgc2F2ZQ=="}, {"not base64", "%%%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs_->DeleteAll();
    lines_.clear();
    std::string original = c.stored;
    if (original.empty()) {
      auto other = Open(MakeAppKey(kMask));
      other->SetInt("gems", 500);
      other->Save();
      original = prefs_->GetString("Secrets");
    } else {
      prefs_->SetString("Secrets", original);
    }
    Relaunch();
    auto store = Open();
    EXPECT_TRUE(store->data->empty()) << "a store that cannot be read starts empty";
    EXPECT_TRUE(Logged("[SaveGame] The stored entry \"Secrets\" could not be read"));
    EXPECT_TRUE(Logged("Secrets.unreadable"));
    store->SetInt("gems", 1);
    store->Save();
    Relaunch();
    EXPECT_EQ(prefs_->GetString("Secrets.unreadable"), original)
        << "the unreadable text survives the next save";
  }
}

// The store text with one bit flipped in its middle: still base64, but no
// longer a text the cipher and gzip layers accept.
std::string FlipOneBit(const std::string& text) {
  std::optional<platform::crypto::Bytes> bytes = platform::crypto::Base64Decode(text);
  EXPECT_TRUE(bytes && !bytes->empty());
  if (!bytes || bytes->empty()) return text;
  (*bytes)[bytes->size() / 2] ^= 0x04;
  return platform::crypto::Base64Encode(*bytes);
}

TEST_F(SaveStore, AFlippedBitLoadsThePreviousSaveAndKeepsTheDamagedText) {
  {
    auto store = Open();
    store->SetInt("RunCounter", 3);
    store->SetInt("gems", 100);
    store->Save();
    store->SetInt("RunCounter", 4);
    store->SetInt("gems", 200);
    store->Save();
  }
  const std::string previous = prefs_->GetString("Secrets.previous");
  const std::string damaged = FlipOneBit(prefs_->GetString("Secrets"));
  prefs_->SetString("Secrets", damaged);
  Relaunch();

  auto store = Open();
  EXPECT_EQ(store->GetInt("gems", 0), 100) << "the save before the damaged one is loaded";
  EXPECT_TRUE(Logged("[SaveGame] The stored entry \"Secrets\" could not be read"));
  EXPECT_TRUE(Logged("[SaveGame] Loaded the previous save \"Secrets.previous\""));
  EXPECT_TRUE(Logged("run counter 3")) << "the line names the previous save's run counter";
  EXPECT_TRUE(Logged("it goes back")) << "the line says how much play is lost";
  EXPECT_TRUE(Logged("and 1 runs"));
  EXPECT_EQ(prefs_->GetString("Secrets.unreadable"), damaged);

  // The next saves keep the damaged text aside and never take it as the previous save.
  store->SetInt("gems", 150);
  store->Save();
  Relaunch();
  EXPECT_EQ(prefs_->GetString("Secrets.unreadable"), damaged);
  EXPECT_EQ(prefs_->GetString("Secrets.previous"), previous);
  lines_.clear();
  errors_.clear();
  auto again = Open();
  EXPECT_EQ(again->GetInt("gems", 0), 150);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SaveStore, EmptyOrWrongTypedEntryIsReportedAndThePreviousSaveLoaded) {
  struct Case {
    const char* name;
    std::function<void(platform::Preferences&)> spoil;
    const char* why;
    std::string kept;  // what the unreadable entry keeps; empty: nothing
  };
  const Case cases[] = {
      {"empty text", [](platform::Preferences& p) { p.SetString("Secrets", ""); }, "the entry is empty", ""},
      {"an integer", [](platform::Preferences& p) { p.SetInt("Secrets", 42); }, "holds a number", "42"},
      {"a float", [](platform::Preferences& p) { p.SetFloat("Secrets", 1.5f); }, "holds a number", "1.5"},
      {"missing", [](platform::Preferences& p) { p.DeleteKey("Secrets"); }, "the entry is missing", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs_->DeleteAll();
    lines_.clear();
    {
      auto store = Open();
      store->SetInt("gems", 7);
      store->Save();
      store->SetInt("gems", 8);
      store->Save();
    }
    c.spoil(*prefs_);
    Relaunch();
    auto store = Open();
    EXPECT_TRUE(Logged(c.why));
    EXPECT_TRUE(Logged("Loaded the previous save"));
    EXPECT_EQ(store->GetInt("gems", 0), 7);
    if (c.kept.empty())
      EXPECT_FALSE(prefs_->HasKey("Secrets.unreadable"));
    else
      EXPECT_EQ(prefs_->GetString("Secrets.unreadable"), c.kept);
  }

  // With no previous save an empty entry is still reported, and the store starts empty.
  prefs_->DeleteAll();
  prefs_->SetString("Secrets", "");
  lines_.clear();
  auto store = Open();
  EXPECT_TRUE(store->data->empty());
  EXPECT_TRUE(Logged("could not be read (the entry is empty)"));
  EXPECT_TRUE(Logged("The game goes on with an empty save"));
}

TEST_F(SaveStore, OnlyATextThatDecodesBecomesThePreviousSave) {
  auto store = Open();
  store->SetInt("gems", 1);
  store->Save();
  EXPECT_FALSE(prefs_->HasKey("Secrets.previous")) << "a first save has nothing before it";
  const std::string first = prefs_->GetString("Secrets");
  store->SetInt("gems", 2);
  store->Save();
  EXPECT_EQ(prefs_->GetString("Secrets.previous"), first);
  store->Save();
  EXPECT_EQ(prefs_->GetString("Secrets.previous"), first) << "a save with no change rotates nothing";

  // The current text is damaged on the device while the game runs: the next
  // save replaces it, but the previous save stays the last one that decodes.
  prefs_->SetString("Secrets", FlipOneBit(prefs_->GetString("Secrets")));
  store->SetInt("gems", 3);
  store->Save();
  EXPECT_EQ(prefs_->GetString("Secrets.previous"), first);
  const std::string third = prefs_->GetString("Secrets");
  store->SetInt("gems", 4);
  store->Save();
  EXPECT_EQ(prefs_->GetString("Secrets.previous"), third);

  // Deleting the save leaves no previous save to come back from.
  store->DeleteAll();
  EXPECT_FALSE(prefs_->HasKey("Secrets.previous"));
}

// The store text with its XML as given, in the full form.
std::string FullForm(const std::string& xml) {
  const platform::crypto::Bytes plain(xml.begin(), xml.end());
  return platform::crypto::Base64Encode(
      qv::AESEncryptor::Encrypt(qv::ZipUtility::ZipBytes(plain), &*qv::DeviceStorage::encryption));
}

// A stored item holding a control character entity is set aside: the items
// before and after it load, the whole text is kept aside, the item comes
// back from the previous save when that save holds its key, and the mended
// store is written at the next save.
TEST_F(SaveStore, BadItemIsSetAsideTheOthersLoadAndThePreviousSaveFillsIt) {
  const std::string xml =
      "\xEF\xBB\xBF<dictionary>"
      "<item><key><string>a</string></key><value><string>1</string></value></item>"
      "<item><key><string>b</string></key><value><string>x&#1;y</string></value></item>"
      "<item><key><string>c</string></key><value><string>3</string></value></item>"
      "</dictionary>";
  Open();  // loads the key material the full form is made with
  const std::string text = FullForm(xml);
  struct Case {
    const char* name;
    bool previousHoldsB;
    std::vector<std::string> keys;
    const char* line;
  };
  const Case cases[] = {
      {"no previous save", false, {"a", "c"}, "Not found in any save: [b]"},
      {"previous save holds the item", true, {"a", "c", "b"}, "Taken from the previous save: \"b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs_->DeleteAll();
    lines_.clear();
    if (c.previousHoldsB) {
      auto older = Open();
      older->SetString("b", "2");
      older->Save();
      older->SetString("b", "22");  // the save the damaged one replaced
      older->Save();
    }
    prefs_->SetString("Secrets", text);
    Relaunch();
    auto store = Open();
    EXPECT_EQ(store->data->Keys(), c.keys);
    EXPECT_EQ(store->GetString("c", ""), "3");
    if (c.previousHoldsB) { EXPECT_EQ(store->GetString("b", ""), "2"); }
    EXPECT_EQ(prefs_->GetString("Secrets.unreadable"), text);
    EXPECT_TRUE(Logged("[SDIC] Read Exception item 1"));
    EXPECT_TRUE(Logged("read all but 1 of its items"));
    EXPECT_TRUE(Logged(c.line));

    lines_.clear();
    store->SetString("bad", "bell\x07");
    EXPECT_FALSE(store->HasKey("bad")) << "text XML cannot carry is refused on entry";
    EXPECT_TRUE(Logged("not stored"));
    store->SetInt("d", 4);
    store->Save();
    Relaunch();
    lines_.clear();
    auto again = Open();
    std::vector<std::string> saved = c.keys;
    saved.push_back("d");
    EXPECT_EQ(again->data->Keys(), saved);
    EXPECT_EQ(again->GetInt("d", 0), 4);
    EXPECT_TRUE(lines_.empty()) << lines_.front();
    EXPECT_EQ(prefs_->GetString("Secrets.unreadable"), text) << "the damaged text stays aside";
  }
}

// A bad number in one list of a record's dictionary leaves out that number only.
TEST_F(SaveStore, RecordWithABadDictionaryItemReadsInPart) {
  qv::PlayerPrefsController prefs;
  prefs.SetDevicePreferences(prefs_.get());
  const std::string xml =
      "<WalletState><gems>5</gems><tags>"
      "<item><key><string>x</string></key><value><ArrayOfInt><int>1</int></ArrayOfInt></value></item>"
      "<item><key><string>y</string></key><value><ArrayOfInt><int>z</int></ArrayOfInt></value></item>"
      "<item><key><string>w</string></key><value><ArrayOfInt><int>2</int></ArrayOfInt></value></item>"
      "</tags></WalletState>";
  prefs.SetString("Wallet", platform::crypto::Base64Encode(platform::crypto::ToBytes(xml)));
  const auto read = prefs.ReadObject<persist::WalletState>("Wallet");
  ASSERT_TRUE(read.value) << read.error;
  EXPECT_TRUE(read.partial);
  EXPECT_EQ(read.value->gems, 5);
  EXPECT_EQ(read.value->tags.Keys(), (std::vector<std::string>{"x", "y", "w"}));
  EXPECT_EQ(*read.value->tags.Find("w"), std::vector<int>{2});
  EXPECT_TRUE(read.value->tags.Find("y")->empty()) << "only the bad number is left out";
  ASSERT_EQ(read.setAside.size(), 1u);
  EXPECT_EQ(read.setAside[0].entry, "tags[y][0]");
}

TEST_F(SaveStore, KeyMaterialEdgeCases) {
  qv::SaveStoreSettings settings;
  settings.SaveKey = kMask;
  qv::CustomSaveHandler noKey(settings);
  noKey.SetDevicePreferences(prefs_.get());
  try {
    noKey.Initialize(nullptr);
    FAIL() << "an empty app key must stop the start-up";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Device specific storage is unsupported", 0), 0u);
  }

  // Unusable key material: an error (it reaches the crash reporter), then
  // the store works without the cipher.
  auto plain = Open(platform::crypto::Base64Encode(platform::crypto::ToBytes("no bar in here")));
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_.back().find("Could not load data"), std::string::npos) << errors_.back();
  EXPECT_FALSE(qv::DeviceStorage::encryption.has_value());
  plain->SetInt("a", 2);
  plain->Save();
  EXPECT_EQ(Open(platform::crypto::Base64Encode(platform::crypto::ToBytes("still no bar")))
                ->GetInt("a", 0),
            2);

  platform::crypto::Bytes bytes = platform::crypto::ToBytes("key|material");
  const platform::crypto::Bytes original = bytes;
  qv::DeviceStorage::Reset(bytes, kMask);
  EXPECT_NE(bytes, original);
  qv::DeviceStorage::Reset(bytes, kMask);
  EXPECT_EQ(bytes, original);
  EXPECT_FALSE(qv::DeviceStorage::LoadData(appKey_, "")) << "an empty mask unmasks nothing";
  EXPECT_EQ(qv::DeviceStorage::GenerateUniqueID().size(), 32u);
}

TEST_F(SaveStore, PreferencesControllerIsAPassThrough) {
  qv::PlayerPrefsController prefs;
  prefs.SetDevicePreferences(prefs_.get());
  prefs.SetInt("GdprAccepted", 1);
  prefs.SetFloat("f", 2.5f);
  ASSERT_TRUE(prefs.SetObject("Item", persist::ItemRecord{"Ring", 4}));
  prefs.Save();
  Relaunch();
  qv::PlayerPrefsController again;
  again.SetDevicePreferences(prefs_.get());
  EXPECT_EQ(again.GetInt("GdprAccepted", 0), 1);
  EXPECT_EQ(again.GetFloat("f", 0), 2.5f);
  EXPECT_EQ(again.GetObject<persist::ItemRecord>("Item"), (persist::ItemRecord{"Ring", 4}));
  again.DeleteAll();
  EXPECT_FALSE(again.HasKey("GdprAccepted"));
}

}  // namespace

#include "platform/serial/Json.h"

namespace {

// The product's authored settings must unmask to a usable cipher.
TEST(SaveStoreSettings, AuthoredContentHoldsUsableKeyMaterial) {
  qv::SaveStoreSettings settings;
  platform::serial::ReadContext ctx;
  ASSERT_TRUE(platform::serial::ReadJsonFile(
      std::filesystem::path(GATERUN_SOURCE_DIR) / "content/settings/SaveStoreSettings.json",
      settings, ctx));
  EXPECT_EQ(settings.SaveStats, "Secrets");
  EXPECT_TRUE(qv::DeviceStorage::LoadData(settings.AppKey, settings.SaveKey));
  ASSERT_TRUE(qv::DeviceStorage::encryption.has_value());
  EXPECT_EQ(qv::DeviceStorage::encryption->Key().size(), 32u);
}

}  // namespace
