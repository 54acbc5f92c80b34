/*
 * Converts a LevelData to and from a graph of NRBF records, and moves raw bytes between memory and
 * disk. Reading builds the whole graph first; LevelReader then walks it from the root, checks
 * objects by their member names and order, and throws NrbfError at the first mismatch. LevelWriter
 * goes the other way in a single pass, handing out ids before the records they belong to, so the
 * order of its calls is the order of the output. The member names stand in the reader's tables and
 * again in the writer's calls, so a layout change must be made in both.
 */
#include "run/FileHelper.h"

#include <fstream>
#include <iterator>
#include <string>

namespace qv {
namespace {

using platform::serial::NrbfError;
using platform::serial::NrbfGraph;
using platform::serial::NrbfMemberType;
using platform::serial::NrbfObject;
using platform::serial::NrbfRef;
using platform::serial::NrbfValue;
using platform::serial::NrbfWriter;

// The names our writer puts in the records. Files written by other tools carry
// their own; the reader goes by members and their order alone.
const std::string kGameLibrary =
    "Gaterun, Version=" GATERUN_VERSION ".0, Culture=neutral, PublicKeyToken=null";
const std::string kPlatformLibrary =
    "Gaterun.Platform, Version=" GATERUN_VERSION ".0, Culture=neutral, PublicKeyToken=null";
const std::string kVector3 = "platform.Vector3";
const std::string kQuaternion = "platform.Quaternion";

std::string Ours(const std::string& type) { return "qv." + type; }

// The item type carries its library inside the brackets, so the list itself can be written as a
// system class without a library id.
std::string ListOf(const std::string& item) {
  return "System.Collections.Generic.List`1[[" + Ours(item) + ", " + kGameLibrary + "]]";
}

const char* const kLevelMembers[] = {"levelEntityData", "playerSpawnPoint", "levelType"};
const char* const kEntityMembers[] = {"entityType", "position", "rotation"};
// The entity members plus spawnData. Has also compares the count, so an object can match only one
// of the two tables, and that decides its kind.
const char* const kSpawnerMembers[] = {"entityType", "position", "rotation", "spawnData"};

// ---- reading -------------------------------------------------------------

class LevelReader {
 public:
  explicit LevelReader(const NrbfGraph& graph) : graph_(graph) {}

  std::shared_ptr<LevelData> Level() {
    const NrbfObject& root = graph_.Root();
    // Judged by its members alone; the class name serves just for the error text.
    if (root.isArray || !Has(root, kLevelMembers)) {
      throw NrbfError("level file: the root object is " + Describe(root) + ", not LevelData");
    }
    auto level = std::make_shared<LevelData>();
    level->playerSpawnPoint = Vector(Object(root.Member("playerSpawnPoint")));
    level->levelType = static_cast<LevelType>(Enum(Object(root.Member("levelType")), "LevelType"));
    for (const NrbfValue& item : List(root.Member("levelEntityData"), "LevelEntityData")) {
      level->levelEntityData.push_back(Entity(Object(item)));
    }
    return level;
  }

 private:
  static std::string Describe(const NrbfObject& o) {
    return o.isArray ? "an array" : "a " + o.ClassName();
  }

  // Follows a reference to the object it points to. A null or a plain number is not a reference,
  // so a missing position, enum or list ends the read with an error instead of a default value.
  const NrbfObject& Object(const NrbfValue& value) const {
    const auto* ref = std::get_if<NrbfRef>(&value);
    if (!ref) throw NrbfError("level file: expected an object, found a null or a number");
    return graph_.Object(ref->id);
  }

  // Exactly these members in this order.
  template <std::size_t N>
  static bool Has(const NrbfObject& o, const char* const (&names)[N]) {
    if (o.MemberNames().size() != N) return false;
    for (std::size_t i = 0; i < N; ++i)
      if (o.MemberNames()[i] != names[i]) return false;
    return true;
  }
  template <std::size_t N>
  static void Expect(const NrbfObject& o, const char* what, const char* const (&names)[N]) {
    // An array is ruled out first, so member names are compared only for class records.
    if (o.isArray || !Has(o, names)) {
      std::string list;
      for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
      throw NrbfError("level file: expected a " + std::string(what) + " (" + list + "), found " +
                      Describe(o));
    }
  }

  // The graph holds a float as a double, so it is narrowed back here. The stored kind must match:
  // an integer in this place throws and is not converted.
  static float Float(const NrbfObject& o, const char* name) {
    const auto* v = std::get_if<double>(&o.Member(name));
    if (!v) throw NrbfError("level file: " + o.ClassName() + "." + name + " is not a float");
    return static_cast<float>(*v);
  }

  static std::int32_t Int(const NrbfObject& o, const char* name) {
    const auto* v = std::get_if<std::int64_t>(&o.Member(name));
    if (!v) throw NrbfError("level file: " + o.ClassName() + "." + name + " is not an integer");
    return static_cast<std::int32_t>(*v);
  }

  static platform::Vector3 Vector(const NrbfObject& o) {
    static const char* const members[] = {"x", "y", "z"};
    Expect(o, "vector", members);
    return {Float(o, "x"), Float(o, "y"), Float(o, "z")};
  }

  static platform::Quaternion Rotation(const NrbfObject& o) {
    static const char* const members[] = {"w", "x", "y", "z"};
    Expect(o, "rotation", members);
    // The record names w first, while the quaternion takes it last. Values are fetched by name, so
    // the record's order matters only to the check above.
    return {Float(o, "x"), Float(o, "y"), Float(o, "z"), Float(o, "w")};
  }

  // An enum is an object of its own with the single integer member value__, which is why callers
  // resolve a reference before they come here.
  static std::int32_t Enum(const NrbfObject& o, const char* type) {
    static const char* const members[] = {"value__"};
    Expect(o, type, members);
    return Int(o, "value__");
  }

  // The items of a list (its array's first _size elements), each an object.
  std::vector<NrbfValue> List(const NrbfValue& value, const char* item) const {
    static const char* const members[] = {"_items", "_size", "_version"};
    const NrbfObject& list = Object(value);
    Expect(list, (std::string("list of ") + item).c_str(), members);
    const NrbfObject& items = Object(list.Member("_items"));
    if (!items.isArray) {
      throw NrbfError("level file: the items of a list of " + std::string(item) +
                      " are not an array");
    }
    // The array may be longer than the list, since the rest is spare capacity: with 4 slots and a
    // size of 3 the first three are taken, while -1 or 5 would throw.
    const std::int32_t size = Int(list, "_size");
    if (size < 0 || static_cast<std::size_t>(size) > items.elements.size()) {
      throw NrbfError("level file: list size " + std::to_string(size) + " is past its array");
    }
    std::vector<NrbfValue> out(items.elements.begin(), items.elements.begin() + size);
    // Checked up front, so callers can treat each item as a class record. Object also throws here
    // if an item within the size is null.
    for (const NrbfValue& element : out) {
      const NrbfObject& o = Object(element);
      if (o.isArray) throw NrbfError("level file: an array inside a list of " + std::string(item));
    }
    return out;
  }

  std::shared_ptr<LevelEntityData> Entity(const NrbfObject& o) const {
    std::shared_ptr<LevelEntityData> entity;
    // The four-member shape makes a spawner; anything else must have exactly the three plain
    // members or Expect throws. The shared members are filled in once below for both kinds.
    if (Has(o, kSpawnerMembers)) {
      auto spawner = std::make_shared<LevelEntitySpawnerData>();
      static const char* const spawnMembers[] = {"type", "spawnWeight"};
      for (const NrbfValue& item : List(o.Member("spawnData"), "LevelEntitySpawnData")) {
        const NrbfObject& s = Object(item);
        Expect(s, "LevelEntitySpawnData", spawnMembers);
        spawner->spawnData.push_back(
            {static_cast<LevelEntityType>(Enum(Object(s.Member("type")), "LevelEntityType")),
             Float(s, "spawnWeight")});
      }
      entity = spawner;
    } else {
      Expect(o, "LevelEntityData", kEntityMembers);
      entity = std::make_shared<LevelEntityData>();
    }
    entity->entityType =
        static_cast<LevelEntityType>(Enum(Object(o.Member("entityType")), "LevelEntityType"));
    entity->position = Vector(Object(o.Member("position")));
    entity->rotation = Rotation(Object(o.Member("rotation")));
    return entity;
  }

  // Not owned: the graph must outlive the reader.
  const NrbfGraph& graph_;
};

// ---- writing ---------------------------------------------------------------

class LevelWriter {
 public:
  // Registers both libraries before any class record, because the records refer to them by id.
  LevelWriter() : writer_(1) {
    game_ = writer_.Library(kGameLibrary);
    engine_ = writer_.Library(kPlatformLibrary);
    writer_.NewId();  // the root's id
  }

  // Good for one level per writer: the root is always written with id 1, which the constructor has
  // already set aside.
  std::vector<std::uint8_t> Write(const LevelData& level) {
    const std::int32_t listId = writer_.NewId();
    writer_.BeginClass(1, Ours("LevelData"), game_,
                       {"levelEntityData", "playerSpawnPoint", "levelType"},
                       {SystemClass(ListOf("LevelEntityData")), Class(kVector3, engine_),
                        Class(Ours("LevelType"), game_)});
    // Values must follow in the order of the names declared above. The list goes in as a reference
    // and its record comes after the root, while the vector and the enum are written in place.
    writer_.Reference(listId);
    Vector(level.playerSpawnPoint);
    Enum(Ours("LevelType"), static_cast<std::int32_t>(level.levelType));

    // Nulls are dropped before the count is taken, so the list size, the array length and the ids
    // agree: three entries with one null are written as 2.
    std::vector<const LevelEntityData*> entities;
    for (const auto& e : level.levelEntityData) {
      if (e) entities.push_back(e.get());  // a null record has no kind to spawn
    }
    const std::vector<std::int32_t> ids = List(listId, "LevelEntityData", entities.size());
    // Each entity takes the id that the array already refers to, so both sequences must keep the
    // same order.
    for (std::size_t i = 0; i < entities.size(); ++i) Entity(ids[i], *entities[i]);
    return writer_.Finish();
  }

 private:
  static NrbfMemberType Class(const std::string& name, std::int32_t library) {
    return {NrbfMemberType::Class, name, library};
  }
  // System classes belong to no registered library, hence the 0.
  static NrbfMemberType SystemClass(const std::string& name) {
    return {NrbfMemberType::SystemClass, name, 0};
  }
  static NrbfMemberType Single() { return {NrbfMemberType::Single, {}, 0}; }
  static NrbfMemberType Int32() { return {NrbfMemberType::Int32, {}, 0}; }

  // Written in place as a member of the record just begun, but with an id of its own, like the
  // rotation and enum records below.
  void Vector(const platform::Vector3& v) {
    writer_.BeginClass(writer_.NewId(), kVector3, engine_, {"x", "y", "z"},
                       {Single(), Single(), Single()});
    writer_.Single(v.x);
    writer_.Single(v.y);
    writer_.Single(v.z);
  }
  void Rotation(const platform::Quaternion& q) {
    // The order w, x, y, z must stay as it is: the reader's Rotation rejects any other.
    writer_.BeginClass(writer_.NewId(), kQuaternion, engine_, {"w", "x", "y", "z"},
                       {Single(), Single(), Single(), Single()});
    writer_.Single(q.w);
    writer_.Single(q.x);
    writer_.Single(q.y);
    writer_.Single(q.z);
  }
  void Enum(const std::string& type, std::int32_t value) {
    writer_.BeginClass(writer_.NewId(), type, game_, {"value__"}, {Int32()});
    writer_.Int32(value);
  }
  // Writes the list object and its array; returns the ids its items must take.
  std::vector<std::int32_t> List(std::int32_t listId, const std::string& item, std::size_t count) {
    // Drawn before the list record begins, because that record refers to the array ahead of the
    // array's own record.
    const std::int32_t arrayId = writer_.NewId();
    writer_.BeginClass(listId, ListOf(item), 0, {"_items", "_size", "_version"},
                       {Class(Ours(item) + "[]", game_), Int32(), Int32()}, true);
    writer_.Reference(arrayId);
    // The size equals the array length, so no spare slots are written; the _version member is 0.
    writer_.Int32(static_cast<std::int32_t>(count));
    writer_.Int32(0);
    writer_.BeginClassArray(arrayId, Ours(item), game_, static_cast<std::int32_t>(count));
    std::vector<std::int32_t> ids;
    // The array holds only references. Its items do not exist yet, so the caller must write one
    // record for each returned id, or the references lead nowhere.
    for (std::size_t i = 0; i < count; ++i) {
      ids.push_back(writer_.NewId());
      writer_.Reference(ids.back());
    }
    return ids;
  }
  void Entity(std::int32_t id, const LevelEntityData& e) {
    // The object's actual type decides the shape, and the fourth member is what lets the reader
    // tell the two apart again.
    const auto* spawner = dynamic_cast<const LevelEntitySpawnerData*>(&e);
    std::int32_t spawnListId = 0;
    if (spawner) {
      // The list's id is needed as the fourth member, before the list itself is written.
      spawnListId = writer_.NewId();
      writer_.BeginClass(id, Ours("LevelEntitySpawnerData"), game_,
                         {"entityType", "position", "rotation", "spawnData"},
                         {Class(Ours("LevelEntityType"), game_), Class(kVector3, engine_),
                          Class(kQuaternion, engine_), SystemClass(ListOf("LevelEntitySpawnData"))});
    } else {
      writer_.BeginClass(id, Ours("LevelEntityData"), game_, {"entityType", "position", "rotation"},
                         {Class(Ours("LevelEntityType"), game_), Class(kVector3, engine_),
                          Class(kQuaternion, engine_)});
    }
    // These three values fill the first members of either shape, so they must come directly after
    // BeginClass and in this order.
    Enum(Ours("LevelEntityType"), static_cast<std::int32_t>(e.entityType));
    Vector(e.position);
    Rotation(e.rotation);
    if (!spawner) return;
    writer_.Reference(spawnListId);
    // Only now is the entity's record complete, so the spawn list and then its entries can follow.
    const std::vector<std::int32_t> ids =
        List(spawnListId, "LevelEntitySpawnData", spawner->spawnData.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      writer_.BeginClass(ids[i], Ours("LevelEntitySpawnData"), game_, {"type", "spawnWeight"},
                         {Class(Ours("LevelEntityType"), game_), Single()});
      Enum(Ours("LevelEntityType"), static_cast<std::int32_t>(spawner->spawnData[i].type));
      writer_.Single(spawner->spawnData[i].spawnWeight);
    }
  }

  NrbfWriter writer_;
  std::int32_t game_ = 0;
  std::int32_t engine_ = 0;
};

}  // namespace

// The graph is a local that lives until the reader is done, and the result owns copies of its
// values, so the bytes can be released after the call.
std::shared_ptr<LevelData> FileHelper::ReadLevelData(std::span<const std::uint8_t> bytes) {
  const NrbfGraph graph = platform::serial::ReadNrbf(bytes);
  return LevelReader(graph).Level();
}

// A fresh writer per call, since ids and output belong to one level.
std::vector<std::uint8_t> FileHelper::WriteLevelData(const LevelData& level) {
  return LevelWriter().Write(level);
}

// Throws if the file cannot be opened; an empty file gives an empty vector.
std::vector<std::uint8_t> FileHelper::ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void FileHelper::WriteAll(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                          bool append) {
  // Without append, whatever the file held before is discarded as soon as it opens, before the new
  // bytes are written.
  std::ofstream out(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out) throw std::runtime_error("cannot open " + file.string() + " for writing");
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace qv
