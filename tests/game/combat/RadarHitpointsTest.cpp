/*
 * Checks two combat building blocks: which bodies a TargetsRadar holds and announces, and how
 * Hitpoints changes, dies and revives. Radar tests place or move bodies and then step the world,
 * because arrivals and departures come from physics; queries such as the nearest target read the
 * current state without a step. Hitpoints tests call it directly and compare the values and the
 * order of the events it raised, which the fixture gathers in one list.
 */
#include "game/combat/Hitpoints.h"
#include "tests/game/combat/CombatRig.h"

namespace haunt {
namespace {

using RadarTest = CombatRig;
using Names = std::vector<std::string>;

TEST_F(RadarTest, ABodyCountsOnceAndLeavesWithItsFirstColliderThatLeaves) {
  TargetsRadar& radar = Radar(1.f);
  Names log;
  Record(radar, log);
  GameObject& ghost = Body("Ghost", {-0.7f, 0, 0}, kGhost, 0.2f);
  GameObject& tail = world->CreateObject("Tail");
  tail.transform().SetParent(&ghost.transform(), false);
  // The tail starts at -0.7 + 1.5 = 0.8, inside the radar's radius of 1.
  tail.transform().SetLocalPosition({1.5f, 0, 0});
  tail.AddComponent<SphereCollider>()->radius = 0.2f;
  Frames(2);
  EXPECT_EQ(log, (Names{"+Ghost"})) << "both colliders are inside: one arrival";
  EXPECT_EQ(NamesOf(radar.TargetsInRadius()), (Names{"Ghost"}));

  ghost.transform().SetPosition({-2.f, 0, 0});  // the tail (at -0.5) stays inside
  Frames(2);
  EXPECT_EQ(log, (Names{"+Ghost", "-Ghost"}));
  EXPECT_FALSE(radar.HasAnyTarget());
}

TEST_F(RadarTest, LayersTheRadarDoesNotMeetNeverArrive) {
  TargetsRadar& radar = Radar(2.f);  // on the Trigger layer, which meets only the ghost
  Body("Citizen", {-0.5f, 0, 0}, kCitizen);
  Body("Ghost", {0.5f, 0, 0}, kGhost);
  Frames(2);
  EXPECT_EQ(NamesOf(radar.TargetsInRadius()), (Names{"Ghost"}));
  // 0xf80 keeps bits 7 to 11, so the check covers the rig's layers 8, 9 and 10 and leaves the
  // higher ones open.
  EXPECT_EQ(radar.GetTargetsLayerMask().value & 0xf80u, 1u << kGhost);
}

TEST_F(RadarTest, NearestTargetPrefersTheEarlierArrivalOnATie) {
  TargetsRadar& radar = Radar(5.f, nullptr, {1, 0, 0});
  EXPECT_EQ(radar.GetNearestTarget(), nullptr);
  GameObject& first = Body("First", {1, 0, 2});
  // Stepped apart so that First has arrived before Second; both are 2 units from the radar.
  Frames(2);
  GameObject& second = Body("Second", {1, 0, -2});
  Frames(2);
  EXPECT_EQ(radar.GetNearestTarget(), &first);
  // Second is now 1.9 away against First's 2, and the answer changes without a step.
  second.transform().SetPosition({1, 0, -1.9f});
  EXPECT_EQ(radar.GetNearestTarget(), &second) << "measured from the radar's own position";
  EXPECT_TRUE(radar.HasTarget(&first));
  EXPECT_FALSE(radar.HasTarget(nullptr));
}

TEST_F(RadarTest, TargetsGoneInsideAreSkippedAtOnceAndAnnouncedAtTheNextTick) {
  TargetsRadar& radar = Radar(3.f);
  Names log;
  Record(radar, log);
  GameObject& hidden = Body("Hidden", {1, 0, 0});
  GameObject& gone = Body("Gone", {-1, 0, 0});
  Body("Stays", {0, 0, 1});
  Frames(2);
  ASSERT_EQ(radar.TargetsInRadius().size(), 3u);
  hidden.SetActive(false);
  world->DestroyNow(&gone);
  EXPECT_EQ(NamesOf(radar.TargetsInRadius()), (Names{"Stays"}));
  EXPECT_EQ(radar.GetNearestTarget()->name(), "Stays");
  Frames(1);
  // A destroyed target can no longer be named: its exit carries null, which Record writes as none.
  EXPECT_EQ(log, (Names{"+Hidden", "+Gone", "+Stays", "-Hidden", "-none"}));
  hidden.SetActive(true);  // back inside: physics reports it again
  Frames(2);
  // Coming back counts as a new arrival, so Hidden moves behind Stays.
  EXPECT_EQ(NamesOf(radar.TargetsInRadius()), (Names{"Stays", "Hidden"}));

  // Switched off, the radar hears no leave: it starts afresh when it is back.
  radar.gameObject().SetActive(false);
  hidden.transform().SetPosition({10, 0, 0});
  Frames(1);
  radar.gameObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(NamesOf(radar.TargetsInRadius()), (Names{"Stays"}));
}

TEST_F(RadarTest, TheLayerMaskHoldsOnlyLayersSevenToFifteenThatTheRadarMeets) {
  constexpr int kRadarLayer = 20;
  // Ignores every pair but 8 and 20 itself; 20 then shows that a layer met outside 7 to 15 is left
  // out.
  for (int l = 0; l < 32; ++l) physics().IgnoreLayerCollision(kRadarLayer, l, l != 8 && l != 20);
  TargetsRadar& radar = Radar(1.f, nullptr, {}, kRadarLayer);
  EXPECT_EQ(radar.GetTargetsLayerMask().value, 1u << 8);
  // 3 lies below the range and stays out; 15 is its upper end and comes in.
  physics().IgnoreLayerCollision(kRadarLayer, 3, false);
  physics().IgnoreLayerCollision(kRadarLayer, 15, false);
  EXPECT_EQ(radar.GetTargetsLayerMask().value, (1u << 8) | (1u << 15));
}

TEST_F(RadarTest, RadiusReadsAndWritesTheSphere) {
  TargetsRadar& radar = Radar(2.f);
  radar.SetRadius(4.5f);
  EXPECT_EQ(radar.gameObject().GetComponent<SphereCollider>()->radius, 4.5f);
  EXPECT_EQ(radar.radius(), 4.5f);
  // At 4 the body is beyond the original radius of 2, so finding it shows that physics uses the
  // changed sphere.
  Body("Far", {4, 0, 0});
  Frames(2);
  EXPECT_TRUE(radar.HasAnyTarget());
}

struct HitpointsTest : GameFixture {
  Names events;
  Hitpoints& Make(float hp) {
    GameObject& go = world->CreateObject("Unit");
    go.SetActive(false);  // so the configured hp is in place when it is created
    auto* h = go.AddComponent<Hitpoints>();
    h->hp = hp;
    go.SetActive(true);
    // Watched after it is switched on, so events holds what the test causes.
    return Watch(*h);
  }
  Hitpoints& Watch(Hitpoints& h) {
    h.OnTakeDamage.Add(this, [this] { events.push_back("damage"); });
    h.OnTakeHeal.Add(this, [this] { events.push_back("heal"); });
    h.OnDie.Add(this, [this] { events.push_back("die"); });
    h.OnDieFx.listeners.Add(this, [this] { events.push_back("dieFx"); });
    return h;
  }
};

TEST_F(HitpointsTest, DamageClampsAtZeroDiesOnceAndNamesTheAttacker) {
  Hitpoints* hp = &Make(25);
  EXPECT_EQ(hp->maxHp, 25.f) << "the configured hp is the maximum";
  GameObject& a = world->CreateObject("A");
  GameObject& b = world->CreateObject("B");

  hp->TakeDamage(5, &a);
  hp->TakeDamage(5, nullptr);
  EXPECT_EQ(hp->lastAttacker(), &a) << "damage without an attacker keeps the last one";
  // 25 - 5 - 5 leaves 15; a blow of 30 would give -15 and is held at 0.
  hp->TakeDamage(30, &b);
  EXPECT_EQ(hp->HP(), 0.f);
  EXPECT_TRUE(hp->IsDead());
  EXPECT_EQ(hp->lastAttacker(), &b);
  EXPECT_EQ(events, (Names{"damage", "damage", "damage", "dieFx", "die"}));

  events.clear();
  hp->TakeDamage(1, &a);
  hp->TakeHeal(5);
  EXPECT_TRUE(events.empty()) << "the dead take neither damage nor healing";
  EXPECT_EQ(hp->lastAttacker(), &b);
  hp->SetHP(40);
  EXPECT_EQ(hp->HP(), 25.f) << "only the setter revives, clamped to the maximum";
  EXPECT_TRUE(events.empty());
}

TEST_F(HitpointsTest, DeathComesAtExactlyZero) {
  struct Case {
    float hp, damage, left;
    bool dead;
  };
  for (Case c : {Case{10, 9.5f, 0.5f, false}, Case{10, 10, 0, true}, Case{0.5f, 0.25f, 0.25f, false}}) {
    events.clear();
    Hitpoints& h = Make(c.hp);
    h.TakeDamage(c.damage, nullptr);
    EXPECT_FLOAT_EQ(h.HP(), c.left) << c.hp << " - " << c.damage;
    EXPECT_EQ(h.IsDead(), c.dead) << c.hp << " - " << c.damage;
    // A fatal hit raises damage, dieFx and die; a survived one raises damage alone.
    EXPECT_EQ(events.size(), c.dead ? 3u : 1u);
  }
}

TEST_F(HitpointsTest, HealingAndNegativeDamageStopAtTheMaximum) {
  Hitpoints& h = Make(10);
  h.SetHP(4);
  h.TakeHeal(100);
  EXPECT_EQ(h.HP(), 10.f);
  h.SetHP(4);
  h.TakeDamage(-3, nullptr);
  EXPECT_EQ(h.HP(), 7.f);
  // 7 + 30 would be 37 and stops at 10. Negative damage heals but is still announced as damage.
  h.TakeDamage(-30, nullptr);
  EXPECT_EQ(h.HP(), 10.f);
  EXPECT_EQ(events, (Names{"heal", "damage", "damage"}));
}

TEST_F(HitpointsTest, AConfiguredHpOfZeroOrLessStartsDeadWithAWarning) {
  Hitpoints& h = Make(-5);
  EXPECT_TRUE(h.IsDead());
  EXPECT_EQ(h.maxHp, 0.f);
  // Healing is refused to the dead, so no heal event follows.
  h.TakeHeal(3);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Count(LogLevel::Warning,
                  "Hitpoints on \"Unit\" starts with hp -5; give it a positive hp (it starts dead)"),
            1);
}

}  // namespace
}  // namespace haunt
