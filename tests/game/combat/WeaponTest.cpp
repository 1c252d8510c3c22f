/*
 * Runs weapons through their attack states on simulated time and checks when each state and damage
 * moment comes. An attack waits for the animation's moment, fires, goes idle when the attack
 * duration ends and is ready again after a delay; a direct hit, a bullet and a thrown trap differ
 * in what happens within that course. The rig records state changes and damage moments with the
 * time since Attack was called, so attacks have to start through Attack for times to count from
 * zero. The last test covers CanonFX, which draws bolts to a moving target.
 */
#include "engine/physics/Collider.h"
#include "engine/render/LightningBolt.h"
#include "game/combat/Bullet.h"
#include "game/combat/CanonFX.h"
#include "game/combat/TrapWeapon.h"
#include "game/combat/WeaponRanged.h"
#include "game/ghost/PlayerInstance.h"
#include "game/townsfolk/HunterTrap.h"
#include "game/townsfolk/UnitAnimatorController.h"
#include "tests/game/combat/CombatRig.h"

namespace haunt {
namespace {

using State = Weapon::WeaponState;

// A character with an animation driver and a weapon of kind W, its fields set before creation.
struct WeaponRig : CombatRig {
  GameObject* unit = nullptr;
  UnitAnimatorController* anim = nullptr;
  std::vector<std::pair<State, double>> states;  // with the time since the attack began
  std::vector<glm::vec3> moments;
  std::vector<double> momentTimes;
  double start = 0;

  template <class W, class Setup>
  W& Arm(Setup setup) {
    unit = &world->CreateObject("Unit");
    unit->SetActive(false);
    anim = unit->AddComponent<UnitAnimatorController>();
    W& w = *unit->AddComponent<W>();
    setup(w);
    unit->SetActive(true);
    // Recording begins after the unit is switched on, so state changes during start-up would not
    // be listed.
    w.OnStateChanged.Add(this, [this](State s) { states.push_back({s, Now()}); });
    w.OnDamageMoment.Add(this, [this](glm::vec3 p) {
      moments.push_back(p);
      momentTimes.push_back(Now());
    });
    return w;
  }
  template <class W>
  W& Arm() {
    return Arm<W>([](W&) {});
  }
  void Attack(Weapon& w, GameObject* target) {
    start = world->time().time;
    w.TryAttack(target);
  }
  // Relative to the last Attack; a bare TryAttack leaves this clock running.
  double Now() const { return world->time().time - start; }
  // Frames until `t` seconds have passed since the attack began.
  void Until(double t) {
    while (Now() < t - 1e-6) world->Step(0.02);
  }
};

TEST_F(WeaponRig, ADirectHitRunsItsPhasesOnTheAttackDurationAndTheAnimationsMoment) {
  struct Case {
    const char* name;
    double momentAt;  // < 0: the animation never reports it
    bool targetGoneFirst;
    std::vector<State> expected;
    size_t damageMoments;
  };
  const std::vector<Case> cases = {
      {"moment at 0.4",
       0.4,
       false,
       {State::WaitingAttackMoment, State::WaitingFireEnd, State::Idle, State::Ready},
       1},
      {"no moment", -1, false, {State::WaitingAttackMoment, State::Idle, State::Ready}, 0},
      {"moment during cool-down", 1.5, false, {State::WaitingAttackMoment, State::Idle, State::Ready}, 0},
      {"target gone before the moment",
       0.4,
       true,
       {State::WaitingAttackMoment, State::WaitingFireEnd, State::Idle, State::Ready},
       0},
  };
  for (const Case& c : cases) {
    Open();
    states.clear();
    moments.clear();
    Weapon& w = Arm<Weapon>();
    GameObject& target = world->CreateObject("Target");
    target.transform().SetPosition({2, 0, 3});
    Attack(w, &target);
    EXPECT_TRUE(w.IsBusy()) << c.name;
    // The weapon still passes through its phases when the target is gone; just the damage moment
    // is left out.
    if (c.targetGoneFirst) world->DestroyNow(&target);
    if (c.momentAt >= 0) {
      Until(c.momentAt);
      anim->AttackMoment();
    }
    // 2.1 is past the duration of 1 and the delay of 1, so each case has come to rest.
    Until(2.1);
    std::vector<State> got;
    for (auto& [s, t] : states) got.push_back(s);
    EXPECT_EQ(got, c.expected) << c.name;
    ASSERT_EQ(moments.size(), c.damageMoments) << c.name;
    if (c.damageMoments) {
      EXPECT_EQ(moments[0], glm::vec3(2, 0, 3)) << c.name;
    }
    EXPECT_EQ(w.State(), State::Ready) << c.name;
  }
  // The first case's times: Idle when the duration ends, Ready one delay later.
  Open();
  states.clear();
  Weapon& w = Arm<Weapon>();
  Attack(w, unit);
  Until(0.4);
  anim->AttackMoment();
  Until(2.1);
  ASSERT_EQ(states.size(), 4u);
  const double at[] = {0, 0.4, 1, 2};
  for (size_t i = 0; i < 4; ++i) {
    // One frame is 0.02 seconds, so a change may fall up to a frame away from the ideal time.
    EXPECT_NEAR(states[i].second, at[i], 0.021) << "state " << i;
  }
}

TEST_F(WeaponRig, OnlyAnAttackWaitingForItsMomentCanBeStopped) {
  Weapon& w = Arm<Weapon>();
  int ends = 0;
  w.OnAttackEnd.Add(this, [&] { ++ends; });
  Attack(w, unit);
  Until(0.2);
  w.StopAttack();
  EXPECT_EQ(w.State(), State::Ready);
  EXPECT_EQ(ends, 1);
  // Past 1.0, where the stopped attack would have gone idle.
  Until(1.2);
  EXPECT_EQ(w.State(), State::Ready) << "the stopped attack's routine is gone";

  Attack(w, unit);  // at once again
  EXPECT_EQ(w.State(), State::WaitingAttackMoment);
  Until(0.4);
  anim->AttackMoment();
  Until(0.6);
  // After the moment both calls are ignored: the stop does not cut the attack, and a new attack is
  // refused while this one is busy.
  w.StopAttack();
  w.TryAttack(unit);
  EXPECT_EQ(w.State(), State::WaitingFireEnd) << "past its moment an attack runs to its end";
  Until(1.5);
  w.StopAttack();
  EXPECT_EQ(w.State(), State::Idle) << "nor is a cool-down cut short";
  Until(2.1);
  // One end from the stop and one from the second attack running out.
  EXPECT_EQ(ends, 2);
}

TEST_F(WeaponRig, AWeaponSwitchedOffMidAttackIsReadyWhenItIsBack) {
  Weapon& w = Arm<Weapon>();
  Attack(w, unit);
  Until(0.5);
  unit->SetActive(false);
  Until(3);
  unit->SetActive(true);
  EXPECT_EQ(w.State(), State::Ready);
  Attack(w, unit);
  EXPECT_EQ(w.State(), State::WaitingAttackMoment);
  Until(1.1);
  EXPECT_EQ(w.State(), State::Idle) << "the new attack runs on its own timing";
}

TEST_F(WeaponRig, AHitQueryReturnsOnlyTheFirstBodyOnTheMasksLayers) {
  Weapon& w = Arm<Weapon>();
  // Exactly at the query point, but on a layer the mask leaves out.
  Body("Outside", {0, 0, 0}, kHunter);
  GameObject& first = Body("First", {0.05f, 0, 0}, kGhost);
  GameObject& limb = world->CreateObject("Limb");  // a collider of First's body
  limb.transform().SetParent(&first.transform(), false);
  // Overlaps the query point too; it resolves to First and must not add a second entry.
  limb.AddComponent<SphereCollider>()->radius = 0.2f;
  Body("Second", {-0.05f, 0, 0}, kGhost);
  Frames(1);
  const LayerMask mask = LayerMask::Of(kGhost);
  EXPECT_EQ(NamesOf(w.FindTargets({0, 0, 0}, mask)), (std::vector<std::string>{"First"}));
  EXPECT_TRUE(w.FindTargets({0, 0, 5}, mask).empty());
  world->DestroyNow(&first);
  // Second was in reach before as well, which shows the earlier answer stopped at the first body.
  EXPECT_EQ(NamesOf(w.FindTargets({0, 0, 0}, mask)), (std::vector<std::string>{"Second"}));
}

// A gun with a bullet template, a fire point and a target six units ahead. The template stays
// inactive, which keeps it out of the flying count.
struct RangedRig : WeaponRig {
  WeaponRanged* gun = nullptr;
  GameObject* target = nullptr;

  void SetUp() override {
    WeaponRig::SetUp();
    GameObject& bullet = world->CreateObject("Bullet");
    bullet.SetActive(false);
    bullet.AddComponent<Bullet>();
    auto* body = bullet.AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* sphere = bullet.AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.1f;
    gun = &Arm<WeaponRanged>(
        [&](WeaponRanged& w) { w.bulletTemplate = Ref<Bullet>(bullet.GetComponent<Bullet>()); });
    // The shooter's own body surrounds the fire point: the bullet must not hit it.
    unit->SetLayer(kHunter);
    auto* own = unit->AddComponent<SphereCollider>();
    // The muzzle is sqrt(0.6^2 + 0.3^2), about 0.67, from the unit's centre, so it is inside this
    // sphere.
    own->radius = 0.8f;
    GameObject& muzzle = world->CreateObject("Muzzle");
    muzzle.transform().SetParent(&unit->transform(), false);
    muzzle.transform().SetLocalPosition({0, 0.6f, 0.3f});
    gun->firePoint = Ref<GameObject>(&muzzle);
    target = &Body("Target", {0, 0, 6}, kGhost, 0.8f);
    Frames(1);
  }
  size_t Flying() const { return world->FindObjectsOfType<Bullet>().size(); }
};

TEST_F(RangedRig, ABulletFliesStraightAndReportsWhereItHitsLongAfterTheShot) {
  Attack(*gun, target);
  // The moment is reported at time 0, so flight times equal the recorded times.
  anim->AttackMoment();
  EXPECT_EQ(gun->State(), State::WaitingFireEnd);
  EXPECT_EQ(Flying(), 1u);
  Until(1.4);
  EXPECT_TRUE(moments.empty()) << "still on its way, clear of the shooter";
  Until(2.5);
  ASSERT_EQ(moments.size(), 1u);
  EXPECT_NEAR(momentTimes[0], 1.7, 0.1) << "about 5 units at 3 a second";
  // The bullet stops at the target's surface, and the two radii add up to 0.8 + 0.1 = 0.9, so the
  // point is less than 1 from the centre.
  EXPECT_LT(glm::distance(moments[0], target->transform().position()), 1.f);
  EXPECT_EQ(Flying(), 0u) << "a bullet reports once and is gone";
  EXPECT_NE(std::find_if(states.begin(), states.end(), [](auto& s) { return s.first == State::Idle; }),
            states.end())
      << "the weapon had finished firing before the hit";
}

TEST_F(RangedRig, AShotThatMeetsNothingReportsAtTheEndOfItsLife) {
  Attack(*gun, target);
  anim->AttackMoment();
  // Moved aside after the shot, so the bullet passes along x = 0 where the target used to be.
  target->transform().SetPosition({20, 0, 6});  // it does not follow
  Until(9.9);
  EXPECT_TRUE(moments.empty());
  Until(10.2);
  ASSERT_EQ(moments.size(), 1u);
  EXPECT_NEAR(momentTimes[0], 10, 0.03);
  // From z = 0.3, 10 seconds at 3 a second end near 30.3, within the tolerance.
  EXPECT_NEAR(moments[0].z, 30, 0.5f);
  EXPECT_NEAR(moments[0].x, 0, 1e-3f);
}

TEST_F(RangedRig, WithoutATargetTheMomentFiresNothing) {
  GameObject& gone = world->CreateObject("Gone");
  Attack(*gun, &gone);
  world->DestroyNow(&gone);
  anim->AttackMoment();
  // Unlike a direct hit, a gun without its target does not take the moment: it stays waiting, and
  // is ready again once duration and delay are over.
  EXPECT_EQ(gun->State(), State::WaitingAttackMoment);
  EXPECT_EQ(Flying(), 0u);
  Until(2.1);
  EXPECT_EQ(gun->State(), State::Ready);
}

TEST_F(WeaponRig, TheTrapIsThrownAtTheGhostWhenTheAttackDurationEnds) {
  GameObject& ghost = world->CreateObject("Ghost");
  ghost.transform().SetPosition({4, 0, -3});
  ghost.AddComponent<PlayerInstance>();
  GameObject& device = world->CreateObject("Trap");
  device.SetActive(false);
  auto* trap = device.AddComponent<HunterTrap>();
  GameObject& look = world->CreateObject("Look");
  look.transform().SetParent(&device.transform(), false);
  trap->visual = Ref<GameObject>(&look);
  device.SetActive(true);
  TrapWeapon& w = Arm<TrapWeapon>([&](TrapWeapon& t) { t._trap = Ref<HunterTrap>(trap); });
  device.transform().SetParent(&unit->transform(), false);
  // The attack is aimed at Decoy, yet the landing checks below use the ghost's position: the throw
  // does not go to the attack's target.
  GameObject& decoy = world->CreateObject("Decoy");
  decoy.transform().SetPosition({-5, 0, 5});

  Attack(w, &decoy);
  // Thrown at the end of the 1 second duration: still resting at 0.9, flying at 1.02.
  Until(0.9);
  EXPECT_STREQ(trap->phase(), "resting");
  Until(1.02);
  EXPECT_STREQ(trap->phase(), "flying");
  EXPECT_EQ(w.State(), State::Idle);
  Until(2.3);
  EXPECT_STREQ(trap->phase(), "landed");
  glm::vec3 at = device.transform().position();
  EXPECT_NEAR(at.x, 4, 1e-3f);
  EXPECT_NEAR(at.z, -3, 1e-3f);
}

using CanonTest = CombatRig;

TEST_F(CanonTest, TheLaserPinsItsBoltsAndHitEffectOnTheMovingTargetUntilSwitchedOff) {
  GameObject& hunter = world->CreateObject("Hunter");
  hunter.transform().SetPosition({0, 0, 5});
  GameObject& emitter = world->CreateObject("Emitter");
  // Off until bolts, start objects and listeners are set, so the deactivation raised at start-up
  // can be counted.
  emitter.SetActive(false);
  emitter.transform().SetParent(&hunter.transform(), false);
  emitter.transform().SetLocalPosition({0, 1.2f, 0.3f});
  auto* near = emitter.AddComponent<LightningBolt>();
  GameObject& branch = world->CreateObject("Branch");
  branch.transform().SetParent(&emitter.transform(), false);
  // A bolt on a child object, which the canon has to collect as well.
  auto* far = branch.AddComponent<LightningBolt>();
  for (LightningBolt* b : {near, far}) b->startObject = Ref<GameObject>(&emitter);
  GameObject& spark = world->CreateObject("Spark");
  auto* canon = emitter.AddComponent<CanonFX>();
  canon->hitFX = Ref<GameObject>(&spark);
  int on = 0, off = 0;
  canon->ActivateFX.listeners.Add(this, [&] { ++on; });
  canon->DeactivateFX.listeners.Add(this, [&] { ++off; });
  emitter.SetActive(true);
  EXPECT_EQ(off, 1) << "off from the start";
  EXPECT_EQ(canon->target(), nullptr);

  GameObject& ghost = world->CreateObject("Ghost");
  ghost.transform().SetPosition({2, 0, 0});
  canon->ActivateCanon(&ghost.transform());
  EXPECT_EQ(on, 1);
  Frames(1);
  EXPECT_EQ(canon->lightnings().size(), 2u);
  // The ghost's x and z at the emitter's height of 1.2, since the ghost itself stands at y = 0.
  const glm::vec3 hit(2, 1.2f, 0);
  for (LightningBolt* b : {near, far}) {
    EXPECT_EQ(b->end(), hit);
    EXPECT_FALSE(b->points().empty()) << "drawn between the emitter and the target";
  }
  EXPECT_EQ(spark.transform().position(), hit);
  ghost.transform().SetPosition({-1, 0, 1});
  Frames(1);
  EXPECT_EQ(far->end(), glm::vec3(-1, 1.2f, 1));

  canon->DeactivateCanon();
  EXPECT_EQ(off, 2);
  ghost.transform().SetPosition({3, 0, 3});
  // A step is given in which a canon still on would move the bolt end to x = 3.
  Frames(1);
  EXPECT_EQ(far->end(), glm::vec3(-1, 1.2f, 1));
  EXPECT_EQ(ghost.transform().position(), glm::vec3(3, 0, 3));
}

}  // namespace
}  // namespace haunt
