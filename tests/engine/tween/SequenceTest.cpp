/*
 * Checks how a sequence lays tweens, gaps and callbacks on one time line and plays them as the
 * world is stepped. Frames are 0.1 s long, so a frame count gives the position on the time line
 * directly: 16 frames are 1.6 s. Marked tweens and callbacks write into a shared event list, which
 * shows the order of starts and ends, while captured floats show the values. Other tests cover
 * loops, nesting, refused children and children whose target is destroyed.
 */
#include "tests/engine/tween/TweenFixture.h"

namespace haunt {
namespace {

struct SequenceTest : TweenFixture {
  std::vector<std::string> events;
  // A linear tween that records when it first writes and when it completes.
  Tween Marked(const std::string& name, float duration, float* value) {
    return tweens
        .TweenFloat(
            nullptr, [value] { return *value; },
            [this, name, value](float v) {
              // The setter runs many times, so the start is recorded on the first write alone. The
              // search goes by name, so names must differ within one test.
              if (std::find(events.begin(), events.end(), name + " start") == events.end())
                events.push_back(name + " start");
              *value = v;
            },
            1, duration)
        .SetEase(Ease::Linear)
        .OnComplete([this, name] { events.push_back(name + " end"); });
  }
};

TEST_F(SequenceTest, AppendJoinInsertPlaceTweensOnOneTimeLine) {
  float a = 0, b = 0, c = 0, d = 0;
  Sequence s = tweens.CreateSequence();
  // Join starts B together with A, not after it. D runs from 0.2 to 0.4 and doesn't move the end,
  // so the callback appended last falls at 2.5.
  s.Append(Marked("A", 1, &a))      // 0 .. 1
      .Join(Marked("B", 0.5f, &b))  // 0 .. 0.5
      .AppendInterval(0.5f)         // gap 1 .. 1.5
      .Append(Marked("C", 1, &c))   // 1.5 .. 2.5
      .Insert(0.2f, Marked("D", 0.2f, &d))
      .AppendCallback([this] { events.push_back("callback"); });
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  Frames(1);
  EXPECT_NEAR(a, 0.1f, 1e-4f);
  EXPECT_NEAR(b, 0.2f, 1e-4f);
  Frames(15);  // 1.6 s
  EXPECT_NEAR(c, 0.1f, 1e-4f);
  EXPECT_TRUE(s.IsActive());
  Frames(9);  // 2.5 s
  EXPECT_TRUE(s.IsComplete());
  EXPECT_EQ(events, (std::vector<std::string>{"A start", "B start", "D start", "D end", "B end", "A end",
                                              "C start", "C end", "callback"}));
}

// The ghost's death: swell, then shrink; each step starts from where the last ended.
TEST_F(SequenceTest, StepsOnOnePropertyChainTheirStartValues) {
  Sequence s = tweens.CreateSequence();
  // The scale has not reached 1.5 when the second step is appended, so that step must take its
  // start value when it begins.
  s.Append(tweens.DoScale(obj.transform(), 1.5f, 0.5f)).Append(tweens.DoScale(obj.transform(), 0.0f, 1.5f));
  int done = 0;
  s.OnComplete([&] { ++done; });
  Frames(5);
  ExpectNear(obj.transform().localScale(), glm::vec3(1.5f), 0);
  Frames(1);
  // This is 0.1 s into the 1.5 s shrink: OutQuad at 1/15 is about 0.129, which gives a scale near
  // 1.307.
  EXPECT_NEAR(obj.transform().localScale().x, 1.5f * (1 - EaseValue(Ease::OutQuad, 0.1f / 1.5f)), 1e-4f);
  Frames(14);
  ExpectNear(obj.transform().localScale(), glm::vec3(0), 0);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CallbacksAtTimeZeroAndInsertedCallbacksRunOnce) {
  Sequence s = tweens.CreateSequence();
  s.AppendCallback([this] { events.push_back("first"); }).AppendInterval(1).InsertCallback(0.45f, [this] {
    events.push_back("middle");
  });
  Frames(4);
  EXPECT_EQ(events, std::vector<std::string>{"first"});
  // The fifth frame runs from 0.4 to 0.5 s and so passes the callback at 0.45.
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "middle"}));
  Frames(6);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, LoopsReplayChildrenAndYoyoComesBack) {
  float v = 0;
  Sequence s = tweens.CreateSequence();
  s.Append(tweens
               .TweenFloat(
                   nullptr, [&] { return v; }, [&](float x) { v = x; }, 10, 1)
               .SetEase(Ease::Linear));
  s.SetLoops(2, LoopType::Yoyo);
  // 1.5 s is halfway through the second loop, which runs back from 10 to 0.
  Frames(15);
  EXPECT_NEAR(v, 5, 1e-3f);
  Frames(5);
  EXPECT_NEAR(v, 0, 1e-4f);
  EXPECT_TRUE(s.IsComplete());

  float w = 0;
  int cycles = 0;
  Sequence r = tweens.CreateSequence();
  r.Append(tweens
               .TweenFloat(
                   nullptr, [&] { return w; }, [&](float x) { w = x; }, 10, 1)
               .SetEase(Ease::Linear))
      .AppendCallback([&] { ++cycles; });
  r.SetLoops(3);
  Frames(25);
  // The third pass starts from 0 again, not from the 10 where the second ended, so 2.5 s gives 5.
  EXPECT_NEAR(w, 5, 1e-3f);
  EXPECT_EQ(cycles, 2);
  Frames(5);
  EXPECT_EQ(cycles, 3);
  EXPECT_NEAR(w, 10, 1e-4f);
}

TEST_F(SequenceTest, RefusesTweensThatAlreadyRunOrBelongElsewhere) {
  Tween running = tweens.DoMove(obj.transform(), {1, 0, 0}, 1);
  Frames(1);
  Tween fresh = tweens.DoScale(obj.transform(), 2.0f, 1);
  Sequence s1 = tweens.CreateSequence();
  Sequence s2 = tweens.CreateSequence();
  s1.Append(running).Append(fresh);
  s2.Append(fresh);
  s1.Append(s1);
  // One error is for the running tween, one for putting fresh into a second sequence and one for
  // putting s1 into itself. What remains in s1 is fresh, hence its length of 1 s.
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_FLOAT_EQ(s1.Duration(), 1.0f);
  EXPECT_FLOAT_EQ(s2.Duration(), 0.0f);
  EXPECT_TRUE(running.IsActive());  // still runs on its own
}

TEST_F(SequenceTest, AChildWhoseTargetGoesIsSkippedAndTheSequenceGoesOn) {
  GameObject& other = world.CreateObject("other");
  Sequence s = tweens.CreateSequence();
  s.Append(tweens.DoMove(obj.transform(), {1, 0, 0}, 0.5f))
      .Append(tweens.DoMove(other.transform(), {2, 0, 0}, 0.5f));
  Frames(2);
  world.DestroyNow(&obj);
  // 0.2 s before the destruction and 0.8 s after it cover the whole 1 s, so the second move has
  // had its full time.
  Frames(8);
  EXPECT_TRUE(s.IsComplete());
  ExpectNear(other.transform().position(), {2, 0, 0});
}

TEST_F(SequenceTest, NestedSequencesAndKillWithCompletionOfTheWhole) {
  float a = 0, b = 0;
  Sequence inner = tweens.CreateSequence();
  inner.Append(Marked("A", 1, &a));
  Sequence outer = tweens.CreateSequence();
  // The inner sequence fills 0.5 to 1.5 and B fills 1.5 to 2.5, so at 1.0 A is halfway and B has
  // not begun.
  outer.AppendInterval(0.5f).Append(inner).Append(Marked("B", 1, &b));
  EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
  Frames(10);
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  // Completing the whole also writes the end value of B, which had not started.
  outer.Kill(true);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_TRUE(outer.IsComplete());
}

}  // namespace
}  // namespace haunt
