/*
 * Drives an AttackController through its loop and checks what it targets, when it attacks, and
 * which events it raises in which order. A wide radar supplies targets, a narrow one decides
 * between following and striking, and the weapon's damage moment comes back to the controller,
 * which applies damage to what the weapon finds. The rig builds the hunter and collects the events
 * in one log, so the order between weapon and controller can be compared. Several expectations
 * count ticks, since the loop makes its first pass on the second tick after it is enabled.
 */
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/combat/AttackController.h"
#include "game/combat/Hitpoints.h"
#include "game/combat/Weapon.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"
#include "tests/game/combat/CombatRig.h"

namespace haunt {

// A weapon whose blow hits every body near the point, so one damage moment can meet several.
class SweepWeapon : public Weapon {
  HAUNT_TYPE(SweepWeapon, Weapon)
 public:
  // Several colliders can belong to one object, so each is resolved to its target and kept once,
  // in the order the query returns them.
  std::vector<GameObject*> FindTargets(glm::vec3 point, LayerMask mask) override {
    std::vector<GameObject*> out;
    for (Collider* c : world().GetSystem<PhysicsWorld>().OverlapSphere(point, 1.f, mask))
      if (GameObject* t = TargetsRadar::ResolveTarget(*c); std::find(out.begin(), out.end(), t) == out.end())
        out.push_back(t);
    return out;
  }
};
HAUNT_REGISTER(SweepWeapon) {}

namespace {

constexpr const char* kAnimator = R"({"type": "AnimatorController", "parameters": [
  {"name": "MoveSpeed", "type": "Float"}, {"name": "Idle", "type": "Trigger"}, {"name": "Walk", "type": "Bool"},
  {"name": "Run", "type": "Bool"}, {"name": "Attack", "type": "Trigger"}, {"name": "Die", "type": "Trigger"},
  {"name": "Terrify", "type": "Trigger"}], "states": [{"name": "Idle", "loop": true}]})";

// A hunter at the origin facing +z with a sign radar of 5 and an attack radar of 1.5, a weapon of
// kind W and an animator whose parameters show the last command.
struct ControllerRig : CombatRig {
  GameObject* hunter = nullptr;
  AttackController* ctrl = nullptr;
  Weapon* weapon = nullptr;
  UnitAnimatorController* anim = nullptr;
  Animator* animator = nullptr;
  TargetsRadar* sign = nullptr;
  TargetsRadar* strike = nullptr;
  std::vector<std::string> log;
  int noTargets = 0;

  template <class W = Weapon>
  void MakeHunter(bool enableOnAwake = false) {
    WriteData("animators/Probe.json", kAnimator);
    hunter = &world->CreateObject("Hunter");
    // Off while it is put together, so radars, weapon and enableOnAwake are set before the
    // controller starts.
    hunter->SetActive(false);
    sign = &Radar(5.f, &hunter->transform());
    strike = &Radar(1.5f, &hunter->transform());
    hunter->AddComponent<NavMeshAgent>()->angularSpeed = 120.f;
    hunter->AddComponent<NavAgent>();
    animator = hunter->AddComponent<Animator>();
    animator->controller = "animators/Probe";
    anim = hunter->AddComponent<UnitAnimatorController>();
    weapon = hunter->AddComponent<W>();
    ctrl = hunter->AddComponent<AttackController>();
    ctrl->signRadiusRadar = Ref<TargetsRadar>(sign);
    ctrl->attackRadiusRadar = Ref<TargetsRadar>(strike);
    ctrl->enableOnAwake = enableOnAwake;
    hunter->SetActive(true);
    ctrl->OnTargetChange.Add(this, [this] { log.push_back("change"); });
    ctrl->OnKillTarget.Add(this, [this] { log.push_back("kill"); });
    ctrl->OnHaveNoTargets.Add(this, [this] { ++noTargets; });
    ctrl->OnDealDamage.Add(this, [this](const std::vector<GameObject*>& hits) {
      std::string s = "deal";
      for (GameObject* h : hits) s += " " + h->name();
      log.push_back(s);
    });
    weapon->OnAttackEnd.Add(this, [this] { log.push_back("end"); });
  }
  bool Running() const { return animator->GetBool("Run"); }
  bool Idled() const { return animator->GetBool("Idle"); }
  // Degrees between the hunter's forward axis and the way to `o`, on the ground.
  float FacingError(const GameObject& o) const {
    glm::vec3 d = o.transform().position() - hunter->transform().position();
    d.y = 0;
    glm::vec3 f = hunter->transform().forward();
    // atan2 of the cross length and the dot product gives 0 to 180 degrees without normalising
    // either vector; straight behind, the cross length is 0 and the dot negative, which gives 180.
    return glm::degrees(std::atan2(glm::length(glm::cross(d, f)), glm::dot(d, f)));
  }
  Hitpoints& GiveHitpoints(GameObject& o, float hp) {
    // hp is set while the object is off, so the component starts with it when switched on.
    o.SetActive(false);
    auto* h = o.AddComponent<Hitpoints>();
    h->hp = hp;
    o.SetActive(true);
    return *h;
  }
};

TEST_F(ControllerRig, TheLoopFollowsThenTurnsAndAttacksAndHoldsStillWhileTheWeaponIsBusy) {
  MakeHunter();
  GameObject& ghost = Body("Ghost", {0, 0, -4});
  Frames(1);
  ctrl->Enable();
  Frames(1);
  EXPECT_EQ(ctrl->Target(), nullptr) << "the first pass comes at the second tick";
  Frames(1);
  EXPECT_EQ(ctrl->Target(), &ghost);
  EXPECT_EQ(log, (std::vector<std::string>{"change"}));
  EXPECT_TRUE(Running()) << "out of striking range: follow";
  EXPECT_FLOAT_EQ(strike->radius(), 1.5f);

  ghost.transform().SetPosition({0, 0, -1});  // behind, within striking range
  Frames(2);
  EXPECT_FALSE(Running());
  EXPECT_TRUE(Idled()) << "attacking stands still";
  EXPECT_FLOAT_EQ(strike->radius(), 1.6f) << "the striking range grows while attacking";
  // The ghost is straight behind, so the hunter has most of a half turn to make before it may
  // attack.
  Frames(20);
  EXPECT_EQ(weapon->State(), Weapon::WeaponState::Ready) << "not yet facing it";
  // Starts negative so that the check for at least 0 below proves the listener ran.
  float errorAtStart = -1;
  weapon->OnAttackStart.Add(this, [&] { errorAtStart = FacingError(ghost); });
  for (int i = 0; i < 100 && !weapon->IsBusy(); ++i) Frames(1);
  ASSERT_TRUE(weapon->IsBusy());
  EXPECT_LE(errorAtStart, AttackController::ATTACK_ANGLE);
  EXPECT_GE(errorAtStart, 0.f);

  // At 3 units the ghost is beyond even the widened 1.6, yet inside the sign radar's 5, so it
  // stays the target.
  ghost.transform().SetPosition({0, 0, -3});  // walks out of reach mid-attack
  Frames(10);
  EXPECT_FALSE(Running()) << "nothing switches while the weapon is busy";
  EXPECT_FLOAT_EQ(strike->radius(), 1.6f);
  Seconds(1);  // the attack duration has run out: follow again
  EXPECT_TRUE(Running());
  EXPECT_FLOAT_EQ(strike->radius(), 1.5f);
  EXPECT_EQ(ctrl->Target(), &ghost);

  ghost.transform().SetPosition({0, 0, -10});
  // Each pass without a target raises the event, so the earlier total is kept and a rise is looked
  // for.
  const int before = noTargets;
  Frames(2);
  EXPECT_EQ(ctrl->Target(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"change"})) << "lost by the radar: no change is announced";
  EXPECT_GT(noTargets, before);
  EXPECT_TRUE(Idled());
  EXPECT_FALSE(Running());
}

TEST_F(ControllerRig, ANewTargetMustBeClearlyCloserAndTheOldAttackStopsFirst) {
  // Old is at squared distance 9. Near at 8.8 is 0.2 closer and is ignored; at 8.7 it is 0.3
  // closer and takes over.
  for (float sqr : {8.8f, 8.7f}) {
    Open();
    log.clear();
    MakeHunter();
    GameObject& old = Body("Old", {3, 0, 0});
    ctrl->Enable();
    Frames(3);
    ASSERT_EQ(ctrl->Target(), &old);
    weapon->TryAttack(&old);  // waiting for its moment
    // Drops the change raised when Old was picked, leaving what Near's arrival causes.
    log.clear();
    GameObject& near = Body("Near", {0, 0, std::sqrt(sqr)});
    Frames(2);
    const bool switches = sqr < 8.75f;
    EXPECT_EQ(ctrl->Target(), switches ? &near : &old) << sqr;
    EXPECT_EQ(log, switches ? (std::vector<std::string>{"end", "change"}) : std::vector<std::string>{})
        << sqr;
  }
}

TEST_F(ControllerRig, ADamageMomentHitsWhatItFindsOnTheRadarsLayersAndReportsTheKill) {
  MakeHunter<SweepWeapon>();
  GameObject& victim = Body("Victim", {0, 0, 1});
  Hitpoints& life = GiveHitpoints(victim, 1);
  // In the blow's reach but without Hitpoints: it is still listed in the report, and no warning is
  // logged for it.
  Body("Rock", {0.3f, 0, 1.2f});
  GameObject& bystander = Body("Bystander", {-0.3f, 0, 1}, kCitizen);  // a layer the radar does not meet
  Hitpoints& safe = GiveHitpoints(bystander, 5);
  int damaged = 0;
  life.OnTakeDamage.Add(this, [&] { ++damaged; });
  Frames(1);

  weapon->OnDamageMoment(victim.transform().position());
  EXPECT_TRUE(log.empty()) << "no target yet: nothing is applied";
  EXPECT_EQ(damaged, 0);

  ctrl->Enable();
  Frames(3);
  ASSERT_EQ(weapon->State(), Weapon::WeaponState::WaitingAttackMoment) << "faced already: it attacks at once";
  log.clear();
  // The animation's moment passes through the weapon to the controller. Damage is applied before
  // the report is sent, so the kill is logged ahead of the deal.
  anim->AttackMoment();
  EXPECT_EQ(damaged, 1);
  EXPECT_TRUE(life.IsDead());
  EXPECT_EQ(life.lastAttacker(), hunter);
  EXPECT_EQ(safe.HP(), 5.f);
  EXPECT_EQ(log, (std::vector<std::string>{"kill", "deal Victim Rock"}));
  for (auto& l : logs) EXPECT_NE(l.level, LogLevel::Warning) << l.msg;
}

TEST_F(ControllerRig, EnablingStartsOneLoopAndDisablingStopsItBeforeItsFirstPass) {
  MakeHunter();
  ctrl->Disable();
  EXPECT_FLOAT_EQ(strike->radius(), 1.5f) << "a disable before any enable leaves the radar alone";
  ctrl->Enable();
  ctrl->Disable();
  Frames(5);
  EXPECT_EQ(noTargets, 0) << "no pass ever ran";
  ctrl->Enable();
  ctrl->Enable();
  // No body exists, so noTargets counts passes. A second loop from the second Enable would make
  // this 2.
  Frames(2);
  EXPECT_EQ(noTargets, 1);
  Frames(3);
  EXPECT_EQ(noTargets, 4) << "one pass a tick";
}

TEST_F(ControllerRig, EnableOnAwakeRunsWithoutBeingAsked) {
  MakeHunter(true);
  // The first tick makes no pass, so four ticks give three.
  Frames(4);
  EXPECT_EQ(noTargets, 3);
}

}  // namespace
}  // namespace haunt
