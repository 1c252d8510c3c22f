#include <functional>

#include "tests/game/townsfolk/TownRig.h"

namespace haunt {
namespace {

// The animation driver on a model under an agent, over the shipped citizen controller.
struct UnitAnimatorTest : TownRig {
  NavAgent* agent = nullptr;
  Animator* anim = nullptr;
  UnitAnimatorController* unit = nullptr;

  void SetUp() override {
    TownRig::SetUp();
    ASSERT_TRUE(world->GetSystem<NavMeshSystem>().Build(test::Room()));
    GameObject& root = world->CreateObjectUnplaced("Unit", scene());
    agent = Walker(root);
    GameObject& model = Child(root, "Model");
    anim = model.AddComponent<Animator>();
    anim->controller = "animators/Citizen";
    unit = model.AddComponent<UnitAnimatorController>();
    unit->runSpeedMinRatio = 0.2f;
    world->Place(root);
    agent->engineAgent()->updateRotation = false;
    Frames(1);
  }
};

// Which of the six switches a command leaves on, from every switch off and from every switch on.
TEST_F(UnitAnimatorTest, CommandsSetAndResetTheNamedParameters) {
  const char* names[] = {"Idle", "Walk", "Run", "Attack", "Die", "Terrify"};
  struct Case {
    const char* command;
    std::function<void(UnitAnimatorController&)> call;
    const char* fromOff;  // one letter per name: 1 on, 0 off
    const char* fromOn;
  };
  const Case cases[] = {
      {"Stop", [](UnitAnimatorController& u) { u.Stop(); }, "000000", "000001"},
      {"Idle", [](UnitAnimatorController& u) { u.Idle(); }, "100000", "100001"},
      {"Walk", [](UnitAnimatorController& u) { u.Walk(); }, "110000", "110001"},
      {"Run", [](UnitAnimatorController& u) { u.Run(); }, "101000", "101001"},
      {"Terrify", [](UnitAnimatorController& u) { u.Terrify(); }, "000001", "000001"},
      {"Attack", [](UnitAnimatorController& u) { u.Attack(); }, "000100", "011101"},
      {"Die", [](UnitAnimatorController& u) { u.Die(); }, "000010", "011011"},
  };
  for (const Case& c : cases)
    for (bool on : {false, true}) {
      SCOPED_TRACE(std::string(c.command) + (on ? " from on" : " from off"));
      for (const char* n : {"Idle", "Attack", "Die", "Terrify"})
        on ? anim->SetTrigger(n) : anim->ResetTrigger(n);
      anim->SetBool("Walk", on);
      anim->SetBool("Run", on);
      c.call(*unit);
      std::string got;
      for (const char* n : names) got += anim->GetBool(n) ? '1' : '0';
      EXPECT_EQ(got, on ? c.fromOn : c.fromOff);
    }
}

TEST_F(UnitAnimatorTest, WalkThenRunLeavesOnlyRunWithTheIdleTrigger) {
  unit->Walk();
  unit->Run();
  EXPECT_FALSE(anim->GetBool("Walk"));
  EXPECT_TRUE(anim->GetBool("Run"));
  EXPECT_TRUE(anim->GetBool("Idle"));
}

TEST_F(UnitAnimatorTest, MoveSpeedFollowsTheRelativeVelocityWithinItsBounds) {
  struct Case {
    float velocity;  // along the facing; the agent's top speed is 1.2
    float topSpeed;  // the speed the relative velocity is measured against
    float moveSpeed;
  };
  const Case cases[] = {
      {0.6f, 1.2f, 0.5f},  {1.2f, 1.2f, 1.f}, {-0.6f, 1.2f, 0.2f},  // backwards
      {0.f, 1.2f, 0.2f},                                            // standing
      {0.12f, 1.2f, 0.2f},                                          // slower than the lower bound
      {1.2f, 0.6f, 1.f},                                            // faster than the top speed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity << " of " << c.topSpeed);
    for (int i = 0; i < 3; ++i) {
      agent->SetSpeed(1.2f);
      agent->engineAgent()->SetVelocity({0, 0, c.velocity});
      Frames(1);
      agent->SetSpeed(c.topSpeed);
    }
    Frames(1);  // read in the frame after the measurement
    EXPECT_NEAR(anim->GetFloat("MoveSpeed"), c.moveSpeed, 1e-3f);
  }
}

TEST_F(UnitAnimatorTest, ClipEventsCallTheNamedOperations) {
  int moments = 0, ends = 0, deaths = 0;
  unit->OnAttackMoment.Add(this, [&] { ++moments; });
  unit->OnAttackEnd.Add(this, [&] { ++ends; });
  unit->OnDieEnd.Add(this, [&] { ++deaths; });
  const TypeInfo& type = unit->Type();
  for (const char* op : {"AttackMoment", "AttackMoment", "AttackEnd", "DieEnd"}) {
    const auto* m = type.FindMethod(op);
    ASSERT_NE(m, nullptr) << op;
    m->call(unit);
  }
  EXPECT_EQ(moments, 2);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace haunt
