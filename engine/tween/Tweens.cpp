/*
 * Builds, advances and kills the tweens of one world. The concrete core types read their start
 * value in Begin and write the value for an eased progress in Apply; the factory methods fill in a
 * core and pass it to Add, which lists it and returns a handle. EarlyUpdate adds the frame's delta
 * to each running tween's elapsed time, calls Goto, then sweeps out those that are over. Setters
 * and OnComplete can add tweens during a walk, so the update and kill loops go by index.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenCore.h"

namespace haunt {

namespace {

template <class V>
V Lerp(const V& a, const V& b, float e) {
  return a + (b - a) * e;
}

// Incremental loops move both ends on by one whole change per loop.
template <class V>
void Shift(V& a, V& b, const TweenCore& c, int loop) {
  if (c.loopType != LoopType::Incremental || loop == 0) return;
  // From 2 to 5, loop 2 gives a step of 6, so that loop runs from 8 to 11 and begins where loop 1
  // ended.
  V step = (b - a) * float(loop);
  a += step;
  b += step;
}

template <class V>
struct ValueCore : TweenCore {
  std::function<V()> get;
  std::function<void(V)> set;
  V from{}, to{};
  // The getter is called here and not when the tween is made, so changes to the value in between,
  // or during the delay, become the start.
  void Begin() override { from = get(); }
  void Apply(float e, int loop) override {
    V a = from, b = to;
    Shift(a, b, *this, loop);
    set(Lerp(a, b, e));
  }
};

struct IntCore : TweenCore {
  std::function<int()> get;
  std::function<void(int)> set;
  int from = 0, to = 0;
  void Begin() override { from = get(); }
  void Apply(float e, int loop) override {
    // Worked out in double, since a float cannot hold every int above 2^24. Rounding is to the
    // nearest: 0 to 10 at e = 0.26 gives 2.6 and sets 3.
    double a = from, b = to;
    if (loopType == LoopType::Incremental) {
      a += (to - from) * double(loop);
      b += (to - from) * double(loop);
    }
    set(int(std::lround(a + (b - a) * e)));
  }
};

// Transform tweens hold the transform by pointer: it lives as long as its game
// object, which is the tween's target and is checked before every Apply.
struct TransformCore : TweenCore {
  Transform* t = nullptr;
};

struct MoveCore : TransformCore {
  bool local = false;
  bool onlyY = false;
  glm::vec3 from{0}, to{0};
  glm::vec3 Read() const { return local ? t->localPosition() : t->position(); }
  void Begin() override {
    from = Read();
    // DoMoveY leaves x and z of the end at 0, so they are replaced by the start's own to give no
    // travel on those axes.
    if (onlyY) to = glm::vec3(from.x, to.y, from.z);
  }
  void Apply(float e, int loop) override {
    glm::vec3 a = from, b = to;
    Shift(a, b, *this, loop);
    glm::vec3 p = Lerp(a, b, e);
    if (onlyY) {
      // Reads the position afresh, so whatever else moves the object in x and z is kept and only y
      // is written over.
      p = Read();
      p.y = Lerp(a.y, b.y, e);
    }
    local ? t->SetLocalPosition(p) : t->SetPosition(p);
  }
};

struct JumpCore : TransformCore {
  glm::vec3 from{0}, to{0};
  float power = 0;
  int hops = 1;
  void Begin() override { from = t->position(); }
  void Apply(float e, int loop) override {
    glm::vec3 a = from, b = to;
    Shift(a, b, *this, loop);
    glm::vec3 p = Lerp(a, b, e);
    // One parabola per hop over the eased progress: 0 at the ends, `power` at the middle.
    const float s = std::clamp(e, 0.0f, 1.0f) * float(hops);
    // With 2 hops and power 3, e = 0.25 gives f = 0.5 and adds 3 to y; e = 0.5 gives f = 0, the
    // landing between the hops. Progress outside 0..1 adds no height because of the clamp.
    const float f = s >= float(hops) ? 0.0f : s - std::floor(s);
    p.y += power * 4 * f * (1 - f);
    t->SetPosition(p);
  }
};

struct ScaleCore : TransformCore {
  glm::vec3 from{1}, to{1};
  void Begin() override { from = t->localScale(); }
  void Apply(float e, int loop) override {
    glm::vec3 a = from, b = to;
    Shift(a, b, *this, loop);
    t->SetLocalScale(Lerp(a, b, e));
  }
};

struct RotateCore : TransformCore {
  bool local = false;
  glm::quat from{1, 0, 0, 0}, to{1, 0, 0, 0};
  void Begin() override { from = local ? t->localRotation() : t->rotation(); }
  // The loop number is unused, so Incremental loops turn like Restart ones. A single-axis turn
  // from 0 to 270 degrees goes 90 degrees the other way, and one to 360 does not move.
  void Apply(float e, int) override {
    // glm::slerp flips to the nearer of q and -q: the shortest way round.
    glm::quat q = glm::normalize(glm::slerp(from, to, e));
    local ? t->SetLocalRotation(q) : t->SetRotation(q);
  }
};

template <class C>
std::shared_ptr<C> ForTransform(Transform& t) {
  auto c = std::make_shared<C>();
  c->t = &t;
  return c;
}

}  // namespace

Tweens::Tweens(World& world) : WorldSystem(world) {}

Tweens::~Tweens() {
  // Handles may outlive this object and keep their cores alive. Detach clears the world pointer
  // they hold and marks them killed, so a later Kill through a handle does nothing.
  for (auto& c : tweens_) c->Detach();
}

Tween Tweens::Add(std::shared_ptr<TweenCore> core, Object* target, float duration) {
  core->world = &world();
  core->duration = std::max(0.0f, duration);
  core->createdFrame = world().time().frameCount;
  if (target) {
    core->target = Ref<Object>(target);
    // Recorded apart from the reference: a tween made without a target and one whose target has
    // been destroyed would otherwise look alike, and TargetGone could not stop just the second.
    core->hasTarget = true;
  }
  tweens_.push_back(core);
  return Tween(std::move(core));
}

Tween Tweens::TweenFloat(Object* target, std::function<float()> get, std::function<void(float)> set, float to,
                         float duration) {
  auto c = std::make_shared<ValueCore<float>>();
  c->get = std::move(get);
  c->set = std::move(set);
  c->to = to;
  return Add(std::move(c), target, duration);
}

Tween Tweens::TweenInt(Object* target, std::function<int()> get, std::function<void(int)> set, int to,
                       float duration) {
  auto c = std::make_shared<IntCore>();
  c->get = std::move(get);
  c->set = std::move(set);
  c->to = to;
  return Add(std::move(c), target, duration);
}

Tween Tweens::TweenVec3(Object* target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                        const glm::vec3& to, float duration) {
  auto c = std::make_shared<ValueCore<glm::vec3>>();
  c->get = std::move(get);
  c->set = std::move(set);
  c->to = to;
  return Add(std::move(c), target, duration);
}

Tween Tweens::DoMove(Transform& t, const glm::vec3& to, float duration) {
  auto c = ForTransform<MoveCore>(t);
  c->to = to;
  return Add(std::move(c), &t.gameObject(), duration);
}

Tween Tweens::DoLocalMove(Transform& t, const glm::vec3& to, float duration) {
  auto c = ForTransform<MoveCore>(t);
  c->local = true;
  c->to = to;
  return Add(std::move(c), &t.gameObject(), duration);
}

Tween Tweens::DoMoveY(Transform& t, float y, float duration) {
  auto c = ForTransform<MoveCore>(t);
  c->onlyY = true;
  c->to = glm::vec3(0, y, 0);
  return Add(std::move(c), &t.gameObject(), duration);
}

Tween Tweens::DoLocalMoveY(Transform& t, float y, float duration) {
  auto c = ForTransform<MoveCore>(t);
  c->local = true;
  c->onlyY = true;
  c->to = glm::vec3(0, y, 0);
  return Add(std::move(c), &t.gameObject(), duration);
}

Tween Tweens::DoJump(Transform& t, const glm::vec3& to, float power, int hops, float duration) {
  auto c = ForTransform<JumpCore>(t);
  c->to = to;
  c->power = power;
  c->hops = std::max(1, hops);
  return Add(std::move(c), &t.gameObject(), duration);
}

Tween Tweens::DoScale(Transform& t, const glm::vec3& to, float duration) {
  auto c = ForTransform<ScaleCore>(t);
  c->to = to;
  return Add(std::move(c), &t.gameObject(), duration);
}

Tween Tweens::DoScale(Transform& t, float to, float duration) {
  return DoScale(t, glm::vec3(to), duration);
}

Tween Tweens::DoRotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
  auto c = ForTransform<RotateCore>(t);
  c->to = EulerToQuat(eulerDegrees);
  return Add(std::move(c), &t.gameObject(), duration);
}

Tween Tweens::DoLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
  auto c = ForTransform<RotateCore>(t);
  c->local = true;
  c->to = EulerToQuat(eulerDegrees);
  return Add(std::move(c), &t.gameObject(), duration);
}

Sequence Tweens::CreateSequence() {
  auto c = MakeSequenceCore(world());
  tweens_.push_back(c);
  return Sequence(std::move(c));
}

int Tweens::Kill(Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    TweenCore* c = tweens_[i].get();
    if (!c->Active() || c->nested) continue;
    // A sequence with this target is killed whole and counts as one. A sequence with another
    // target, or none, passes the call on to its children and adds their count.
    if (c->hasTarget && c->target.Get() == target) {
      c->Kill(complete);
      ++n;
    } else {
      n += c->KillInside(target, complete);
    }
  }
  return n;
}

void Tweens::KillAll(bool complete) {
  for (size_t i = 0; i < tweens_.size(); ++i)
    if (!tweens_[i]->nested) tweens_[i]->Kill(complete);
}

size_t Tweens::activeCount() const {
  return size_t(
      std::count_if(tweens_.begin(), tweens_.end(), [](auto& c) { return c->Active() && !c->nested; }));
}

void Tweens::EarlyUpdate() {
  const Time& time = world().time();
  const long frame = time.frameCount;
  // Tweens made during this loop (by OnComplete) go to the end and wait for the next frame.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    TweenCore* c = tweens_[i].get();  // the list owns it until the sweep below
    // Skipping the frame of creation keeps the length right: that frame's delta covers time before
    // the tween existed.
    if (!c->Active() || c->nested || c->createdFrame == frame) continue;
    c->elapsed += c->unscaled ? time.unscaledDeltaTime : time.deltaTime;
    try {
      c->Goto(c->elapsed);
    } catch (...) {
      world().ReportUnhandled("tween", std::current_exception());
      // Without this, a setter that throws would throw again each frame. Only this tween is
      // stopped, and its awaiters wake; the loop goes on with the rest.
      c->Stop();
    }
  }
  // Runs after the loop so that no index shifts while the list is being walked. Tweens killed
  // through a handle also stay listed until here, which is why Kill and activeCount test Active.
  std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& c) { return !c->Active() || c->nested; });
}

Tween DoMove(Transform& t, const glm::vec3& to, float duration) {
  return Tweens::Of(t.gameObject().world()).DoMove(t, to, duration);
}
Tween DoLocalMove(Transform& t, const glm::vec3& to, float duration) {
  return Tweens::Of(t.gameObject().world()).DoLocalMove(t, to, duration);
}
Tween DoJump(Transform& t, const glm::vec3& to, float power, int hops, float duration) {
  return Tweens::Of(t.gameObject().world()).DoJump(t, to, power, hops, duration);
}
Tween DoScale(Transform& t, const glm::vec3& to, float duration) {
  return Tweens::Of(t.gameObject().world()).DoScale(t, to, duration);
}
Tween DoRotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
  return Tweens::Of(t.gameObject().world()).DoRotate(t, eulerDegrees, duration);
}
Tween DoLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
  return Tweens::Of(t.gameObject().world()).DoLocalRotate(t, eulerDegrees, duration);
}
Sequence NewSequence(World& world) {
  return Tweens::Of(world).CreateSequence();
}

}  // namespace haunt
