/*
 * Checks how navigation bake settings are loaded from JSON: the shipped file must parse without
 * complaint, and faulty input must still give usable settings plus a report in the problems
 * string. Values that are malformed or not positive where they must be fall back to the default,
 * while usable but extreme ones are moved to the nearest limit.
 */
#include "engine/nav/NavBakeSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace haunt {
namespace {

TEST(NavBakeSettings, ShippedFileHoldsHumanSizedDefaults) {
  const char* env = std::getenv("HAUNT_DATA");
  // The environment variable takes precedence over the source tree. HAUNT_SOURCE_DIR has to be a
  // string literal, since it is joined to "/data" at compile time.
  const std::string data = env ? env : HAUNT_SOURCE_DIR "/data";
  std::string problems;
  const NavBakeSettings s = NavBakeSettings::Load(data + "/Settings/Navigation.json", &problems);
  EXPECT_EQ(problems, "");
  EXPECT_FLOAT_EQ(s.agentRadius, 0.3f);
  EXPECT_FLOAT_EQ(s.agentHeight, 1.8f);
  EXPECT_FLOAT_EQ(s.agentMaxClimb, 0.4f);
  EXPECT_FLOAT_EQ(s.agentMaxSlope, 45.f);
  EXPECT_EQ(s.obstacleLayers, (std::vector<std::string>{"Wall", "Furniture", "Passable"}));
}

TEST(NavBakeSettings, BadValuesKeepDefaultsAndAreReported) {
  struct Case {
    const char* text;
    const char* problem;  // a piece of the expected report
  } cases[] = {
      {R"({"cellSize": "big"})", "/cellSize: not a number"},
      {R"({"agentHeight": 0})", "/agentHeight: out of range"},
      {R"({"agentRadius": -1})", "/agentRadius: out of range"},
      {R"({"obstacleLayers": ["Wall", 3]})", "/obstacleLayers: not a list of layer names"},
      {R"({"cellSise": 0.2})", "/cellSise: unknown key \"cellSise\" (did you mean \"cellSize\"?)"},
      {R"({"cellSize": )", "not a JSON object"},
      {R"([1, 2])", "not a JSON object"},
  };
  // Compared against a default-constructed object rather than fixed numbers, so changing a default
  // does not break this test.
  const NavBakeSettings defaults;
  for (const Case& c : cases) {
    std::string problems;
    const NavBakeSettings s = NavBakeSettings::FromJson(c.text, &problems);
    EXPECT_NE(problems.find(c.problem), std::string::npos) << c.text << " -> " << problems;
    EXPECT_EQ(s.cellSize, defaults.cellSize);
    EXPECT_EQ(s.agentHeight, defaults.agentHeight);
    EXPECT_EQ(s.agentRadius, defaults.agentRadius);
    EXPECT_EQ(s.vertsPerPoly, defaults.vertsPerPoly);
    // One bad entry refuses the whole list: "Wall" is not kept from ["Wall", 3].
    EXPECT_EQ(s.obstacleLayers, defaults.obstacleLayers);
  }
  std::string problems;
  // The "type" key is accepted silently, unlike the misspelled key above.
  EXPECT_FLOAT_EQ(
      NavBakeSettings::FromJson(R"({"type": "NavBakeSettings", "agentRadius": 0.5})", &problems).agentRadius,
      0.5f);
  EXPECT_EQ(problems, "");
  NavBakeSettings::Load("/no/such/file.json", &problems);
  EXPECT_NE(problems.find("/no/such/file.json"), std::string::npos);
}

// Values past what any level needs are clamped before they are converted, so the bake's cell
// counts cannot overflow; each clamp is told.
TEST(NavBakeSettings, HugeAndTinyValuesAreClampedWithAWarning) {
  // The member pointer lets each row name the field it checks, so one loop serves them all.
  struct Case {
    const char* text;
    float NavBakeSettings::*field;
    float expected;
  } cases[] = {
      {R"({"cellSize": 1e-4})", &NavBakeSettings::cellSize, 0.01f},
      {R"({"agentHeight": 1e10})", &NavBakeSettings::agentHeight, 20.f},
      {R"({"agentMaxSlope": 400})", &NavBakeSettings::agentMaxSlope, 90.f},
      {R"({"snapDistance": 1e300})", &NavBakeSettings::snapDistance, 10.f},
  };
  for (const Case& c : cases) {
    std::string problems;
    // Clamping differs from the fallback above: a slope of 400 becomes 90, not the default. The ";
    // using" part of the message marks such a replacement.
    const NavBakeSettings s = NavBakeSettings::FromJson(c.text, &problems);
    EXPECT_FLOAT_EQ(s.*c.field, c.expected) << c.text;
    EXPECT_NE(problems.find("; using"), std::string::npos) << c.text << " -> " << problems;
  }
  std::string problems;
  // 1e300 fits no int, so it has to be limited while still a floating-point number.
  EXPECT_EQ(NavBakeSettings::FromJson(R"({"vertsPerPoly": 1e300})", &problems).vertsPerPoly, 6);
  EXPECT_NE(problems.find("/vertsPerPoly"), std::string::npos);
  NavBakeSettings::FromJson(R"({"walkableLayers": []})", &problems);
  EXPECT_NE(problems.find("/walkableLayers: empty"), std::string::npos);
}

}  // namespace
}  // namespace haunt
