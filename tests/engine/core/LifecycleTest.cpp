/*
 * Drives a World frame by frame with Step and checks which component hooks run, in what order and
 * how often. A Probe on an object writes its tag and hook name into the fixture's journal, which a
 * test compares with the expected list and clears between stages. Small components that spawn,
 * destroy or throw from inside a hook provoke the re-entrant cases. Other tests check component
 * queries, scene unloading and transform parenting. The last test uses Direct, whose journal holds
 * tags alone, to check that directly called update hooks keep order across destroys, additions,
 * errors and disabling.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

#include "engine/core/World.h"

namespace haunt {
namespace {

// Records every hook it receives into a shared journal.
struct Probe : Component {
  // Null until a test sets it, and Log drops entries while it is null. Hooks that run inside
  // AddComponent on an active object therefore leave no trace.
  std::vector<std::string>* journal = nullptr;
  std::string tag;
  void Log(const std::string& h) {
    if (journal) journal->push_back(tag + "." + h);
  }
  void OnCreate() override { Log("create"); }
  void OnEnable() override { Log("enable"); }
  void OnStart() override { Log("start"); }
  void OnUpdate() override { Log("update"); }
  void OnFixedUpdate() override { Log("fixed"); }
  void OnLateUpdate() override { Log("late"); }
  void OnDisable() override { Log("disable"); }
  void OnDestroy() override { Log("destroy"); }
};

struct LifecycleTest : ::testing::Test {
  std::vector<std::string> j;  // outlives the world, whose teardown still runs hooks
  World world;
  // Fixed steps only where a test asks for them.
  void SetUp() override { world.time().fixedDeltaTime = 1.0f; }
  Probe* Add(GameObject& go, const std::string& tag) {
    // The journal is attached after creation, so creation hooks of a freshly added
    // component are recorded only when the object is inactive.
    auto* p = go.AddComponent<Probe>();
    p->journal = &j;
    p->tag = tag;
    return p;
  }
};

TEST_F(LifecycleTest, FrameRunsHooksInLoopOrder) {
  auto& go = world.CreateObject("a");
  Add(go, "a");
  // Replaces the 1 s from SetUp, so the 0.02 s step below owes exactly one fixed step and the 0.01
  // s step after it only half of one.
  world.time().fixedDeltaTime = 0.02f;
  world.Step(0.02);
  EXPECT_EQ(j, (std::vector<std::string>{"a.start", "a.fixed", "a.update", "a.late"}));
  j.clear();
  world.Step(0.01);  // no fixed step owed yet
  EXPECT_EQ(j, (std::vector<std::string>{"a.update", "a.late"}));
}

// Adds another probe from its first-frame hook, as a level's set-up spawns the parts it needs.
struct SpawningProbe : Probe {
  void OnStart() override {
    Probe::OnStart();
    // Runs while the start pass is under way, so that pass has to pick up entries queued during it
    // for b.start to land in this frame.
    auto* p = world().CreateObject("b").AddComponent<Probe>();
    p->journal = journal;
    p->tag = "b";
  }
};

TEST_F(LifecycleTest, AComponentAddedByAFirstFrameHookStartsAndUpdatesInTheSameFrame) {
  auto* a = world.CreateObject("a").AddComponent<SpawningProbe>();
  a->journal = &j;
  a->tag = "a";
  world.Step(0.02);
  // Each phase finishes for both probes before the next begins: b.start comes before a.update. No
  // "fixed" entry appears because 0.02 s is far below the 1 s fixed step.
  EXPECT_EQ(j, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersCreationUntilActivated) {
  auto& go = world.CreateObject("a");
  go.SetActive(false);
  // Added while inactive, so the creation hooks have not run when Add attaches the journal, and
  // they show up in it later.
  Add(go, "a");
  world.Step(0.016);
  EXPECT_TRUE(j.empty());
  go.SetActive(true);
  // Activation runs both hooks inside SetActive, before any Step; only the start hook waits for
  // the next frame.
  EXPECT_EQ(j, (std::vector<std::string>{"a.create", "a.enable"}));
  world.Step(0.016);
  EXPECT_EQ(j[2], "a.start");
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndStartWaitsForEnable) {
  auto& parent = world.CreateObject("p");
  parent.SetActive(false);
  auto& child = world.CreateObject("c");
  child.transform().SetParent(&parent.transform());
  auto* pc = Add(child, "c");
  // Disabled before its creation hook has run. Activating the parent then creates the component
  // but does not enable it, which is why c.create stands alone.
  pc->SetEnabled(false);
  parent.SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"c.create"}));
  j.clear();
  world.Step(0.016);
  EXPECT_TRUE(j.empty()) << "a disabled component gets no start";
  pc->SetEnabled(true);
  // No Step lies between enabling and this call, so the component is enabled and disabled without
  // having started. Its start must stay owed until the frame in which it is enabled again.
  parent.SetActive(false);
  EXPECT_EQ(j, (std::vector<std::string>{"c.enable", "c.disable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  // Deactivating the parent leaves the child's own flag alone. That flag is what brings the child
  // back when the parent is activated.
  EXPECT_TRUE(child.activeSelf());
  j.clear();
  parent.SetActive(true);
  world.Step(0.016);
  EXPECT_EQ(j, (std::vector<std::string>{"c.enable", "c.start", "c.update", "c.late"}));
}

TEST_F(LifecycleTest, DestroyNowVersusEndOfFrame) {
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b");
  Add(a, "a");
  Add(b, "b");
  // A Ref turns false and compares equal to nullptr once its object is destroyed, so it can be
  // asked afterwards where the plain references cannot.
  Ref<GameObject> ra(&a), rb(&b);
  world.Step(0.016);
  j.clear();
  world.Destroy(&a);
  EXPECT_TRUE(ra) << "end-of-frame destruction waits for the frame to end";
  world.DestroyNow(&b);
  EXPECT_FALSE(rb);
  EXPECT_TRUE(rb == nullptr);
  EXPECT_EQ(j, (std::vector<std::string>{"b.disable", "b.destroy"}));
  j.clear();
  world.Step(0.016);
  EXPECT_FALSE(ra);
  // Destroy was called between frames, so a still gets the whole next frame, and its teardown
  // hooks follow the late update.
  EXPECT_EQ(j, (std::vector<std::string>{"a.update", "a.late", "a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenDisableBeforeDestroy) {
  auto& p = world.CreateObject("p");
  auto& c = world.CreateObject("c");
  c.transform().SetParent(&p.transform());
  Add(p, "p");
  Add(c, "c");
  Ref<GameObject> rc(&c);
  world.DestroyNow(&p);
  EXPECT_FALSE(rc);
  // Teardown makes two passes over the tree, parent first in each: everything is disabled before
  // anything is destroyed. One pass per object would give p.disable, p.destroy, c.disable,
  // c.destroy.
  EXPECT_EQ(j, (std::vector<std::string>{"p.disable", "c.disable", "p.destroy", "c.destroy"}));
}

struct SelfDestroyer : Component {
  // Destroys the object while AddComponent is still at work on it, so the object is gone when that
  // call returns.
  void OnCreate() override { world().DestroyNow(&gameObject()); }
};

TEST_F(LifecycleTest, ObjectDestroyedInsideItsOwnCreationHookIsSafe) {
  auto& go = world.CreateObject("x");
  Ref<GameObject> r(&go);
  // The returned pointer is dropped on purpose: the component no longer exists here. The later
  // Step checks that nothing queued for it is run.
  go.AddComponent<SelfDestroyer>();
  EXPECT_FALSE(r);
  world.Step(0.016);
  EXPECT_EQ(world.FindObject("x"), nullptr);
}

// Destroys an object of its own tree again from its destruction hook.
struct Redestroyer : Component {
  bool parent = false;
  // Points at a counter in the test, because the component itself is gone when the count is read.
  // It must be set before the object is destroyed.
  int* calls = nullptr;
  void OnDestroy() override {
    ++*calls;
    Transform* p = transform().parent();
    // Targets the parent object if asked and there is one, otherwise its own object, whose
    // teardown is already running.
    world().DestroyNow(parent && p ? &p->gameObject() : &gameObject());
  }
};

TEST_F(LifecycleTest, DestroyingAgainFromADestructionHookRunsEachHookOnce) {
  for (bool parent : {false, true}) {
    auto& p = world.CreateObject("p");
    auto& c = world.CreateObject("c");
    c.transform().SetParent(&p.transform());
    Add(p, "p");
    Add(c, "c");
    int calls = 0;
    auto* r = c.AddComponent<Redestroyer>();
    r->parent = parent;
    r->calls = &calls;
    Ref<GameObject> rp(&p), rc(&c);
    j.clear();
    // With parent true the nested call destroys p, whose tree includes the half-destroyed c. The
    // counts below show that c's hooks are not run a second time.
    world.DestroyNow(&c);
    world.Step(0.016);
    EXPECT_EQ(calls, 1) << "parent " << parent;
    EXPECT_FALSE(rc);
    EXPECT_EQ(bool(rp), !parent);
    EXPECT_EQ(std::count(j.begin(), j.end(), "c.destroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.destroy"), parent ? 1 : 0);
    // Only the round with parent false leaves p alive; it is removed so that it does not go on
    // writing to the shared journal in the next round.
    if (rp) world.DestroyNow(rp.Get());
  }
}

struct Thrower : Component {
  int updates = 0;
  void OnUpdate() override {
    // Counted before the throw, so the count shows that the hook is called again in the next frame
    // despite the error.
    ++updates;
    throw std::runtime_error("boom");
  }
};

TEST_F(LifecycleTest, ThrowingHookIsLoggedAndTheLoopGoesOn) {
  auto* t = world.CreateObject("t").AddComponent<Thrower>();
  // Created after the thrower, so its update comes later in the pass and would be lost if the
  // exception ended the loop.
  auto& go = world.CreateObject("a");
  Add(go, "a");
  world.Step(0.016);
  world.Step(0.016);
  EXPECT_EQ(t->updates, 2);
  EXPECT_EQ(std::count(j.begin(), j.end(), "a.update"), 2);
  ASSERT_FALSE(world.log().Recent().empty());
  EXPECT_EQ(world.log().Recent().back().msg, "boom");
  EXPECT_EQ(world.log().Recent().back().level, LogLevel::Error);
}

TEST_F(LifecycleTest, GetComponentQueries) {
  auto& root = world.CreateObject("root");
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b");
  a.transform().SetParent(&root.transform());
  b.transform().SetParent(&a.transform());
  // Probes sit on root and b only; a, between them, has none, so a query on a must go down to b or
  // up to root.
  auto* pb = b.AddComponent<Probe>();
  auto* pr = root.AddComponent<Probe>();
  EXPECT_EQ(root.GetComponentInChildren<Probe>(), pr) << "root first";
  EXPECT_EQ(a.GetComponentInChildren<Probe>(), pb);
  EXPECT_EQ(b.GetComponentInParent<Probe>(), pb) << "self first";
  EXPECT_EQ(a.GetComponentInParent<Probe>(), pr);
  b.SetActive(false);
  EXPECT_EQ(a.GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(a.GetComponentInChildren<Probe>(true), pb);
  EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 2u);
  EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 1u) << "inactive objects are not found";
  // The path is made of object names below root. b is still inactive here, so this lookup, unlike
  // the default component queries, does not skip inactive objects.
  EXPECT_EQ(root.transform().Find("a/b"), &b.transform());
}

TEST_F(LifecycleTest, KeepAcrossLoadsSurvivesSceneUnload) {
  Scene& s = world.CreateScene("Level");
  auto& keep = world.CreateObject("keep", &s);
  auto& gone = world.CreateObject("gone", &s);
  Ref<GameObject> rk(&keep), rg(&gone);
  world.KeepAcrossLoads(keep);
  world.UnloadScene(s);
  EXPECT_TRUE(rk);
  EXPECT_FALSE(rg);
  // Keeping an object moves it into the persistent scene, so unloading its former scene no longer
  // reaches it.
  EXPECT_EQ(keep.scene(), &world.persistentScene());
}

TEST_F(LifecycleTest, AChildParentedAcrossScenesGoesWithItsParentsScene) {
  Scene& level = world.CreateScene("Level");
  auto& keep = world.CreateObject("keep", &level);
  world.KeepAcrossLoads(keep);
  auto& stays = world.CreateObject("stays", &level);
  auto& goes = world.CreateObject("goes", &world.persistentScene());
  // The two objects swap sides: stays is created in the level but hung under a kept object, goes
  // is created in the persistent scene but hung under a level object. The parent's scene decides,
  // not the one given at creation.
  stays.transform().SetParent(&keep.transform());
  goes.transform().SetParent(&world.CreateObject("root", &level).transform());
  Ref<GameObject> rs(&stays), rg(&goes);
  world.UnloadScene(level);
  world.Step(0.016);
  EXPECT_EQ(stays.scene(), &world.persistentScene());
  ASSERT_TRUE(rs);
  ASSERT_EQ(keep.transform().childCount(), 1u);
  EXPECT_EQ(keep.transform().child(0), &stays.transform());
  EXPECT_FALSE(rg) << "unloaded with the parent it was given";
}

TEST(TransformTest, ParentingKeepsOrResetsWorldPose) {
  World world;
  auto& p = world.CreateObject("p");
  auto& c = world.CreateObject("c");
  p.transform().SetPosition({10, 0, 0});
  p.transform().SetRotation(LookRotation({1, 0, 0}));
  c.transform().SetPosition({10, 0, 5});
  // With true the world pose is kept and the local one recomputed: the offset from the parent is
  // (0, 0, 5), which the parent's rotation turns into local (-5, 0, 0).
  c.transform().SetParent(&p.transform(), true);
  glm::vec3 w = c.transform().position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.z, 5, 1e-4);
  EXPECT_NEAR(c.transform().localPosition().x, -5, 1e-4) << "parent faces +x, so world +z is local -x";
  auto& d = world.CreateObject("d");
  d.transform().SetLocalPosition({0, 0, 1});
  // With false the local pose is kept and the world one changes: local (0, 0, 1) points along
  // world +x, giving 10 + 1 = 11.
  d.transform().SetParent(&p.transform(), false);
  EXPECT_NEAR(d.transform().position().x, 11, 1e-4) << "local forward of a parent facing +x";
  glm::vec3 f = LookRotation({0, 0, -1}) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(f.z, -1, 1e-5);
}

}  // namespace
}  // namespace haunt

namespace haunt {
namespace {

// Made and destroyed in the same update: freed at that frame's end while its first-frame
// hook is still queued. The next frame's start pass must skip it, not read freed memory.
struct SpawnAndDrop : Component {
  int frames = 0;
  void OnUpdate() override {
    // Counts every update but spawns only in the first, so the test can also see that the spawner
    // itself keeps running.
    if (++frames != 1) return;
    GameObject& go = world().CreateObject("brief");
    go.AddComponent<Component>();
    world().Destroy(&go);
  }
};

TEST(StartQueue, AComponentFreedBeforeItsFirstFrameIsSkipped) {
  World world;
  auto* spawner = world.CreateObject("spawner").AddComponent<SpawnAndDrop>();
  // Frame 1 spawns and drops the object, frame 2 meets the stale queue entry, and frame 3 shows
  // that the loop carries on.
  for (int i = 0; i < 3; ++i) world.Step(0.02);
  EXPECT_EQ(spawner->frames, 3);
  EXPECT_EQ(world.FindObject("brief"), nullptr);
}

}  // namespace
}  // namespace haunt

namespace haunt {
namespace {

// A class with HAUNT_TYPE gets its per-frame hooks called directly, a run of them at a time.
class Direct : public Component {
  HAUNT_TYPE(Direct, Component)
 public:
  // Must be set before the first update, since OnUpdate writes through it without a null check,
  // unlike Probe.
  std::vector<std::string>* journal = nullptr;
  std::string tag;
  std::function<void()> onUpdate;  // what this update does besides logging

 protected:
  void OnUpdate() override {
    // Logged before the callback, so a tag appears even when its callback throws.
    journal->push_back(tag);
    if (onUpdate) onUpdate();
  }
};
// No HAUNT_TYPE of its own: its override must still be the one called.
class DirectChild : public Direct {
 protected:
  // The suffix shows which override ran: a direct call to the base's hook would log a plain "c".
  void OnUpdate() override { journal->push_back(tag + ".child"); }
};

TEST(DirectFrameHooks, KeepCreationOrderDestroysAddsAndErrors) {
  std::vector<std::string> j;
  World world;
  std::map<std::string, Direct*> by;
  auto add = [&](Direct* d, const std::string& tag) {
    d->journal = &j;
    d->tag = tag;
    by[tag] = d;
    return d;
  };
  // c sits between directly called neighbours, so the pass must switch to a virtual call and back
  // without losing creation order.
  for (std::string tag : {"a", "b", "c", "d", "e"})
    add(tag == "c" ? world.CreateObject(tag).AddComponent<DirectChild>()
                   : world.CreateObject(tag).AddComponent<Direct>(),
        tag);
  ASSERT_NE(by["a"]->FrameHookRunnerFor(1), nullptr) << "the direct path is the one under test";
  // Null although its base has a runner: using the inherited one would bypass the child's
  // override.
  EXPECT_EQ(by["c"]->FrameHookRunnerFor(1), nullptr);
  world.Step(0.016);
  EXPECT_EQ(j, (std::vector<std::string>{"a", "b", "c.child", "d", "e"}));

  // In one pass: a destroys b, d adds a new one (called from the next frame on), e throws.
  Ref<Direct> b(by["b"]);
  by["a"]->onUpdate = [&] { world.DestroyNow(&by["b"]->gameObject()); };
  by["d"]->onUpdate = [&] {
    add(world.CreateObject("f").AddComponent<Direct>(), "f");
    by["d"]->onUpdate = nullptr;
  };
  by["e"]->onUpdate = [] { throw std::runtime_error("direct boom"); };
  j.clear();
  world.Step(0.016);
  // b is missing because a destroyed it before its turn, and f because it was added during the
  // pass. e is present because it logs before it throws.
  EXPECT_EQ(j, (std::vector<std::string>{"a", "c.child", "d", "e"}));
  // The map still holds the old pointer to b, so only the Ref can be asked.
  EXPECT_FALSE(b);
  ASSERT_FALSE(world.log().Recent().empty());
  EXPECT_EQ(world.log().Recent().back().msg, "direct boom");
  by["a"]->onUpdate = nullptr;
  j.clear();
  world.Step(0.016);
  // e keeps its throwing callback from here on, and f, which comes after it, is still called.
  EXPECT_EQ(j, (std::vector<std::string>{"a", "c.child", "d", "e", "f"}));

  // A disabled one is skipped in the middle of its run, also when disabled earlier in the same
  // pass; enabled again, each gets its own override back (c's is the virtual call).
  by["d"]->SetEnabled(false);
  by["c"]->SetEnabled(false);
  by["a"]->onUpdate = [&] { by["e"]->SetEnabled(false); };
  j.clear();
  world.Step(0.016);
  EXPECT_EQ(j, (std::vector<std::string>{"a", "f"}));
  // Enabled again earlier in a pass, a skipped one is called in that pass.
  by["a"]->onUpdate = [&] { by["e"]->SetEnabled(true); };
  j.clear();
  world.Step(0.016);
  EXPECT_EQ(j, (std::vector<std::string>{"a", "e", "f"}));
  by["a"]->onUpdate = nullptr;
  for (std::string tag : {"c", "d", "e"}) by[tag]->SetEnabled(true);
  j.clear();
  world.Step(0.016);
  // e was enabled a frame before c and d, yet the order is a, c, d, e, f: enabling again restores
  // the place given at creation rather than appending.
  EXPECT_EQ(j, (std::vector<std::string>{"a", "c.child", "d", "e", "f"}));
}

}  // namespace
}  // namespace haunt
