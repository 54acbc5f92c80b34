// Big numbers: normal form, arithmetic, comparison, formatting and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/BigValue.h"
#include "platform/log/Log.h"

namespace {

using qv::BigValue;

void ExpectParts(const BigValue& v, double mantissa, std::int64_t exponent) {
  EXPECT_NEAR(v.coreValue, mantissa, std::fabs(mantissa) * 1e-12);
  EXPECT_EQ(v.coreExponent, exponent);
}

TEST(BigValue, ConversionNormalises) {
  struct Case {
    double input;
    double mantissa;
    std::int64_t exponent;
  };
  const Case cases[] = {{999.9, 999.9, 0}, {1000, 1, 3}, {1234567, 1.234567, 6}, {0.5, 0.5, 0},
                        {-5000, -5000, 0}, {0, 0, 0},    {2.5e9, 2.5, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ExpectParts(BigValue(c.input), c.mantissa, c.exponent);
  }
}

TEST(BigValue, Arithmetic) {
  ExpectParts(BigValue(999) + BigValue(1), 1, 3);
  ExpectParts(BigValue::Raw(1.5, 3) - BigValue::Raw(2, 3), -500, 0);
  ExpectParts(BigValue(2000) * BigValue(3000), 6, 6);
  ExpectParts(BigValue(1) / BigValue(1000), 0.001, 0);
  ExpectParts(BigValue(5000) / BigValue(0), 5, 3);
  ExpectParts(BigValue::Lerp(BigValue(0), BigValue(2e6), 0.5f), 1, 6);
  ExpectParts(BigValue::Lerp(BigValue(7), BigValue(9), -1), 7, 0);
}

TEST(BigValue, RawAndNormalFormsAreDifferentValues) {
  const BigValue normal = BigValue::Raw(1, 3);
  const BigValue raw = BigValue::Raw(1000, 0);
  EXPECT_FALSE(normal == raw);
  EXPECT_FALSE(normal.Equals(raw));
  EXPECT_FALSE(normal > raw);
  EXPECT_FALSE(raw > normal);
  EXPECT_EQ(normal.CompareTo(raw), 1);
  EXPECT_TRUE(BigValue(-2500) < BigValue(1000));
  EXPECT_TRUE(BigValue(2e6) > BigValue(999));
  EXPECT_EQ(BigValue(5).CompareTo(BigValue(5)), 0);
  EXPECT_EQ(BigValue(5).GetHashCode(), BigValue(5).GetHashCode());
}

TEST(BigValue, Formatting) {
  struct Case {
    BigValue value;
    const char* text;
  };
  const Case cases[] = {
      {BigValue::Raw(999.6, 0), "1,000"},   {BigValue(-2500), "-2,500"},
      {BigValue::Raw(1.23999, 3), "1.23K"}, {BigValue::Raw(45.6, 6), "45.60M"},
      {BigValue::Raw(1.15, 3), "1.15K"},    {BigValue::Raw(1, 309), "1.00.INF"},
      {BigValue::Raw(2, 400), "2.00.INF"},  {BigValue(0), "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.ValueString(), c.text);
  }
  EXPECT_EQ(BigValue::Raw(12.345, 3).ValueStringNonTruncated(6), "12,345");
  EXPECT_EQ(BigValue::Raw(12.345, 6).ValueStringNonTruncated(6), "12.34M");
  EXPECT_EQ(qv::Exponent::GetExponent(303).abbr, "Cen");
  EXPECT_EQ(qv::Exponent::Exponents()[103].name, "Duocentillion");
}

TEST(BigValue, ConversionsToIntClampInsteadOfOverflowing) {
  EXPECT_EQ(BigValue(1234.9).ToInt(), 1234);
  EXPECT_EQ(BigValue(-1234.9).ToInt(), -1234);
  EXPECT_EQ(BigValue(1e12).ToInt(), std::numeric_limits<int>::max());
  EXPECT_EQ(BigValue(-1e12).ToInt(), std::numeric_limits<int>::min());
  EXPECT_EQ(BigValue::Raw(std::nan(""), 0).ToInt(), 0);
  EXPECT_DOUBLE_EQ(BigValue(2.5e9).ToDouble(), 2.5e9);
}

TEST(BigValue, StepBudgetStopsRunawayLoopsWithOneWarning) {
  int warnings = 0;
  auto previous =
      platform::log::SetCaptureSink([&](platform::LogLevel level, std::string_view line, auto*) {
        if (level == platform::LogLevel::Warning &&
            line.find("BigValue Safety triggered!") != std::string_view::npos) {
          ++warnings;
        }
      });
  const BigValue sum = BigValue::Raw(1, 300) + BigValue(1);
  EXPECT_EQ(warnings, 1);
  EXPECT_NEAR(sum.ToDouble() / 1e300, 1, 1e-9);

  warnings = 0;
  BigValue infinite(std::numeric_limits<double>::infinity());  // must return, not spin
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(std::isinf(infinite.coreValue));
  platform::log::SetCaptureSink(previous);
}

}  // namespace
