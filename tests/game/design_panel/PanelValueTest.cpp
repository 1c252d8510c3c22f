/*
 * Checks how panel values are read from text and written back. A table feeds ParsePanelValue good
 * and bad texts for each numeric type, and a second test sends PanelValueText's output through the
 * parser again, so the two functions must agree on one text form.
 */
#include <gtest/gtest.h>

#include "game/design_panel/PanelValue.h"

namespace haunt {

// Each numeric type parses its own range only; the rest is rejected with a reason.
TEST(PanelValue, ParsesEachNumericTypeWithinItsRange) {
  // `like` only tells the parser which type to read; its own value is zero. An empty `want` means
  // the text must be refused.
  struct Case {
    PanelValue like;
    const char* text;
    std::optional<PanelValue> want;
  };
  const Case cases[] = {
      {int32_t{}, " 12 ", int32_t{12}},
      {int32_t{}, "+7", int32_t{7}},
      {int32_t{}, "+-5", std::nullopt},
      {int32_t{}, "++5", std::nullopt},
      {double{}, "+-5", std::nullopt},
      {int32_t{}, "-2147483648", int32_t{INT32_MIN}},
      {int32_t{}, "2147483648", std::nullopt},
      {int32_t{}, "1.5", std::nullopt},
      {int32_t{}, "abc", std::nullopt},
      {int32_t{}, "", std::nullopt},
      {uint32_t{}, "4294967295", uint32_t{UINT32_MAX}},
      {uint32_t{}, "-1", std::nullopt},
      {uint32_t{}, "-0", std::nullopt},
      {uint32_t{}, "4294967296", std::nullopt},
      {int64_t{}, "-9223372036854775808", int64_t{INT64_MIN}},
      {int64_t{}, "9223372036854775808", std::nullopt},
      {float{}, "1.5", 1.5f},
      {float{}, "1,5", 1.5f},  // a decimal comma, as a phone keyboard may offer
      {float{}, "2e3", 2000.f},
      {float{}, "1e39", std::nullopt},
      {float{}, "inf", std::nullopt},
      {float{}, "1.5x", std::nullopt},
      {double{}, "-0.25", -0.25},
      {double{}, "1e309", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    auto got = ParsePanelValue(c.like, c.text, error);
    EXPECT_EQ(got, c.want) << PanelKindName(c.like) << " \"" << c.text << "\"";
    // The reason must be empty exactly when a value is expected, so a silent refusal fails, and so
    // does a success that leaves a message.
    EXPECT_EQ(error.empty(), c.want.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(got->index(), c.like.index()) << c.text;
    }
  }
}

TEST(PanelValue, TextFormReadsBackToTheSameValue) {
  // 1 << 40 does not fit in 32 bits, and 0.1f and 1.0 / 3.0 come back equal only if the text
  // carries enough digits.
  for (PanelValue v : {PanelValue(int32_t{-5}), PanelValue(uint32_t{7}), PanelValue(int64_t{1} << 40),
                       PanelValue(0.1f), PanelValue(1.0 / 3.0), PanelValue(true)}) {
    std::string error;
    EXPECT_EQ(ParsePanelValue(v, PanelValueText(v), error), v) << PanelValueText(v);
  }
  EXPECT_EQ(PanelValueText(PanelValue(1.5f)), "1.5");
  EXPECT_EQ(PanelValueText(PanelValue(false)), "false");
}

}  // namespace haunt
