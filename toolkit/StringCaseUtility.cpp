#include "toolkit/StringCaseUtility.h"

#include <vector>

namespace qv {
namespace {

// ---- UTF-8 ------------------------------------------------------------------

// Decodes leniently: a byte that does not start a valid sequence stands for
// itself (as U+DC00 + byte) so it is written back unchanged.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(0xDC00 + b);
      ++i;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

void Append(std::string& out, char32_t cp) {
  if (cp >= 0xDC80 && cp <= 0xDCFF) {
    out.push_back(static_cast<char>(cp - 0xDC00));  // a raw byte kept from the input
  } else if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Encode(const std::u32string& cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t cp : cps) Append(out, cp);
  return out;
}

// ---- character classes --------------------------------------------------------

bool IsUpperLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}
bool IsLowerLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7);
}
// Letters we cannot case-map still count as letters for word rules.
bool IsLetter(char32_t c) {
  return IsUpperLetter(c) || IsLowerLetter(c) || c == 0xAA || c == 0xB5 || c == 0xBA ||
         (c >= 0x100 && c < 0xDC00 && !(c >= 0x2000 && c <= 0x2BFF) &&
          !(c >= 0x3000 && c <= 0x303F)) ||
         c > 0xDFFF;
}
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
// The regular-expression word character: letters, digits and the underscore.
bool IsWordChar(char32_t c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsWhiteSpace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

char32_t Upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  return c;
}
char32_t Lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  return c;
}

std::u32string Lowered(std::string_view s) {
  std::u32string cps = Decode(s);
  for (char32_t& c : cps) c = Lower(c);
  return cps;
}

bool IsSentenceEnd(char32_t c) {
  return c == '.' || c == ':' || c == '\n' || c == '\r' || c == '!' || c == '?' || c == ';';
}

// One piece of a sentence split: its leading blanks are kept, the first
// character after any further white space is upper-cased.
void CapitaliseSentence(const std::u32string& piece, std::u32string& builder) {
  std::size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') {
    builder.push_back(' ');
    ++i;
  }
  if (i == piece.size()) return;
  std::size_t first = i;
  while (first < piece.size() && IsWhiteSpace(piece[first])) ++first;
  if (first == piece.size()) {
    // Only white space (a line break after a full stop): keep it as it is.
    builder.append(piece, i, std::u32string::npos);
    return;
  }
  builder.push_back(Upper(piece[first]));
  builder.append(piece, first + 1, std::u32string::npos);
}

}  // namespace

std::string StringCaseUtility::ConvertCase(std::string_view s, StringCases stringCase) {
  switch (stringCase) {
    case StringCases::lower:
      return ToLower(s);
    case StringCases::UPPER:
      return ToUpper(s);
    case StringCases::Capitalized:
      return ToCapitalizeCase(s);
    case StringCases::Title:
      return ToTitleCase(s);
    case StringCases::aLtErNaTiNg:
      return ToAlternateCase(s, false);
    case StringCases::InVeRsE:
      return ToAlternateCase(s, true);
    case StringCases::Sentences:
      return ToSentenceCase(s);
    case StringCases::FirstToUpper:
      return FirstCharToUpper(s);
  }
  return std::string(s);
}

std::string StringCaseUtility::ToLower(std::string_view s) { return Encode(Lowered(s)); }

std::string StringCaseUtility::ToUpper(std::string_view s) {
  std::u32string cps = Decode(s);
  for (char32_t& c : cps) c = Upper(c);
  return Encode(cps);
}

std::string StringCaseUtility::ToCapitalizeCase(std::string_view s) {
  std::u32string cps = Lowered(s);
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (IsWordChar(cps[i]) && (i == 0 || !IsWordChar(cps[i - 1]))) cps[i] = Upper(cps[i]);
  }
  return Encode(cps);
}

std::string StringCaseUtility::ToTitleCase(std::string_view s) {
  std::u32string cps = Lowered(s);
  bool inWord = false;
  for (char32_t& c : cps) {
    if (IsLetter(c)) {
      if (!inWord) c = Upper(c);
      inWord = true;
    } else if (inWord && (IsDigit(c) || c == '\'')) {
      // Digits and apostrophes carry a word on ("don't", "mp3s").
    } else {
      inWord = false;
    }
  }
  return Encode(cps);
}

std::string StringCaseUtility::ToAlternateCase(std::string_view s, bool flip) {
  std::u32string cps = Decode(s);
  const std::size_t upperParity = flip ? 1 : 0;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    cps[i] = i % 2 == upperParity ? Upper(cps[i]) : Lower(cps[i]);
  }
  return Encode(cps);
}

std::string StringCaseUtility::ToSentenceCase(std::string_view text) {
  const std::u32string lowered = Lowered(text);
  std::u32string builder;
  builder.reserve(lowered.size());
  std::size_t start = 0;
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    if (IsSentenceEnd(lowered[i])) {
      CapitaliseSentence(lowered.substr(start, i + 1 - start), builder);
      start = i + 1;
    }
  }
  CapitaliseSentence(lowered.substr(start), builder);
  return Encode(builder);
}

std::optional<std::string> StringCaseUtility::FirstCharToUpper(
    const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return FirstCharToUpper(std::string_view(*s));
}

std::string StringCaseUtility::FirstCharToUpper(std::string_view s) {
  std::u32string cps = Decode(s);
  if (cps.size() < 2) return ToUpper(s);
  cps[0] = Upper(cps[0]);
  return Encode(cps);
}

}  // namespace qv
