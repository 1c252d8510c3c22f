/*
 * Checks single tweens: their values over time, completion, loops, killing, and what happens when
 * a target is destroyed or a coroutine awaits them. A tween reads its start through a getter,
 * writes through a setter and advances when the world is stepped, so the tests step a known number
 * of frames and compare. The first half drives a plain number held by the fixture; the second
 * drives transforms and components, where a tween is also tied to its target. Most expected values
 * follow from elapsed time divided by duration, passed through the ease.
 */
#include <cmath>

#include "engine/loop/Task.h"
#include "engine/tween/TweenExtras.h"
#include "tests/engine/tween/TweenFixture.h"

namespace haunt {
namespace {

struct FloatTween : TweenFixture {
  float value = 0;
  Tween Make(float to, float duration) {
    // The null target means no engine object is tied to the tween; the lambdas capture the
    // fixture, which outlives it.
    return tweens.TweenFloat(
        nullptr, [this] { return value; }, [this](float v) { value = v; }, to, duration);
  }
};

// Value, completion frame and delay for a 1 s tween stepped at 0.1 s.
TEST_F(FloatTween, ProgressCompletionFrameAndDelay) {
  struct Case {
    Ease ease;
    float delay;
    int halfFrame;    // frames to the middle of the tween
    float halfValue;  // value there
    int endFrame;
  };
  // Halfway, OutQuad has covered 0.75 of the way (7.5) and InQuad 0.25 (2.5). A delay of 0.5 s
  // shifts both frames by 5, so the middle comes at frame 10 and the end at 15.
  for (Case c : {Case{Ease::Linear, 0, 5, 5.0f, 10}, Case{Ease::OutQuad, 0, 5, 7.5f, 10},
                 Case{Ease::Linear, 0.5f, 10, 5.0f, 15}, Case{Ease::InQuad, 0, 5, 2.5f, 10}}) {
    SCOPED_TRACE(int(c.ease));
    value = 0;
    int completions = 0;
    const long start = frame();
    Tween t = Make(10, 1).SetEase(c.ease).SetDelay(c.delay).OnComplete([&] { ++completions; });
    Frames(c.halfFrame);
    EXPECT_NEAR(value, c.halfValue, 1e-3f);
    // Stops one frame short of the end, so the single frame after it pins down exactly when
    // completion happens.
    Frames(c.endFrame - c.halfFrame - 1);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(frame() - start, c.endFrame);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(value, 10.0f);  // lands exactly on the end value
    EXPECT_EQ(completions, 1);
    // Further frames must not run the completion callback again.
    Frames(2);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(FloatTween, DefaultEaseIsOutQuadAndStartValueIsTakenWhenItStarts) {
  Tween t = Make(10, 1).SetDelay(0.2f);
  value = 4;  // changed before the tween starts moving: the tween starts from here
  // Two frames use up the delay and five reach the middle. From 4 to 10 that gives 4 + 6 * 0.75 =
  // 8.5; a start value read at creation would give 7.5.
  Frames(2 + 5);
  EXPECT_NEAR(value, 4 + 6 * 0.75f, 1e-3f);
}

TEST_F(FloatTween, MadeMidFrameItFirstMovesInTheNextFrame) {
  Frames(3);
  Tween t = Make(1, 0.2f).SetEase(Ease::Linear);
  // One 0.1 s step of a 0.2 s tween gives 0.5, so the frames stepped before it was made don't
  // count.
  world.Step(0.1);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
}

TEST_F(FloatTween, UnscaledIgnoresTheTimeScale) {
  float other = 0;
  Tween scaled = Make(1, 1).SetEase(Ease::Linear);
  Tween unscaled = tweens
                       .TweenFloat(
                           nullptr, [&] { return other; }, [&](float v) { other = v; }, 1, 1)
                       .SetEase(Ease::Linear)
                       .SetUpdate(true);
  // With scaled time stopped, the first tween stays at 0 while the other still gets 0.5 s of its 1
  // s.
  world.time().timeScale = 0;
  Frames(5);
  EXPECT_EQ(value, 0.0f);
  EXPECT_NEAR(other, 0.5f, 1e-4f);
}

TEST_F(FloatTween, Loops) {
  struct Case {
    LoopType type;
    int loops;
    float at15;  // value 1.5 s in (second loop, halfway)
    float end;
  };
  // At 1.5 s Restart is at 5 on its way up again and Yoyo is at 5 on its way back. Incremental
  // adds each loop to the last, so it is at 10 + 5 = 15 and ends at 30 after three loops.
  for (Case c : {Case{LoopType::Restart, 2, 5, 10}, Case{LoopType::Yoyo, 2, 5, 0},
                 Case{LoopType::Incremental, 3, 15, 30}}) {
    SCOPED_TRACE(int(c.type));
    value = 0;
    Tween t = Make(10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    EXPECT_FLOAT_EQ(t.TotalDuration(), float(c.loops));
    Frames(15);
    EXPECT_NEAR(value, c.at15, 1e-3f);
    Frames(c.loops * 10 - 15);
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(value, c.end, 1e-4f);
  }
}

TEST_F(FloatTween, EndlessLoopsRunUntilKilled) {
  Tween t = Make(10, 1).SetLoops(-1);
  Frames(100);
  EXPECT_TRUE(t.IsActive());
  t.Kill();
  // Being killed is not the same as completing: the tween is no longer active, yet IsComplete
  // stays false.
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsComplete());
}

TEST_F(FloatTween, KillWithAndWithoutCompletion) {
  int completions = 0;
  Tween a = Make(10, 1).OnComplete([&] { ++completions; });
  Frames(3);
  const float mid = value;
  // A plain Kill leaves the value where it was and doesn't run OnComplete.
  a.Kill();
  Frames(3);
  EXPECT_EQ(value, mid);
  EXPECT_EQ(completions, 0);

  Tween b = Make(20, 1).OnComplete([&] { ++completions; });
  Frames(1);
  // Kill(true) jumps to the end value and runs OnComplete, although 0.9 s were left.
  b.Kill(true);
  EXPECT_EQ(value, 20.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(b.IsComplete());
  b.Kill(true);  // already over: nothing
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(FloatTween, IntTweenStepsInWholeNumbers) {
  int count = 120;
  std::vector<int> seen;
  Tween t = tweens.TweenInt(
      nullptr, [&] { return count; },
      [&](int v) {
        count = v;
        seen.push_back(v);
      },
      150, 0.25f);
  // 0.25 s is 12.5 frames of 0.02 s: after 12 frames (0.24 s) the tween still runs, and the 13th
  // overshoots to 0.26 s but must still land on 150.
  Frames(12, 0.02);
  EXPECT_TRUE(t.IsActive());
  Frames(1, 0.02);
  EXPECT_EQ(count, 150);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen.size(), 5u);
}

TEST_F(FloatTween, AThrowingSetterIsReportedAndStopsOnlyItsTween) {
  float other = 0;
  Tween bad = tweens.TweenFloat(
      nullptr, [] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1, 1);
  Tween good = tweens.TweenFloat(
      nullptr, [&] { return other; }, [&](float v) { other = v; }, 1, 1);
  // Two frames but a single error: the tween is stopped at its first throw and its setter isn't
  // called again.
  Frames(2);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_TRUE(good.IsActive());
  EXPECT_GT(other, 0.0f);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("setter broke"), std::string::npos);
}

using TransformTween = TweenFixture;

TEST_F(TransformTween, MoveScaleAndLocalMoveY) {
  obj.transform().SetPosition({1, 2, 3});
  Tween m = tweens.DoMove(obj.transform(), {3, 2, 7}, 1).SetEase(Ease::Linear);
  Tween s = tweens.DoScale(obj.transform(), 3.0f, 1).SetEase(Ease::Linear);
  Frames(5);
  // Halfway from (1, 2, 3) to (3, 2, 7) is (2, 2, 5). Move and scale run on one transform without
  // disturbing each other.
  ExpectNear(obj.transform().position(), {2, 2, 5});
  ExpectNear(obj.transform().localScale(), {2, 2, 2});
  Frames(5);
  ExpectNear(obj.transform().position(), {3, 2, 7}, 0);
  ExpectNear(obj.transform().localScale(), {3, 3, 3}, 0);

  // Only Y belongs to the tween: X can be moved by others meanwhile.
  tweens.DoLocalMoveY(obj.transform(), 4, 1).SetEase(Ease::Linear);
  Frames(5);
  // Y is written back as it was, so this changes X and Z alone, and the tween must leave both in
  // place.
  obj.transform().SetLocalPosition({9, obj.transform().localPosition().y, 7});
  Frames(5);
  ExpectNear(obj.transform().localPosition(), {9, 4, 7});
}

TEST_F(TransformTween, JumpApexIsThePowerAboveTheStraightLine) {
  struct Case {
    int hops;
    float t;  // fraction of the duration
    glm::vec3 expect;
  };
  // One hop peaks at half time, 2 above the line, so y is 3; at a quarter it has 0.75 of that
  // height, 2.5. Two hops peak at a quarter and touch the line again at half time, where y is 1.
  for (Case c : {Case{1, 0.5f, {2, 3, 0}}, Case{1, 0.25f, {1, 1 + 2 * 0.75f, 0}}, Case{2, 0.25f, {1, 3, 0}},
                 Case{2, 0.5f, {2, 1, 0}}, Case{2, 1.0f, {4, 1, 0}}}) {
    SCOPED_TRACE(c.hops);
    obj.transform().SetPosition({0, 1, 0});
    Tween j = tweens.DoJump(obj.transform(), {4, 1, 0}, 2, c.hops, 1).SetEase(Ease::Linear);
    Frames(int(std::lround(c.t * 20)), 0.05);
    ExpectNear(obj.transform().position(), c.expect);
    // Most cases stop before the end, and a jump left running would keep moving the object during
    // the next case.
    j.Kill();
  }
}

TEST_F(TransformTween, RotationTakesTheShortestWay) {
  obj.transform().SetEulerAngles({0, 170, 0});
  Tween r = tweens.DoRotate(obj.transform(), {0, -170, 0}, 1).SetEase(Ease::Linear);
  Frames(5);
  // 20 degrees through 180, not 340 through 0.
  EXPECT_LT(AngleBetween(obj.transform().rotation(), EulerToQuat({0, 180, 0})), 0.1f);
  Frames(5);
  EXPECT_LT(AngleBetween(obj.transform().rotation(), EulerToQuat({0, -170, 0})), 0.01f);
}

TEST_F(TransformTween, KillByTargetReachesSequencesAndSparesOthers) {
  GameObject& other = world.CreateObject("other");
  Tween a1 = tweens.DoMove(obj.transform(), {1, 0, 0}, 1);
  Tween a2 = tweens.DoScale(obj.transform(), 2.0f, 1);
  Tween inner = tweens.DoRotate(obj.transform(), {0, 90, 0}, 1);
  Tween b = tweens.DoMove(other.transform(), {1, 0, 0}, 1);
  Tween otherInner = tweens.DoScale(other.transform(), 2.0f, 1);
  Sequence seq = tweens.CreateSequence();
  seq.Append(inner).Join(otherInner);
  // The count is a1, a2 and inner, which is found although it sits inside a sequence. The sequence
  // itself goes on because otherInner has a different target.
  EXPECT_EQ(tweens.Kill(&obj), 3);
  EXPECT_FALSE(a1.IsActive() || a2.IsActive() || inner.IsActive());
  EXPECT_TRUE(b.IsActive());
  EXPECT_TRUE(seq.IsActive());
  Frames(10);
  ExpectNear(other.transform().localScale(), {2, 2, 2});
  EXPECT_TRUE(seq.IsComplete());
}

TEST_F(TransformTween, DestroyedTargetStopsSilently) {
  int completions = 0;
  Tween m = tweens.DoMove(obj.transform(), {5, 0, 0}, 1).OnComplete([&] { ++completions; });
  Frames(2);
  world.DestroyNow(&obj);
  Frames(10);
  EXPECT_FALSE(m.IsActive());
  EXPECT_FALSE(m.IsComplete());
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(errors.empty());
}

// A group-alpha stand-in: a component with alpha()/SetAlpha.
struct Group : Component {
  float a = 1;
  int* writes = nullptr;  // outlives the component
  float alpha() const { return a; }
  void SetAlpha(float v) {
    a = v;
    // The count is written through the pointer, so it must be set before anything calls SetAlpha.
    ++*writes;
  }
};
struct Lamp {
  float i = 1;
  float intensity() const { return i; }
  void SetIntensity(float v) { i = v; }
};

TEST_F(TransformTween, FadeAndIntensityHelpersAndTheirTargets) {
  int writes = 0;
  Group* g = obj.AddComponent<Group>();
  g->writes = &writes;
  Tween f = DoFade(*g, 0, 0.5f).SetEase(Ease::Linear);
  Lamp lamp;  // not an engine object: found through the current world, not tracked
  DoIntensity(lamp, 0.2f, 0.5f);
  Frames(5);
  EXPECT_EQ(g->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(lamp.intensity(), 0.2f);

  Tween back = DoFade(*g, 1, 1);
  Frames(2);
  const int before = writes;
  // This destroys the component while its object lives on, so the tween has to follow the
  // component itself. An unchanged count shows that nothing wrote to it afterwards.
  world.DestroyNow(g);
  Frames(10);
  EXPECT_EQ(writes, before);
  EXPECT_FALSE(back.IsActive() || back.IsComplete());
}

struct Waiter : Component {
  std::vector<long> resumedAt;
  Routine AwaitTween(Tween t) {
    co_await t;
    resumedAt.push_back(world().time().frameCount);
  }
  Task<> AwaitInTask(Tween t) {
    co_await t;
    resumedAt.push_back(world().time().frameCount);
  }
};

TEST_F(TransformTween, AwaitingResumesInTheCompletionFrameOrWhenKilled) {
  Waiter* w = obj.AddComponent<Waiter>();
  Tween done = tweens.DoMove(obj.transform(), {1, 0, 0}, 0.5f);
  Tween killed = tweens.DoScale(obj.transform(), 2.0f, 10);
  w->StartRoutine(w->AwaitTween(done));
  auto task = w->AwaitInTask(killed);
  Frames(4);
  EXPECT_TRUE(w->resumedAt.empty());
  Frames(1);
  // 0.5 s is five frames, and the routine resumes within the fifth, not in the one after it.
  EXPECT_EQ(w->resumedAt, std::vector<long>{5});
  // The waiting task resumes inside Kill, before it returns, so the same frame number is recorded
  // again without another step.
  killed.Kill();
  EXPECT_EQ(w->resumedAt, (std::vector<long>{5, 5}));
  EXPECT_TRUE(task.done());

  // Awaiting something already over does not suspend.
  w->StartRoutine(w->AwaitTween(done));
  EXPECT_EQ(w->resumedAt.size(), 3u);

  // The awaiting routine's own object goes with the tween's target: nothing resumes.
  w->StartRoutine(w->AwaitTween(tweens.DoMove(obj.transform(), {0, 0, 0}, 1)));
  // The waiter lives on this object and is destroyed with it, so w must not be used from here on;
  // the checks look at the tween count and the errors instead.
  world.DestroyNow(&obj);
  Frames(12);
  EXPECT_EQ(tweens.activeCount(), 0u);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace haunt

namespace haunt {
namespace {

// A routine that starts a tween and then waits as long finds the tween finished.
struct WaitAsLong : Component {
  // Starts away from the target, so a routine that didn't resume fails the check.
  glm::vec3 seen{0};
  Routine Run() {
    DoMove(transform(), {4, 0, 0}, 0.5f);
    co_await WaitForSeconds(0.5);
    seen = transform().position();
  }
};

TEST_F(TweenFixture, TweenEndsBeforeAWaitOfTheSameLengthResumes) {
  auto* w = obj.AddComponent<WaitAsLong>();
  w->StartRoutine(w->Run());
  // The fifth frame ends both the tween and the wait. If the wait resumed first, it would see the
  // position of frame 4: OutQuad at 0.8 is 0.96, so x would be 3.84 instead of 4.
  Frames(6);
  ExpectNear(w->seen, {4, 0, 0});
}

}  // namespace
}  // namespace haunt
