#include "platform/serial/Json.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace platform::serial {

namespace {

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

  TrackingSax(Json& root, ReadContext& ctx) : dom_(root, false), ctx_(ctx) {}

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

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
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

  explicit QuietSax(Json& root) : dom_(root, false) {}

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

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::size_t depth_ = 0;
};

}  // namespace

bool ParseJsonText(std::string_view text, Json& out, ReadContext& ctx) {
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

bool LoadJsonFile(const std::filesystem::path& file, Json& out, ReadContext& ctx) {
  if (ctx.Source().empty()) ctx.SetSource(file.generic_string());
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    ctx.Error("cannot open " + file.generic_string());
    return false;
  }
  // Whole blocks at a time; a character at a time was a large share of loading.
  std::string text;
  char block[1 << 16];
  while (stream.read(block, sizeof block) || stream.gcount() > 0)
    text.append(block, static_cast<std::size_t>(stream.gcount()));
  if (stream.bad()) {
    ctx.Error("cannot read " + file.generic_string());
    return false;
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
