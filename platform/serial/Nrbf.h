#pragma once
// The small part of MS-NRBF (the .NET remoting binary format) that level
// files use: class records with member type information, class records that
// reuse earlier metadata, single-dimension arrays, references and nulls.
// The reader checks every length against the bytes left before using it,
// keeps its memory proportional to the input (array slots, null runs
// included, never outnumber the input's bytes) and refuses any other record
// kind; callers then check the classes they expect.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace platform::serial {

class NrbfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct NrbfRef {
  std::int32_t id = 0;  // an object of the graph (inline or referenced)
};
// null, Int32 (and the other integers), Single/Double, or an object.
using NrbfValue = std::variant<std::monostate, std::int64_t, double, NrbfRef>;

// A class's metadata, shared by every object of it: a record that reuses
// earlier metadata costs a few bytes, so copying the names would let a small
// file take memory out of all proportion to its size.
struct NrbfClass {
  std::string name;
  std::string libraryName;
  std::vector<std::string> memberNames;
};

struct NrbfObject {
  std::shared_ptr<const NrbfClass> type;  // null for arrays
  std::vector<NrbfValue> values;  // one per member
  bool isArray = false;
  std::string elementClass;         // for arrays of class instances
  std::vector<NrbfValue> elements;  // for arrays

  const std::string& ClassName() const;  // empty for arrays
  const std::vector<std::string>& MemberNames() const;
  // The member's value; throws NrbfError naming the class when it is missing.
  const NrbfValue& Member(const std::string& name) const;
};

struct NrbfGraph {
  std::int32_t rootId = 0;
  std::map<std::int32_t, NrbfObject> objects;

  const NrbfObject& Object(std::int32_t id) const;  // throws when absent
  const NrbfObject& Root() const { return Object(rootId); }
};

NrbfGraph ReadNrbf(std::span<const std::uint8_t> bytes);

// Member kinds the writer can declare.
struct NrbfMemberType {
  enum Kind { Int32, Single, Class, SystemClass } kind = Int32;
  std::string typeName;        // Class and SystemClass
  std::int32_t libraryId = 0;  // Class
};

// Builds a stream record by record. Ids are handed out in order; a class
// written a second time reuses its first record's metadata.
class NrbfWriter {
 public:
  explicit NrbfWriter(std::int32_t rootId = 1);
  std::int32_t Library(const std::string& name);
  std::int32_t NewId() { return nextId_++; }

  // Starts a class record; its member values follow in order.
  void BeginClass(std::int32_t id, const std::string& className, std::int32_t libraryId,
                  const std::vector<std::string>& memberNames,
                  const std::vector<NrbfMemberType>& types, bool systemClass = false);
  void Int32(std::int32_t value);
  void Single(float value);
  void Reference(std::int32_t id);
  void Null();
  // A single-dimension array of class instances whose elements follow as
  // Reference or Null.
  void BeginClassArray(std::int32_t id, const std::string& elementClass, std::int32_t libraryId,
                       std::int32_t length);

  std::vector<std::uint8_t> Finish();

 private:
  void Byte(std::uint8_t b) { out_.push_back(b); }
  void RawInt32(std::int32_t v);
  void String(const std::string& s);

  std::vector<std::uint8_t> out_;
  std::int32_t nextId_ = 1;
  std::int32_t nextLibrary_ = 1000000;
  std::map<std::string, std::int32_t> classIds_;  // class name -> first record's id
};

}  // namespace platform::serial
