/*
 * Checks what DebugSystem passes to the log under different settings, how its initialization ends,
 * and how two small helper components behave. Settings are written as JSON before Open starts a
 * world, and the static log calls then follow them. Captured lines outlive a world, so tests that
 * open several either clear logs or count the earlier lines in.
 */
#include "game/framework/DebugMark.h"
#include "game/framework/DebugSystem.h"
#include "game/framework/InspectorComment.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace haunt {

using DebugSystemTest = FrameworkFixture;

TEST_F(DebugSystemTest, FiltersDecideWhichMessagesPass) {
  struct Case {
    const char* name;
    // Holds bare JSON members, which DebugSettingsJson turns into the settings file.
    const char* settings;
    const char* message;
    bool written;
  };
  // With the filter on, a message needs an enabled keyword that occurs in it, in the same case.
  // The except words are applied as well and win: "ResourcesSystem - Subscribe to change Resource
  // Coins" matches the keyword "Resources" but is dropped for "Subscribe".
  const Case cases[] = {
      {"no filters", "", "hello", true},
      {"console off", R"("enableConsole": false)", "hello", false},
      {"filter, no keywords", R"("enableFilter": true)", "ResourcesSystem - AddResource (Coins 5)", false},
      {"filter, keyword matches",
       R"("enableFilter": true, "keywords": [{"enabled": true, "key": "Resources"}])",
       "ResourcesSystem - AddResource (Coins 5)", true},
      {"filter, keyword disabled",
       R"("enableFilter": true, "keywords": [{"enabled": false, "key": "Resources"}])",
       "ResourcesSystem - AddResource (Coins 5)", false},
      {"filter, empty key", R"("enableFilter": true, "keywords": [{"enabled": true, "key": ""}])", "anything",
       false},
      {"filter, case matters", R"("enableFilter": true, "keywords": [{"enabled": true, "key": "resources"}])",
       "ResourcesSystem - AddResource", false},
      {"except word", R"("enableExceptFilter": true, "consoleExceptWords": ["Subscribe"])",
       "ResourcesSystem - Subscribe to change Resource Coins", false},
      {"except off", R"("enableExceptFilter": false, "consoleExceptWords": ["Subscribe"])",
       "ResourcesSystem - Subscribe to change Resource Coins", true},
      {"empty except word", R"("enableExceptFilter": true, "consoleExceptWords": [""])", "hello", true},
      {"both filters", R"("enableFilter": true, "keywords": [{"enabled": true, "key": "Resources"}],
          "enableExceptFilter": true, "consoleExceptWords": ["Subscribe"])",
       "ResourcesSystem - Subscribe to change Resource Coins", false},
  };
  for (auto& c : cases) {
    logs.clear();
    DebugSettingsJson(c.settings);
    Open();
    DebugSystem::Log(c.message);
    DebugSystem::LogWarning(c.message);
    // Messages that pass get this prefix, and plain messages and warnings follow the same filters.
    const std::string line = std::string("DEBUG : ") + c.message;
    EXPECT_EQ(Logged(LogLevel::Info, line), c.written) << c.name;
    EXPECT_EQ(Logged(LogLevel::Warning, line), c.written) << c.name;
    // Errors go around the settings: they come out without the prefix, even with the console off.
    DebugSystem::LogError("broken");
    EXPECT_TRUE(Logged(LogLevel::Error, "broken")) << c.name;
  }
}

// A text "42" would be stopped twice here, since no keyword is set and it contains the except word
// "4". The number 42 is written all the same.
TEST_F(DebugSystemTest, NonTextMessagesSkipTheKeywordFilters) {
  DebugSettingsJson(R"("enableFilter": true, "enableExceptFilter": true, "consoleExceptWords": ["4"])");
  Open();
  DebugSystem::Log(42);
  DebugSystem::LogWarning(1.5f);
  EXPECT_TRUE(Logged(LogLevel::Info, "DEBUG : 42"));
  EXPECT_TRUE(Logged(LogLevel::Warning, "DEBUG : 1.5"));

  // The console switch does stop numbers. logs is kept from the first world, so a second 42 would
  // raise the count to 2.
  DebugSettingsJson(R"("enableConsole": false)");
  Open();
  DebugSystem::Log(42);
  EXPECT_EQ(Lines(LogLevel::Info).size(), 1u);  // only the first world's line
}

TEST_F(DebugSystemTest, MissingSettingsFallBackToThePlainLog) {
  Open();
  DebugSystem::LogWarning("careful");
  // The fallback is announced first, and the message then appears without the "DEBUG : " prefix.
  EXPECT_EQ(Lines(LogLevel::Warning),
            (std::vector<std::string>{"DebugSystem : settings are null! Using standart Logger", "careful"}));
  EXPECT_THROW(DebugSystem::EnablePlinthMessages(), std::runtime_error);
}

TEST_F(DebugSystemTest, InitializeWritesThePlinthLineOnlyWhenEnabled) {
  for (bool on : {true, false}) {
    logs.clear();
    DebugSettingsJson(on ? R"("enablePlinthMessages": true)" : R"("enablePlinthMessages": false)");
    World& w = Open();
    auto* d = w.CreateObject("Debug").AddComponent<DebugSystem>();
    Task<void> t = d->InitializeAsync();
    // The task has to finish before failed() and the log say anything about it.
    RunToEnd(t);
    EXPECT_FALSE(t.failed());
    EXPECT_EQ(Logged(LogLevel::Info, "[Plinth] DebugSystem - System Initialized..."), on);
  }
}

// The failure is stored in the task and read with failed(); it doesn't leave InitializeAsync or
// RunToEnd as an exception.
TEST_F(DebugSystemTest, InitializeFailsWithoutSettings) {
  World& w = Open();
  auto* d = w.CreateObject("Debug").AddComponent<DebugSystem>();
  Task<void> t = d->InitializeAsync();
  RunToEnd(t);
  EXPECT_TRUE(t.failed());
}

TEST_F(DebugSystemTest, MarkersAndComment) {
  World& w = Open();
  GameObject& debugOnly = w.CreateObject("Cheats");
  // No settings are written in this test, and adding the mark is enough to switch its object off,
  // with no frame run in between.
  debugOnly.AddComponent<DebugMark>();
  EXPECT_FALSE(debugOnly.activeSelf());

  auto* note = w.CreateObject("Note").AddComponent<InspectorComment>();
  EXPECT_EQ(note->note, "Чтобы добавить комментарий, нажмите кнопку \"Изменить комментарий\".");
  EXPECT_TRUE(note->lockEdit);
  // Called by name through the type's method table, so this also checks that EditComment is
  // registered. Editing unlocks the note and saving locks it again.
  InspectorComment::StaticType().FindMethod("EditComment")->call(note);
  EXPECT_FALSE(note->lockEdit);
  note->SaveComment();
  EXPECT_TRUE(note->lockEdit);
}

}  // namespace haunt
