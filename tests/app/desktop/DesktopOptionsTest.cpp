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
  EXPECT_EQ(ParseDesktopOptions({"--screenshot", "a.png"}, error)->frames, 1);
}

TEST(DesktopOptions, BadArgumentsSayWhatIsWrong) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--size", "540"}, "--size"},        {{"--size", "0x960"}, "--size"},
      {{"--frames", "3"}, "--screenshot"},  {{"--screenshot", "a.png", "--frames", "-1"}, "--frames"},
      {{"--seed", "x"}, "--seed"},          {{"--scene"}, "--scene needs a value"},
      {{"--fullscreen"}, "unknown option"},
  };
  for (const auto& [args, says] : cases) {
    std::string error;
    EXPECT_FALSE(ParseDesktopOptions(args, error)) << args[0];
    EXPECT_NE(error.find(says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace haunt
