/*
 * Runs a controller's state machine one frame at a time. Advance moves the clip time, fires the
 * events that were passed and then tries the transitions, while Play can switch state at any
 * moment; both go through Enter, which restarts the clock. Setters only store into values_, which
 * runs parallel to the asset's parameters, and Holds reads it when a transition is tested. Events
 * call into other components, which may change the state or switch the animator off, so those
 * conditions are checked again between calls.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"

namespace haunt {

HAUNT_REGISTER(Animator) {
  t.Field("controller", &Animator::controller);
  t.Field("speed", &Animator::speed);
}

namespace {

using PType = AnimatorParameterType;
using Mode = AnimatorConditionMode;

constexpr int kMaxEventsPerAdvance = 256;  // a tiny looping clip and a long frame cannot flood

const std::string kNoState;

}  // namespace

// Bytes are taken as unsigned char, so those above 127 are not sign-extended, and the unsigned
// product wraps modulo 2^32 by definition. The controller builds its lookup with this same
// function, so both sides must change together.
int32_t Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return int32_t(h);
}

void Animator::OnCreate() {
  // A controller already bound through SetController wins over the path. With neither, state_
  // stays -1 and Advance does nothing.
  if (asset_ || controller.empty()) return;
  if (const AnimatorController* c = LoadAnimatorController(world(), controller))
    SetController(c);
  else
    Warn("load", "Animator on \"" + name() + "\": controller \"" + controller + "\" could not be loaded");
}

void Animator::OnEnable() {
  world().GetSystem<AnimationSystem>().Add(this);
}

void Animator::OnDisable() {
  // Find rather than Get, so disabling copes with a world that has no animation system.
  if (auto* s = world().FindSystem<AnimationSystem>()) s->Remove(this);
}

void Animator::SetController(const AnimatorController* c) {
  asset_ = c;
  // Values and state index belong to the old asset and mean nothing in the new one. If no state
  // follows, -1 marks that nothing is playing.
  values_.clear();
  state_ = -1;
  time_ = 0;
  if (!c) return;
  for (auto& p : c->parameters) {
    // The default is stored in all three forms and the parameter's type later decides which is
    // read: 0.5 gives f = 0.5, i = 0 and b = true.
    Value v;
    v.f = p.defaultValue;
    v.i = int(p.defaultValue);
    v.b = p.defaultValue != 0;
    values_.push_back(v);
  }
  if (!c->states.empty()) Enter(c->defaultIndex);
}

void Animator::Warn(const std::string& key, const std::string& msg) const {
  // The insert succeeds only the first time a key is seen, so a mistake repeated every frame is
  // logged once per animator.
  if (warned_.insert(key).second) world().log().Warning(msg);
}

// Turns an id into an index into values_, or -1 after a warning. Setters then do nothing and
// getters return zero or false.
int Animator::Param(int32_t id, std::string_view paramName, PType want) const {
  const std::string label = paramName.empty() ? "#" + std::to_string(id) : std::string(paramName);
  if (!asset_) {
    Warn("nocontroller", "Animator on \"" + name() + "\" has no controller");
    return -1;
  }
  const int i = asset_->FindParameter(id);
  if (i < 0) {
    Warn("p" + std::to_string(id), "Animator on \"" + name() + "\": no parameter \"" + label + "\"");
    return -1;
  }
  const PType have = asset_->parameters[size_t(i)].type;
  // Bools read triggers too: a set trigger reads true until a transition uses it.
  if (have != want && !(want == PType::Bool && have == PType::Trigger)) {
    Warn("t" + std::to_string(id),
         "Animator on \"" + name() + "\": parameter \"" + label + "\" is not of that type");
    return -1;
  }
  return i;
}

void Animator::SetFloat(int32_t id, float v, std::string_view n) {
  if (int i = Param(id, n, PType::Float); i >= 0) values_[size_t(i)].f = v;
}
void Animator::SetInteger(int32_t id, int v, std::string_view n) {
  if (int i = Param(id, n, PType::Int); i >= 0) values_[size_t(i)].i = v;
}
void Animator::SetBool(int32_t id, bool v, std::string_view n) {
  // Param lets a trigger pass as a Bool for the sake of GetBool, so the type is checked again here
  // to keep SetBool from setting a trigger.
  if (int i = Param(id, n, PType::Bool); i >= 0 && asset_->parameters[size_t(i)].type == PType::Bool)
    values_[size_t(i)].b = v;
}
void Animator::SetTrigger(int32_t id, std::string_view n) {
  if (int i = Param(id, n, PType::Trigger); i >= 0) values_[size_t(i)].b = true;
}
void Animator::ResetTrigger(int32_t id, std::string_view n) {
  if (int i = Param(id, n, PType::Trigger); i >= 0) values_[size_t(i)].b = false;
}
float Animator::GetFloat(int32_t id, std::string_view n) const {
  int i = Param(id, n, PType::Float);
  return i >= 0 ? values_[size_t(i)].f : 0.0f;
}
int Animator::GetInteger(int32_t id, std::string_view n) const {
  int i = Param(id, n, PType::Int);
  return i >= 0 ? values_[size_t(i)].i : 0;
}
bool Animator::GetBool(int32_t id, std::string_view n) const {
  int i = Param(id, n, PType::Bool);
  return i >= 0 && values_[size_t(i)].b;
}

void Animator::Play(std::string_view stateName) {
  const int s = asset_ ? asset_->FindState(stateName) : -1;
  if (s < 0) {
    Warn("s" + std::string(stateName),
         "Animator on \"" + name() + "\": no state \"" + std::string(stateName) + "\"");
    return;
  }
  // Naming the current state restarts it, as Enter does not compare old and new.
  Enter(s);
}

const std::string& Animator::currentStateName() const {
  return state_ >= 0 ? asset_->states[size_t(state_)].name : kNoState;
}

float Animator::normalizedTime() const {
  if (state_ < 0) return 0;
  const float len = asset_->states[size_t(state_)].length;
  // A clip without length counts as finished, so an exit time of up to 1 is met at once.
  return len > 0 ? float(time_ / len) : 1.0f;
}

AnimatorPose Animator::pose() const {
  if (state_ < 0) return {};
  const AnimatorState& s = asset_->states[size_t(state_)];
  float phase = normalizedTime();
  // At 2.25 cycles a looping clip shows phase 0.25, while one that does not loop holds its end at
  // 1.
  phase = s.loop ? phase - std::floor(phase) : std::min(phase, 1.0f);
  return AnimatorPose::Evaluate(s.pose, phase);
}

void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
  fresh_ = true;
  // Raised even when the same state is entered again, so FireEvents notices a restart that
  // comparing state indexes would miss.
  ++entries_;
}

void Animator::Advance(float dt) {
  if (state_ < 0) return;
  const AnimatorState& s = asset_->states[size_t(state_)];
  const double step = double(dt) * speed * s.speed;
  // A zero, negative or NaN step leaves the clip time alone, but transitions are still tried
  // below.
  if (step > 0 && std::isfinite(step)) {
    // A state's first advance includes its time 0, so events there fire once.
    const double from = fresh_ ? -1e-9 : time_;
    fresh_ = false;
    time_ += step;
    FireEvents(from, time_);
  }
  // If an event has just entered another state, it is that state's transitions that are tried
  // here.
  if (!destroyed() && isActiveAndEnabled()) TryTransition();
}

void Animator::FireEvents(double from, double to) {
  const AnimatorState& s = asset_->states[size_t(state_)];
  if (s.events.empty()) return;
  const double len = s.length;
  std::vector<std::pair<double, const std::string*>> due;
  for (auto& e : s.events) {
    // A single pass has one occurrence. The range excludes from and includes to, so an event
    // exactly on a frame's end fires then and not again next frame.
    if (!s.loop || len <= 0) {
      if (from < e.time && e.time <= to) due.emplace_back(e.time, &e.function);
      continue;
    }
    // Every cycle's occurrence of the event inside (from, to]. Cycles are counted, not
    // summed: at huge times `at += len` would stop moving and never reach `to`.
    const double k = std::max(0.0, std::floor((from - e.time) / len) + 1);
    // With length 1, an event at 0.25 and a range of 2.0 to 2.5, k is floor(1.75) + 1 = 2, giving
    // 2.25, which is due. The next, 3.25, ends the loop.
    for (int n = 0; n < kMaxEventsPerAdvance && due.size() < size_t(kMaxEventsPerAdvance); ++n) {
      const double at = e.time + (k + n) * len;
      if (!(at <= to)) break;
      if (at > from) due.emplace_back(at, &e.function);
    }
  }
  // Occurrences were gathered event by event and must be put in time order; equal times keep the
  // asset's order.
  std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
  const unsigned entry = entries_;
  for (auto& d : due) {
    // An event that changes the state, or switches this animator off, ends the old clip's events.
    if (entries_ != entry || destroyed() || !isActiveAndEnabled()) return;
    CallEvent(*d.second);
  }
}

void Animator::CallEvent(const std::string& function) {
  struct Receiver {
    Component* c;
    const MethodInfo* m;
    void* self;
  };
  // Receivers are collected before any is called, since a handler may add or remove components
  // during the walk.
  std::vector<Receiver> receivers;
  for (auto& c : gameObject().components()) {
    if (c->destroyed()) continue;
    // The search goes from the component's own type towards its bases and stops at the first
    // match, so each component is called once.
    for (const TypeInfo* t = &c->Type(); t; t = t->base()) {
      auto it =
          std::find_if(t->methods.begin(), t->methods.end(), [&](auto& m) { return m.name == function; });
      if (it == t->methods.end()) continue;
      receivers.push_back({c.get(), &*it, t->fromObject ? t->fromObject(c.get()) : c.get()});
      break;
    }
  }
  if (receivers.empty()) {
    Warn("e" + function,
         "Animator on \"" + name() + "\": animation event \"" + function + "\" has no receiver");
    return;
  }
  // An earlier receiver may have destroyed a later one.
  for (auto& r : receivers)
    if (!r.c->destroyed()) world().CallHook(r.c, function.c_str(), [&r] { r.m->call(r.self); });
}

// All conditions must hold. An empty list holds too, which is how a transition with only an exit
// time passes.
bool Animator::Holds(const AnimatorTransition& t) const {
  for (auto& c : t.conditions) {
    const Value& v = values_[size_t(c.index)];
    const bool isInt = asset_->parameters[size_t(c.index)].type == PType::Int;
    const bool isBool = asset_->parameters[size_t(c.index)].type == PType::Bool;
    bool ok = false;
    switch (c.mode) {
      case Mode::If:
        ok = v.b;
        break;
      case Mode::IfNot:
        ok = !v.b;
        break;
      case Mode::Greater:
        // An integer is compared with the unrounded threshold, so 3 is greater than 2.5. The
        // equality modes truncate the threshold instead.
        ok = isInt ? v.i > c.threshold : v.f > c.threshold;
        break;
      case Mode::Less:
        ok = isInt ? v.i < c.threshold : v.f < c.threshold;
        break;
      case Mode::Equals:
        ok = isBool ? v.b == (c.threshold != 0) : v.i == int(c.threshold);
        break;
      case Mode::NotEqual:
        ok = isBool ? v.b != (c.threshold != 0) : v.i != int(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// The first transition that fits wins, so list order is priority; Resolve has put those from any
// state in front.
void Animator::TryTransition() {
  for (auto& t : asset_->transitions) {
    if (t.fromIndex >= 0 && t.fromIndex != state_) continue;
    // Without this, a condition that stays true would restart the current state every frame.
    if (t.fromIndex < 0 && t.toIndex == state_ && !t.canTransitionToSelf) continue;
    // The time is not wrapped, so on a looping clip an exit time of 0.9 stays met from the first
    // cycle on.
    if (t.hasExitTime && normalizedTime() < t.exitTime - 1e-6f) continue;
    if (!Holds(t)) continue;
    // Triggers are used up only once the transition is certain; one that fails on another
    // condition leaves them set.
    for (auto& c : t.conditions)
      if (asset_->parameters[size_t(c.index)].type == PType::Trigger) values_[size_t(c.index)].b = false;
    Enter(t.toIndex);
    return;
  }
}

}  // namespace haunt
