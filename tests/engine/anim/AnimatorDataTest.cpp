/*
 * Checks the shipped animator controllers against the parameter names, kinds and event functions
 * listed here, then plays the citizen's controller through a series of commands. Spawn builds an
 * object with an Animator, Frames advances the fixture's world, and the tests read the state name
 * and the recorded events afterwards. The last test uses its own world over a temporary folder to
 * see what a broken or absent controller leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "tests/TempPath.h"

namespace haunt {
namespace {

using PT = AnimatorParameterType;

struct AnimatorDataTest : ::testing::Test {
  World world;
  std::vector<std::string> problems;
  // Declared after world and problems because its initializer calls into the first and the lambda
  // fills the second. Everything above or beside Info counts as a problem, so a test can demand a
  // quiet run with one check.
  int sink = world.log().AddSink([this](LogLevel l, std::string_view m) {
    if (l != LogLevel::Info) problems.emplace_back(m);
  });
  // Advances by n fixed steps; at the default step, 30 frames are 1.5 seconds of world time and 40
  // are 2 seconds.
  void Frames(int n, double dt = 0.05) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

// An object whose animator names its controller before its creation hook runs, as scene data does.
template <class... Extra>
Animator* Spawn(World& w, const std::string& controller) {
  Scene& scene = w.activeScene() ? *w.activeScene() : w.CreateScene("main");
  GameObject& go = w.CreateObjectUnplaced("unit", scene);
  auto* anim = go.AddComponent<Animator>();
  anim->controller = controller;
  (go.AddComponent<Extra>(), ...);
  // Placing comes last so that the extra components are attached as well before the object enters
  // the scene.
  w.Place(go);
  return anim;
}

// The parameter names and kinds the characters' code writes.
TEST_F(AnimatorDataTest, ShippedControllersOfferTheParametersAndEventsTheCharactersUse) {
  // The kind is listed beside the name because a lookup by name alone would accept a Bool where
  // the code sets a Trigger.
  const std::vector<std::pair<std::string, PT>> unit = {
      {"MoveSpeed", PT::Float}, {"Idle", PT::Trigger}, {"Walk", PT::Bool},      {"Run", PT::Bool},
      {"Attack", PT::Trigger},  {"Die", PT::Trigger},  {"Terrify", PT::Trigger}};
  const std::vector<std::pair<std::string, PT>> ghost = {
      {"Move", PT::Trigger}, {"Idle", PT::Trigger}, {"Die", PT::Trigger}};
  for (auto& [path, params] :
       {std::pair{std::string("animators/Citizen"), unit}, std::pair{std::string("animators/Hunter"), unit},
        std::pair{std::string("animators/Ghost"), ghost}}) {
    SCOPED_TRACE(path);
    const AnimatorController* c = LoadAnimatorController(world, path);
    ASSERT_NE(c, nullptr);
    for (auto& [name, type] : params) {
      // The lookup goes by hash and gives an index, negative when nothing matches, so it is
      // asserted before it is used as a subscript.
      const int i = c->FindParameter(Animator::StringToHash(name));
      ASSERT_GE(i, 0) << name;
      EXPECT_EQ(c->parameters[size_t(i)].type, type) << name;
    }
  }
  EXPECT_TRUE(problems.empty()) << problems.front();

  for (const char* path : {"animators/Citizen", "animators/Hunter"}) {
    const AnimatorController* c = LoadAnimatorController(world, path);
    std::vector<std::string> fns;
    // Events are collected from Attack first and Die second, so the one expected list fixes their
    // order as well as their names.
    for (const char* s : {"Attack", "Die"})
      for (auto& e : c->states[size_t(c->FindState(s))].events) fns.push_back(e.function);
    EXPECT_EQ(fns, (std::vector<std::string>{"AttackMoment", "AttackEnd", "DieEnd"})) << path;
  }
}

// Receives the clips' events and records them by name in the order they arrive.
struct UnitEvents : Component {
  HAUNT_TYPE(UnitEvents, Component)
 public:
  std::vector<std::string> seen;
  void AttackMoment() { seen.push_back("AttackMoment"); }
  void AttackEnd() { seen.push_back("AttackEnd"); }
  void DieEnd() { seen.push_back("DieEnd"); }
};
// Registration makes the methods reachable by name; the strings must equal the function names
// stored in the controller's events.
HAUNT_REGISTER(UnitEvents) {
  t.Method("AttackMoment", &UnitEvents::AttackMoment);
  t.Method("AttackEnd", &UnitEvents::AttackEnd);
  t.Method("DieEnd", &UnitEvents::DieEnd);
}

// The characters' commands (walk, run, stop, attack, die) played on the citizen's controller.
TEST_F(AnimatorDataTest, CitizenCommandsReachTheirStates) {
  Animator* anim = Spawn<UnitEvents>(world, "animators/Citizen");
  auto* events = anim->GetComponent<UnitEvents>();
  ASSERT_NE(anim->controllerAsset(), nullptr);
  EXPECT_EQ(anim->currentStateName(), "Idle");

  // Clears leftover triggers first, so one that an earlier command set but no transition used
  // cannot fire now. Both bools are written each time: command(false, true, "Idle") turns Walk
  // off, Run on and leaves Idle as the one trigger set among the three.
  auto command = [&](bool walk, bool run, const char* trigger) {
    for (const char* t : {"Idle", "Attack", "Die"}) anim->ResetTrigger(t);
    if (trigger) anim->SetTrigger(trigger);
    anim->SetBool("Walk", walk);
    anim->SetBool("Run", run);
  };
  command(true, false, "Idle");  // Walk()
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Walk");
  command(false, true, "Idle");  // Run()
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Run");
  command(false, false, "Attack");  // Attack(), standing
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Attack");
  Frames(30);  // the clip plays out and returns to Idle
  EXPECT_EQ(events->seen, (std::vector<std::string>{"AttackMoment", "AttackEnd"}));
  EXPECT_EQ(anim->currentStateName(), "Idle");
  command(false, false, "Die");
  Frames(40);
  // Unlike Attack, Die does not fall back to Idle: two seconds later it is still the current
  // state.
  EXPECT_EQ(anim->currentStateName(), "Die");
  EXPECT_EQ(events->seen.back(), "DieEnd");
  EXPECT_TRUE(problems.empty());
}

TEST_F(AnimatorDataTest, MissingOrMalformedControllerLeavesTheAnimatorIdleWithAWarning) {
  namespace fs = std::filesystem;
  const fs::path root = test::TempPath("haunt_anim_test");
  fs::create_directories(root / "animators");
  // The text is valid JSON, but length is a string, so the failure has to come from reading the
  // fields and not from parsing.
  std::ofstream(root / "animators/Broken.json") << R"({"states": [{"name": "A", "length": "long"}]})";
  WorldOptions opts;
  opts.dataRoot = root.string();
  World w(opts);
  std::vector<std::string> lines;
  w.log().AddSink([&](LogLevel, std::string_view m) { lines.emplace_back(m); });
  for (const char* path : {"animators/Broken", "animators/Absent"}) {
    lines.clear();
    Animator* a = Spawn(w, path);
    w.Step(0.1);
    EXPECT_EQ(a->controllerAsset(), nullptr);
    EXPECT_EQ(a->currentStateName(), "");
    ASSERT_FALSE(lines.empty());
    // Just the last line is compared, which leaves room for more detailed messages before it.
    EXPECT_NE(lines.back().find(std::string("controller \"") + path + "\" could not be loaded"),
              std::string::npos);
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace haunt
