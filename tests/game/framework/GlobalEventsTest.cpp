/*
 * Checks how GlobalEventsSystem delivers events through its static functions: which handlers run,
 * in what order, and what happens before initialization, after an exception and after destruction.
 * Start brings up a world with the system initialized, and most handlers then record their calls
 * in seen. The pointer passed when subscribing is the key by which a handler is later removed.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "game/services/GlobalEventsSystem.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace haunt {

namespace {

struct Follower {
  std::vector<std::string>* seen;
  std::string name;
  void OnEvent() { seen->push_back(name); }
};

}  // namespace

struct GlobalEventsTest : FrameworkFixture {
  std::vector<std::string> seen;
  GlobalEventsSystem* system = nullptr;

  // Keeps the component in system for tests that destroy it. The task must be both done and not
  // failed, because a task that threw counts as done too.
  void Start(const std::string& debugFields = "") {
    DebugSettingsJson(debugFields);
    World& w = Open();
    system = w.CreateObject("GlobalEvents").AddComponent<GlobalEventsSystem>();
    Task<void> t = system->InitializeAsync();
    RunToEnd(t);
    ASSERT_FALSE(t.failed());
  }
};

TEST_F(GlobalEventsTest, FailsWithMissingKeyBeforeInitialization) {
  DebugSettingsJson();
  World& w = Open();
  w.CreateObject("GlobalEvents").AddComponent<GlobalEventsSystem>();
  // The component exists, but InitializeAsync has not run, so both calls end in out_of_range. With
  // no system at all Invoke throws runtime_error instead, as the destruction test below expects.
  EXPECT_THROW(GlobalEventsSystem::Invoke(GlobalEventType::Victory), std::out_of_range);
  EXPECT_THROW(GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, [] {}), std::out_of_range);
}

TEST_F(GlobalEventsTest, UnknownNumberFailsAndChangesNothing) {
  Start();
  const auto bogus = static_cast<GlobalEventType>(12345);
  EXPECT_THROW(GlobalEventsSystem::Subscribe(bogus, this, [] {}), std::out_of_range);
  EXPECT_THROW(GlobalEventsSystem::Invoke(bogus), std::out_of_range);
  // Also shows that the two rejected calls left the known events working.
  EXPECT_NO_THROW(GlobalEventsSystem::Invoke(GlobalEventType::Victory));  // only the built-in no-op runs
}

TEST_F(GlobalEventsTest, SameHandlerTwiceRunsTwiceAndUnsubscribeRemovesOne) {
  Start();
  Follower f{&seen, "f"};
  // Nothing merges equal subscriptions. The raises add 2, then 1 after one removal, then 0, so
  // seen goes 2, 3, 3.
  GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, &f, &Follower::OnEvent);
  GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, &f, &Follower::OnEvent);
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  EXPECT_EQ(seen.size(), 2u);
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Defeat, &f, &Follower::OnEvent);
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  EXPECT_EQ(seen.size(), 3u);
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Defeat, &f, &Follower::OnEvent);
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Defeat, &f, &Follower::OnEvent);  // not there: no-op
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(GlobalEventsTest, RaiseUsesTheListAsItStoodWhenItBegan) {
  Start();
  int secondCalls = 0;
  int lateCalls = 0;
  // Only the addresses matter: they are separate owner keys, so removing one handler leaves those
  // under the other keys alone.
  const int secondTag = 0, lateTag = 0;
  // This handler edits the list while the raise is going through it. A raise that walked the live
  // list would skip the second handler and might call the late one.
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, [&] {
    seen.push_back("first");
    GlobalEventsSystem::Unsubscribe(GlobalEventType::Victory, &secondTag);
    GlobalEventsSystem::Subscribe(GlobalEventType::Victory, &lateTag, [&] { ++lateCalls; });
  });
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, &secondTag, [&] { ++secondCalls; });
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  EXPECT_EQ(secondCalls, 1);  // removed during the raise, still called in it
  EXPECT_EQ(lateCalls, 0);    // added during the raise, not called in it
  // Without the first handler no further late one is added, and the second was removed during the
  // first raise, so this raise runs just the late handler.
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Victory, this);
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  EXPECT_EQ(secondCalls, 1);
  EXPECT_EQ(lateCalls, 1);
}

TEST_F(GlobalEventsTest, FailingHandlerEndsTheRaise) {
  Start();
  GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, this, [] { throw std::runtime_error("boom"); });
  // Subscribed after the throwing handler, so an empty seen shows that the exception leaves Invoke
  // at once and later handlers are skipped.
  GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, &seen, [&] { seen.push_back("after"); });
  EXPECT_THROW(GlobalEventsSystem::Invoke(GlobalEventType::Defeat), std::runtime_error);
  EXPECT_TRUE(seen.empty());
}

TEST_F(GlobalEventsTest, SubscribeToAllAndClear) {
  Start();
  std::vector<GlobalEventType> got;
  // One callable serves different events, so it is told by its argument which one was raised.
  GlobalEventsSystem::SubscribeToAll([&](GlobalEventType t) { got.push_back(t); });
  GlobalEventsSystem::Invoke(GlobalEventType::LevelStart);
  GlobalEventsSystem::Invoke(GlobalEventType::XPChanged);
  EXPECT_EQ(got, (std::vector<GlobalEventType>{GlobalEventType::LevelStart, GlobalEventType::XPChanged}));
  GlobalEventsSystem::Unsubscribe(GlobalEventType::LevelStart,
                                  static_cast<const void*>(nullptr));  // cannot reach them
  GlobalEventsSystem::Invoke(GlobalEventType::LevelStart);
  // Two raises before and one now make 3, so the null-owner removal took nothing away.
  EXPECT_EQ(got.size(), 3u);

  // Clearing drops the handlers but keeps the events known: the next raise neither throws nor
  // calls anything, and a new subscription works without another initialization.
  GlobalEventsSystem::ClearAllEvents();
  GlobalEventsSystem::Invoke(GlobalEventType::LevelStart);
  EXPECT_EQ(got.size(), 3u);
  GlobalEventsSystem::Subscribe(GlobalEventType::LevelStart, this, [&] { seen.push_back("again"); });
  GlobalEventsSystem::Invoke(GlobalEventType::LevelStart);
  EXPECT_EQ(seen, (std::vector<std::string>{"again"}));
}

TEST_F(GlobalEventsTest, ObserverSeesEveryRaiseFirst) {
  Start();
  // The observer comes before the event's own handlers and also hears ControlStart, to which
  // nothing is subscribed here.
  GlobalEventsSystem::OnAnyInvoked().Add(
      this, [&](GlobalEventType t) { seen.push_back(std::string("any:") + ToString(t)); });
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, [&] { seen.push_back("handler"); });
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  GlobalEventsSystem::Invoke(GlobalEventType::ControlStart);
  EXPECT_EQ(seen, (std::vector<std::string>{"any:Victory", "handler", "any:ControlStart"}));
}

TEST_F(GlobalEventsTest, PlinthMessagesName) {
  Start(R"("enablePlinthMessages": true)");
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, [] {});
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Victory, this);
  GlobalEventsSystem::SubscribeToAll([](GlobalEventType) {});
  // The whole Info list is compared, so an extra or reordered message fails as well. The first
  // line comes from the initialization in Start, the others from the four calls above.
  EXPECT_EQ(Lines(LogLevel::Info),
            (std::vector<std::string>{"[Plinth] GlobalEventsSystem - System Initialized...",
                                      "DEBUG : GlobalEventsSystem - Subscribe (Victory)",
                                      "DEBUG : GlobalEventsSystem - Invoke Global Event (Victory)",
                                      "DEBUG : GlobalEventsSystem - Unsubscribe (Victory)",
                                      "DEBUG : GlobalEventsSystem - Subscribe to all"}));
}

TEST_F(GlobalEventsTest, DestroyingTheSystemDropsSubscriptions) {
  Start();
  int calls = 0;
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, [&] { ++calls; });
  // Takes effect within the call, so Exists is already false without a frame being stepped. The
  // system pointer must not be used after this.
  world->DestroyNow(&system->gameObject());
  EXPECT_FALSE(GlobalEventsSystem::Exists());
  EXPECT_THROW(GlobalEventsSystem::Invoke(GlobalEventType::Victory), std::runtime_error);
  EXPECT_EQ(calls, 0);
}

TEST_F(GlobalEventsTest, SystemDestroyedWhileItsInitializationIsOnTheWorkerEndsQuietly) {
  DebugSettingsJson();
  World& w = Open();
  system = w.CreateObject("GlobalEvents").AddComponent<GlobalEventsSystem>();
  // The test holds the task, so it outlives the component whose initialization it runs.
  Task<void> t = system->InitializeAsync();  // now on the worker
  w.DestroyNow(&system->gameObject());
  Frames(5);  // the frees of the end of frame come before the hop returns
  // The task must still finish after its component is gone, without an error line and without
  // making the system exist again.
  EXPECT_TRUE(t.done());
  EXPECT_FALSE(GlobalEventsSystem::Exists());
  EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

}  // namespace haunt
