#include "game/framework/NameHash.h"

#include <gtest/gtest.h>

#include <string>

namespace haunt {
namespace {

using namespace std::string_view_literals;

TEST(NameHash, KnownValues) {
  struct Case {
    const char* name;
    int32_t hash;
  };
  const Case cases[] = {
      {"Victory", 272007032},       {"LevelStart", 1108355140},
      {"ControlStart", 2042028067}, {"Defeat", -2059348101},
      {"Coins", 1554778960},        {"", static_cast<int32_t>(5381u + 5381u * 1566083941u)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameHash(std::string_view(c.name)), c.hash) << c.name;
    const std::string utf8(c.name);
    EXPECT_EQ(NameHash(std::u16string(utf8.begin(), utf8.end())), c.hash) << c.name;
  }
}

TEST(NameHash, NonAsciiHashesUtf16Units) {
  // Values from an independent reference over the UTF-16 form.
  EXPECT_EQ(NameHash(u"Привет"sv), 725792064);
  EXPECT_EQ(NameHash("Привет"sv), 725792064);
  // A character outside the BMP is two units (a surrogate pair), each taking its own even/odd slot.
  EXPECT_EQ(NameHash(u"a\U0001F600b"sv), -909217562);
  EXPECT_EQ(NameHash("a\U0001F600b"sv), -909217562);
}

TEST(NameHash, MalformedUtf8CountsAsReplacementCharacters) {
  struct Case {
    std::string_view utf8;
    std::u16string_view utf16;
  };
  const Case cases[] = {
      {"a\xFF"
       "b"sv,
       u"a\uFFFDb"sv},                // byte that never starts a sequence
      {"x\xE2\x82"sv, u"x\uFFFD"sv},  // truncated sequence: one replacement
      {"\xE2\x82"
       "A"sv,
       u"\uFFFDA"sv},                                         // the byte that broke it is read again
      {"\xC0\x80"sv, u"\uFFFD\uFFFD"sv},                      // overlong encoding
      {"\xED\xA0\x80"sv, u"\uFFFD\uFFFD\uFFFD"sv},            // encoded surrogate
      {"\xF4\x90\x80\x80"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD"sv},  // above U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameHash(c.utf8), NameHash(c.utf16)) << testing::PrintToString(std::string(c.utf8));
  }
}

TEST(NameHash, StopsAtZeroUnit) {
  EXPECT_EQ(NameHash(u"Vic\0tory"sv), NameHash(u"Vic"sv));
  EXPECT_EQ(NameHash("Vic\0tory"sv), NameHash("Vic"sv));
  EXPECT_EQ(NameHash("\0Victory"sv), NameHash(""sv));
  EXPECT_NE(NameHash(u"Vic\0tory"sv), NameHash(u"Victory"sv));
}

TEST(IsValidEnumName, Table) {
  struct Case {
    std::string_view name;
    bool valid;
  };
  const Case cases[] = {
      {"Coins", true}, {"Level2", true}, {"x", true},    {"2Level", false}, {"a b", false},
      {"a_b", false},  {"", false},      {"   ", false}, {"Привет", false}, {"Coins ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidEnumName(c.name), c.valid) << '"' << c.name << '"';
}

}  // namespace
}  // namespace haunt
