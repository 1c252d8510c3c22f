#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/core/World.h"
#include "engine/loop/Task.h"

namespace haunt {
namespace {

struct Host : Component {
  std::vector<std::string> log;
  long Frame() { return world().time().frameCount; }
  Routine Steps() {
    log.push_back("a@" + std::to_string(Frame()));
    co_await NextFrame();
    log.push_back("b@" + std::to_string(Frame()));
    co_await EndOfFrame();
    log.push_back("c@" + std::to_string(Frame()));
    co_await WaitForSeconds(0.05);
    log.push_back("d@" + std::to_string(Frame()));
  }
  Routine Forever() {
    for (;;) {
      log.push_back("tick");
      co_await NextFrame();
    }
  }
  Routine Child() {
    co_await NextFrame();
    co_await NextFrame();
    log.push_back("child done@" + std::to_string(Frame()));
  }
  Routine Parent() {
    co_await StartRoutine(Child());
    log.push_back("parent resumed@" + std::to_string(Frame()));
    // Resumed inside the child's last step: this wait is the parent's own, not the child's.
    co_await NextFrame();
    log.push_back("parent again@" + std::to_string(Frame()));
  }
};

struct RoutineTest : ::testing::Test {
  World world;
  // Uses world in its initializer, so it has to stay declared after it.
  Host* host = world.CreateObject("host").AddComponent<Host>();
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndEachWaitResumesWhereItShould) {
  world.Step(0.02);  // frame 1
  // Runs the coroutine up to its first wait before returning, hence an entry for frame 1 without
  // another step.
  host->StartRoutine(host->Steps());
  EXPECT_EQ(host->log, (std::vector<std::string>{"a@1"}));
  Frames(1);  // frame 2: next frame, then end of frame in the same frame
  EXPECT_EQ(host->log, (std::vector<std::string>{"a@1", "b@2", "c@2"}));
  Frames(2);  // 0.04 s after the wait began: not yet
  EXPECT_EQ(host->log.size(), 3u);
  Frames(1);  // frame 5: 0.06 s
  EXPECT_EQ(host->log.back(), "d@5");
}

// Waits join their list in the order they are made, also when a resumed routine starts another
// before it waits again itself, and across kinds sharing a list.
struct Starter : Component {
  std::vector<std::string> log;
  Routine B() {
    log.push_back("B0");
    co_await NextFrame();
    log.push_back("B1");
  }
  Routine A() {
    co_await NextFrame();
    log.push_back("A1");
    // B runs to its first wait inside this call, so its wait is listed ahead of the one A makes
    // next.
    StartRoutine(B());
    co_await NextFrame();
    log.push_back("A2");
  }
  Routine C() {
    co_await NextFrame();
    log.push_back("C1");
    // A wait of zero still suspends: C goes on in the next frame, behind the waits made before
    // this one.
    co_await WaitForSeconds(0);
    log.push_back("C2");
  }
};

TEST_F(RoutineTest, WaitsMadeWhileResumingKeepTheOrderTheyWereMadeIn) {
  auto* s = world.CreateObject("starter").AddComponent<Starter>();
  world.Step(0.02);
  s->StartRoutine(s->A());
  s->StartRoutine(s->C());
  // Frame 2 resumes A and then C. The waits made meanwhile belong to B, A and C in that order, so
  // frame 3 must log B1, A2, C2.
  Frames(1);
  EXPECT_EQ(s->log, (std::vector<std::string>{"A1", "B0", "C1"}));
  Frames(1);
  EXPECT_EQ(s->log, (std::vector<std::string>{"A1", "B0", "C1", "B1", "A2", "C2"}));
  EXPECT_EQ(world.pendingWaits(), 0u);
}

TEST_F(RoutineTest, ScaledAndRealTimeWaits) {
  world.time().timeScale = 0.5f;
  bool scaled = false, real = false;
  struct W : Component {
    bool *s, *r;
    Routine A() {
      co_await WaitForSeconds(0.1);
      *s = true;
    }
    Routine B() {
      co_await WaitForRealSeconds(0.1);
      *r = true;
    }
  };
  auto* w = world.CreateObject("w").AddComponent<W>();
  w->s = &scaled;
  w->r = &real;
  w->StartRoutine(w->A());
  w->StartRoutine(w->B());
  // At half speed, real time reaches 0.1 s on the fifth frame and game time on the tenth. Each
  // wait is due on the last frame of its batch, so a resume one frame late would fail.
  Frames(5);  // 0.1 s real, 0.05 s game
  EXPECT_TRUE(real);
  EXPECT_FALSE(scaled);
  Frames(5);
  EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, ConditionWaitsAreTestedOncePerFrame) {
  int n = 0;
  bool done = false;
  struct W : Component {
    // The pointers are parameters, so they are copied into the coroutine's frame and stay usable
    // across the waits.
    Routine R(int* n, bool* done) {
      co_await WaitUntil([n] { return *n >= 3; });
      co_await WaitWhile([n] { return *n < 5; });
      *done = true;
    }
  };
  auto* w = world.CreateObject("w").AddComponent<W>();
  w->StartRoutine(w->R(&n, &done));
  // n is 1 to 4 in these frames: WaitUntil passes at 3, then WaitWhile still holds at 4. The fifth
  // frame, with n at 5, lets it through.
  for (int i = 0; i < 4; ++i) {
    ++n;
    world.Step(0.02);
  }
  EXPECT_FALSE(done);
  ++n;
  world.Step(0.02);
  EXPECT_TRUE(done);
}

// Its condition is asked only in a frame after a wake; meanwhile it keeps its place among the
// next-frame waits around it, as the loop of next-frame waits it stands for would.
TEST_F(RoutineTest, AFramesWhileWaitAsksOnlyAfterAWakeAndKeepsItsPlace) {
  struct W : Component {
    std::vector<std::string> log;
    int asks = 0;
    bool arrived = false;
    WaitWake wake;
    Routine Walk() {
      co_await WaitFramesWhile(
          [this] {
            ++asks;
            return !arrived;
          },
          wake);
      log.push_back("walk");
    }
    Routine Tick(std::string name) {
      for (;;) {
        co_await NextFrame();
        log.push_back(name);
      }
    }
  };
  auto* w = world.CreateObject("w").AddComponent<W>();
  w->StartRoutine(w->Tick("a"));
  w->StartRoutine(w->Walk());
  w->StartRoutine(w->Tick("b"));
  EXPECT_EQ(w->asks, 1);  // at the wait itself
  Frames(2);
  w->wake.Raise();
  Frames(1);
  EXPECT_EQ(w->asks, 2);  // woken, still on its way
  w->arrived = true;
  Frames(1);
  EXPECT_EQ(w->asks, 2);  // not woken: not asked
  w->log.clear();
  w->wake.Raise();
  Frames(1);
  EXPECT_EQ(w->log, (std::vector<std::string>{"a", "walk", "b"}));
}

TEST_F(RoutineTest, FixedTickWaitResumesAfterThePhysicsStep) {
  bool resumed = false;
  long frame = 0;
  struct W : Component {
    Routine R(bool* r, long* f) {
      // The flag set after this wait is a copy of inFixedStep, so a resume elsewhere in the frame
      // would leave it false.
      co_await FixedTick();
      *r = world().time().inFixedStep;
      *f = world().time().frameCount;
    }
  };
  auto* w = world.CreateObject("w").AddComponent<W>();
  world.Step(0.01);  // frame 1: no fixed step owed
  w->StartRoutine(w->R(&resumed, &frame));
  world.Step(0.01);  // frame 2: first fixed step
  EXPECT_TRUE(resumed);
  EXPECT_EQ(frame, 2);
}

TEST_F(RoutineTest, StoppingAndDestroyingEndOnlyTheOwnersRoutines) {
  auto* other = world.CreateObject("other").AddComponent<Host>();
  host->StartRoutine(host->Forever());
  other->StartRoutine(other->Forever());
  Frames(2);
  host->StopAllRoutines();
  Frames(2);
  // One tick on start and one for each of two frames. The other host runs for two frames more,
  // which makes 5.
  EXPECT_EQ(host->log.size(), 3u);
  EXPECT_EQ(other->log.size(), 5u);
  // Destroys the component rather than its object, which is enough to end its routine and drop the
  // wait.
  world.DestroyNow(other);
  Frames(2);
  EXPECT_EQ(world.pendingWaits(), 0u);
}

// A routine ended by one resumed before it in the same frame is not resumed, and its wait leaves
// with that list run, though the list is all that still refers to the routine.
struct Ticker : Component {
  int* ticks = nullptr;
  Routine Forever() {
    for (;;) {
      ++*ticks;
      co_await NextFrame();
    }
  }
};
struct Ender : Component {
  std::function<void()> act;
  Routine Once() {
    co_await NextFrame();
    act();
  }
};

TEST(RoutineEndTest, ARoutineEndedEarlierInTheFrameIsNotResumed) {
  enum class How { Stop, DestroyComponent, DestroyObject, Deactivate };
  for (How how : {How::Stop, How::DestroyComponent, How::DestroyObject, How::Deactivate}) {
    World world;
    int ticks = 0;
    auto* ender = world.CreateObject("ender").AddComponent<Ender>();
    GameObject& target = world.CreateObject("target");
    auto* ticker = target.AddComponent<Ticker>();
    ticker->ticks = &ticks;
    ender->StartRoutine(ender->Once());
    RoutineHandle handle = ticker->StartRoutine(ticker->Forever());
    ender->act = [&] {
      switch (how) {
        case How::Stop:
          ticker->StopRoutine(handle);
          break;
        case How::DestroyComponent:
          world.DestroyNow(ticker);
          break;
        case How::DestroyObject:
          world.DestroyNow(&target);
          break;
        case How::Deactivate:
          target.SetActive(false);
          break;
      }
      handle = {};  // from here on only the wait list refers to the routine
    };
    for (int i = 0; i < 3; ++i) world.Step(0.02);
    EXPECT_EQ(ticks, 1) << "case " << int(how);
    EXPECT_EQ(world.pendingWaits(), 0u) << "case " << int(how);
  }
}

TEST_F(RoutineTest, AConditionThatThrowsEndsItsRoutineAndIsReported) {
  struct W : Component {
    bool after = false;
    Routine R() {
      co_await WaitUntil([]() -> bool { throw std::runtime_error("bad condition"); });
      after = true;
    }
  };
  auto* w = world.CreateObject("w").AddComponent<W>();
  w->StartRoutine(w->R());
  host->StartRoutine(host->Forever());
  Frames(3);
  EXPECT_FALSE(w->after);
  EXPECT_EQ(host->log.size(), 4u);
  EXPECT_EQ(w->runningRoutines(), 0u);
  ASSERT_EQ(world.log().Recent().size(), 1u);
  EXPECT_EQ(world.log().Recent().back().msg, "bad condition");
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
  host->StartRoutine(host->Forever());
  host->gameObject().SetActive(false);
  host->gameObject().SetActive(true);
  // Reactivation doesn't revive the routine: the single entry is the tick made inside
  // StartRoutine.
  Frames(3);
  EXPECT_EQ(host->log.size(), 1u);
}

TEST_F(RoutineTest, AwaitingAnotherRoutine) {
  world.Step(0.02);
  host->StartRoutine(host->Parent());
  Frames(3);
  EXPECT_EQ(host->log, (std::vector<std::string>{"child done@3", "parent resumed@3", "parent again@4"}));
  EXPECT_EQ(world.pendingWaits(), 0u);
}

TEST_F(RoutineTest, UnhandledErrorEndsOnlyThatRoutine) {
  struct W : Component {
    Routine Bad() {
      co_await NextFrame();
      throw std::runtime_error("routine failed");
    }
  };
  auto* w = world.CreateObject("w").AddComponent<W>();
  w->StartRoutine(w->Bad());
  host->StartRoutine(host->Forever());
  Frames(3);
  // One tick on start and three from the frames; the throw in the first of them must not cost this
  // host its turn.
  EXPECT_EQ(host->log.size(), 4u);
  bool found = false;
  for (auto& l : world.log().Recent()) found |= l.level == LogLevel::Error && l.msg == "routine failed";
  EXPECT_TRUE(found);
}

Task<int> Answer(std::thread::id* workerId) {
  // From here to the next wait the code runs on the worker thread, if the world has one.
  co_await SwitchToWorker{};
  *workerId = std::this_thread::get_id();
  co_await WaitForUpdate{};
  co_return 42;
}

Task<void> Outer(int* out, std::thread::id* workerId, std::thread::id* resumedOn) {
  *out = co_await Answer(workerId);
  *resumedOn = std::this_thread::get_id();
}

TEST(TaskTest, WorkerHopReturnsToTheMainThreadNextFrame) {
  World world;
  world.Step(0.02);
  int out = 0;
  std::thread::id worker, resumed;
  auto t = Outer(&out, &worker, &resumed);  // between frames 1 and 2
  EXPECT_FALSE(t.done());
  world.Step(0.02);  // frame 2 is the next frame, however fast the worker was
  // This has to hold after a single frame, so Step itself must wait for a worker that is still
  // busy.
  EXPECT_TRUE(t.done());
  EXPECT_EQ(out, 42);
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(resumed, std::this_thread::get_id());
}

// Hops made during frame 1 by an update hook; the worker takes `workMs` before it
// comes back through a next-frame wait or a wait scheduled from the worker itself.
struct Hopper : Component {
  int workMs = 0;
  bool viaWait = false;
  long resumedAt = 0;
  // Empty until the first update, so the component hops once although it is updated in each frame.
  std::optional<Task<void>> task;
  Task<void> Hop() {
    co_await SwitchToWorker{};
    std::this_thread::sleep_for(std::chrono::milliseconds(workMs));
    if (viaWait)
      co_await NextFrame();
    else
      co_await WaitForUpdate{};
    resumedAt = world().time().frameCount;
  }
  void OnUpdate() override {
    if (!task) task.emplace(Hop());
  }
};

// Each hop test runs with a worker thread and without one (the browser), with the same frames.
WorldOptions Hops(bool thread) {
  WorldOptions o;
  o.workerThread = thread;
  return o;
}

TEST(TaskTest, WorkerContinuationsLandOnTheSameFrameHoweverLongTheWorkerTakes) {
  for (bool thread : {true, false})
    for (bool viaWait : {false, true})
      for (int ms : {0, 15}) {
        World world(Hops(thread));
        auto* h = world.CreateObject("h").AddComponent<Hopper>();
        h->workMs = ms;
        h->viaWait = viaWait;
        // The hop starts in frame 1, so it should land in frame 2. Stepping on to frame 4 lets a
        // late return record its own number, 3 or 4, instead of leaving 0.
        for (int i = 0; i < 4; ++i) world.Step(0.02);
        EXPECT_EQ(h->resumedAt, 2) << "work " << ms << " ms, via wait " << viaWait << ", thread " << thread;
      }
}

Task<int> Inner() {
  co_return 5;
}
// Two hops, a nested task and a sleep lie before the final wait, and together they must still end
// in the very next frame.
Task<void> NestedOnWorker(World& w, int* out, long* at) {
  co_await SwitchToWorker{};
  int v = co_await Inner();  // completes on the worker
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  co_await SwitchToWorker{};  // and hops again from there
  co_await WaitForUpdate{};
  *out = v;
  *at = w.time().frameCount;
}

TEST(TaskTest, ATaskFinishedOrAHopMadeOnAWorkerStillCountsAsTheHop) {
  for (bool thread : {true, false}) {
    World world(Hops(thread));
    int out = 0;
    long first = 0, second = 0;
    // Started before the first frame, so it has to land in frame 1. The second call comes after
    // frame 2 and lands in frame 3.
    auto a = NestedOnWorker(world, &out, &first);
    world.Step(0.02);
    world.Step(0.02);
    auto b = NestedOnWorker(world, &out, &second);
    world.Step(0.02);
    EXPECT_EQ(out, 5) << "thread " << thread;
    EXPECT_EQ(first, 1) << "thread " << thread;
    EXPECT_EQ(second, 3) << "thread " << thread;
  }
}

Task<void> Fails() {
  co_await WaitForUpdate{};
  throw std::runtime_error("async failure");
}

TEST(TaskTest, UnobservedFailureIsLoggedAndAwaitedFailurePropagates) {
  World world;
  { auto t = Fails(); }  // dropped before it fails
  // Dropping the Task didn't cancel the coroutine: it still resumes and throws, and with nobody
  // awaiting it the error goes to the log.
  world.Step(0.02);
  world.Step(0.02);
  ASSERT_FALSE(world.log().Recent().empty());
  EXPECT_EQ(world.log().Recent().back().msg, "async failure");

  bool caught = false;
  // The pointer is a parameter because a capture would live in the closure, a temporary that is
  // gone before the coroutine resumes.
  auto outer = [](bool* c) -> Task<void> {
    try {
      co_await Fails();
    } catch (const std::runtime_error&) {
      *c = true;
    }
  }(&caught);
  world.Step(0.02);
  world.Step(0.02);
  EXPECT_TRUE(caught);
  // Still the one entry from the dropped task: an error that reached an awaiting coroutine isn't
  // logged as well.
  EXPECT_EQ(world.log().Recent().size(), 1u);
}

TEST(TaskTest, ConditionWaitWithOwnerIsAbandonedWhenTheOwnerGoes) {
  World world;
  auto& owner = world.CreateObject("owner");
  bool after = false;
  auto t = [](Object* o, bool* a) -> Task<void> {
    // The condition can't come true, so the owner's destruction is what ends this wait.
    co_await WaitUntil([] { return false; }, o);
    *a = true;
  }(&owner, &after);
  world.Step(0.02);
  world.DestroyNow(&owner);
  world.Step(0.02);
  // The coroutine ends at the wait without running the rest, so it counts as done while the flag
  // stays false.
  EXPECT_TRUE(t.done());
  EXPECT_FALSE(after);
  EXPECT_EQ(world.pendingWaits(), 0u);
  EXPECT_TRUE(world.log().Recent().empty()) << "abandoning is not an error";
}

// A task nobody holds lives on in the wait lists, whatever it waits for.
TEST(TaskTest, ATaskNobodyHoldsRunsToItsEndThroughEveryKindOfWait) {
  World world;
  int steps = 0;
  {
    auto t = [](int* s) -> Task<void> {
      co_await NextFrame();
      ++*s;
      co_await EndOfFrame();
      ++*s;
      co_await WaitForSeconds(0.05);
      ++*s;
      co_await WaitUntil([s] { return *s == 3; });
      ++*s;
      co_await FixedTick();
      ++*s;
    }(&steps);
  }
  for (int i = 0; i < 8; ++i) world.Step(0.02);
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(world.pendingWaits(), 0u);
  EXPECT_TRUE(world.log().Recent().empty());
}

// Without a worker thread a hop runs on the main thread, at the frame boundary, and a world
// torn down with a hop still queued runs it before the coroutine's frame goes.
TEST(TaskTest, WithoutAWorkerThreadHopsRunOnTheMainThreadAtTheFrameBoundary) {
  {
    World world(Hops(false));
    world.Step(0.02);
    int out = 0;
    std::thread::id worker, resumed;
    auto t = Outer(&out, &worker, &resumed);
    // The hop is queued rather than run inside the call, so the task is still open here.
    EXPECT_FALSE(t.done());
    world.Step(0.02);
    EXPECT_TRUE(t.done());
    EXPECT_EQ(out, 42);
    EXPECT_EQ(worker, std::this_thread::get_id());
  }
  // Declared outside the block because the queued hop writes to it while the world is being
  // destroyed.
  bool ran = false;
  {
    World world(Hops(false));
    // The task handle is declared after the world and so is destroyed first, with its hop still
    // queued. The coroutine has to survive that, since the world runs the hop in its own teardown.
    auto t = [](bool* r) -> Task<void> {
      co_await SwitchToWorker{};
      *r = true;
    }(&ran);
  }
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace haunt
