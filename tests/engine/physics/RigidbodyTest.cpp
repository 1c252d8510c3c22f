#include <cmath>
#include <functional>

#include "tests/engine/physics/PhysicsFixture.h"

namespace haunt::test {
namespace {

// Adds the body after the collider already on the object and sets its mass and gravity before the
// first step, so the simulation starts with these values.
Rigidbody& Body(GameObject& go, float mass = 1.f, bool gravity = true) {
  auto* rb = go.AddComponent<Rigidbody>();
  rb->mass = mass;
  rb->useGravity = gravity;
  return *rb;
}

TEST_F(PhysicsTest, FallingBodyLandsOnTheFloorAndFallsAsleep) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  auto& ball = Sphere("ball", {0, 3, 0}, 0.5f);
  auto& rb = Body(ball.gameObject());
  Steps(10);
  EXPECT_LT(ball.transform().position().y, 3.f);
  EXPECT_LT(rb.velocity().y, -1.f);
  Steps(200);
  // The floor's top is at -0.5 + 0.5 = 0, so a ball of radius 0.5 rests with its centre at 0.5.
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(rb.IsSleeping());
  // A force also has to wake a sleeping body, or the push would be lost and the ball would stay at
  // 0.5.
  rb.AddForce({0, 5, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_FALSE(rb.IsSleeping());
  EXPECT_GT(ball.transform().position().y, 0.55f);
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndStepAsDocumented) {
  struct Case {
    ForceMode mode;
    float expected;  // x velocity after one step for 10 units on a 2 kg body
  };
  const float dt = world.time().fixedDeltaTime;
  // Force and Impulse are divided by the mass of 2, the other two are not; Force and Acceleration
  // are also multiplied by the step length. An impulse of 10 thus gives 5 units per second, while
  // a velocity change of 10 gives the full 10.
  for (auto k : {Case{ForceMode::Force, 10.f / 2 * dt}, Case{ForceMode::Acceleration, 10.f * dt},
                 Case{ForceMode::Impulse, 10.f / 2}, Case{ForceMode::VelocityChange, 10.f}}) {
    auto& s = Sphere("s", {0, 0, 0}, 0.5f);
    auto& rb = Body(s.gameObject(), 2.f, false);
    rb.angularDrag = 0;
    rb.AddForce({10, 0, 0}, k.mode);
    EXPECT_EQ(rb.velocity().x, 0.f);  // applied by the step, not before
    Steps(1);
    EXPECT_NEAR(rb.velocity().x, k.expected, 1e-4f) << int(k.mode);
    // The position moves with the velocity reached in this same step. Moving with the old velocity
    // would leave the sphere at 0.
    EXPECT_NEAR(s.transform().position().x, k.expected * dt, 1e-4f) << int(k.mode);
    // The next case puts its sphere at the same origin, so this one has to be gone or the two
    // would collide and spoil the velocities.
    world.DestroyNow(&s.gameObject());
  }
}

// A body of one centred collider turns with that shape's inertia (a sphere's 2/5 m r², not that of
// the box around it).
TEST_F(PhysicsTest, ATorqueImpulseSpinsAsTheShapesInertiaSays) {
  struct Case {
    bool sphere;
    float inertia;  // about y, for 2 kg
  };
  for (auto k : {Case{true, 0.4f * 2 * 0.5f * 0.5f}, Case{false, 2.f / 12 * (1.f * 1.f + 0.5f * 0.5f)}}) {
    Collider& c = k.sphere ? static_cast<Collider&>(Sphere("s", {0, 0, 0}, 0.5f))
                           : static_cast<Collider&>(Box("b", {0, 0, 0}, {1, 0.2f, 0.5f}));
    auto& rb = Body(c.gameObject(), 2.f, false);
    rb.angularDrag = 0;
    rb.AddTorque({0, 0.5f, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb.angularVelocity().y, 0.5f / k.inertia, 1e-3f) << (k.sphere ? "sphere" : "box");
    world.DestroyNow(&c.gameObject());
  }
}

TEST_F(PhysicsTest, ABodySleepsOnlyBelowItsSleepSpeeds) {
  struct Case {
    float sleepAngular;
    bool sleeps;  // spinning at 1.5 rad/s for three seconds
  };
  // The spin of 1.5 is above the first threshold, so the body stays awake, and below the second,
  // so it may sleep. Without drag or gravity nothing else alters the spin.
  for (auto k : {Case{1.f, false}, Case{2.f, true}}) {
    auto& s = Sphere("s", {0, 0, 0}, 0.5f);
    auto& rb = Body(s.gameObject(), 1.f, false);
    rb.angularDrag = 0;
    rb.sleepAngularVelocity = k.sleepAngular;
    rb.SetAngularVelocity({0, 1.5f, 0});
    Steps(int(3.f / world.time().fixedDeltaTime));
    EXPECT_EQ(rb.IsSleeping(), k.sleeps) << k.sleepAngular;
    world.DestroyNow(&s.gameObject());
  }
}

TEST_F(PhysicsTest, SpinIsCappedAndDragSlows) {
  auto& s = Sphere("s", {0, 0, 0}, 0.5f);
  auto& rb = Body(s.gameObject(), 1.f, false);
  rb.angularDrag = 0;
  rb.AddTorque({0, 3, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(rb.angularVelocity().y, 3.f, 1e-4f);
  rb.maxAngularVelocity = 4.f;
  // On top of the 3 already there this would make 23; the cap cuts the result to 4.
  rb.AddTorque({0, 20, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(glm::length(rb.angularVelocity()), 4.f, 1e-4f);
  rb.drag = 1.f;
  rb.SetVelocity({10, 0, 0});
  Steps(1);
  // Drag divides the velocity by 1 + drag * dt in each step, which is why the expected value is a
  // quotient and not 10 * (1 - dt).
  EXPECT_NEAR(rb.velocity().x, 10.f / (1.f + world.time().fixedDeltaTime), 1e-3f);
}

TEST_F(PhysicsTest, KinematicMovePositionReachesTargetAndPushesDynamicBodies) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  auto& pusher = Box("pusher", {-2, 0.5f, 0}, {1, 1, 1});
  auto& kin = Body(pusher.gameObject());
  kin.isKinematic = true;
  auto& crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
  Body(crate.gameObject());
  Steps(5);
  kin.MovePosition({-1.9f, 0.5f, 0});
  Steps(1);
  EXPECT_NEAR(pusher.transform().position().x, -1.9f, 1e-4f);
  // The body covers the 0.1 from -2 to -1.9 within one step, so its reported velocity is that
  // distance over the step length. This velocity is what lets it push other bodies instead of
  // jumping into them.
  EXPECT_NEAR(kin.velocity().x, 0.1f / world.time().fixedDeltaTime, 1e-3f);
  // Forty moves of 0.05 carry the pusher 2 units, from -1.9 to about 0.1. Its front face starts
  // 0.9 away from the crate, so it makes contact on the way.
  for (int i = 0; i < 40; ++i) {
    kin.MovePosition(pusher.transform().position() + glm::vec3(0.05f, 0, 0));
    Steps(1);
  }
  EXPECT_GT(crate.transform().position().x, 0.3f);
  // Two half widths of 0.5 keep the centres 1 apart when the faces touch; 0.9 leaves room for a
  // little penetration.
  EXPECT_GT(crate.transform().position().x, pusher.transform().position().x + 0.9f);
}

// The solver reads a kinematic body's turn as well as its move: a crate on a turning platform
// is carried round by friction.
TEST_F(PhysicsTest, ACrateOnATurningKinematicPlatformIsCarriedRound) {
  auto& platform = Box("platform", {0, -0.1f, 0}, {6, 0.2f, 6});
  auto& turn = Body(platform.gameObject());
  turn.isKinematic = true;
  auto& crate = Box("crate", {2, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  Body(crate.gameObject());
  Steps(10);               // settle
  const float spin = 1.f;  // rad/s
  for (int i = 0; i < 50; ++i) {
    turn.MoveRotation(platform.transform().rotation() *
                      glm::angleAxis(spin * world.time().fixedDeltaTime, glm::vec3(0, 1, 0)));
    Steps(1);
  }
  const glm::vec3 p = crate.transform().position();
  EXPECT_GT(std::atan2(-p.z, p.x), 0.6f);  // a second at 1 rad/s, less what it slipped
  EXPECT_NEAR(std::hypot(p.x, p.z), 2.f, 0.3f);
}

// A kinematic body turned by hand, back and forth between a few headings (while walking and
// while standing, and now and then by MoveRotation instead), lies in the simulation as its
// transform says after every step: the turn it had a few steps ago must not come back.
TEST_F(PhysicsTest, AKinematicBodyTurnedByHandIsWhereItsTransformSays) {
  auto& walker = Object("walker", {0, 0, 0});
  auto& body = Body(walker);
  body.isKinematic = true;
  auto* bar = walker.AddComponent<BoxCollider>();
  bar->center = {0, 0.5f, 0};  // off the body's origin, as a citizen's capsule
  bar->size = {4, 0.2f, 0.2f};
  const float headings[] = {0, 90, 0, -90, 90, 45, -90, 45, 45, 0, 30, 90, 30, 0};
  for (size_t i = 0; i < std::size(headings); ++i) {
    SCOPED_TRACE(i);
    const glm::quat turn = glm::angleAxis(glm::radians(headings[i]), glm::vec3(0, 1, 0));
    if (i % 4 == 3)
      body.MoveRotation(turn);
    else
      walker.transform().SetRotation(turn);
    if (i % 3 != 2) walker.transform().SetPosition({0.01f * float(i), 0, 0});
    Steps(1);
    EXPECT_GT(std::abs(glm::dot(walker.transform().rotation(), turn)), 1 - 1e-6f);
    // Down onto the bar's end, then where its end would be a quarter turn away.
    const glm::vec3 at = walker.transform().position();
    const glm::vec3 tip = at + turn * glm::vec3(1.8f, 0, 0);
    const glm::vec3 off = at + turn * glm::vec3(0, 0, 1.8f);
    EXPECT_TRUE(physics.Raycast(tip + glm::vec3(0, 2, 0), {0, -1, 0}, 3.f));
    EXPECT_FALSE(physics.Raycast(off + glm::vec3(0, 2, 0), {0, -1, 0}, 3.f));
  }
}

// With no dynamic body in the world kinematic moves are not paired at all: a body turned dynamic
// (or newly made) where a kinematic one walks must be met by it from then on.
TEST_F(PhysicsTest, AKinematicBodyPushesABodyThatTurnedDynamicWhileItWalked) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  auto& pusher = Box("pusher", {-3, 0.5f, 0}, {1, 1, 1});
  auto& kin = Body(pusher.gameObject());
  kin.isKinematic = true;
  auto& crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
  auto& crateBody = Body(crate.gameObject());
  crateBody.isKinematic = true;
  auto walk = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      kin.MovePosition(pusher.transform().position() + glm::vec3(0.05f, 0, 0));
      Steps(1);
    }
  };
  walk(20);  // up to the crate, both kinematic: nothing moves it
  EXPECT_EQ(crate.transform().position().x, 0.f);
  crateBody.isKinematic = false;
  walk(30);
  EXPECT_GT(crate.transform().position().x, pusher.transform().position().x + 0.9f);
  // Gone and made again: the pusher, walking on alone, meets the new one.
  world.DestroyNow(&crate.gameObject());
  walk(10);
  auto& second = Box("second", pusher.transform().position() + glm::vec3(1.2f, 0, 0), {1, 1, 1});
  Body(second.gameObject());
  walk(20);
  EXPECT_GT(second.transform().position().x, pusher.transform().position().x + 0.9f);
}

TEST_F(PhysicsTest, SleepHoldsABodyUntilWoken) {
  auto& s = Sphere("s", {0, 5, 0}, 0.5f);
  auto& rb = Body(s.gameObject());
  Steps(1);
  rb.Sleep();
  Steps(10);
  EXPECT_TRUE(rb.IsSleeping());
  float y = s.transform().position().y;
  rb.WakeUp();
  Steps(5);
  EXPECT_FALSE(rb.IsSleeping());
  EXPECT_LT(s.transform().position().y, y);
}

// A body asleep is skipped by the step until something changes it; each change below must still
// reach it and wake it (or, for a switch to kinematic, move it as a kinematic body).
TEST_F(PhysicsTest, ASleepingBodyHearsEveryChange) {
  struct Case {
    const char* what;
    std::function<void(Rigidbody&, SphereCollider&)> change;
  };
  const Case cases[] = {
      {"velocity",
       [](Rigidbody& rb, SphereCollider&) {
         rb.SetVelocity({0, 3, 0});
       }},
      {"torque",
       [](Rigidbody& rb, SphereCollider&) {
         rb.AddTorque({0, 0, 5}, ForceMode::VelocityChange);
       }},
      {"wake", [](Rigidbody& rb, SphereCollider&) { rb.WakeUp(); }},
      {"mass", [](Rigidbody& rb, SphereCollider&) { rb.mass = 3; }},
      {"radius", [](Rigidbody&, SphereCollider& s) { s.radius = 0.8f; }},
      {"teleport",
       [](Rigidbody&, SphereCollider& s) {
         s.transform().SetPosition({0, 2, 0});
       }},
      {"hit",
       [this](Rigidbody&, SphereCollider&) {
         Body(Sphere("rock", {0, 1.6f, 0}, 0.5f).gameObject()).SetVelocity({0, -4, 0});
       }},
  };
  for (auto& k : cases) {
    auto& floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& ball = Sphere("ball", {0, 0.5f, 0}, 0.5f);
    auto& rb = Body(ball.gameObject());
    Steps(150);
    ASSERT_TRUE(rb.IsSleeping()) << k.what;
    k.change(rb, ball);
    Steps(2);
    EXPECT_FALSE(rb.IsSleeping()) << k.what;
    bool moved = glm::length(rb.velocity()) > 0 || glm::length(rb.angularVelocity()) > 0 ||
                 std::abs(ball.transform().position().y - 0.5f) > 0.01f;
    EXPECT_TRUE(moved) << k.what;
    for (auto* go : {&floor.gameObject(), &ball.gameObject()}) world.DestroyNow(go);
    if (auto* rock = world.FindObject("rock")) world.DestroyNow(rock);
  }
}

TEST_F(PhysicsTest, MovingADynamicBodysTransformTeleportsIt) {
  auto& s = Sphere("s", {0, 0, 0}, 0.5f);
  auto& rb = Body(s.gameObject(), 1.f, false);
  rb.SetVelocity({1, 0, 0});
  Steps(1);
  s.transform().SetPosition({10, 0, 0});
  Steps(1);
  // The teleport keeps the velocity: one step at speed 1 adds one step length to the new position
  // of 10.
  EXPECT_NEAR(s.transform().position().x, 10.f + world.time().fixedDeltaTime, 1e-4f);
  auto hit = physics.Raycast({20, 0, 0}, {-1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &s);
}

// A small pile-up: boxes dropped on each other and a ball thrown into them.
std::vector<glm::vec3> RunPile() {
  // Each run owns its world, so nothing such as contact caches or object order carries over from
  // the first run to the second.
  World w;
  std::vector<Transform*> ts;
  auto& floor = w.CreateObject("floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>()->size = {20, 1, 20};
  for (int i = 0; i < 6; ++i) {
    auto& go = w.CreateObject("box");
    // Centres are 1.05 apart in height and shifted a little sideways each time, so the stack leans
    // and topples into many contacts whose solving order matters.
    go.transform().SetPosition({0.1f * i, 0.6f + 1.05f * i, 0.05f * i});
    go.AddComponent<BoxCollider>();
    go.AddComponent<Rigidbody>();
    ts.push_back(&go.transform());
  }
  auto& ball = w.CreateObject("ball");
  ball.transform().SetPosition({-4, 1, 0});
  ball.AddComponent<SphereCollider>()->radius = 0.3f;
  auto* rb = ball.AddComponent<Rigidbody>();
  rb->mass = 3;
  rb->collisionDetection = CollisionDetection::Continuous;
  rb->AddForce({12, 2, 0}, ForceMode::VelocityChange);
  ts.push_back(&ball.transform());
  for (int i = 0; i < 150; ++i) w.Step(0.02);
  std::vector<glm::vec3> out;
  // Each object gives two entries, position then angles, in creation order, so equal indices in
  // two runs describe the same object.
  for (auto* t : ts) {
    out.push_back(t->position());
    out.push_back(glm::eulerAngles(t->rotation()));
  }
  return out;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsEndBitForBitEqual) {
  auto a = RunPile();
  auto b = RunPile();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Compared without tolerance: a different order of contacts usually starts as a tiny rounding
    // difference, which a tolerance could hide.
    EXPECT_EQ(a[i].x, b[i].x) << i;
    EXPECT_EQ(a[i].y, b[i].y) << i;
    EXPECT_EQ(a[i].z, b[i].z) << i;
  }
  EXPECT_GT(a.back().x + a[a.size() - 2].x, -4.f);  // the ball moved
}

}  // namespace
}  // namespace haunt::test
