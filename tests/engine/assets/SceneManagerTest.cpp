// Single and additive loads, held-back async activation, unloading and the scene trace.
#include "engine/assets/SceneManager.h"

#include "tests/engine/assets/AssetsFixture.h"
#include "tests/engine/assets/TestComponents.h"

namespace haunt::test {

// Gives each test three scene files, A, B and C, and two records to compare: the components' hooks
// and the scene events. Scene A holds one object, "A1", with a Probe, and B and C follow the same
// pattern, so a scene coming or going leaves one line in the hook log.
class SceneManagerTest : public AssetsFixture {
 protected:
  void SetUp() override {
    AssetsFixture::SetUp();
    for (const char* name : {"A", "B", "C"})
      Write(std::string("scenes/") + name,
            std::string(R"({"objects": [{"name": ")") + name + R"(1", "components": [{"type": "Probe"}]}]})");
    scenes().onSceneEvent.Add(
        this, [this](const std::string& op, const std::string& name, LoadSceneMode mode) {
          // An entry reads operation, scene, mode, for example "load C single".
          trace.push_back(op + " " + name + (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
  }
  SceneManager& scenes() { return world->GetSystem<SceneManager>(); }
  // Lists the loaded scenes in the world's order, so comparisons check order as well as
  // membership.
  std::vector<std::string> SceneNames() {
    std::vector<std::string> out;
    for (auto* s : world->scenes()) out.push_back(s->name());
    return out;
  }
  std::vector<std::string>& hooks() { return HookLog::Of(*world); }
  std::vector<std::string> trace;
};

TEST_F(SceneManagerTest, SingleLoadReplacesEveryLoadedSceneAdditiveAddsOne) {
  ASSERT_TRUE(scenes().LoadScene("A"));
  ASSERT_TRUE(scenes().LoadScene("B", LoadSceneMode::Additive));
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(scenes().sceneCount(), 2u);
  EXPECT_EQ(scenes().activeScene()->name(), "A");  // additive loads leave the active scene alone

  GameObject& keeper = world->CreateObject("Keeper");
  // The Probe makes the keeper's destruction visible: if the single load took it down, "destroy
  // Keeper" would appear in the hook log.
  keeper.AddComponent<Probe>();
  world->KeepAcrossLoads(keeper);
  // Dropping what the setup recorded leaves only the effects of the next load in both logs.
  hooks().clear();
  trace.clear();

  ASSERT_TRUE(scenes().LoadScene("C"));
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"C"}));
  EXPECT_EQ(scenes().activeScene()->name(), "C");
  EXPECT_FALSE(keeper.destroyed());
  EXPECT_EQ(world->FindObject("A1"), nullptr);
  // Old objects are destroyed with their hooks before the new ones are created.
  EXPECT_EQ(hooks(), (std::vector<std::string>{"destroy A1", "destroy B1", "create C1 other=- target=-"}));
  // The request is announced first, the old scenes go next, and the new one activates last. Unload
  // entries say "single" even for B, which was loaded additively, so the mode there does not tell
  // how a scene came in.
  EXPECT_EQ(trace, (std::vector<std::string>{"load C single", "unload A single", "unload B single",
                                             "activate C single"}));

  // Loading the same scene again replaces it with a fresh copy.
  GameObject* c1 = world->FindObject("C1");
  ASSERT_TRUE(scenes().LoadScene("C"));
  EXPECT_TRUE(c1->destroyed());
  EXPECT_NE(world->FindObject("C1"), nullptr);
  EXPECT_EQ(scenes().sceneCount(), 1u);
}

// Progress rises by 0.3 a frame and stops at 0.9 until activation is allowed; the last step to 1
// comes with activation itself.
TEST_F(SceneManagerTest, AsyncLoadHeldBackStopsAtNinetyAndActivatesAtTheEndOfTheAllowingFrame) {
  ASSERT_TRUE(scenes().LoadScene("A"));
  auto op = scenes().LoadSceneAsync("B");
  int completions = 0;
  op->completed.Add(this, [&](SceneLoadOperation& o) {
    ++completions;
    EXPECT_TRUE(o.isDone());
  });
  // This has to be set before the third Step, when an allowed load would activate.
  op->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(op->progress(), 0);
  std::vector<float> seen;
  for (int i = 0; i < 5; ++i) {
    world->Step(0.02);
    seen.push_back(op->progress());
  }
  EXPECT_NEAR(seen[0], 0.3f, 1e-6);
  EXPECT_NEAR(seen[1], 0.6f, 1e-6);
  EXPECT_FLOAT_EQ(seen[2], 0.9f);
  EXPECT_FLOAT_EQ(seen[4], 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"A"}));

  // Allowed from inside a frame: the frame's own updates still see the old scene.
  struct Allow : Component {
    std::shared_ptr<SceneLoadOperation> op;
    // Starts as true so that the later check also fails if OnUpdate is never called.
    bool sawB = true;
    void OnUpdate() override {
      op->allowSceneActivation = true;
      // Looks for B straight after allowing it, which shows that setting the flag does not
      // activate the scene on the spot.
      sawB = world().FindScene("B") != nullptr;
    }
  };
  GameObject& driver = world->CreateObject("Driver");
  // B is a single load and destroys the objects of A. The driver has to outlive that, because its
  // sawB is read afterwards.
  world->KeepAcrossLoads(driver);
  auto* allow = driver.AddComponent<Allow>();
  allow->op = op;
  world->Step(0.02);
  EXPECT_FALSE(allow->sawB);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_EQ(op->scene(), scenes().activeScene());
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(completions, 1);
  // One more frame shows that the completion callback is not repeated for a finished load.
  world->Step(0.02);
  EXPECT_EQ(completions, 1);
}

// Loads activate in the order they were requested, so one that is held back also blocks those
// queued behind it.
TEST_F(SceneManagerTest, AsyncLoadsActivateInOrderAfterThreeFramesWhenAllowed) {
  auto first = scenes().LoadSceneAsync("A", LoadSceneMode::Additive);
  auto second = scenes().LoadSceneAsync("B", LoadSceneMode::Additive);
  first->allowSceneActivation = false;
  // Four frames are one more than a free load needs, so the second load is ready and waiting only
  // for the first.
  for (int i = 0; i < 4; ++i) world->Step(0.02);
  EXPECT_FALSE(second->isDone());  // waits behind the held-back load
  EXPECT_FLOAT_EQ(second->progress(), 0.9f);
  first->allowSceneActivation = true;
  // Once the first is released, a single frame activates both, A before B.
  world->Step(0.02);
  EXPECT_TRUE(first->isDone());
  EXPECT_TRUE(second->isDone());
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(trace, (std::vector<std::string>{"load A additive", "load B additive", "activate A additive",
                                             "activate B additive"}));

  // With nothing ahead of it, the load reaches 0.9 in its third frame and activates in that same
  // frame.
  auto third = scenes().LoadSceneAsync("C", LoadSceneMode::Additive);
  world->Step(0.02);
  world->Step(0.02);
  EXPECT_FALSE(third->isDone());
  world->Step(0.02);
  EXPECT_TRUE(third->isDone());
}

TEST_F(SceneManagerTest, MissingOrBrokenSceneFailsAndUnloadsNothing) {
  ASSERT_TRUE(scenes().LoadScene("A"));
  EXPECT_FALSE(scenes().LoadScene("Nowhere"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);

  // A missing file is noticed at the request: the operation is already failed and done before a
  // frame has run.
  auto missing = scenes().LoadSceneAsync("Nowhere");
  EXPECT_TRUE(missing->failed());
  EXPECT_TRUE(missing->isDone());

  // Broken content is found when the scene activates: the load fails there and A stays.
  Write("scenes/Broken", R"({"objects": [{"components": [{"type": "Probe", "other": {"ref": "x"}}]}]})");
  auto broken = scenes().LoadSceneAsync("Broken");
  bool reported = false;
  broken->completed.Add(this, [&](SceneLoadOperation& o) { reported = o.failed(); });
  // The broken file exists, so its load takes the usual three frames, and the unknown id "x"
  // surfaces only at activation.
  for (int i = 0; i < 3; ++i) world->Step(0.02);
  EXPECT_TRUE(broken->isDone());
  EXPECT_TRUE(reported);
  EXPECT_EQ(broken->scene(), nullptr);
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"A"}));
  EXPECT_NE(world->FindObject("A1"), nullptr);
  EXPECT_EQ(scenes().LoadSceneAsync("../A")->failed(), true);
  // Each request leaves a "load" entry even when it fails; "Nowhere" appears twice, once for the
  // direct load and once for the async one. No failed load adds an "unload" or "activate".
  EXPECT_EQ(trace,
            (std::vector<std::string>{"load A single", "activate A single", "load Nowhere single",
                                      "load Nowhere single", "load Broken single", "load ../A single"}));
}

TEST_F(SceneManagerTest, UnloadSceneDestroysItsObjectsWithHooks) {
  ASSERT_TRUE(scenes().LoadScene("A"));
  ASSERT_TRUE(scenes().LoadScene("B", LoadSceneMode::Additive));
  hooks().clear();
  trace.clear();
  EXPECT_TRUE(scenes().UnloadScene("A"));
  EXPECT_EQ(hooks(), (std::vector<std::string>{"destroy A1"}));
  EXPECT_EQ(trace, (std::vector<std::string>{"unload A single"}));
  // A was the active scene, so its removal passes that role to the remaining scene. The trace has
  // no "activate" entry for this.
  EXPECT_EQ(scenes().activeScene()->name(), "B");
  // Unloading a scene that is no longer loaded returns false with a warning and leaves B alone.
  EXPECT_FALSE(scenes().UnloadScene("A"));
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(scenes().sceneCount(), 1u);
}

}  // namespace haunt::test
