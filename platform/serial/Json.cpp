#include "platform/serial/Json.h"
#include "platform/serial/PlainJson.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <deque>
#include <cstdlib>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace platform::serial {

namespace {

using Members = std::vector<std::pair<std::string, Json>>;

// Makes `out` the object of `members` in one pass. The document's own member
// list looks each key up from its start, so inserting member by member is
// quadratic in the member count: a few hundred thousand keys would stall.
// A repeated key keeps its first place and takes the later value, as the
// library does.
void PlaceMembers(Members& members, Json& out) {
  out = Json(Json::value_t::object);
  auto& object = out.get_ref<Json::object_t&>();
  // The member list is a vector underneath: appended to directly.
  auto& list = static_cast<Json::object_t::Container&>(object);
  list.reserve(members.size());
  constexpr std::size_t kScanLimit = 16;  // small objects: a scan beats hashing
  if (members.size() <= kScanLimit) {
    for (auto& member : members) {
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.first == member.first; });
      if (it != list.end()) {
        it->second = std::move(member.second);
      } else {
        list.emplace_back(std::move(member.first), std::move(member.second));
      }
    }
  } else {
    std::unordered_map<std::string_view, std::size_t> places;
    places.reserve(members.size());
    for (auto& [key, value] : members) {
      if (auto seen = places.find(key); seen != places.end()) {
        list[seen->second].second = std::move(value);
        continue;
      }
      list.emplace_back(std::move(key), std::move(value));
      // A view of the key the list holds: reserved above, it never moves.
      places.emplace(std::string_view(list.back().first), list.size() - 1);
    }
  }
  members.clear();
}

// Builds the document from parse events as the library's own builder does,
// but gathers each object's members first and places them at once (see
// PlaceMembers), so a document with many keys reads in linear time.
class DomBuilder {
 public:
  explicit DomBuilder(Json& root) : root_(root) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(Json::number_integer_t v) { return Put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
  bool string(Json::string_t& v) { return Put(std::move(v)); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) {
    Level& level = Push();
    level.array = false;
    return true;
  }
  bool key(const Json::string_t& k) {
    levels_[depth_ - 1].members.emplace_back(k, Json());
    return true;
  }
  bool end_object() {
    Level& level = levels_[--depth_];
    Json object;
    PlaceMembers(level.members, object);
    return Put(std::move(object));
  }
  bool start_array(std::size_t) {
    Level& level = Push();
    level.array = true;
    level.items = Json(Json::value_t::array);
    return true;
  }
  bool end_array() {
    Level& level = levels_[--depth_];
    Json items = std::move(level.items);
    return Put(std::move(items));
  }

 private:
  struct Level {
    bool array = false;
    Members members;  // an object's, until it ends
    Json items;       // an array's
  };
  // Levels are kept for the next object at the same depth; a deque, so a
  // deeper level arriving leaves the outer ones in place.
  Level& Push() {
    if (levels_.size() <= depth_) levels_.emplace_back();
    Level& level = levels_[depth_++];
    level.members.clear();
    return level;
  }
  bool Put(Json value) {
    if (depth_ == 0) {
      root_ = std::move(value);
    } else if (Level& level = levels_[depth_ - 1]; level.array) {
      level.items.get_ref<Json::array_t&>().push_back(std::move(value));
    } else {
      level.members.back().second = std::move(value);
    }
    return true;
  }

  Json& root_;
  std::deque<Level> levels_;
  std::size_t depth_ = 0;
};

// Builds the document as the library's own DOM parser does, but knows where
// in it each value sits, so an error can name the key, and refuses nesting
// deep enough to exhaust the stack of whoever walks the document later.
class TrackingSax {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  TrackingSax(Json& root, ReadContext& ctx) : dom_(root), ctx_(ctx) {}

  bool null() { return Value() && dom_.null(); }
  bool boolean(bool v) { return Value() && dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return Value() && dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& text) {
    return Value() && dom_.number_float(v, text);
  }
  bool string(string_t& v) { return Value() && dom_.string(v); }
  bool binary(binary_t& v) { return Value() && dom_.binary(v); }
  bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
  bool key(string_t& k) {
    frames_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() {
    frames_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
  bool end_array() {
    frames_.pop_back();
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    std::string_view message = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 7: ...".
    if (const auto tagEnd = message.find("] ");
        message.starts_with("[json.exception") && tagEnd != message.npos) {
      message.remove_prefix(tagEnd + 2);
    }
    if (e.id == 406) {
      // A number too large for a double ("1e400"): name the key it was for.
      ReportAtValue(std::string(message) + " (out of range for a number)");
    } else {
      ctx_.Error(std::string(message));
    }
    return false;
  }

 private:
  struct Frame {
    bool array = false;
    std::string key;
    std::size_t count = 0;  // values started in an array
  };

  bool Value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
    return true;
  }
  bool Open(bool array) {
    if (frames_.size() >= kMaxJsonDepth) {
      ReportAtValue("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
      return false;
    }
    Value();
    frames_.push_back({array, {}, 0});
    return true;
  }
  // Reports at the value being read: the array slot about to be filled or the object's last key.
  void ReportAtValue(std::string message) {
    std::size_t pushed = 0;
    // A deep path is shortened to its first and last levels.
    constexpr std::size_t kHead = 8, kTail = 4;
    const bool shorten = frames_.size() > kHead + kTail + 4;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      if (shorten && i == kHead) {
        ctx_.PushKey("...");
        ++pushed;
        i = frames_.size() - kTail;
      }
      const Frame& f = frames_[i];
      if (f.array) {
        const bool top = i + 1 == frames_.size();
        ctx_.PushIndex(top ? f.count : f.count - 1);
      } else {
        ctx_.PushKey(f.key);
      }
      ++pushed;
    }
    ctx_.Error(std::move(message));
    while (pushed-- > 0) ctx_.Pop();
  }

  DomBuilder dom_;
  ReadContext& ctx_;
  std::vector<Frame> frames_;
};

// The same document builder without the key tracking, for the common case of
// a well-formed file: it only counts nesting and gives up silently on any
// problem, so the tracking parse can run again and say where it is.
class QuietSax {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  explicit QuietSax(Json& root) : dom_(root) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& text) { return dom_.number_float(v, text); }
  bool string(string_t& v) { return dom_.string(v); }
  bool binary(binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return Open() && dom_.start_object(n); }
  bool key(string_t& k) { return dom_.key(k); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Open() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  // Refuses exactly where TrackingSax does.
  bool Open() { return depth_++ < kMaxJsonDepth; }

  DomBuilder dom_;
  std::size_t depth_ = 0;
};

// Reads the plain documents the content is made of (ASCII text, the short
// escapes, numbers that fit their kind) straight into the document the
// library's parser builds. It gives up on anything else, leaving the text to
// the library, which reads it or says what is wrong with it.
class PlainReader {
 public:
  explicit PlainReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Read(Json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return p_ == end_;
  }

 private:
  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool Take(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  bool Word(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    return true;
  }

  bool Value(Json& out, std::size_t depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return Object(out, depth);
      case '[': return Array(out, depth);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': return Word("true") && (out = true, true);
      case 'f': return Word("false") && (out = false, true);
      case 'n': return Word("null") && (out = nullptr, true);
      default: return Number(out);
    }
  }

  bool Object(Json& out, std::size_t depth) {
    if (depth >= kMaxJsonDepth) return false;
    ++p_;
    // The members are gathered first and put in place at once (PlaceMembers).
    if (members_.size() <= depth) members_.resize(depth + 1);
    auto& members = members_[depth];
    members.clear();
    SkipSpace();
    if (!Take('}')) {
      do {
        SkipSpace();
        auto& [key, value] = members.emplace_back();
        if (!String(key)) return false;
        SkipSpace();
        if (!Take(':')) return false;
        SkipSpace();
        if (!Value(value, depth + 1)) return false;
        SkipSpace();
      } while (Take(','));
      if (!Take('}')) return false;
    }
    PlaceMembers(members, out);
    return true;
  }

  bool Array(Json& out, std::size_t depth) {
    if (depth >= kMaxJsonDepth) return false;
    ++p_;
    out = Json(Json::value_t::array);
    auto& items = out.get_ref<Json::array_t&>();
    SkipSpace();
    if (Take(']')) return true;
    do {
      SkipSpace();
      if (!Value(items.emplace_back(), depth + 1)) return false;
      SkipSpace();
    } while (Take(','));
    return Take(']');
  }

  bool String(std::string& out) {
    if (!Take('"')) return false;
    while (true) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
             static_cast<unsigned char>(*p_) < 0x80)
        ++p_;
      out.append(run, p_);
      if (p_ == end_) return false;
      if (*p_ == '"') {
        ++p_;
        return true;
      }
      if (*p_ != '\\' || ++p_ == end_) return false;  // a control or non-ASCII byte: the library checks it
      switch (*p_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;  // \u escapes are the library's
      }
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // The library's kinds: a number with a fraction or exponent is a float,
  // else a negative one an integer and the rest unsigned.
  bool Number(Json& out) {
    const char* start = p_;
    const bool negative = Take('-');
    if (p_ == end_ || !Digit(*p_)) return false;
    if (!Take('0'))
      while (p_ != end_ && Digit(*p_)) ++p_;
    bool isFloat = false;
    if (Take('.')) {
      isFloat = true;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      isFloat = true;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    // Out of range for its kind: the library decides (a float, or an error).
    if (isFloat) {
      double v = 0;
      const auto [end, ec] = std::from_chars(start, p_, v);
      if (ec != std::errc() || end != p_) return false;
      out = v;
    } else if (negative) {
      Json::number_integer_t v = 0;
      const auto [end, ec] = std::from_chars(start, p_, v);
      if (ec != std::errc() || end != p_) return false;
      out = v;
    } else {
      Json::number_unsigned_t v = 0;
      const auto [end, ec] = std::from_chars(start, p_, v);
      if (ec != std::errc() || end != p_) return false;
      out = v;
    }
    return true;
  }

  const char* p_;
  const char* end_;
  // One list per nesting level, kept for the next object at that level; a
  // deque, so a deeper level's list arriving leaves the outer ones in place.
  std::deque<Members> members_;
};

}  // namespace

bool ReadPlainJson(std::string_view text, Json& out) {
  Json root;
  if (!PlainReader(text).Read(root)) return false;
  out = std::move(root);
  return true;
}

bool ParseJsonText(std::string_view text, Json& out, ReadContext& ctx) {
  if (ReadPlainJson(text, out)) return true;
  {
    Json root;
    QuietSax quiet(root);
    if (Json::sax_parse(text.begin(), text.end(), &quiet)) {
      out = std::move(root);
      return true;
    }
  }
  Json root;
  TrackingSax sax(root, ctx);
  const std::size_t errorsBefore = ctx.ErrorCount();
  if (!Json::sax_parse(text.begin(), text.end(), &sax)) {
    if (ctx.ErrorCount() == errorsBefore) ctx.Error("the JSON text does not parse");
    return false;
  }
  out = std::move(root);
  return true;
}

namespace {

enum class FileRead { Read, CannotOpen, CannotRead };

// The whole file in one buffer sized from its length, read again until the
// end in case it grew meanwhile.
FileRead ReadWholeFile(const std::filesystem::path& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileRead::CannotOpen;
  struct stat info {};
  std::size_t size = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) size = static_cast<std::size_t>(info.st_size);
  text.resize(size + 1);
  std::size_t filled = 0;
  FileRead result = FileRead::Read;
  while (true) {
    if (filled == text.size()) text.resize(text.size() * 2);
    const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = FileRead::CannotRead;
      break;
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(filled);
  return result;
}

}  // namespace

bool LoadJsonFile(const std::filesystem::path& file, Json& out, ReadContext& ctx) {
  if (ctx.Source().empty()) ctx.SetSource(file.generic_string());
  std::string text;
  switch (ReadWholeFile(file, text)) {
    case FileRead::CannotOpen:
      ctx.Error("cannot open " + file.generic_string());
      return false;
    case FileRead::CannotRead:
      ctx.Error("cannot read " + file.generic_string());
      return false;
    case FileRead::Read:
      break;
  }
  return ParseJsonText(text, out, ctx);
}

double ShortestFloat(float value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return value;
  *end = '\0';
  const double widened = std::strtod(buffer, nullptr);
  // Guard against double rounding ever landing on the neighbouring float.
  return static_cast<float>(widened) == value ? widened : static_cast<double>(value);
}

std::string DescribeJson(const Json& j) {
  constexpr std::size_t kMaxShown = 40;
  switch (j.type()) {
    case Json::value_t::string:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
    case Json::value_t::boolean: {
      std::string shown = j.dump(-1, ' ', false, Json::error_handler_t::replace);
      if (shown.size() > kMaxShown) shown = shown.substr(0, kMaxShown) + "...";
      return std::string(j.type_name()) + " " + shown;
    }
    default:
      return j.type_name();
  }
}

}  // namespace platform::serial
