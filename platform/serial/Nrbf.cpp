/*
 * Turns a byte stream of typed records into a graph of objects keyed by id, and writes such
 * streams. Reading is one forward pass: Run checks the header, then RecordValue picks a handler
 * for each record, and the class and array handlers recurse through it for nested values. Finished
 * objects go into the graph, and the handlers pass back only their ids. Malformed input throws
 * NrbfError. The writer appends to a buffer without checking call order, so callers must follow
 * each BeginClass or BeginClassArray with exactly the values it declares, and call Finish last.
 */
#include "platform/serial/Nrbf.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::serial {
namespace {

// RecordValue rejects the kinds it has no case for. The two null-run kinds are accepted only
// between array elements, and kMessageEnd only at top level.
enum Record : std::uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryArray = 7,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
};

enum BinaryType : std::uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4
};
enum Primitive : std::uint8_t { kPInt32 = 8, kPSingle = 11 };

// Bounds the recursion, and so the stack, that nested input can cause. Top-level records have
// depth 0, so depth 32 still reads and 33 fails.
constexpr int kMaxDepth = 32;

// The layout of one class, kept so later instances can omit it. The two type vectors run parallel
// to type->memberNames, and type is shared by every instance.
struct ClassMetadata {
  std::shared_ptr<NrbfClass> type = std::make_shared<NrbfClass>();
  std::vector<std::uint8_t> binaryTypes;
  std::vector<std::uint8_t> primitiveTypes;  // for kPrimitive members
};

// Good for one Run, which moves the graph out. It only views the bytes, so they must outlive it.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : in_(bytes), slotsLeft_(bytes.size()) {}

  NrbfGraph Run() {
    if (U8() != kHeader) Fail("not a binary object stream (no header record)");
    graph_.rootId = I32();
    I32();  // header id
    if (I32() != 1 || I32() != 0) Fail("unsupported format version");
    for (;;) {
      const std::uint8_t kind = U8();
      if (kind == kMessageEnd) break;
      const NrbfValue value = RecordValue(kind, 0);
      // Objects and references both come back as NrbfRef, so this turns away a top-level null.
      if (!std::holds_alternative<NrbfRef>(value)) Fail("unexpected top-level record");
    }
    if (at_ != in_.size()) Fail("bytes after the end of the stream");
    if (!graph_.objects.contains(graph_.rootId)) Fail("the root object is missing");
    // A reference may come before its object, so targets can only be checked once the whole stream
    // is read.
    for (const NrbfRef& ref : refs_) {
      if (!graph_.objects.contains(ref.id))
        Fail("reference to an object that is not in the stream");
    }
    return std::move(graph_);
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw NrbfError("level file: " + why + " (at byte " + std::to_string(at_) + ")");
  }
  void Need(std::size_t n) const {
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + n could.
    if (n > in_.size() - at_) Fail("truncated");
  }
  std::uint8_t U8() {
    Need(1);
    return in_[at_++];
  }
  std::int32_t I32() {
    Need(4);
    std::uint32_t v = 0;
    // Little-endian: starting from the last byte, 2C 01 00 00 becomes 0x012C, which is 300.
    for (int i = 3; i >= 0; --i) v = (v << 8) | in_[at_ + i];
    at_ += 4;
    return static_cast<std::int32_t>(v);
  }
  float F32() { return std::bit_cast<float>(I32()); }
  // The length comes in groups of seven bits, lowest first, with the high bit set when another
  // byte follows: AC 02 is 44 + (2 << 7) = 300. Five bytes is the limit. Need runs before the
  // string is built, so a huge false length throws instead of allocating.
  std::string String() {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      if (shift > 28) Fail("bad string length");
      const std::uint8_t b = U8();
      length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    Need(length);
    std::string s(reinterpret_cast<const char*>(in_.data() + at_), length);
    at_ += length;
    return s;
  }
  // Ids are the graph's keys. An object still being read counts as used, because its placeholder
  // is already in the graph.
  std::int32_t NewObjectId() {
    const std::int32_t id = I32();
    if (id == 0 || graph_.objects.contains(id))
      Fail("object id " + std::to_string(id) + " is zero or reused");
    return id;
  }

  void Library() {
    const std::int32_t id = I32();
    if (libraries_.contains(id)) Fail("library id reused");
    libraries_[id] = String();
  }

  // Any record that stands for a value: an object, a reference or a null.
  NrbfValue RecordValue(std::uint8_t kind, int depth) {
    if (depth > kMaxDepth) Fail("objects nested too deep");
    // Library records may precede any value but are not values themselves, so they are consumed
    // here until a value record turns up.
    while (kind == kBinaryLibrary) {
      Library();
      kind = U8();
    }
    switch (kind) {
      case kClassWithMembersAndTypes:
      case kSystemClassWithMembersAndTypes:
        return ClassRecord(kind == kSystemClassWithMembersAndTypes, depth);
      // A further instance of a known class: its own id, then the id of the object whose record
      // spelled out the layout, then just the values.
      case kClassWithId: {
        const std::int32_t id = NewObjectId();
        const auto meta = metadata_.find(I32());
        if (meta == metadata_.end()) Fail("class record refers to unknown metadata");
        return ClassValues(id, meta->second, depth);
      }
      case kBinaryArray:
        return Array(depth);
      case kMemberReference: {
        const NrbfRef ref{I32()};
        refs_.push_back(ref);
        return ref;
      }
      case kObjectNull:
        return std::monostate{};
      default:
        Fail("unexpected record kind " + std::to_string(kind));
    }
  }

  // The parts arrive in a fixed order: all names, all type bytes, the extra data each type needs,
  // the library id unless it is a system class, then the values.
  NrbfValue ClassRecord(bool system, int depth) {
    const std::int32_t id = NewObjectId();
    ClassMetadata meta;
    meta.type->name = String();
    const std::int32_t count = I32();
    // Each member needs at least a name byte and a type byte.
    if (count < 0 || static_cast<std::size_t>(count) > (in_.size() - at_) / 2)
      Fail("bad member count");
    for (std::int32_t i = 0; i < count; ++i) meta.type->memberNames.push_back(String());
    for (std::int32_t i = 0; i < count; ++i) meta.binaryTypes.push_back(U8());
    meta.primitiveTypes.assign(static_cast<std::size_t>(count), 0);
    for (std::int32_t i = 0; i < count; ++i) {
      switch (meta.binaryTypes[static_cast<std::size_t>(i)]) {
        case kPrimitive: {
          const std::uint8_t p = U8();
          // ClassValues relies on this check: it reads any primitive that is not kPInt32 as a
          // float.
          if (p != kPInt32 && p != kPSingle)
            Fail("unsupported primitive member type " + std::to_string(p));
          meta.primitiveTypes[static_cast<std::size_t>(i)] = p;
          break;
        }
        case kSystemClass:
          // The declared type name is not kept, but must be read to reach the next member's data.
          // The same goes for the name and library id below.
          String();
          break;
        case kClass:
          String();
          I32();
          break;
        case kString:
        case kObject:
          Fail("unexpected member type");
        default:
          Fail("unsupported member type");
      }
    }
    if (!system) {
      const auto lib = libraries_.find(I32());
      if (lib == libraries_.end()) Fail("class refers to an unknown library");
      meta.type->libraryName = lib->second;
    }
    // Stored before the values are read, since a nested member may be another instance of this
    // class. Nested classes add entries meanwhile, but std::map leaves the reference to this one
    // valid.
    const auto [it, added] = metadata_.emplace(id, std::move(meta));
    return ClassValues(id, it->second, depth);
  }

  NrbfValue ClassValues(std::int32_t id, const ClassMetadata& meta, int depth) {
    NrbfObject object;
    object.type = meta.type;
    graph_.objects.emplace(id, NrbfObject{});  // reserves the id against reuse inside
    const std::size_t count = meta.type->memberNames.size();
    // For a repeated class, count comes from the earlier layout and was not checked against what
    // is left here. Each value takes at least a byte, so the remaining size caps the reservation.
    object.values.reserve(std::min(count, in_.size() - at_));
    for (std::size_t i = 0; i < count; ++i) {
      if (meta.binaryTypes[i] == kPrimitive) {
        if (meta.primitiveTypes[i] == kPInt32) {
          object.values.emplace_back(static_cast<std::int64_t>(I32()));
        } else {
          object.values.emplace_back(static_cast<double>(F32()));
        }
      } else {
        object.values.push_back(RecordValue(U8(), depth + 1));
      }
    }
    // Replaces the placeholder once all values, including nested objects, have been read.
    graph_.objects[id] = std::move(object);
    return NrbfRef{id};
  }

  NrbfValue Array(int depth) {
    const std::int32_t id = NewObjectId();
    if (U8() != 0) Fail("only single-dimension arrays are supported");
    if (I32() != 1) Fail("only rank-1 arrays are supported");
    const std::int32_t length = I32();
    // Every element takes at least one byte, so longer arrays cannot be real.
    if (length < 0 || static_cast<std::size_t>(length) > in_.size() - at_) Fail("bad array length");
    // A run of nulls fills any number of slots with five bytes, so the slots
    // of all arrays together are held to the input's size as well.
    if (static_cast<std::size_t>(length) > slotsLeft_)
      Fail("array lengths add up to more than the file can hold");
    // The budget starts at the input's size: with 100 bytes, arrays of 60 and 30 leave 10 slots
    // for later ones.
    slotsLeft_ -= static_cast<std::size_t>(length);
    if (U8() != kClass) Fail("only arrays of class instances are supported");
    NrbfObject array;
    array.isArray = true;
    array.elementClass = String();
    if (!libraries_.contains(I32())) Fail("array refers to an unknown library");
    graph_.objects.emplace(id, NrbfObject{});
    array.elements.reserve(static_cast<std::size_t>(length));
    while (array.elements.size() < static_cast<std::size_t>(length)) {
      const std::uint8_t kind = U8();
      if (kind == kObjectNullMultiple256 || kind == kObjectNullMultiple) {
        // The short form has a one-byte count, the long form four bytes. A negative count turns
        // into a huge unsigned value, which the next check rejects.
        const std::size_t nulls =
            kind == kObjectNullMultiple256 ? U8() : static_cast<std::size_t>(I32());
        if (nulls > static_cast<std::size_t>(length) - array.elements.size())
          Fail("nulls past the array's end");
        array.elements.insert(array.elements.end(), nulls, std::monostate{});
      } else {
        array.elements.push_back(RecordValue(kind, depth + 1));
      }
    }
    graph_.objects[id] = std::move(array);
    return NrbfRef{id};
  }

  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  NrbfGraph graph_;
  std::map<std::int32_t, std::string> libraries_;
  std::map<std::int32_t, ClassMetadata> metadata_;
  std::vector<NrbfRef> refs_;
  std::size_t slotsLeft_;
};

}  // namespace

// Arrays have no type, so they get the empty name. It is static because a reference is returned.
const std::string& NrbfObject::ClassName() const {
  static const std::string kNone;
  return type ? type->name : kNone;
}

const std::vector<std::string>& NrbfObject::MemberNames() const {
  static const std::vector<std::string> kNone;
  return type ? type->memberNames : kNone;
}

// A linear search that returns the first match. An array has no member names, so any lookup on it
// throws.
const NrbfValue& NrbfObject::Member(const std::string& name) const {
  const std::vector<std::string>& names = MemberNames();
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    if (names[i] == name) return values[i];
  }
  throw NrbfError("level file: " + ClassName() + " has no member \"" + name + "\"");
}

const NrbfObject& NrbfGraph::Object(std::int32_t id) const {
  const auto it = objects.find(id);
  if (it == objects.end()) throw NrbfError("level file: missing object " + std::to_string(id));
  return it->second;
}

NrbfGraph ReadNrbf(std::span<const std::uint8_t> bytes) { return Reader(bytes).Run(); }

// ---- writer -------------------------------------------------------------------

NrbfWriter::NrbfWriter(std::int32_t rootId) {
  // Run expects this same sequence, including version 1 and 0. One of the objects written later
  // must use rootId, or reading fails.
  Byte(kHeader);
  RawInt32(rootId);
  RawInt32(-1);
  RawInt32(1);
  RawInt32(0);
}

void NrbfWriter::RawInt32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
}

void NrbfWriter::String(const std::string& s) {
  std::uint32_t length = static_cast<std::uint32_t>(s.size());
  // Testing at the end makes an empty string still write its single zero length byte. 300 gives
  // AC, then 02.
  do {
    std::uint8_t b = length & 0x7F;
    length >>= 7;
    if (length) b |= 0x80;
    Byte(b);
  } while (length);
  out_.insert(out_.end(), s.begin(), s.end());
}

// Call this where a value record could start, and before the class or array that uses the returned
// id.
std::int32_t NrbfWriter::Library(const std::string& name) {
  const std::int32_t id = nextLibrary_++;
  Byte(kBinaryLibrary);
  RawInt32(id);
  String(name);
  return id;
}

void NrbfWriter::BeginClass(std::int32_t id, const std::string& className, std::int32_t libraryId,
                            const std::vector<std::string>& memberNames,
                            const std::vector<NrbfMemberType>& types, bool systemClass) {
  // The layout is written once per class name. Later calls ignore the names and types passed in,
  // so the values that follow must match the first call's layout.
  if (const auto known = classIds_.find(className); known != classIds_.end()) {
    Byte(kClassWithId);
    RawInt32(id);
    RawInt32(known->second);
    return;
  }
  classIds_.emplace(className, id);
  Byte(systemClass ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
  RawInt32(id);
  String(className);
  RawInt32(static_cast<std::int32_t>(memberNames.size()));
  for (const std::string& name : memberNames) String(name);
  for (const NrbfMemberType& type : types) {
    Byte(type.kind == NrbfMemberType::Int32 || type.kind == NrbfMemberType::Single ? kPrimitive
         : type.kind == NrbfMemberType::Class                                      ? kClass
                                                                                   : kSystemClass);
  }
  // A second pass, because the reader expects every type byte before any of the extra data.
  for (const NrbfMemberType& type : types) {
    switch (type.kind) {
      case NrbfMemberType::Int32:
        Byte(kPInt32);
        break;
      case NrbfMemberType::Single:
        Byte(kPSingle);
        break;
      case NrbfMemberType::Class:
        String(type.typeName);
        RawInt32(type.libraryId);
        break;
      case NrbfMemberType::SystemClass:
        String(type.typeName);
        break;
    }
  }
  if (!systemClass) RawInt32(libraryId);
}

// Primitive members are bare values with no kind byte, so the reader depends on the declared
// member type to decode them.
void NrbfWriter::Int32(std::int32_t value) { RawInt32(value); }
void NrbfWriter::Single(float value) { RawInt32(std::bit_cast<std::int32_t>(value)); }

// The target may be written later, but must be in the stream by the time Finish is called.
void NrbfWriter::Reference(std::int32_t id) {
  Byte(kMemberReference);
  RawInt32(id);
}

void NrbfWriter::Null() { Byte(kObjectNull); }

// Exactly length elements must follow, each an object, a reference or a Null.
void NrbfWriter::BeginClassArray(std::int32_t id, const std::string& elementClass,
                                 std::int32_t libraryId, std::int32_t length) {
  Byte(kBinaryArray);
  RawInt32(id);
  Byte(0);  // single
  RawInt32(1);
  RawInt32(length);
  Byte(kClass);
  String(elementClass);
  RawInt32(libraryId);
}

std::vector<std::uint8_t> NrbfWriter::Finish() {
  Byte(kMessageEnd);
  // Moves the buffer out, so the writer is finished after this call.
  return std::move(out_);
}

}  // namespace platform::serial
