#pragma once
// Case conversions for labels and names. Texts are UTF-8; letters of ASCII and
// Latin-1 change case, every other character passes through unchanged.
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial/Fields.h"
#include "toolkit/Event.h"

namespace qv {

class StringCaseUtility {
 public:
  // Member spellings show the style; aLtErNaTiNg and InVeRsE really produce the
  // opposite pattern of what they spell (see ToAlternateCase).
  enum class StringCases {
    lower = 0,
    UPPER = 1,
    Capitalized = 2,
    Title = 3,
    aLtErNaTiNg = 4,
    InVeRsE = 5,
    Sentences = 6,
    FirstToUpper = 7,
  };

  StringCaseUtility() = delete;

  static std::string ConvertCase(std::string_view s, StringCases stringCase);
  static std::string ToLower(std::string_view s);
  static std::string ToUpper(std::string_view s);
  // Upper-cases every word character that starts a word ("dON'T" -> "Don'T").
  static std::string ToCapitalizeCase(std::string_view s);
  // Title casing of the lower-cased text: a word starts at a letter and runs
  // on through letters, digits and apostrophes ("don't" -> "Don't", "2nd" -> "2Nd").
  static std::string ToTitleCase(std::string_view s);
  // Character i is upper-cased when i % 2 == flip, lower-cased otherwise.
  static std::string ToAlternateCase(std::string_view s, bool flip);
  // Lower-cases, then capitalises the first letter after each . : ! ? ; or line
  // break, keeping the blanks in between.
  static std::string ToSentenceCase(std::string_view text);
  // Empty for empty; whole text upper-cased when shorter than 2 characters.
  static std::optional<std::string> FirstCharToUpper(const std::optional<std::string>& s);
  static std::string FirstCharToUpper(std::string_view s);
};

using StringCases = StringCaseUtility::StringCases;

// Raised by no one; kept for listeners that follow case changes.
class OnCaseChange : public Event<StringCases> {};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::StringCaseUtility::StringCases, {lower, "lower"}, {UPPER, "UPPER"},
                   {Capitalized, "Capitalized"}, {Title, "Title"}, {aLtErNaTiNg, "aLtErNaTiNg"},
                   {InVeRsE, "InVeRsE"}, {Sentences, "Sentences"}, {FirstToUpper, "FirstToUpper"});
