/*
 * Checks the validation and saving rules of the settings classes, and how a static settings asset
 * is found. Validation runs on objects built directly in the test, without a world. The asset
 * tests write JSON under the private root, open a world and ask Instance for it. The list in the
 * source tree is put through the same checks, so an edit that breaks it fails here.
 */
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/framework/DebugSettings.h"
#include "game/framework/PlinthSystemSettings.h"
#include "game/services/GlobalEventsSettings.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace haunt {

namespace {

struct Named {
  std::string name;
};

// Opens the protected design-time operations to the tests.
struct Checks : PlinthSystemSettings<Checks> {
  HAUNT_TYPE(Checks, PlinthSystemSettings<Checks>)
 public:
  std::vector<Named> list;
  // Needs an edit first: with valueChanged unset the result is false even for a correct list. The
  // base checks work on any element type and get the string to test through the name function.
  bool ValidateAll() const override {
    auto name = [](const Named& n) { return n.name; };
    return valueChanged && ValidateStringsBase(list, name) && ValidateDuplicateBase(list, name);
  }
  using PlinthSystemSettings::ValueChanged;
  static bool Strings(const std::vector<Named>& l) {
    return ValidateStringsBase(l, [](const Named& n) { return n.name; });
  }
  static bool Duplicates(const std::vector<Named>& l) {
    return ValidateDuplicateBase(l, [](const Named& n) { return n.name; });
  }
};
HAUNT_REGISTER(Checks) {}

// The using declarations only make these operations callable from the tests; the code that runs is
// the base's own.
struct EventsSettings : GlobalEventsSettings {
  using GlobalEventsSettings::Save;
  using GlobalEventsSettings::ValidateAll;
  using GlobalEventsSettings::ValueChanged;
};

std::vector<std::string> Names(const std::vector<GlobalEventElement>& events) {
  std::vector<std::string> out;
  for (auto& e : events) out.push_back(e.name);
  return out;
}

}  // namespace

TEST(SettingsValidation, NamesMustBeEnumerationMembers) {
  struct Case {
    std::vector<std::string> names;
    bool valid;
  };
  // Valid names are ASCII letters and digits, with no digit in front. An empty list passes, but
  // one bad name such as "" after "Coins" fails the whole list.
  const Case cases[] = {
      {{}, true},
      {{"Coins", "Level2"}, true},
      {{"2Level"}, false},
      {{"Two words"}, false},
      {{"under_score"}, false},
      {{"Coins", ""}, false},
      {{"   "}, false},
      {{"Coins "}, false},
      {{"Münze"}, false},
  };
  for (auto& c : cases) {
    std::vector<Named> list;
    for (auto& n : c.names) list.push_back({n});
    EXPECT_EQ(Checks::Strings(list), c.valid) << ::testing::PrintToString(c.names);
  }
}

TEST(SettingsValidation, DuplicatesAreCaseSensitive) {
  EXPECT_TRUE(Checks::Duplicates({}));
  EXPECT_TRUE(Checks::Duplicates({{"Coins"}, {"coins"}}));
  // The equal names are not neighbours, so comparing each name only with the next would miss them.
  EXPECT_FALSE(Checks::Duplicates({{"Coins"}, {"XP"}, {"Coins"}}));
}

TEST(SettingsValidation, ValidateAllNeedsAChangeAndBothChecks) {
  Checks s;
  s.list = {{"Coins"}};
  EXPECT_FALSE(s.ValidateAll());  // nothing edited yet
  s.ValueChanged();
  EXPECT_TRUE(s.ValidateAll());
  s.list.push_back({"Coins"});
  EXPECT_FALSE(s.ValidateAll());
}

TEST(GlobalEventsSettingsSave, RestoresBuiltInEventsAtTheEnd) {
  EventsSettings s;
  // A new object already holds both built-in events, before any Save.
  EXPECT_EQ(Names(s.events), (std::vector<std::string>{"ProgressLevelChanged", "XPChanged"}));
  // XPChanged is missing here. Save appends it behind Victory and leaves the order of the others
  // alone.
  s.events = {GlobalEventElement("ProgressLevelChanged"), GlobalEventElement("Victory")};
  s.Save();
  EXPECT_EQ(Names(s.events), (std::vector<std::string>{"ProgressLevelChanged", "Victory", "XPChanged"}));
  s.Save();  // both present: unchanged
  EXPECT_EQ(s.events.size(), 3u);
  // From an empty list both built-ins come back, in the same order as in a new object.
  s.events = {};
  s.Save();
  EXPECT_EQ(Names(s.events), (std::vector<std::string>{"ProgressLevelChanged", "XPChanged"}));
  s.ValueChanged();
  EXPECT_TRUE(s.ValidateAll());
}

using StaticSettingsTest = FrameworkFixture;

TEST_F(StaticSettingsTest, MissingAssetIsLookedForOnEveryAccess) {
  Open();
  EXPECT_EQ(DebugSettings::Instance(), nullptr);
  EXPECT_EQ(DebugSettings::Instance(), nullptr);
  // The file appears while the world is running. Had the two failed lookups been remembered, the
  // next access would still return null.
  DebugSettingsJson("\"enableConsole\": false");
  DebugSettings* loaded = DebugSettings::Instance();
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(loaded->enableConsole);
  EXPECT_EQ(DebugSettings::Instance(), loaded);
}

TEST_F(StaticSettingsTest, AssetOfAnotherTypeReadsAsNone) {
  // The path is the right one, but the type in the file is another, so the lookup gives null and
  // not a wrongly typed object.
  WriteData("Settings/DebugSettings.json", R"({"type": "GlobalEventsSettings", "events": []})");
  Open();
  EXPECT_EQ(DebugSettings::Instance(), nullptr);
}

TEST_F(StaticSettingsTest, ShippedGlobalEventsListIsValid) {
  // Copies the list from the source tree, so its real content is read through the private root.
  WriteData("Settings/GlobalEventsSettings.json", [] {
    std::ifstream in(std::string(HAUNT_SOURCE_DIR) + "/data/Settings/GlobalEventsSettings.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  Open();
  GlobalEventsSettings* shipped = GlobalEventsSettings::Instance();
  ASSERT_NE(shipped, nullptr);
  EventsSettings s;
  // Works on a copy of the events, so the loaded asset keeps its own list.
  s.events = shipped->events;
  EXPECT_EQ(Names(s.events).front(), "ProgressLevelChanged");
  s.ValueChanged();
  EXPECT_TRUE(s.ValidateAll());
  const size_t before = s.events.size();
  s.Save();
  // Save adds only what is missing, so an equal count means both built-ins were there.
  EXPECT_EQ(s.events.size(), before);
}

}  // namespace haunt
