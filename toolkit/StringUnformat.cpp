#include "toolkit/StringUnformat.h"

#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace qv {
namespace {

struct Token {
  bool isGroup = false;
  std::string literal;  // when not a group
  int index = 0;        // when a group
};

std::vector<Token> Tokenize(std::string_view format) {
  std::vector<Token> tokens;
  auto literal = [&tokens](char c) {
    if (tokens.empty() || tokens.back().isGroup) tokens.push_back(Token{});
    tokens.back().literal.push_back(c);
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      std::size_t j = i + 1;
      long long index = 0;
      bool overflow = false;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
        index = index * 10 + (format[j] - '0');
        overflow = overflow || index > std::numeric_limits<int>::max();
        ++j;
      }
      if (j > i + 1 && j < format.size() && format[j] == '}' && !overflow) {
        Token group;
        group.isGroup = true;
        group.index = static_cast<int>(index);
        tokens.push_back(group);
        i = j;
        continue;
      }
    }
    literal(format[i]);
  }
  return tokens;
}

// Backtracking match with greedy groups; positions known to fail are
// remembered so long inputs cannot blow up.
class Matcher {
 public:
  Matcher(std::string_view input, const std::vector<Token>& tokens)
      : input_(input), tokens_(tokens) {}

  bool Run() { return Match(0, 0); }
  // The text of the last occurrence of each group index.
  std::map<int, std::string> captures;

 private:
  bool Match(std::size_t token, std::size_t pos) {
    // The end anchor also holds just before a final line feed.
    if (token == tokens_.size())
      return pos == input_.size() || (pos + 1 == input_.size() && input_[pos] == '\n');
    const std::size_t key = token * (input_.size() + 1) + pos;
    if (failed_.count(key) != 0) return false;
    const Token& t = tokens_[token];
    if (!t.isGroup) {
      if (input_.substr(pos, t.literal.size()) == t.literal &&
          Match(token + 1, pos + t.literal.size())) {
        return true;
      }
    } else {
      // One or more characters, not crossing a line feed.
      std::size_t end = pos;
      while (end < input_.size() && input_[end] != '\n') ++end;
      for (std::size_t stop = end; stop > pos; --stop) {
        if (Match(token + 1, stop)) {
          // Unwinding runs from the last token back, so the first write per
          // index is its last occurrence.
          captures.try_emplace(t.index, std::string(input_.substr(pos, stop - pos)));
          return true;
        }
      }
    }
    failed_[key] = true;
    return false;
  }

  std::string_view input_;
  const std::vector<Token>& tokens_;
  std::map<std::size_t, bool> failed_;
};

}  // namespace

std::vector<std::string> StringUnformat::Unformat(std::string_view input,
                                                  std::string_view formatString) {
  const std::vector<Token> tokens = Tokenize(formatString);
  Matcher matcher(input, tokens);
  std::vector<std::string> values;
  if (!matcher.Run()) return values;
  for (int n = 0;; ++n) {
    const auto it = matcher.captures.find(n);
    if (it == matcher.captures.end()) return values;
    values.push_back(it->second);
  }
}

}  // namespace qv
