/*
 * Steps a World with an Animator on one object and checks the current state, the clip time, the
 * calls that clip events make and the warnings logged. The main fixture resolves one controller,
 * hands the animator a pointer to it and adds a component that records the calls it gets. Tests
 * set parameters first and then step, because transitions are taken during World::Step. Some edit
 * the controller's states afterwards and rely on the animator reading them through that pointer.
 * Later tests build their own controllers for bad transitions and extreme speeds, and one
 * evaluates pose curves with no world at all.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace haunt {

// Receives the clip events by their registered method names.
struct HitReceiver : Component {
  HAUNT_TYPE(HitReceiver, Component)
 public:
  // Each entry joins the method name and the world's frame count, so one comparison checks order
  // and timing together. The first World::Step counts as frame 1, as in "Hit@1".
  std::vector<std::string> calls;
  // Runs inside the event call, after the entry is logged, so a test can change the animator while
  // it is still firing events. It may stay empty.
  std::function<void()> onHit;
  void Hit() {
    calls.push_back("Hit@" + std::to_string(world().time().frameCount));
    if (onHit) onHit();
  }
  void Step() { calls.push_back("Step@" + std::to_string(world().time().frameCount)); }
};
// A second receiver type: every component with the method gets the call.
struct OtherReceiver : Component {
  HAUNT_TYPE(OtherReceiver, Component)
 public:
  int hits = 0;
  void Hit() { ++hits; }
};

HAUNT_REGISTER(HitReceiver) {
  t.Method("Hit", &HitReceiver::Hit);
  t.Method("Step", &HitReceiver::Step);
}
HAUNT_REGISTER(OtherReceiver) {
  t.Method("Hit", &OtherReceiver::Hit);
}

namespace {

using PT = AnimatorParameterType;
using CM = AnimatorConditionMode;

// A negative exitTime, the default, leaves the transition without one; 0 counts as a real exit
// time.
AnimatorTransition Transition(std::string from, std::string to, std::vector<AnimatorCondition> conds,
                              float exitTime = -1) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conds);
  if (exitTime >= 0) {
    t.hasExitTime = true;
    t.exitTime = exitTime;
  }
  return t;
}

AnimatorCondition When(std::string p, CM mode, float threshold = 0) {
  AnimatorCondition c;
  c.parameter = std::move(p);
  c.mode = mode;
  c.threshold = threshold;
  return c;
}

// The length and the event times are in seconds.
AnimatorState State(std::string name, float length, bool loop, std::vector<AnimationEvent> events = {}) {
  AnimatorState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.events = std::move(events);
  return s;
}

// Idle <-> Walk by a bool, Fast when Speed > 0.5 or Gear == 2, Attack by a trigger
// from anywhere (Hit at 0.4 s, back to Idle at its end), a looping Stomp with a Step
// event at 0.1 s of each 0.5 s cycle.
struct AnimatorTest : ::testing::Test {
  // Declared first because the initialisers of obj and sink use it, and members are built in
  // declaration order.
  World world;
  AnimatorController ctrl;
  GameObject& obj = world.CreateObject("unit");
  Animator* anim = nullptr;
  HitReceiver* receiver = nullptr;
  std::vector<std::string> warnings;
  // Keeps everything above Info, so an empty list means that no errors were logged either.
  int sink = world.log().AddSink([this](LogLevel l, std::string_view m) {
    if (l != LogLevel::Info) warnings.emplace_back(m);
  });

  AnimatorTest() {
    ctrl.parameters = {{"Walk", PT::Bool, 0},
                       {"Speed", PT::Float, 0},
                       {"Gear", PT::Int, 0},
                       {"Attack", PT::Trigger, 0},
                       {"Stomp", PT::Trigger, 0}};
    // The order matters: tests reach Idle as states[0] and Attack as states[3], and with no
    // defaultState set the animator starts in the first one.
    ctrl.states = {State("Idle", 1, true), State("Walk", 1, true), State("Fast", 1, true),
                   State("Attack", 1, false, {{0.4f, "Hit"}}), State("Stomp", 0.5f, true, {{0.1f, "Step"}})};
    // All conditions of one transition must hold, while separate transitions are alternatives.
    // With Speed 0.4 and Gear 2, Fast is kept, because Gear NotEqual 2 fails although Speed is
    // below 0.5.
    ctrl.transitions = {
        Transition("Idle", "Walk", {When("Walk", CM::If)}),
        Transition("Walk", "Idle", {When("Walk", CM::IfNot)}),
        Transition("Walk", "Fast", {When("Speed", CM::Greater, 0.5f)}),
        Transition("Idle", "Fast", {When("Gear", CM::Equals, 2)}),
        Transition("Fast", "Idle", {When("Speed", CM::Less, 0.5f), When("Gear", CM::NotEqual, 2)}),
        Transition("Any", "Attack", {When("Attack", CM::If)}),
        Transition("Attack", "Idle", {}, 1.0f),
        Transition("Any", "Stomp", {When("Stomp", CM::If)}),
    };
    EXPECT_TRUE(ctrl.Resolve().empty());
    anim = obj.AddComponent<Animator>();
    anim->SetController(&ctrl);
    receiver = obj.AddComponent<HitReceiver>();
  }
  // The world caps each dt at its maximumDeltaTime, so a large dt may advance less than asked.
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

TEST_F(AnimatorTest, TriggerTakesItsTransitionOnceAndIsUsedUp) {
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->SetTrigger("Attack");
  // A pending trigger reads as true through GetBool until a transition uses it up.
  EXPECT_TRUE(anim->GetBool("Attack"));
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Attack");
  EXPECT_FALSE(anim->GetBool("Attack"));
  Frames(5);
  EXPECT_EQ(anim->currentStateName(), "Attack");  // not re-entered: the trigger is gone
  Frames(5);                                      // exit time 1.0
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
  // No frame runs between the two calls, so no transition gets to see the trigger.
  anim->SetTrigger("Attack");
  anim->ResetTrigger("Attack");
  Frames(2);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  // By id works the same as by name.
  anim->SetTrigger(Animator::StringToHash("Attack"));
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Attack");
}

TEST_F(AnimatorTest, BoolFloatAndIntConditions) {
  // One row holds the parameters set before a frame and the state expected after it. Rows build on
  // each other: the third ends in Idle although Walk is still true, since Idle to Walk would need
  // another frame, and the fourth then goes from Idle to Fast by Gear 2.
  struct Step {
    bool walk;
    float speed;
    int gear;
    const char* expect;
  };
  // One transition per frame, so a chain of two takes two frames.
  for (Step s : {Step{true, 0, 0, "Walk"}, Step{true, 0.6f, 0, "Fast"}, Step{true, 0.4f, 0, "Idle"},
                 Step{false, 0.4f, 2, "Fast"}, Step{false, 0.4f, 2, "Fast"}, Step{false, 0.4f, 1, "Idle"},
                 Step{false, 0.5f, 1, "Idle"}}) {
    anim->SetBool("Walk", s.walk);
    anim->SetFloat("Speed", s.speed);
    anim->SetInteger("Gear", s.gear);
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), s.expect) << s.walk << " " << s.speed << " " << s.gear;
  }
  // Reads the last row back; 0.5 is exact in binary, so comparing with == is sound here.
  EXPECT_TRUE(anim->GetBool("Walk") == false && anim->GetFloat("Speed") == 0.5f &&
              anim->GetInteger("Gear") == 1);
}

TEST_F(AnimatorTest, ClipEventsCallEveryReceiverAtTheirTime) {
  auto* other = obj.AddComponent<OtherReceiver>();
  anim->SetTrigger("Attack");
  Frames(1);  // frame 1: Attack entered at time 0
  Frames(3);  // 0.3 s
  EXPECT_TRUE(receiver->calls.empty());
  Frames(1);  // frame 5: 0.4 s
  EXPECT_EQ(receiver->calls, std::vector<std::string>{"Hit@5"});
  EXPECT_EQ(other->hits, 1);
  // One more second takes Attack past its end and back to Idle, which has no events, so the count
  // must stay at one.
  Frames(10);
  EXPECT_EQ(receiver->calls.size(), 1u);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(AnimatorTest, LoopingClipsFireTheirEventsEveryCycleEvenInOneLongFrame) {
  anim->SetTrigger("Stomp");
  Frames(1);
  Frames(2);  // 0.2 s: first Step at 0.1
  EXPECT_EQ(receiver->calls, std::vector<std::string>{"Step@2"});
  Frames(1, 1.0);  // frames are capped at 1/3 s: 0.2 -> 0.533, short of the next Step at 0.6
  EXPECT_EQ(receiver->calls.size(), 1u);
  // Without the raised cap the next step would be cut to 1/3 s and end near 0.867, passing only
  // the event at 0.6.
  world.time().maximumDeltaTime = 2;
  Frames(1, 1.5);  // 0.533 -> 2.033: cycles at 0.6, 1.1, 1.6
  // One call from before plus three from this frame; the next event, at 2.1, is not reached.
  EXPECT_EQ(receiver->calls.size(), 4u);
}

TEST_F(AnimatorTest, AnEventThatChangesStateEndsTheOldClipsEvents) {
  // Replaces Attack's events after the controller was resolved and set; the animator sees the new
  // list through its pointer.
  ctrl.states[3].events = {{0.2f, "Hit"}, {0.3f, "Step"}};
  receiver->onHit = [this] { anim->Play("Idle"); };
  anim->Play("Attack");
  // Play enters Attack at once, so this first frame already advances the clip by the full 0.3 s,
  // which is just under the 1/3 s cap.
  Frames(1, 0.3);  // both events are due in this advance; the first leaves the state
  EXPECT_EQ(receiver->calls, std::vector<std::string>{"Hit@1"});
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, DisabledAnimatorNeitherAdvancesNorFires) {
  anim->SetTrigger("Attack");
  // The trigger set before disabling stays pending through the ten frames and is taken in the
  // first enabled one.
  anim->SetEnabled(false);
  Frames(10);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  EXPECT_TRUE(receiver->calls.empty());
  anim->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Attack");
  anim->SetEnabled(false);
  Frames(10);
  // The frame that takes a transition leaves the new state at time 0, and the disabled frames add
  // nothing to it.
  EXPECT_EQ(anim->stateTime(), 0.0f);
  EXPECT_TRUE(receiver->calls.empty());
  obj.SetActive(false);  // an inactive object counts as disabled too
  anim->SetEnabled(true);
  // A running Attack would pass its Hit at 0.4 s within this second.
  Frames(10);
  EXPECT_TRUE(receiver->calls.empty());
}

TEST_F(AnimatorTest, SpeedsScaleClipTimeAndNormalizedTimeCountsCycles) {
  anim->speed = 2;
  ctrl.states[0].speed = 0.5f;
  // 15 frames of 0.1 s, times 2 for the animator and 0.5 for the state, give 1.5 s. Idle is 1 s
  // long, so that is also 1.5 cycles: neither value wraps when the clip loops. The tolerance
  // covers rounding in the summed steps.
  Frames(15);
  EXPECT_NEAR(anim->stateTime(), 1.5f, 1e-4f);
  EXPECT_NEAR(anim->normalizedTime(), 1.5f, 1e-4f);
}

TEST_F(AnimatorTest, MistakesWarnOnceAndChangeNothing) {
  anim->SetFloat("Nope", 1);
  // Repeats the same mistake; only the first call may add a warning.
  anim->SetFloat("Nope", 2);
  anim->SetFloat("Walk", 1);  // a bool
  anim->Play("Nowhere");
  EXPECT_EQ(anim->currentStateName(), "Idle");
  ctrl.states[0].events = {{0.05f, "NoSuchOperation"}};
  // 2.5 s of a 1 s loop pass the event at 0.05, 1.05 and 2.05, yet it adds one warning to the
  // three already logged.
  Frames(25);  // the event comes round three times
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_NE(warnings[0].find("no parameter \"Nope\""), std::string::npos);
  EXPECT_NE(warnings[1].find("not of that type"), std::string::npos);
  EXPECT_NE(warnings[2].find("no state \"Nowhere\""), std::string::npos);
  EXPECT_NE(warnings[3].find("\"NoSuchOperation\" has no receiver"), std::string::npos);
}

TEST_F(AnimatorTest, BadTransitionsAreDroppedWithTheirLocation) {
  AnimatorController bad;
  // Each transition but the last has one fault: an unknown target, an unknown source, an unknown
  // parameter, an If test on a float, and neither condition nor exit time.
  bad.parameters = {{"Go", PT::Trigger, 0}, {"Level", PT::Float, 0}};
  bad.states = {State("A", 1, true), State("B", 1, true)};
  bad.defaultState = "C";
  bad.transitions = {Transition("A", "Z", {When("Go", CM::If)}),
                     Transition("Q", "B", {When("Go", CM::If)}),
                     Transition("A", "B", {When("Gone", CM::If)}),
                     Transition("A", "B", {When("Level", CM::If)}),
                     Transition("A", "B", {}),
                     Transition("A", "B", {When("Go", CM::If)})};
  auto problems = bad.Resolve();
  // One problem for defaultState and five for transitions. The numbers in the messages are
  // positions in the list as written, not shifted by entries dropped earlier.
  ASSERT_EQ(problems.size(), 6u);
  EXPECT_NE(problems[0].find("defaultState: unknown state \"C\""), std::string::npos);
  EXPECT_NE(problems[1].find("transitions/0: unknown state \"Z\""), std::string::npos);
  EXPECT_NE(problems[2].find("transitions/1: unknown state \"Q\""), std::string::npos);
  EXPECT_NE(problems[3].find("transitions/2: unknown parameter \"Gone\""), std::string::npos);
  EXPECT_NE(problems[4].find("transitions/3"), std::string::npos);
  EXPECT_NE(problems[5].find("transitions/4: needs a condition or an exit time"), std::string::npos);
  ASSERT_EQ(bad.transitions.size(), 1u);
  anim->SetController(&bad);
  // The unknown default falls back to the first state.
  EXPECT_EQ(anim->currentStateName(), "A");
  anim->SetTrigger("Go");
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "B");
}

TEST(AnimatorPoseTest, BobLeanAndPulse) {
  AnimatorPoseCurve c;
  c.bob = 0.2f;
  c.bobCycles = 2;
  c.tilt = 90;
  c.pulse = 0.5f;
  // 0.25 of the clip times two bobs is half a bob, the highest point: the offset is the full 0.2
  // and the scale is 1 + 0.5.
  AnimatorPose top = AnimatorPose::Evaluate(c, 0.25f);  // halfway through the first of two bobs
  EXPECT_NEAR(top.offset.y, 0.2f, 1e-5f);
  EXPECT_NEAR(top.scale.x, 1.5f, 1e-5f);
  glm::vec3 fwd = top.rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(fwd.y, -1, 1e-5f);  // leaning forward by 90 degrees points +Z down
  // Here one whole bob is complete, so height and scale are back at rest.
  AnimatorPose rest = AnimatorPose::Evaluate(c, 0.5f);
  EXPECT_NEAR(rest.offset.y, 0, 1e-5f);
  EXPECT_NEAR(rest.scale.y, 1, 1e-5f);
}

}  // namespace
}  // namespace haunt

namespace haunt {
namespace {

// Speeds and lengths that would make a looping clip fire without end: the controller
// reports them at load, and an advance fires a bounded number of events whatever it is given.
TEST(AnimatorLimits, HugeSpeedsAndTinyClipsAreReportedAndStayBounded) {
  struct Case {
    // Factors on clip time: at 1e17 a 0.1 s frame would cover about 1e16 cycles of a 1 s clip,
    // each with an event due.
    float length, stateSpeed, animatorSpeed;
    const char* problem;
  };
  const Case cases[] = {
      {1.f, 1e17f, 1.f, "states/0/speed"},
      {1e-30f, 1.f, 1.f, "states/0/length"},
      {1.f, 1.f, 1e17f, nullptr},  // the component's own speed: bounded at run time
  };
  for (const Case& c : cases) {
    World world;
    AnimatorController ctrl;
    ctrl.states = {State("Spin", c.length, true, {{0.f, "Step"}})};
    ctrl.states[0].speed = c.stateSpeed;
    auto problems = ctrl.Resolve();
    // Only values stored in the controller can be reported by Resolve; the animator's own speed is
    // unknown to it, so that case expects no problem.
    if (c.problem) {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    } else {
      EXPECT_TRUE(problems.empty());
    }
    GameObject& go = world.CreateObject("unit");
    auto* anim = go.AddComponent<Animator>();
    anim->speed = c.animatorSpeed;
    anim->SetController(&ctrl);
    auto* receiver = go.AddComponent<HitReceiver>();
    for (int i = 0; i < 5; ++i) world.Step(0.1);
    // The limit must not silence the clip altogether: some events still arrive.
    EXPECT_GT(receiver->calls.size(), 0u);
    // At most 256 events per frame over five frames, 1280 in all.
    EXPECT_LE(receiver->calls.size(), 5u * 256u);
  }
}

}  // namespace
}  // namespace haunt
