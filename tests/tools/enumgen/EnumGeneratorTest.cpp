/*
 * Tests the enum generator from both ends: the header built from the shipped data is checked at
 * compile time and through its name tables, and the generator program itself is run on small
 * settings files. For the latter, a test writes JSON with Write(), starts the program with Run(),
 * then examines the exit code, the printed messages and the header text. Each such test has its
 * own temporary directory, which SetUp() empties and TearDown() removes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GeneratedEnums.h"
#include "game/framework/NameHash.h"

namespace haunt {
namespace {

namespace fs = std::filesystem;

// The header generated from the shipped data holds the fixed event values.
static_assert(static_cast<int32_t>(GlobalEventType::None) == 0);
// The two built-in events have the small fixed values 1 and 2 instead of a hash of their name.
static_assert(static_cast<int32_t>(GlobalEventType::ProgressLevelChanged) == 1);
static_assert(static_cast<int32_t>(GlobalEventType::XPChanged) == 2);
// From here on the values are name hashes, so a change to the hash function or to a name stops the
// build here.
static_assert(static_cast<int32_t>(GlobalEventType::Victory) == 272007032);
static_assert(static_cast<int32_t>(GlobalEventType::LevelStart) == 1108355140);
static_assert(static_cast<int32_t>(GlobalEventType::ControlStart) == 2042028067);
static_assert(static_cast<int32_t>(GlobalEventType::Defeat) == -2059348101);

// The seven members are None, the two built-in events and the four hashed ones. They keep their
// declaration order rather than being sorted by value: Defeat is negative and still comes last.
TEST(GeneratedEnums, NameTables) {
  const auto members = EnumMembers<GlobalEventType>();
  ASSERT_EQ(members.size(), 7u);
  EXPECT_EQ(members[0].name, "None");
  EXPECT_EQ(members[6].name, "Defeat");
  EXPECT_EQ(members[6].value, GlobalEventType::Defeat);

  EXPECT_STREQ(ToString(GlobalEventType::LevelStart), "LevelStart");
  // An unknown value gives an empty string, not a null pointer.
  EXPECT_STREQ(ToString(static_cast<GlobalEventType>(12345)), "");
  EXPECT_EQ(EnumFromName<GlobalEventType>("Victory"), GlobalEventType::Victory);
  // The lookup is case-sensitive, and a miss is nullopt rather than None.
  EXPECT_EQ(EnumFromName<GlobalEventType>("victory"), std::nullopt);
  EXPECT_TRUE(IsEnumMember(GlobalEventType::XPChanged));
  // 3 is the first number after the built-in events and belongs to no member.
  EXPECT_FALSE(IsEnumMember(static_cast<GlobalEventType>(3)));
  EXPECT_STREQ(ToString(Sound::None), "None");
}

// An exitCode of -1 means that the program could not be started through the pipe or did not end by
// a normal exit.
struct RunResult {
  int exitCode = -1;
  std::string output;
};

class EnumGenFixture : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps suites of two checkouts running at once apart.
    dir_ = fs::temp_directory_path() /
           ("haunt_enumgen_" + std::to_string(::getpid()) + "_" + std::string(info->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Settings");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The stream is a temporary, closed at the end of the statement, so the content is on disk
  // before Run() starts the generator.
  void Write(const std::string& file, const std::string& json) {
    std::ofstream(dir_ / "Settings" / file) << json;
  }

  // SetUp() does not create the "out" directory; the generator has to make it.
  fs::path Header() const { return dir_ / "out" / "GeneratedEnums.h"; }

  // Paths are quoted for the shell, and stderr is merged into stdout so that error messages end up
  // in output.
  RunResult Run() {
    const std::string cmd = std::string("\"") + HAUNT_ENUMGEN + "\" \"" + (dir_ / "Settings").string() +
                            "\" \"" + Header().string() + "\" 2>&1";
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    // Called only after the pipe has been read to its end, so the child is never cut off while
    // still printing. The result is a wait status, from which the exit code must be extracted.
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  // Gives an empty string when the header does not exist.
  std::string ReadHeader() const {
    std::ifstream in(Header());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The expected line of a hashed member. It uses the same NameHash as the project, so it checks
  // layout and order; the numbers themselves are pinned by literals elsewhere, such as the one for
  // Coins.
  static std::string Member(const std::string& name) {
    return "  " + name + " = " + std::to_string(NameHash(std::string_view(name))) + ",\n";
  }

  fs::path dir_;
};

// Absent settings files are not an error. The closing brace right after the last expected member
// proves that nothing else was emitted.
TEST_F(EnumGenFixture, MissingFilesGiveOnlyNoneAndTheBuiltInEvents) {
  const RunResult r = Run();
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string h = ReadHeader();
  EXPECT_NE(h.find("enum class GlobalEventType : int32_t {\n  None = 0,\n  ProgressLevelChanged = 1,\n"
                   "  XPChanged = 2,\n};"),
            std::string::npos)
      << h;
  for (const char* e : {"Sound", "Music", "RewardType", "GameFeatureType"})
    EXPECT_NE(h.find("enum class " + std::string(e) + " : int32_t {\n  None = 0,\n};"), std::string::npos)
        << e;
}

TEST_F(EnumGenFixture, ListsBecomeHashedMembersInOrder) {
  // The built-in events are listed here out of order and between others. They must still come
  // first with 1 and 2 and not appear again as hashed members, leaving Victory and Defeat in list
  // order.
  Write("GlobalEventsSettings.json",
        R"({"type": "GlobalEventsSettings", "events": [{"name": "Victory"}, {"name": "XPChanged"},
            {"name": "ProgressLevelChanged"}, {"name": "Defeat"}]})");
  // Names that differ only in case are two separate members.
  Write("SoundSettings.json",
        R"({"sounds": [{"name": "Boo"}, {"name": "boo"}], "music": [{"name": "Theme"}]})");
  Write("RewardsSystemSettings.json", R"({"rewards": [{"name": "Coins", "amount": 5}]})");
  // Feature settings use the key "Name" with a capital, unlike the other lists.
  Write("ProgressSettings.json", R"({"featureSettings": [{"Name": "Radar"}]})");

  const RunResult r = Run();
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string h = ReadHeader();
  EXPECT_NE(h.find("  None = 0,\n  ProgressLevelChanged = 1,\n  XPChanged = 2,\n" + Member("Victory") +
                   Member("Defeat") + "};"),
            std::string::npos)
      << h;
  EXPECT_NE(h.find("enum class Sound : int32_t {\n  None = 0,\n" + Member("Boo") + Member("boo") + "};"),
            std::string::npos);
  EXPECT_NE(h.find("enum class Music : int32_t {\n  None = 0,\n" + Member("Theme") + "};"),
            std::string::npos);
  EXPECT_NE(h.find("  Coins = 1554778960,\n"), std::string::npos);
  EXPECT_NE(h.find("enum class GameFeatureType : int32_t {\n  None = 0,\n" + Member("Radar")),
            std::string::npos);
  EXPECT_NE(h.find("{\"Radar\", GameFeatureType::Radar}"), std::string::npos);
}

TEST_F(EnumGenFixture, UnchangedOutputIsNotRewritten) {
  ASSERT_EQ(Run().exitCode, 0);
  const auto first = fs::last_write_time(Header());
  // Moves the file time back an hour, so that a rewrite would show even if both runs fell within
  // one tick of the file clock.
  fs::last_write_time(Header(), first - std::chrono::hours(1));
  ASSERT_EQ(Run().exitCode, 0);
  EXPECT_EQ(fs::last_write_time(Header()), first - std::chrono::hours(1));
}

// A message gives the file, the list, the zero-based index, the name and the problem; a duplicate
// also points to the first use, as music[2] does to music[0]. A built-in event may be listed once,
// but twice is a duplicate like any other name.
TEST_F(EnumGenFixture, BadListsFailWithFileListIndexAndName) {
  struct Case {
    const char* file;
    const char* json;
    // A part of the output that must be present, not the whole of it.
    const char* expected;
  };
  const Case cases[] = {
      {"GlobalEventsSettings.json", R"({"events": [{"name": "Victory"}, {"name": "2Level"}]})",
       R"(GlobalEventsSettings.json: events[1] "2Level": invalid name)"},
      {"GlobalEventsSettings.json", R"({"events": [{"name": "a b"}]})", R"(events[0] "a b": invalid name)"},
      {"GlobalEventsSettings.json", R"({"events": [{"name": "   "}]})", R"(events[0] "   ": invalid name)"},
      {"GlobalEventsSettings.json", R"({"events": [{"name": ""}]})", R"(events[0] "": invalid name)"},
      {"GlobalEventsSettings.json", R"({"events": [{"name": "XPChanged"}, {"name": "XPChanged"}]})",
       R"(events[1] "XPChanged": duplicate of events[0])"},
      {"SoundSettings.json",
       R"({"sounds": [], "music": [{"name": "Theme"}, {"name": "A"}, {"name": "Theme"}]})",
       R"(SoundSettings.json: music[2] "Theme": duplicate of music[0])"},
      {"RewardsSystemSettings.json", R"({"rewards": [{"name": "abaC"}, {"name": "acab"}]})",
       R"(rewards[1] "acab": its hash -1523058151 equals that of abaC)"},
      {"RewardsSystemSettings.json", R"({"rewards": [{"name": "None"}]})",
       R"(rewards[0] "None": reserved name)"},
      {"RewardsSystemSettings.json", R"({"rewards": [{"name": "delete"}]})",
       R"(rewards[0] "delete": reserved)"},
      {"ProgressSettings.json", R"({"featureSettings": [{"name": "Radar"}]})",
       R"(ProgressSettings.json: featureSettings[0] <no name>: the element has no string field "Name")"},
      {"ProgressSettings.json", R"({"featureSettings": {"Name": "Radar"}})", "featureSettings: not a list"},
      {"SoundSettings.json", R"({"sounds": [)", "SoundSettings.json: malformed JSON"},
  };
  // The collision case depends on these two names really sharing a hash, so that is confirmed
  // first.
  ASSERT_EQ(NameHash(std::string_view("abaC")), NameHash(std::string_view("acab")));
  for (const Case& c : cases) {
    // Starts each case with no settings, since a bad file left from the case before would make the
    // run fail by itself.
    fs::remove_all(dir_ / "Settings");
    fs::create_directories(dir_ / "Settings");
    Write(c.file, c.json);
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 1) << c.json;
    EXPECT_NE(r.output.find(c.expected), std::string::npos)
        << "expected: " << c.expected << "\ngot: " << r.output;
    // No run in this test succeeds, so a header found here would have been written despite the
    // errors.
    EXPECT_FALSE(fs::exists(Header())) << c.json;
  }
}

// Three problems over two files must all be printed by one run, so the generator may stop neither
// at the first bad element nor at the first bad file. The first "Ok" is valid; only its repeat at
// index 2 is reported.
TEST_F(EnumGenFixture, ReportsEveryProblemAtOnce) {
  Write("GlobalEventsSettings.json", R"({"events": [{"name": "a_b"}, {"name": "Ok"}, {"name": "Ok"}]})");
  Write("SoundSettings.json", R"({"sounds": [{"name": "9"}]})");
  const RunResult r = Run();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find(R"(events[0] "a_b")"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(R"(events[2] "Ok": duplicate)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(R"(sounds[0] "9")"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace haunt
