#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/StringCaseUtility.h"
#include "toolkit/StringUnformat.h"

namespace qv {
namespace {

TEST(StringCaseUtilityTest, ConvertCaseTable) {
  struct Case {
    std::string input;
    StringCases style;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Hello World", StringCases::lower, "hello world"},
      {"Hello World", StringCases::UPPER, "HELLO WORLD"},
      {"dON'T stop", StringCases::Capitalized, "Don'T Stop"},
      {"2nd_place a1b", StringCases::Capitalized, "2nd_place A1b"},
      {"dON'T stop", StringCases::Title, "Don't Stop"},
      {"the 2nd boss-fight", StringCases::Title, "The 2Nd Boss-Fight"},
      {"GATE RUN", StringCases::Title, "Gate Run"},
      {"abcd", StringCases::aLtErNaTiNg, "AbCd"},
      {"abcd", StringCases::InVeRsE, "aBcD"},
      {"ABC DE", StringCases::InVeRsE, "aBc dE"},
      {"hello. world!  bye", StringCases::Sentences, "Hello. World!  Bye"},
      {"a", StringCases::FirstToUpper, "A"},
      {"ab", StringCases::FirstToUpper, "Ab"},
      {"aBC", StringCases::FirstToUpper, "ABC"},
      {"", StringCases::FirstToUpper, ""},
      {"Keep", static_cast<StringCases>(42), "Keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " / " + std::to_string(static_cast<int>(c.style)));
    EXPECT_EQ(StringCaseUtility::ConvertCase(c.input, c.style), c.expected);
  }
}

TEST(StringCaseUtilityTest, SentenceCaseEdges) {
  struct Case {
    std::string input, expected;
  };
  const std::vector<Case> cases = {
      {"ONE. TWO", "One. Two"},
      {"done.\nnext line", "Done.\nNext line"},  // a piece of only a line break
      {"windows.\r\nstyle", "Windows.\r\nStyle"},
      {"what?really;yes:no", "What?Really;Yes:No"},
      {"end.", "End."},
      {"  lead", "  Lead"},
      {"", ""},
      {"...", "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(StringCaseUtility::ToSentenceCase(c.input), c.expected);
  }
}

TEST(StringCaseUtilityTest, NonAsciiPassesThroughAndLatinLettersChangeCase) {
  EXPECT_EQ(StringCaseUtility::ToUpper("caf\xC3\xA9"), "CAF\xC3\x89");
  EXPECT_EQ(StringCaseUtility::ToLower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
  // Positions count characters, not bytes.
  EXPECT_EQ(StringCaseUtility::ToAlternateCase("\xC3\xA9"
                                               "ab",
                                               false),
            "\xC3\x89"
            "aB");
  // Broken UTF-8 comes back byte for byte.
  EXPECT_EQ(StringCaseUtility::ToLower("A\xFF\xC3"), "a\xFF\xC3");
  EXPECT_EQ(StringCaseUtility::ToTitleCase("\xE6\x97\xA5 x"), "\xE6\x97\xA5 X");
  EXPECT_FALSE(StringCaseUtility::FirstCharToUpper(std::optional<std::string>{}).has_value());
}

TEST(StringUnformatTest, RecoversPlaceholderValues) {
  struct Case {
    std::string input, format;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"Level 3 of 10", "Level {0} of {1}", {"3", "10"}},
      {"a-b", "{0}-{1}", {"a", "b"}},
      {"a-b-c", "{0}-{1}", {"a-b", "c"}},  // earlier groups are greedy
      {"x", "{1}", {}},                    // no {0}: stops at once
      {"1 2 3", "{0} {2} {3}", {"1"}},     // stops at the gap
      {"10 to 20", "{1} to {0}", {"20", "10"}},
      {"Level 3 of 10", "World {0}", {}},  // no match
      {"", "{0}", {}},                     // a group needs a character
      {"(3.5)*", "({0})*", {"3.5"}},       // regex characters are literal
      {"cost: $5 [x]", "cost: ${0} [{1}]", {"5", "x"}},
      {"a\\d", "a\\{0}", {"d"}},  // so is a backslash
      {"{0:F2}", "{0:F2}", {}},   // formatted holes are literal
      {"one\ntwo", "{0}", {}},    // a value stays on one line
      {"one\ntwo", "{0}\n{1}", {"one", "two"}},
      {"a b", "{0} {0}", {"b"}},  // a repeated index keeps the last
      {"Level 3 of 10\n", "Level {0} of {1}", {"3", "10"}},  // the end before a final line feed
      {"Level 3 of 10\n\n", "Level {0} of {1}", {}},         // but only one
      {"Level 3 of 10\nx", "Level {0} of {1}", {}},
      {"7\n", "{0}\n", {"7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " / " + c.format);
    EXPECT_EQ(StringUnformat::Unformat(c.input, c.format), c.expected);
  }
}

TEST(StringUnformatTest, LongInputWithManyGroupsFinishes) {
  const std::string input(3000, 'a');
  EXPECT_TRUE(StringUnformat::Unformat(input + "b", "{0}{1}{2}{3}{4}{5}c").empty());
  EXPECT_EQ(StringUnformat::Unformat(input, "{0}{1}").size(), 2u);
}

}  // namespace
}  // namespace qv
