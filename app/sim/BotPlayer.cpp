#include "app/sim/BotPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ghost/PlayerInstance.h"
#include "game/services/GlobalEventsSystem.h"
#include "game/townsfolk/HunterTrap.h"
#include "game/townsfolk/NavAgent.h"

namespace haunt {

namespace {
constexpr float kGrid = 0.75f;       // spacing of the floor points the bot considers
constexpr float kReach = 15;         // half the side of the square scanned for floor
constexpr float kScareRange = 5.0f;  // a citizen nearer than this, in plain sight, is scared
constexpr float kKeep = 7.5f;        // how far a resting ghost keeps from any hunter
constexpr float kFlee = 7.0f;        // a hunter this close sends the ghost away
constexpr float kPass = 4.2f;        // how near a drag may pass a hunter: outside his attack range
constexpr float kTrapKeep = 3.0f;    // from a trap lying off its hunter
constexpr float kAppear = 2.0f;      // a lifted finger shows the ghost fully after this long
constexpr double kThinkEvery = 0.25;
constexpr float kWide = 0.3f;  // how far wide of a corner the ghost is steered

float Flat(glm::vec3 a, glm::vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}
}  // namespace

BotPlayer::BotPlayer(World& world, uint64_t seed, Kind kind)
    : world_(world), kind_(kind), state_(seed ^ 0xb07b07b07b07b07bull) {
  GlobalEventsSystem::OnAnyInvoked().Add(this, [this](GlobalEventType type) {
    if (type != GlobalEventType::Victory && type != GlobalEventType::Defeat) return;
    mode_ = Mode::Result;
    StopRecording();  // a script ends with its level
    resultAt_ = world_.time().unscaledTime;
  });
}

BotPlayer::~BotPlayer() {
  GlobalEventsSystem::OnAnyInvoked().Remove(this);
}

// splitmix64, as the random player: the same numbers everywhere.
uint64_t BotPlayer::Next() {
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

void BotPlayer::NewLevel() {
  floor_.clear();
  people_.clear();
  path_.clear();
  mode_ = Mode::Think;
  nextThink_ = 0;
  idleSince_ = world_.time().unscaledTime;
  hideouts_.clear();
  PhysicsWorld& physics = world_.GetSystem<PhysicsWorld>();
  const int passable = physics.NameToLayer("Passable");
  for (BoxCollider* box : world_.FindObjectsOfType<BoxCollider>())
    if (box->gameObject().layer() == passable && box->enabled()) {
      glm::vec3 c = box->transform().TransformPoint(box->center);
      hideouts_.push_back({c.x, 0.f, c.z});
    }
  const NavMesh& mesh = world_.GetSystem<NavMeshSystem>().mesh();
  if (mesh.empty()) return;
  for (float x = -kReach; x <= kReach; x += kGrid)
    for (float z = -kReach; z <= kReach; z += kGrid) {
      glm::vec3 p;
      if (mesh.SamplePosition({x, 0, z}, kGrid * 0.4f, p)) floor_.push_back(p);
    }
}

void BotPlayer::Look(double now) {
  const float dt = lastLook_ < 0 ? 0.f : float(now - lastLook_);
  lastLook_ = now;
  PhysicsWorld& physics = world_.GetSystem<PhysicsWorld>();
  const int citizen = physics.NameToLayer("Citizen"), hunter = physics.NameToLayer("Hunter");
  std::vector<Person> seen;
  for (NavAgent* a : world_.FindObjectsOfType<NavAgent>()) {
    GameObject& go = a->gameObject();
    if (go.layer() != citizen && go.layer() != hunter) continue;
    Person p;
    p.object = Ref<GameObject>(&go);
    p.pos = go.transform().position();
    p.hunter = go.layer() == hunter;
    for (const Person& before : people_)
      if (before.object == p.object) {
        p.scared = before.scared;
        p.speed = dt > 0 ? Flat(p.pos, before.pos) / dt : before.speed;
        p.speed = 0.7f * before.speed + 0.3f * p.speed;
      }
    // Running is what a scared citizen does; walkers stroll at a third of that.
    if (!p.hunter && p.speed > 2.2f) p.scared = true;
    seen.push_back(p);
  }
  people_ = std::move(seen);
  traps_.clear();
  for (HunterTrap* t : world_.FindObjectsOfType<HunterTrap>()) {
    const glm::vec3 at = t->transform().position();
    bool held = false;
    for (const Person& p : people_) held |= p.hunter && Flat(p.pos, at) < 1.0f;
    if (!held) traps_.push_back(at);
  }
}

float BotPlayer::HunterDistance(glm::vec3 p) const {
  float d = std::numeric_limits<float>::infinity();
  for (const Person& h : people_)
    if (h.hunter) d = std::min(d, Flat(h.pos, p));
  return d;
}

bool BotPlayer::TrapNear() const {
  for (glm::vec3 t : traps_)
    if (Flat(t, ghostPos_) < kTrapKeep) return true;
  return false;
}

bool BotPlayer::Threatened() const {
  return HunterDistance(ghostPos_) < kFlee || TrapNear();
}

bool BotPlayer::Hidden() const {
  for (glm::vec3 h : hideouts_)
    if (Flat(h, ghostPos_) < 0.4f) return true;
  return false;
}

bool BotPlayer::Sees(glm::vec3 from, glm::vec3 to) const {
  PhysicsWorld& physics = world_.GetSystem<PhysicsWorld>();
  const LayerMask walls = physics.GetMask({"Wall", "Furniture", "Passable"});
  return !physics.Linecast(from + glm::vec3(0, 1.0f, 0), to + glm::vec3(0, 1.6f, 0), walls).has_value();
}

bool BotPlayer::Route(glm::vec3 to, std::vector<glm::vec3>& corners, float& length) const {
  const NavMesh& mesh = world_.GetSystem<NavMeshSystem>().mesh();
  glm::vec3 from;
  // The ghost floats; the floor under it is where its path starts (it may hang inside a wall's edge).
  if (!mesh.SamplePosition({ghostPos_.x, 0, ghostPos_.z}, 1.5f, from)) return false;
  NavPath path;
  if (mesh.FindPath(from, to, path) != NavPathStatus::Complete) return false;
  corners = path.corners;
  length = path.Length() + Flat(from, ghostPos_);
  return true;
}

bool BotPlayer::PathClear(const std::vector<glm::vec3>& corners, float keep) const {
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    const float len = Flat(corners[i], corners[i + 1]);
    const int steps = std::max(1, int(len / 0.5f));
    for (int s = 1; s <= steps; ++s) {
      const glm::vec3 p = corners[i] + (corners[i + 1] - corners[i]) * (float(s) / float(steps));
      if (HunterDistance(p) < keep) return false;
      for (glm::vec3 t : traps_)
        if (Flat(t, p) < kTrapKeep) return false;
    }
  }
  return true;
}

bool BotPlayer::PlanScare(double now) {
  // Waiting makes a player bolder: after a while it rests, and passes, nearer the hunters.
  const float bold = float(std::min(1.0, (now - idleSince_) / 8.0));
  const float keep = kKeep - bold, pass = kPass - bold * 0.4f;
  float bestCost = std::numeric_limits<float>::infinity();
  std::vector<glm::vec3> best;
  int tried = 0;
  for (glm::vec3 p : floor_) {
    int scares = 0;
    for (const Person& c : people_)
      if (!c.hunter && !c.scared && Flat(c.pos, p) < kScareRange) ++scares;
    if (!scares || HunterDistance(p) < keep) continue;
    bool trapped = false;
    for (glm::vec3 t : traps_) trapped |= Flat(t, p) < kTrapKeep;
    if (trapped) continue;
    // Cheap bound first: even a straight drag costs this much.
    const float direct = Flat(p, ghostPos_) / 5.f - 3.f * float(scares);
    if (direct >= bestCost) continue;
    scares = 0;
    for (const Person& c : people_)
      if (!c.hunter && !c.scared && Flat(c.pos, p) < kScareRange && Flat(c.pos, p) > 1.0f && Sees(p, c.pos))
        ++scares;
    if (!scares) continue;
    if (++tried > 400) break;
    std::vector<glm::vec3> corners;
    float length;
    if (!Route(p, corners, length) || !PathClear(corners, pass)) continue;
    // A little noise keeps seeds apart; a spot that scares several at once is worth a longer drag.
    const float cost = length / 5.f - 3.f * float(scares) + float(Next() % 100) * 0.004f;
    if (cost < bestCost) {
      bestCost = cost;
      best = corners;
    }
  }
  if (best.empty()) return false;
  path_ = best;
  return true;
}

bool BotPlayer::PlanFlee() {
  float bestScore = -std::numeric_limits<float>::infinity();
  std::vector<glm::vec3> best;
  for (glm::vec3 p : floor_) {
    if (Flat(p, ghostPos_) > 9.f || Flat(p, ghostPos_) < 2.f) continue;
    float score = std::min(HunterDistance(p), 12.f);
    for (glm::vec3 t : traps_) score = std::min(score, Flat(t, p) * 2.f);
    if (score <= bestScore) continue;
    std::vector<glm::vec3> corners;
    float length;
    if (!Route(p, corners, length)) continue;
    // Running past the hunter is no escape: score the path by its nearest approach too.
    float nearest = std::numeric_limits<float>::infinity();
    for (size_t i = 1; i < corners.size(); ++i) nearest = std::min(nearest, HunterDistance(corners[i]));
    score = std::min(score, nearest + 2.f) - length * 0.05f;
    if (score > bestScore) {
      bestScore = score;
      best = corners;
    }
  }
  // A chimney breast hides the ghost from every eye: no hunter throws at what he cannot see.
  const NavMesh& mesh = world_.GetSystem<NavMeshSystem>().mesh();
  for (glm::vec3 h : hideouts_) {
    glm::vec3 front;
    if (Flat(h, ghostPos_) < 1.f || HunterDistance(h) < 2.5f || Flat(h, ghostPos_) > 12.f ||
        !mesh.SamplePosition(h, 1.5f, front))
      continue;
    std::vector<glm::vec3> corners;
    float length;
    if (!Route(front, corners, length)) continue;
    float nearest = std::numeric_limits<float>::infinity();
    for (size_t i = 1; i < corners.size(); ++i) nearest = std::min(nearest, HunterDistance(corners[i]));
    const float score = std::min(10.f, nearest + 4.f) - length * 0.05f;
    if (score > bestScore) {
      bestScore = score;
      best = corners;
      best.push_back(h);
    }
  }
  if (best.empty()) return false;
  path_ = best;
  return true;
}

bool BotPlayer::PlanAtHunter() {
  for (const Person& h : people_) {
    if (!h.hunter) continue;
    std::vector<glm::vec3> corners;
    float length;
    if (Route(h.pos, corners, length)) {
      path_ = corners;
      return true;
    }
  }
  return false;
}

void BotPlayer::Think(double now) {
  nextThink_ = now + kThinkEvery;
  fleeing_ = false;
  bool planned = false;
  if (kind_ == Kind::Threat) {
    planned = HunterDistance(ghostPos_) > 2.5f && PlanAtHunter();
  } else if (Hidden() && !TrapNear() && HunterDistance(ghostPos_) < kKeep && now - hiddenSince_ < 4) {
    planned = false;  // sit tight in the chimney while a hunter is about, for a while
  } else if (Threatened()) {
    planned = fleeing_ = PlanFlee();
  } else {
    planned = PlanScare(now);
    if (planned) idleSince_ = now;
  }
  if (!planned) {
    path_.clear();
    mode_ = Mode::Wait;
    waitUntil_ = now + 0.5;
    return;
  }
  // The ghost is wider than the agents the mesh was made for: swing wide of each corner, away from the
  // inside of the turn where the wall's edge is.
  for (size_t i = 1; i + 1 < path_.size(); ++i) {
    const glm::vec3 in = path_[i] - path_[i - 1], out = path_[i + 1] - path_[i];
    if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f) continue;
    const glm::vec3 inside = glm::normalize(out) - glm::normalize(in);
    if (glm::length(inside) > 1e-3f) path_[i] -= glm::normalize(inside) * kWide;
  }
  corner_ = 1;
  goal_ = path_.back();
  progressAt_ = now;
  progressPos_ = ghostPos_;
  mode_ = Mode::Go;
}

void BotPlayer::Press(Input& input, glm::vec2 at, double now) {
  if (!down_) {
    Touch(input, {TouchAction::Down, centre_, 0}, now);
    down_ = true;
    finger_ = centre_;
    ++gestures_;
  }
  if (glm::vec2 d = at - finger_; std::abs(d.x) + std::abs(d.y) >= 0.5f) {
    finger_ = at;
    Touch(input, {TouchAction::Move, finger_, 0}, now);
  }
}

void BotPlayer::Release(Input& input, double now) {
  if (!down_) return;
  Touch(input, {TouchAction::Up, finger_, 0}, now);
  down_ = false;
}

void BotPlayer::Steer(Input& input, double now) {
  while (corner_ < path_.size() && Flat(path_[corner_], ghostPos_) < 0.35f && corner_ + 1 < path_.size())
    ++corner_;
  const glm::vec3 next = path_[std::min(corner_, path_.size() - 1)];
  const float toGoal = Flat(goal_, ghostPos_);
  if (toGoal < 0.3f) {
    Release(input, now);
    mode_ = Mode::Wait;
    // A lifted finger brings the ghost back after a moment; give the citizens time to look.
    waitUntil_ = now + (fleeing_ ? 0.2 : kAppear + 0.8);
    return;
  }
  if (Flat(progressPos_, ghostPos_) > 0.3f) {
    progressAt_ = now;
    progressPos_ = ghostPos_;
  } else if (now - progressAt_ > 1.0) {
    Release(input, now);  // caught on a corner: think again from here
    mode_ = Mode::Think;
    return;
  }
  glm::vec2 dir(next.x - ghostPos_.x, next.z - ghostPos_.z);
  const float len = glm::length(dir);
  if (len < 1e-4f) return;
  dir /= len;
  // Ease off on the last stretch so the ghost stops on its spot.
  const bool last = corner_ + 1 >= path_.size();
  const float reach = last ? std::clamp(toGoal / 1.2f, 0.3f, 1.f) : 1.f;
  Press(input, centre_ + dir * input.stick().radius() * reach, now);
}

void BotPlayer::Frame(Input& input, double now) {
  // The finger lands a little below the middle of the screen, clear of the HUD.
  const glm::vec2 screen = input.screenSize();
  centre_ = {screen.x * 0.5f, screen.y * 0.47f};
  // Taps lift after a tenth of a second.
  if (tapUp_ >= 0 && now >= tapUp_) {
    Release(input, now);
    tapUp_ = -1;
  }
  PlayerInstance* player = PlayerInstance::Instance();
  GameObject* ghost = player ? &player->gameObject() : nullptr;
  if (mode_ == Mode::Result) {
    // The result screen: tap through it once it has had a moment on screen.
    if (down_ && tapUp_ < 0) Release(input, now);
    if (ghost && ghost_ != ghost) {
      ghost_ = Ref<GameObject>(ghost);
      NewLevel();
      return;
    }
    if (!down_ && now - resultAt_ > 1.0) {
      finger_ = {screen.x * 0.5f, screen.y * 0.36f};
      Touch(input, {TouchAction::Down, finger_, 0}, now);
      down_ = true;
      ++gestures_;
      ++taps_;
      tapUp_ = now + 0.1;
      resultAt_ = now + 0.5;
    }
    return;
  }
  if (!ghost) return;
  if (ghost_ != ghost) {
    ghost_ = Ref<GameObject>(ghost);
    NewLevel();
  }
  ghostPos_ = ghost->transform().position();
  if (!Hidden()) hiddenSince_ = now;
  Look(now);
  switch (mode_) {
    case Mode::Think:
      if (now >= nextThink_) Think(now);
      if (mode_ == Mode::Go) Steer(input, now);
      break;
    case Mode::Go:
      // A hunter closing in changes the plan at once; otherwise the plan is looked at again now and then.
      if ((!fleeing_ && kind_ == Kind::Competent && Threatened()) || now >= nextThink_ + 2.0) {
        Think(now);
        if (mode_ != Mode::Go) {
          Release(input, now);
          break;
        }
      }
      Steer(input, now);
      break;
    case Mode::Wait:
      Release(input, now);
      if (now >= waitUntil_ || (kind_ == Kind::Competent && Threatened())) mode_ = Mode::Think;
      break;
    case Mode::Result:
      break;
  }
}

}  // namespace haunt
