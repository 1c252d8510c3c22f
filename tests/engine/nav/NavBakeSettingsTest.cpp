/*
 * Reads navigation bake settings from JSON and checks which values survive. Load takes a file and
 * FromJson takes text; both write what went wrong into the caller's string, and a rejected value
 * leaves the default in place, so a caller gets a settings object either way.
 */
#include "engine/nav/NavBakeSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace haunt {
namespace {

TEST(NavBakeSettings, ShippedFileHoldsHumanSizedDefaults) {
  const char* env = std::getenv("HAUNT_DATA");
  // HAUNT_DATA, when set, replaces the data folder of the source tree; the literal after the macro
  // is joined to it at compile time.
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
      {R"({"cellSize": "big"})", "'cellSize' is not a number"},
      {R"({"agentHeight": 0})", "'agentHeight' is out of range"},
      {R"({"agentRadius": -1})", "'agentRadius' is out of range"},
      {R"({"vertsPerPoly": 9})", "'vertsPerPoly' must be 3..6"},
      {R"({"obstacleLayers": ["Wall", 3]})", "'obstacleLayers' is not a list of layer names"},
      {R"({"cellSize": )", "not a JSON object"},
      {R"([1, 2])", "not a JSON object"},
  };
  const NavBakeSettings defaults;
  for (const Case& c : cases) {
    std::string problems;
    const NavBakeSettings s = NavBakeSettings::FromJson(c.text, &problems);
    EXPECT_NE(problems.find(c.problem), std::string::npos) << c.text << " -> " << problems;
    // These five are compared in each case, since one bad value must not disturb the other fields
    // either.
    EXPECT_EQ(s.cellSize, defaults.cellSize);
    EXPECT_EQ(s.agentHeight, defaults.agentHeight);
    EXPECT_EQ(s.agentRadius, defaults.agentRadius);
    EXPECT_EQ(s.vertsPerPoly, defaults.vertsPerPoly);
    EXPECT_EQ(s.obstacleLayers, defaults.obstacleLayers);
  }
  std::string problems;
  // The unknown key x is passed over without a report, and the valid value replaces its default.
  EXPECT_FLOAT_EQ(NavBakeSettings::FromJson(R"({"agentRadius": 0.5, "x": 1})", &problems).agentRadius, 0.5f);
  EXPECT_EQ(problems, "");
  NavBakeSettings::Load("/no/such/file.json", &problems);
  EXPECT_NE(problems.find("/no/such/file.json"), std::string::npos);
}

}  // namespace
}  // namespace haunt
