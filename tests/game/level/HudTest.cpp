/*
 * Drives on-screen counters, a coin display and a tutorial trigger in a stepped world and checks
 * what they show or announce. The fixture starts a resources system first, because the
 * resource-bound counters take their amounts from it. A test then changes an amount, steps frames,
 * and reads either the label text or the display's shown and target values. Some checks
 * deliberately read before stepping a frame, to prove that a jump or a new target takes effect
 * inside the call itself.
 */
#include "engine/ui/ProgressDisplay.h"
#include "engine/ui/UiText.h"
#include "game/level/CoinsCounterUiController.h"
#include "game/level/ControlTutorialUiController.h"
#include "game/level/PrototypeTextCounter.h"
#include "game/level/TextCounter.h"
#include "game/services/Coins.h"
#include "game/services/ResourcesSystem.h"
#include "tests/game/GameFixture.h"

namespace haunt {
namespace {

// The HUD over a running resources system.
struct HudTest : GameFixture {
  ResourcesSystem* resources = nullptr;

  // Initialisation is a task that advances with the world, so the world is stepped until it is
  // done. Ten steps is the limit, which makes a stuck task fail the assertion instead of hanging
  // the run.
  void SetUp() override {
    GameFixture::SetUp();
    resources = world->CreateObject("ResourcesSystem").AddComponent<ResourcesSystem>();
    Task<void> t = resources->InitializeAsync();
    for (int i = 0; i < 10 && !t.done(); ++i) world->Step(0.02);
    ASSERT_TRUE(t.done() && !t.failed());
  }
  // The label starts as "designed" so that a test can tell whether the counter has written to it.
  // The resource type and prefix are set after the component is added, so a caller steps a frame
  // before it relies on the label.
  PrototypeTextCounter* Counter(const std::string& prefix) {
    GameObject& go = world->CreateObject("Counter");
    go.AddComponent<UiText>()->text = "designed";
    auto* c = go.AddComponent<PrototypeTextCounter>();
    c->resourceType = ResourceTypeRef::Of<Coins>();
    c->prefix = prefix;
    return c;
  }
  std::string Label(Component* c) { return c->GetComponent<UiText>()->text; }
};

TEST_F(HudTest, TheCounterShowsItsFirstValueAtOnceThenCountsToEachChange) {
  resources->SetResource<Coins>(120);
  PrototypeTextCounter* c = Counter("x");
  Frames(1);
  EXPECT_EQ(Label(c), "x120") << "the first update is not animated";
  resources->SetResource<Coins>(150);
  std::vector<int> seen;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    seen.push_back(c->shownCount());
  }
  EXPECT_EQ(Label(c), "x150");
  EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](int v) { return v > 120 && v < 150; }), 3)
      << "it passes through the values between";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  const auto reached = std::find(seen.begin(), seen.end(), 150) - seen.begin();
  // The index is zero-based, hence the + 1: reaching 150 in the 13th frame gives 13 * 0.02 = 0.26
  // s. The tolerance accepts frames 11 to 14. If 150 never appears, the result is 0.42 s and the
  // check fails.
  EXPECT_NEAR(double(reached + 1) * 0.02, 0.25, 0.041);
}

TEST_F(HudTest, TwoQuickChangesEndOnTheSecond) {
  PrototypeTextCounter* c = Counter("");
  Frames(1);
  resources->SetResource<Coins>(10);
  // Five frames are about 0.1 s, less than the quarter second a count takes, so the second change
  // arrives while the first is still counting.
  Frames(5);
  resources->SetResource<Coins>(40);
  Frames(30);
  EXPECT_EQ(Label(c), "40");
}

TEST_F(HudTest, ChangesWhileHiddenAreIgnoredAndTheLabelJumpsWhenShownAgain) {
  PrototypeTextCounter* c = Counter("");
  Frames(1);
  c->gameObject().SetActive(false);
  resources->SetResource<Coins>(77);
  // Were the hidden counter still listening, it would have been told of 77 by now.
  EXPECT_EQ(c->shownCount(), 0);
  c->gameObject().SetActive(true);
  EXPECT_EQ(Label(c), "77") << "at once, without counting";
}

TEST_F(HudTest, ACounterOfTheBaseResourceClassStaysUnsubscribed) {
  GameObject& go = world->CreateObject("Counter");
  go.AddComponent<UiText>()->text = "designed";
  auto* c = go.AddComponent<PrototypeTextCounter>();
  Frames(1);
  EXPECT_FALSE(c->subscribed());
  EXPECT_EQ(Label(c), "designed");
}

TEST_F(HudTest, TheCoinDisplayJumpsAtStartAndAnimatesLater) {
  resources->SetResource<Coins>(30);
  GameObject& go = world->CreateObject("Coins");
  auto* display = go.AddComponent<ProgressDisplay>();
  display->maxValue = 1000;
  go.AddComponent<CoinsCounterUiController>()->progressor = Ref<ProgressDisplay>(display);
  Frames(1);
  EXPECT_FLOAT_EQ(display->shownValue(), 30.f);
  // No frame follows this change, so the new target of 40 has to be set within the call while the
  // shown value is still on its way.
  resources->AddResource<Coins>(10);
  EXPECT_TRUE(display->animating());
  EXPECT_FLOAT_EQ(display->targetValue(), 40.f);
}

TEST_F(HudTest, TextCounterFollowsItsSourceUntilUnsubscribed) {
  GameObject& go = world->CreateObject("Count");
  auto* display = go.AddComponent<ProgressDisplay>();
  display->maxValue = 100;
  auto* counter = go.AddComponent<TextCounter>();
  Event<int> changed;
  // The getter supplies the first value immediately; later values come from the event's argument,
  // not from calling the getter again, which would give 5.
  counter->Initialize([] { return 5; }, changed);
  EXPECT_FLOAT_EQ(display->targetValue(), 5.f);
  changed.Invoke(8);
  EXPECT_FLOAT_EQ(display->targetValue(), 8.f);
  counter->Unsubscribe(changed);
  changed.Invoke(20);
  EXPECT_FLOAT_EQ(display->targetValue(), 8.f);
  // Unlike an event, which moves the target, this sets the shown value without any frame being
  // stepped.
  counter->FirstRefresh(3);
  EXPECT_FLOAT_EQ(display->shownValue(), 3.f);
  counter->Initialize([] { return 1; }, changed);
  world->DestroyNow(&go);
  changed.Invoke(9);  // the counter is gone: its handler does nothing
}

TEST_F(HudTest, TheTutorialAnnouncesControlOnceOnTheFirstPress) {
  int started = 0;
  GlobalEventsSystem::Subscribe(GlobalEventType::ControlStart, this, [&] { ++started; });
  world->CreateObject("Tutorial").AddComponent<ControlTutorialUiController>();
  Frames(3);
  EXPECT_EQ(started, 0);
  // Three full presses after the idle frames: the first one announces, and the other two must not
  // add to the count.
  for (int i = 0; i < 3; ++i) {
    Touch(TouchAction::Down, {100, 100});
    Frames(2);
    Touch(TouchAction::Up, {100, 100});
    Frames(2);
  }
  EXPECT_EQ(started, 1);

  // Gone before the press: nothing is announced.
  GameObject& other = world->CreateObject("Tutorial 2");
  other.AddComponent<ControlTutorialUiController>();
  Frames(1);
  world->DestroyNow(&other);
  Touch(TouchAction::Down, {100, 100});
  Frames(3);
  EXPECT_EQ(started, 1);
}

}  // namespace
}  // namespace haunt
