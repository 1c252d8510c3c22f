/*
 * Checks which collider pairs a physics step reports to trigger listeners, in what order, and when
 * a pair ends. The tests place colliders through the fixture, put listeners on the objects whose
 * callbacks matter, step the world and compare the shared log line by line with what is expected.
 * Because whole logs are compared, a repeated or misplaced report fails as surely as a lacking
 * one. Several tests clear the log between phases, so that a later comparison covers only the
 * steps after the change.
 */
#include <algorithm>
#include <iterator>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace haunt::test {
namespace {

// None leaves the collider static, with neither a Rigidbody nor a CharacterController on its
// object.
enum class Carrier { None, Kinematic, Dynamic, Controller };

// One row of the rules table. The zone is a trigger in every row. otherTrigger has no effect when
// otherCarrier is Controller, because the test adds no SphereCollider then.
struct TriggerRulesCase {
  const char* what;
  Carrier zoneCarrier;
  const char* zoneLayer;
  Carrier otherCarrier;
  bool otherTrigger;
  const char* otherLayer;
  bool reports;
};

// googletest finds this by argument-dependent lookup and prints a row by its name instead of its
// raw bytes, so it has to stay in the namespace of the struct.
void PrintTo(const TriggerRulesCase& k, std::ostream* os) {
  *os << k.what;
}

class TriggerRules : public PhysicsTest, public ::testing::WithParamInterface<TriggerRulesCase> {};

void Carry(GameObject& go, Carrier c) {
  if (c == Carrier::Kinematic || c == Carrier::Dynamic) {
    auto* rb = go.AddComponent<Rigidbody>();
    rb->isKinematic = c == Carrier::Kinematic;
    // Without gravity a dynamic body stays where the test puts it, so one table can treat it like
    // a kinematic one.
    rb->useGravity = false;
  } else if (c == Carrier::Controller) {
    auto* cc = go.AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.f;
  }
}

TEST_P(TriggerRules, PairReportsOnlyWithABodyAndWhenTheMatrixAllows) {
  const auto& k = GetParam();
  auto& zone = Sphere("zone", {0, 0, 0}, 1.f, Layer(k.zoneLayer), true);
  Carry(zone.gameObject(), k.zoneCarrier);
  // Five units off, the pair cannot touch: the zone's 1 and the other's 0.4 reach 1.4 at most. The
  // first step therefore runs with the two apart, and a report can only come from the move to 0.5.
  auto& other = Object("other", {5, 0, 0}, Layer(k.otherLayer));
  // A controller brings its own shape, so a sphere beside it would make a second collider and a
  // second set of reports.
  if (k.otherCarrier != Carrier::Controller) {
    auto* s = other.AddComponent<SphereCollider>();
    s->radius = 0.4f;
    s->isTrigger = k.otherTrigger;
  }
  Carry(other, k.otherCarrier);
  Listen(zone.gameObject());
  Listen(other);
  Steps(1);
  other.transform().SetPosition({0.5f, 0, 0});
  Steps(1);
  // A reporting row expects one enter on each side, the zone's first. In a silent row the streamed
  // message is evaluated only on failure, when the log has a line, so front() is not called on an
  // empty log.
  if (k.reports)
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter other", "other enter zone"})) << k.what;
  else
    EXPECT_TRUE(log.empty()) << k.what << ": " << log.front();
}

// Rows are meant to be read in pairs. The two static triggers and the trigger on a body differ
// only in the kinematic body, and the ignored layers row repeats the kinematic one with Citizen in
// place of Ghost, so the silence there comes from the layer matrix. The last row puts the body on
// the zone's side instead.
INSTANTIATE_TEST_SUITE_P(Table, TriggerRules,
                         ::testing::Values(TriggerRulesCase{"static solid", Carrier::None, "Trigger",
                                                            Carrier::None, false, "Ghost", false},
                                           TriggerRulesCase{"kinematic body", Carrier::None, "Trigger",
                                                            Carrier::Kinematic, false, "Ghost", true},
                                           TriggerRulesCase{"dynamic body", Carrier::None, "Trigger",
                                                            Carrier::Dynamic, false, "Ghost", true},
                                           TriggerRulesCase{"controller", Carrier::None, "Trigger",
                                                            Carrier::Controller, false, "Ghost", true},
                                           TriggerRulesCase{"two static triggers", Carrier::None, "Default",
                                                            Carrier::None, true, "Default", false},
                                           TriggerRulesCase{"trigger on a body", Carrier::None, "Default",
                                                            Carrier::Kinematic, true, "Default", true},
                                           TriggerRulesCase{"ignored layers", Carrier::None, "Trigger",
                                                            Carrier::Kinematic, false, "Citizen", false},
                                           TriggerRulesCase{"zone carried by body", Carrier::Kinematic,
                                                            "Default", Carrier::None, false, "Wall", true}));

// Candidates come from the triggers' side when they are few and from the others' when the
// triggers outnumber them: one zone or five, a body on two layers and a trigger it carries are
// met by each zone once per collider.
class ZoneCount : public PhysicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(ZoneCount, EachZoneMeetsEachColliderOfABodyOnSeveralLayers) {
  const int zones = GetParam();
  auto& walker = Object("walker", {20, 0, 0});
  auto* rb = walker.AddComponent<Rigidbody>();
  rb->isKinematic = true;
  rb->useGravity = false;
  // Adds one collider as a child of the walker. The walker has no collider itself, so the three
  // parts are all that a zone can meet.
  auto part = [&](const char* name, const char* layer, bool trigger) {
    auto& go = Object(name, {20, 0, 0}, Layer(layer));
    go.transform().SetParent(&walker.transform(), true);
    auto* s = go.AddComponent<SphereCollider>();
    s->radius = 0.3f;
    s->isTrigger = trigger;
  };
  // The order of these three calls is the order of the lines expected at the end.
  part("floorPart", "Default", false);
  part("furniturePart", "Furniture", false);
  part("wallTrigger", "Wall", true);
  // The zones stand 0.1 apart, at most 0.4 from the origin, so the walker's move to the origin
  // puts all its parts inside each of them at once.
  for (int i = 0; i < zones; ++i)
    Listen(Sphere("zone" + std::to_string(i), {float(i) * 0.1f, 0, 0}, 1.f, Layer("DeadUnit"), true)
               .gameObject());
  Steps(1);
  EXPECT_TRUE(log.empty());
  walker.transform().SetPosition({0, 0, 0});
  Steps(1);
  // Three pairs per zone: 3 for one zone, 15 for five. The zones overlap one another too, but they
  // are static triggers and add no pairs.
  EXPECT_EQ(physics.triggerPairCount(), size_t(3 * zones));
  std::vector<std::string> first;
  // rfind with position 0 is a starts-with test. The space in the prefix ends the name, and only
  // the first zone's lines are kept, which leaves the order between zones open.
  std::copy_if(log.begin(), log.end(), std::back_inserter(first),
               [](const std::string& line) { return line.rfind("zone0 ", 0) == 0; });
  EXPECT_EQ(first, (std::vector<std::string>{"zone0 enter floorPart", "zone0 enter furniturePart",
                                             "zone0 enter wallTrigger"}));
}

// One zone is fewer than the walker's three colliders and five are more, so each side is once the
// smaller.
INSTANTIATE_TEST_SUITE_P(FromEitherSide, ZoneCount, ::testing::Values(1, 5));

TEST_F(PhysicsTest, TriggerNeverReportsTheBodyItRidesOn) {
  auto& body = Object("body", {0, 0, 0});
  body.AddComponent<Rigidbody>()->isKinematic = true;
  body.AddComponent<BoxCollider>();
  // The sensor sits right on the body's box, so the overlap is certain and the silence comes from
  // the two sharing one Rigidbody.
  auto& sensor = Object("sensor", {0, 0, 0});
  sensor.transform().SetParent(&body.transform());
  sensor.AddComponent<SphereCollider>()->isTrigger = true;
  Listen(body);
  Listen(sensor);
  Steps(2);
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(PhysicsTest, EnterStayEveryStepThenLeaveToBothSides) {
  auto& zone = Sphere("zone", {0, 0, 0}, 1.f, Layer("Trigger"), true);
  auto& ghost = Object("ghost", {0.5f, 0, 0}, Layer("Ghost"));
  auto* cc = ghost.AddComponent<CharacterController>();
  cc->radius = 0.3f;
  cc->height = 1.f;
  Listen(zone.gameObject());
  Listen(ghost);
  // The first step gives the enter and the next two a stay each, with no stay in the step of the
  // enter.
  Steps(3);
  EXPECT_EQ(log, (std::vector<std::string>{"zone enter ghost", "ghost enter zone", "zone stay ghost",
                                           "ghost stay zone", "zone stay ghost", "ghost stay zone"}));
  EXPECT_EQ(physics.triggerPairCount(), 1u);
  log.clear();
  cc->Move({4, 0, 0});
  // The move takes the ghost from 0.5 to 4.5. The second step shows that the leave is told once
  // and not repeated.
  Steps(2);
  EXPECT_EQ(log, (std::vector<std::string>{"zone leave ghost", "ghost leave zone"}));
  EXPECT_EQ(physics.triggerPairCount(), 0u);
}

// A trigger meeting a layer nothing has asked for yet sees the solids there where they are now,
// and follows them after. (The floor, on a layer the zones ignore, keeps the test on the layer's own tree.)
TEST_F(PhysicsTest, ZonesMadeLateSeeABodyWhereItMovedToAndFollowIt) {
  Box("floor", {0, -1, 0}, {40, 1, 40});
  auto& walker = Sphere("walker", {-10, 0, 0}, 0.3f, Layer("Ghost"));
  auto* rb = walker.gameObject().AddComponent<Rigidbody>();
  rb->isKinematic = true;
  rb->useGravity = false;
  Steps(2);
  walker.transform().SetPosition({5, 0, 0});
  Steps(2);
  // The walker went from -10 to 5 before any trigger existed. A lookup by its old place would find
  // nothing here, while zone2, 4 units further on, has to stay silent.
  Listen(Sphere("zone", {5, 0, 0}, 1.f, Layer("Trigger"), true).gameObject());
  Listen(Sphere("zone2", {9, 0, 0}, 1.f, Layer("Trigger"), true).gameObject());
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"zone enter walker"}));
  log.clear();
  walker.transform().SetPosition({9, 0, 0});
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"zone leave walker", "zone2 enter walker"}));
}

// Layers and the matrix decide which pairs are looked at: a change at run time must be seen,
// for a collider on its own and for one inside a body's compound.
TEST_F(PhysicsTest, LayerAndMatrixChangesAtRunTimeDecidePairsAgain) {
  using Log = std::vector<std::string>;
  auto& zone = Sphere("zone", {0, 0, 0}, 1.f, Layer("Trigger"), true);
  auto& body = Object("body", {0.5f, 0, 0}, Layer("Citizen"));
  body.AddComponent<Rigidbody>()->isKinematic = true;
  body.AddComponent<SphereCollider>()->radius = 0.3f;
  auto& limb = Object("limb", {0.5f, 0.2f, 0}, Layer("Citizen"));
  limb.transform().SetParent(&body.transform());
  limb.AddComponent<SphereCollider>()->radius = 0.2f;
  Listen(zone.gameObject());
  Steps(2);
  EXPECT_TRUE(log.empty()) << "zones meet only the ghost: " << log.front();

  // Passing false lets the two layers meet, and the call without a third argument further down
  // sets them to ignore each other again.
  physics.IgnoreLayerCollision(Layer("Trigger"), Layer("Citizen"), false);
  Steps(1);
  EXPECT_EQ(log, (Log{"zone enter body", "zone enter limb"})) << "the matrix lets them meet";
  log.clear();
  physics.IgnoreLayerCollision(Layer("Trigger"), Layer("Citizen"));
  Steps(1);
  EXPECT_EQ(log, (Log{"zone leave body", "zone leave limb"})) << "and keeps them apart again";
  log.clear();
  // Trigger and Citizen are kept apart again at this point, so only the limb, now on Ghost, may
  // enter. The body's own sphere has to stay out although both belong to one compound.
  limb.SetLayer(Layer("Ghost"));
  Steps(1);
  EXPECT_EQ(log, Log{"zone enter limb"}) << "a compound child's new layer";
  log.clear();
  // Both layers change before a single step. The limb was allowed before and is allowed after, so
  // its pair goes on with a stay instead of a leave and a new enter, while the body's sphere
  // becomes allowed and enters.
  zone.gameObject().SetLayer(Layer("Citizen"));  // people meet people
  limb.SetLayer(Layer("Citizen"));
  Steps(1);
  EXPECT_EQ(log, (Log{"zone enter body", "zone stay limb"})) << "the trigger's own new layer";
}

TEST_F(PhysicsTest, SwitchedOffOrDestroyedColliderDropsItsPairsWithoutALeave) {
  enum How { DisableOther, DeactivateOther, DestroyOther, DisableZone, DeactivateZone };
  // Each way gets a world and a log of its own, so no pair or line carries over from the one
  // before.
  for (How how : {DisableOther, DeactivateOther, DestroyOther, DisableZone, DeactivateZone}) {
    World w;
    auto& pw = w.GetSystem<PhysicsWorld>();
    std::vector<std::string> out;
    auto& zoneGo = w.CreateObject("zone");
    auto* zone = zoneGo.AddComponent<SphereCollider>();
    zone->isTrigger = true;
    zoneGo.AddComponent<TriggerLog>()->out = &out;
    auto& other = w.CreateObject("other");
    auto* col = other.AddComponent<BoxCollider>();
    other.AddComponent<Rigidbody>()->useGravity = false;
    other.AddComponent<TriggerLog>()->out = &out;
    w.Step(0.02);
    // Both sides must have entered first. Without a live pair the empty log and the zero count
    // below would prove nothing.
    ASSERT_EQ(out.size(), 2u);
    out.clear();
    switch (how) {
      case DisableOther:
        col->SetEnabled(false);
        break;
      case DeactivateOther:
        other.SetActive(false);
        break;
      case DestroyOther:
        w.DestroyNow(&other);
        break;
      case DisableZone:
        zone->SetEnabled(false);
        break;
      case DeactivateZone:
        zoneGo.SetActive(false);
        break;
    }
    // Three steps, so that a leave that came late would show as well.
    for (int i = 0; i < 3; ++i) w.Step(0.02);
    EXPECT_TRUE(out.empty()) << how << ": " << out.front();
    EXPECT_EQ(pw.triggerPairCount(), 0u) << how;
    // A collider switched back on in place starts a new pair with an enter, not a stay. The cast
    // gives the two pointer types of the conditional a common base.
    if (how == DisableOther || how == DisableZone) {
      (how == DisableOther ? static_cast<Collider*>(col) : zone)->SetEnabled(true);
      w.Step(0.02);
      EXPECT_EQ(out, (std::vector<std::string>{"zone enter other", "other enter zone"})) << how;
    }
  }
}

TEST_F(PhysicsTest, ReportsFollowColliderCreationOrderNotNames) {
  auto& zone = Sphere("zone", {0, 0, 0}, 2.f, 0, true);
  Listen(zone.gameObject());
  // The names are out of alphabetical order and the three spheres share one place, so neither name
  // nor position can explain the expected order.
  for (const char* name : {"c", "a", "b"}) {
    auto& s = Sphere(name, {0.5f, 0, 0}, 0.3f);
    s.gameObject().AddComponent<Rigidbody>()->isKinematic = true;
  }
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"zone enter c", "zone enter a", "zone enter b"}));
}

TEST_F(PhysicsTest, EachColliderOfABodyReportsOnItsOwn) {
  auto& zone = Sphere("zone", {0, 0, 0}, 1.f, 0, true);
  Listen(zone.gameObject());
  auto& body = Object("body", {0, 0, 0});
  auto* rb = body.AddComponent<Rigidbody>();
  rb->isKinematic = true;
  GameObject* parts[2];
  for (int i = 0; i < 2; ++i) {
    auto& part = world.CreateObject(i == 0 ? "left" : "right");
    part.transform().SetParent(&body.transform());
    part.transform().SetLocalPosition({i == 0 ? -0.5f : 0.5f, 0, 0});
    part.AddComponent<SphereCollider>()->radius = 0.2f;
    parts[i] = &part;
  }
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"zone enter left", "zone enter right"}));
  log.clear();
  // Only the child moves, while the body stands still. The step has to notice a changed local
  // place inside the compound: the right part leaves and the left one stays.
  parts[1]->transform().SetLocalPosition({3, 0, 0});  // one part slides out of the zone
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"zone stay left", "zone leave right"}));
  // Sliding out of the zone does not detach a part, which still belongs to the parent's body.
  EXPECT_EQ(parts[0]->GetComponent<Collider>()->attachedRigidbody(), rb);
}

TEST_F(PhysicsTest, HandlerThatDestroysTheOtherStopsItsReports) {
  struct Killer : Component {
    // The other object is destroyed in the middle of the callback, while the step is still handing
    // out reports.
    void OnTriggerEnter(Collider& other) override { world().DestroyNow(&other.gameObject()); }
  };
  auto& zone = Sphere("zone", {0, 0, 0}, 1.f, 0, true);
  zone.gameObject().AddComponent<Killer>();
  // Added after Killer on the same object. The empty log shows that this listener is not told of
  // the destroyed collider either, and neither is the other side.
  Listen(zone.gameObject());
  auto& other = Sphere("other", {0, 0, 0}, 0.3f);
  other.gameObject().AddComponent<Rigidbody>()->isKinematic = true;
  Listen(other.gameObject());
  Steps(3);
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(physics.triggerPairCount(), 0u);
}

}  // namespace
}  // namespace haunt::test
