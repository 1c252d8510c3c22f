/*
 * Checks how layer names, the layer ignore matrix and gravity come out of physics settings JSON,
 * and how layer mask fields are read. Settings are built from the shipped file, from inline JSON,
 * from a truncated file or by direct calls, then queried by name and index. Loaders report
 * problems through a logger rather than by failing, so each loading test hands in a fresh
 * capturing logger and inspects both the messages and the settings that still came back. The mask
 * test collects its errors through a read context instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log/Logger.h"
#include "engine/physics/PhysicsSettings.h"
#include "tests/TempPath.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace haunt {
namespace {

// Keeps only Error-level messages, so warnings or info lines do not affect the counts the tests
// assert. The sink holds this object's address, so an instance must stay where it was constructed.
struct Captured {
  Logger log;
  std::vector<std::string> errors;
  Captured() {
    log.AddSink([this](LogLevel l, std::string_view m) {
      if (l == LogLevel::Error) errors.emplace_back(m);
    });
  }
};

// HAUNT_DATA, when set, replaces the source tree's data directory, so the same test can run
// against data kept elsewhere.
std::filesystem::path DataFile() {
  const char* data = std::getenv("HAUNT_DATA");
  return std::filesystem::path(data ? data : HAUNT_SOURCE_DIR "/data") / "Settings/Physics.json";
}

TEST(PhysicsSettings, ShippedFileNamesTheGameLayersAndKeepsZonesForTheGhostOnly) {
  Captured c;
  auto s = PhysicsSettings::LoadFile(DataFile(), c.log);
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(c.errors.empty()) << c.errors.front();
  for (const char* name :
       {"Default", "Ghost", "Citizen", "Hunter", "Furniture", "Wall", "Trigger", "DeadUnit", "Trap"})
    EXPECT_GE(s.NameToLayer(name), 0) << name;
  EXPECT_EQ(s.NameToLayer("Default"), 0);
  // Radars scan layers 7..15 for targets: characters must live there.
  for (const char* name : {"Ghost", "Citizen", "Hunter", "DeadUnit"}) {
    EXPECT_GE(s.NameToLayer(name), 7) << name;
    EXPECT_LE(s.NameToLayer(name), 15) << name;
  }
  // Zones, shove triggers and the trap's catching zone hear the ghost and nothing else.
  for (const char* zone : {"Trigger", "Trap"}) {
    int trigger = s.NameToLayer(zone);
    for (int l = 0; l < PhysicsSettings::kLayerCount; ++l) {
      // Unnamed layers are skipped, as the rule covers only layers the file names. The zone's own
      // layer is not skipped, so Trigger must ignore Trigger and Trap as well.
      if (s.LayerToName(l).empty()) continue;
      EXPECT_EQ(s.IgnoresLayers(trigger, l), l != s.NameToLayer("Ghost")) << zone << " " << s.LayerToName(l);
      EXPECT_EQ(s.IgnoresLayers(trigger, l), s.IgnoresLayers(l, trigger));
    }
  }
  EXPECT_FALSE(s.IgnoresLayers(s.NameToLayer("Ghost"), s.NameToLayer("Wall")));
  EXPECT_FLOAT_EQ(s.gravity.y, -9.81f);
}

TEST(PhysicsSettings, BadEntriesAreLoggedAndSkippedWhileTheRestLoads) {
  struct Case {
    const char* json;
    const char* inError;
  };
  // Each entry holds one fault, paired with text its single message must contain, mostly the JSON
  // path. For [3, 99] the path ends in /0/1: first pair, second element.
  const Case cases[] = {
      {R"({"layers": {"40": "Far"}})", "/layers/40"},
      {R"({"layers": {"x": "Far"}})", "/layers/x"},
      {R"({"layers": {"5": 7}})", "/layers/5"},
      {R"({"layers": {"0": "Ground"}})", "/layers/0"},
      {R"({"layers": {"8": "Ghost", "9": "Ghost"}})", "already layer 8"},
      {R"({"ignoredPairs": [["Ghost", "Nowhere"]]})", "/ignoredPairs/0/1"},
      {R"({"ignoredPairs": [["Ghost"]]})", "/ignoredPairs/0"},
      {R"({"ignoredPairs": [[3, 99]]})", "/ignoredPairs/0/1"},
      {R"({"gravity": [0, "down", 0]})", "/gravity"},
      {R"([1, 2])", "expected an object"},
  };
  for (const auto& k : cases) {
    Captured c;
    auto j = nlohmann::json::parse(k.json);
    // Valid entries are added around the fault to prove that loading continues past it. The good
    // pair is appended, so a bad pair keeps index 0, and it mixes a name with a number to cover
    // both forms. The array case has nowhere to put them and stays as it is.
    if (j.is_object()) {
      j["layers"]["8"] = "Ghost";
      j["layers"]["3"] = "Trigger";
      if (!j.contains("ignoredPairs")) j["ignoredPairs"] = nlohmann::json::array();
      j["ignoredPairs"].push_back({"Trigger", 8});
    }
    auto s = PhysicsSettings::FromJson(j, c.log, "Physics.json");
    // Must be fatal, because the lines below index errors[0].
    ASSERT_EQ(c.errors.size(), 1u) << k.json;
    EXPECT_NE(c.errors[0].find(k.inError), std::string::npos) << c.errors[0];
    EXPECT_NE(c.errors[0].find("Physics.json"), std::string::npos);
    EXPECT_EQ(s.NameToLayer("Default"), 0);
    if (j.is_object()) {
      EXPECT_EQ(s.NameToLayer("Ghost"), 8) << k.json;
      EXPECT_TRUE(s.IgnoresLayers(8, 3)) << k.json;
      EXPECT_FALSE(s.IgnoresLayers(8, 8));
    }
  }
}

TEST(PhysicsSettings, UnreadableFileGivesDefaultsWithItsPathInTheLog) {
  auto path = test::TempPath("haunt_physics_bad.json");
  // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
  // before LoadFile opens it.
  std::ofstream(path) << "{ \"layers\": { \"8\": ";
  Captured c;
  auto s = PhysicsSettings::LoadFile(path, c.log);
  ASSERT_EQ(c.errors.size(), 1u);
  EXPECT_NE(c.errors[0].find(path.string()), std::string::npos);
  EXPECT_EQ(s.NameToLayer("Default"), 0);
  EXPECT_EQ(s.NameToLayer("Ghost"), -1);
  // An index beyond the layer range yields an empty name.
  EXPECT_EQ(s.LayerToName(40), "");
  std::filesystem::remove(path);
}

TEST(PhysicsSettings, MatrixIsSymmetricAndMasksCombineNames) {
  PhysicsSettings s;
  s.SetLayerName(8, "Ghost");
  s.SetLayerName(1, "Wall");
  // Set as (8, 1) and read back as (1, 8), which shows one call covers both directions; the later
  // call with false undoes it in the opposite order.
  s.IgnoreLayerCollision(8, 1);
  EXPECT_TRUE(s.IgnoresLayers(1, 8));
  EXPECT_FALSE(s.CollidesWith(8).Contains(1));
  EXPECT_TRUE(s.CollidesWith(8).Contains(8));
  s.IgnoreLayerCollision(1, 8, false);
  EXPECT_FALSE(s.IgnoresLayers(8, 1));
  // An unknown name adds no bit: layers 8 and 1 give 256 + 2 = 258.
  EXPECT_EQ(s.GetMask({"Ghost", "Wall", "Nope"}).value, (1u << 8) | (1u << 1));
}

}  // namespace
}  // namespace haunt

namespace haunt::test {

struct MaskContext : ReadContext {
  std::vector<std::string> errors;
  void Error(const std::string& m) override { errors.push_back(Location() + ": " + m); }
  // Answers every reference with null at once; the mask cases contain no references.
  void ResolveRef(const Json&, const TypeInfo&, std::function<void(Object*)> assign) override {
    assign(nullptr);
  }
};

TEST_F(PhysicsTest, LayerMaskFieldsReadNamesOrBits) {
  struct Case {
    const char* json;
    uint32_t want;
    bool error;
  };
  const int ghost = physics.NameToLayer("Ghost"), wall = physics.NameToLayer("Wall");
  ASSERT_GE(ghost, 0);
  const Case cases[] = {
      {R"(["Ghost", "Wall"])", (1u << ghost) | (1u << wall), false},
      {"5", 5u, false},
      {"[]", 0u, false},
      {R"(["Ghost", "NoSuchLayer"])", 77u, true},
      {R"("Ghost")", 77u, true},
  };
  for (const auto& c : cases) {
    // 77 is a marker matching none of the good results. A failed read must leave it whole, so one
    // unknown name also discards the valid Ghost bit beside it, while an empty list is a valid
    // read that clears the mask to 0.
    LayerMask mask(77u);
    MaskContext ctx;
    FieldTraits<LayerMask>::Read(&mask, nlohmann::json::parse(c.json), ctx);
    EXPECT_EQ(mask.value, c.want) << c.json;
    EXPECT_EQ(!ctx.errors.empty(), c.error) << c.json;
  }
}

}  // namespace haunt::test
