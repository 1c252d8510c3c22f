/*
 * Passes argument lists to ParseSimOptions and checks both ways it can end: a result that holds
 * the options, or an empty result with a message in err. The first test reads back accepted flags
 * next to the defaults of omitted ones, and the second walks a table of command lines that must be
 * refused.
 */
#include <gtest/gtest.h>

#include "app/sim/SimOptions.h"

namespace haunt {
namespace {

TEST(SimOptions, ParsesEveryFlag) {
  std::string err;
  auto o =
      ParseSimOptions({"--data", "d", "--prefs", "p.db", "--seed", "7", "--frames", "120", "--dt", "0.02",
                       "--trace", "out.jsonl", "--scene", "Game", "--input", "in.json", "--panel", "--shell"},
                      err);
  // Later lines dereference o, so a failed parse has to stop the test here, with the parser's
  // message as the reason.
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->dataRoot, "d");
  EXPECT_EQ(o->prefs, "p.db");
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(*o->frames, 120);
  EXPECT_DOUBLE_EQ(o->dt, 0.02);
  EXPECT_EQ(o->trace, "out.jsonl");
  EXPECT_EQ(o->scene, "Game");
  EXPECT_EQ(o->input, "in.json");
  EXPECT_TRUE(o->panel);
  EXPECT_FALSE(ParseSimOptions({}, err)->panel);
  EXPECT_TRUE(o->shell);
  EXPECT_FALSE(ParseSimOptions({}, err)->shell) << "haunt-sim goes straight into play";
  EXPECT_EQ(ParseSimOptions({"--random-input", "42"}, err)->randomInput, 42u);
  EXPECT_FALSE(ParseSimOptions({}, err)->randomInput);
  EXPECT_EQ(ParseSimOptions({"--bot", "9"}, err)->bot, 9u);
  // --difficulty takes no value, so the item after it must be read as the next flag and not
  // swallowed.
  auto d = ParseSimOptions({"--difficulty", "--runs", "3"}, err);
  ASSERT_TRUE(d) << err;
  EXPECT_TRUE(d->difficulty);
  EXPECT_EQ(d->runs, 3);
  auto sized = ParseSimOptions({"--size", "540x960"}, err);
  ASSERT_TRUE(sized) << err;
  EXPECT_EQ(sized->width, 540);
  EXPECT_EQ(sized->height, 960);
  EXPECT_EQ(ParseSimOptions({}, err)->width, 1080) << "the screen scripts are written for";
}

TEST(SimOptions, RejectsBadArguments) {
  // Each row is a whole command line. Some fail on one value, others on a combination: --seconds
  // with --frames, or --random-input with --input or --bot. The twenty-digit seed is larger than
  // 64 bits can hold.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--seed"},
      {"--seed", "-1"},
      {"--seed", "x"},
      {"--frames", "1.5"},
      {"--dt", "0"},
      {"--dt", "nan"},
      {"--seconds", "-2"},
      {"--seconds", "1", "--frames", "2"},
      // Values that would overflow the frame count or run without end.
      {"--dt", "1e-300"},
      {"--frames", "100000001"},
      {"--frames", "9223372036854775807"},
      {"--seconds", "1e300"},
      {"--seed", "99999999999999999999"},
      {"--prefs", ""},
      {"--random-input"},
      {"--random-input", "-3"},
      {"--random-input", "7", "--input", "in.json"},
      {"--bot", "7", "--random-input", "3"},
      {"--bot", "x"},
      {"--record", "out.json"},
      {"--runs", "0"},
      {"--runs", "101"},
      {"--size", "540"},
      {"--size", "0x960"},
      {"--size", "540x-1"},
  };
  for (auto& args : bad) {
    // A fresh string per row keeps an earlier row's message from satisfying the non-empty check.
    std::string err;
    EXPECT_FALSE(ParseSimOptions(args, err)) << args[0];
    EXPECT_FALSE(err.empty()) << args[0];
  }
}

}  // namespace
}  // namespace haunt
