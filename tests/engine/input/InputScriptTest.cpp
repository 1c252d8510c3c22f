/*
 * Replays touch and stick input from JSON text and checks what reaches the game frame by frame.
 * Parse turns the text into time-ordered steps, PlayScript hands them to the world's Input system,
 * and World::Step then delivers the steps that have come due, so touches and the stick are read
 * after a step. Malformed text, steps that break the format and a file that does not exist end in
 * an InputScriptError; for bad text its message also leads to the spot.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace haunt {
namespace {

TEST(InputScriptTest, ReplayFeedsEachStepInTheFrameItIsDue) {
  World world;
  auto& input = world.GetSystem<Input>();
  input.PlayScript(InputScript::Parse(R"([
    {"t": 0.05, "touch": "down", "x": 540, "y": 1200},
    {"t": 0.1,  "touch": "move", "x": 560, "y": 1190},
    {"t": 0.1,  "touch": "move", "x": 570, "y": 1180},
    {"t": 0.2,  "touch": "up",   "x": 570, "y": 1180},
    {"t": 0.3,  "stick": [0.5, -0.2]}
  ])"));
  // 0.025 s frames: frame n runs at unscaled time n * 0.025.
  std::vector<std::pair<long, std::string>> seen;
  // Thirteen frames reach 0.325 s, past the last step at 0.3 s, so the script can be finished when
  // the loop ends. The steps fall due in frames 0.05 / 0.025 = 2, then 4, 8 and 12.
  for (int n = 1; n <= 13; ++n) {
    world.Step(0.025);
    if (input.touchCount()) {
      const Touch t = input.GetTouch(0);
      // Indexed by the numeric value of the phase, so the order here has to match TouchPhase.
      const char* ph[] = {"began", "moved", "stationary", "ended"};
      seen.push_back({world.time().frameCount, ph[int(t.phase)]});
      if (t.phase == TouchPhase::Moved) {
        // Both moves are due at 0.1 s and arrive in one frame, so the delta spans from (540, 1200)
        // to (570, 1180).
        EXPECT_EQ(t.deltaPosition, glm::vec2(30, -20));
      }
    }
  }
  const std::vector<std::pair<long, std::string>> want = {
      {2, "began"},      {3, "stationary"}, {4, "moved"}, {5, "stationary"},
      {6, "stationary"}, {7, "stationary"}, {8, "ended"}};
  EXPECT_EQ(seen, want);
  EXPECT_TRUE(input.scriptFinished());
  EXPECT_NEAR(input.stick().value().x, 0.5f, 1e-6);
  EXPECT_NEAR(input.stick().value().y, -0.2f, 1e-6);
  EXPECT_TRUE(input.stick().pressed());
}

TEST(InputScriptTest, FingerIdsKeepFingersApart) {
  auto s = InputScript::Parse(R"([{"t": 0, "touch": "down", "x": 1, "y": 2, "id": 3}])");
  ASSERT_EQ(s.steps().size(), 1u);
  EXPECT_EQ(s.steps()[0].touch.fingerId, 3);
  EXPECT_EQ(s.steps()[0].touch.position, glm::vec2(1, 2));
}

TEST(InputScriptTest, MalformedScriptsNameTheLocation) {
  struct Case {
    std::string json;
    const char* where;
  };
  // Syntax errors are located by line and column, errors in well-formed JSON by the path of the
  // element, counted from 0: /1/t is the time of the second step.
  const Case cases[] = {
      {R"([{"t": 0, "touch": "down", "x": 1, "y": 2)", "line 1, column "},
      {R"({"t": 0})", ": /: expected an array"},
      {R"([{"t": 0, "touch": "down", "x": 1, "y": 2}, {"touch": "up", "x": 1, "y": 2}])",
       "/1: missing \"t\""},
      {R"([{"t": "soon", "stick": [0, 0]}])", "/0/t: expected a number"},
      {R"([{"t": 1, "stick": [0, 0]}, {"t": 0.5, "stick": [0, 0]}])", "/1/t: steps must be in time order"},
      {R"([{"t": 0, "touch": "tap", "x": 1, "y": 2}])", "/0/touch: unknown touch action"},
      {R"([{"t": 0, "touch": "down", "x": 1}])", "/0: missing \"y\""},
      {R"([{"t": 0, "stick": [1]}])", "/0/stick: expected [x, y]"},
      {R"([{"t": 0}])", "/0: a step has exactly one"},
      {R"([{"t": 0, "touch": "down", "x": 1, "y": 2, "stick": [0, 0]}])", "/0: a step has exactly one"},
      // Numbers the parser or a float cannot hold end the script with a location, not an abort.
      {R"([{"t": 0.5, "stick": [1e999, 0]}])", "line 1, column "},
      {R"([{"t": 0.5, "stick": [0, 1e300]}])", "/0/stick/1: number out of range"},
      {R"([{"t": 0, "touch": "down", "x": -1e300, "y": 2}])", "/0/x: number out of range"},
      {R"([{"t": 0, "touch": "down", "x": 1, "y": 2, "id": 18446744073709551615}])",
       "/0/id: finger id out of range"},
      {"[" + std::string(100000, '[') + std::string(100000, ']') + "]", "nesting deeper than 128 levels"},
  };
  for (const Case& c : cases) {
    try {
      InputScript::Parse(c.json, "replay.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const InputScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("input script replay.json: ")), std::string::npos);
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
}

TEST(InputScriptTest, LoadReportsAMissingFile) {
  EXPECT_THROW(InputScript::Load("/nonexistent/replay.json"), InputScriptError);
}

}  // namespace
}  // namespace haunt
