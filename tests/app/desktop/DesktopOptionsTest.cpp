/*
 * Feeds argument lists to ParseDesktopOptions and checks both of its answers: options for a valid
 * list, or a false result with the reason written to the caller's string. The lists hold the
 * arguments alone, without a program name. The tests go from defaults and plain values, through
 * options that change what others mean, to lists that must be refused.
 */
#include "app/desktop/DesktopOptions.h"

#include <gtest/gtest.h>

namespace haunt {
namespace {

TEST(DesktopOptions, DefaultsAndValues) {
  std::string error;
  auto d = ParseDesktopOptions({}, error);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->width, 540);
  EXPECT_EQ(d->height, 960);
  EXPECT_TRUE(d->prefs.empty()) << "the user's own store";
  auto o = ParseDesktopOptions({"--size", "1080x1920", "--data", "d", "--prefs", ":memory:", "--scene",
                                "Game", "--screenshot", "a.png", "--frames", "30", "--seed", "7"},
                               error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->width, 1080);
  EXPECT_EQ(o->height, 1920);
  EXPECT_EQ(o->dataRoot, "d");
  EXPECT_EQ(o->prefs, ":memory:");
  EXPECT_EQ(o->scene, "Game");
  EXPECT_EQ(o->screenshot, "a.png");
  EXPECT_EQ(o->frames, 30);
  EXPECT_EQ(o->seed, 7u);
  // A screenshot with no length given counts one frame, unlike a shot timed by --quit-after, which
  // must report 0.
  EXPECT_EQ(ParseDesktopOptions({"--screenshot", "a.png"}, error)->frames, 1);
  EXPECT_TRUE(o->input.empty());
}

TEST(DesktopOptions, ThePlayerBootsThroughTheShellUnlessToldWhereToStart) {
  struct Case {
    std::vector<std::string> args;
    bool shell;
  };
  // Naming a level or a scene skips the shell, and --shell brings it back wherever it stands: the
  // last two rows put it after and before the other option.
  const std::vector<Case> cases = {{{}, true},
                                   {{"--level", "2"}, false},
                                   {{"--scene", "Loading"}, false},
                                   {{"--level", "2", "--shell"}, true},
                                   {{"--shell", "--scene", "Loading"}, true}};
  for (const auto& c : cases) {
    std::string error;
    auto o = ParseDesktopOptions(c.args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->shell, c.shell) << ::testing::PrintToString(c.args);
    EXPECT_FALSE(o->design);
  }
  std::string error;
  EXPECT_TRUE(ParseDesktopOptions({"--design"}, error)->design);
}

TEST(DesktopOptions, SecondsAreSimulatedFramesAndInputIsAScript) {
  std::string error;
  // At 60 frames a second 2.5 s is 150 frames and 0.5 s is 30. 0.001 s is only 0.06 of a frame and
  // must still give 1, so that a very short run has something to draw.
  const std::vector<std::pair<std::string, long>> clock = {{"2.5", 150}, {"0.001", 1}, {"0.5", 30}};
  for (const auto& [seconds, frames] : clock) {
    auto o =
        ParseDesktopOptions({"--screenshot", "a.png", "--seconds", seconds, "--input", "drag.json"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->frames, frames) << seconds << " s at 1/60 s a frame";
    EXPECT_EQ(o->input, "drag.json");
  }
  EXPECT_TRUE(ParseDesktopOptions({"--input", "drag.json"}, error)) << "a script plays in the window too";
  // A shot at --quit-after's real time up draws no fixed frame count.
  auto timed = ParseDesktopOptions({"--screenshot", "a.png", "--quit-after", "2.5"}, error);
  ASSERT_TRUE(timed) << error;
  EXPECT_EQ(timed->frames, 0);
  EXPECT_DOUBLE_EQ(timed->quitAfter, 2.5);
}

TEST(DesktopOptions, BadArgumentsSayWhatIsWrong) {
  // Each row pairs a refused list with a piece of the message it must produce. That piece is not
  // always the option given: --frames or --seconds alone must point at the missing --screenshot.
  // Two lengths for the same run are refused too, as with --frames 3 beside --seconds 1.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--size", "540"}, "--size"},
      {{"--size", "0x960"}, "--size"},
      {{"--frames", "3"}, "--screenshot"},
      {{"--screenshot", "a.png", "--frames", "-1"}, "--frames"},
      {{"--seed", "x"}, "--seed"},
      {{"--scene"}, "--scene needs a value"},
      {{"--fullscreen"}, "unknown option"},
      {{"--seconds", "1"}, "--screenshot"},
      {{"--screenshot", "a.png", "--seconds", "0"}, "--seconds"},
      {{"--screenshot", "a.png", "--seconds", "soon"}, "--seconds"},
      {{"--screenshot", "a.png", "--frames", "3", "--seconds", "1"}, "exclude each other"},
      {{"--input"}, "--input needs a value"},
      {{"--quit-after", "0"}, "--quit-after"},
      {{"--quit-after", "-2"}, "--quit-after"},
      {{"--screenshot", "a.png", "--seconds", "1", "--quit-after", "3"}, "exclude each other"},
  };
  for (const auto& [args, says] : cases) {
    // A fresh string for each row, so text left by an earlier failure cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(ParseDesktopOptions(args, error)) << args[0];
    EXPECT_NE(error.find(says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace haunt
