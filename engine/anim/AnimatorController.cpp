/*
 * Describes controller assets to the loader and makes them ready to run. Fields are registered
 * under their data names; after loading, OnLoaded calls Resolve, which turns the names of states
 * and parameters into indexes, brings clip lengths and speeds into range and drops transitions
 * that cannot work. An animator relies on that result: it uses the indexes without checking them
 * and takes transitions in the order left here. Problems are collected as text and logged, and the
 * controller stays usable with what remains.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/World.h"

namespace haunt {

HAUNT_ENUM(AnimatorParameterType, {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});
HAUNT_ENUM(AnimatorConditionMode,
           {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}});

HAUNT_REGISTER(AnimatorParameter) {
  t.Field("name", &AnimatorParameter::name);
  t.Field("type", &AnimatorParameter::type);
  // The data key differs from the member because default is a C++ keyword.
  t.Field("default", &AnimatorParameter::defaultValue);
}

HAUNT_REGISTER(AnimationEvent) {
  t.Field("time", &AnimationEvent::time);
  t.Field("function", &AnimationEvent::function);
}

HAUNT_REGISTER(AnimatorState) {
  t.Field("name", &AnimatorState::name);
  t.Field("length", &AnimatorState::length);
  t.Field("loop", &AnimatorState::loop);
  t.Field("speed", &AnimatorState::speed);
  t.Field("events", &AnimatorState::events);
  t.Field("pose", &AnimatorState::pose);
}

HAUNT_REGISTER(AnimatorCondition) {
  t.Field("parameter", &AnimatorCondition::parameter);
  t.Field("mode", &AnimatorCondition::mode);
  t.Field("threshold", &AnimatorCondition::threshold);
}

// The indexes fromIndex and toIndex are not registered, since Resolve derives them from the two
// names.
HAUNT_REGISTER(AnimatorTransition) {
  t.Field("from", &AnimatorTransition::from);
  t.Field("to", &AnimatorTransition::to);
  t.Field("conditions", &AnimatorTransition::conditions);
  t.Field("hasExitTime", &AnimatorTransition::hasExitTime);
  t.Field("exitTime", &AnimatorTransition::exitTime);
  t.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

HAUNT_REGISTER(AnimatorController) {
  t.Field("parameters", &AnimatorController::parameters);
  t.Field("states", &AnimatorController::states);
  t.Field("transitions", &AnimatorController::transitions);
  t.Field("defaultState", &AnimatorController::defaultState);
}

namespace {

// Length and speed together bound how many cycles one frame can cross: at 0.001 s and speed 100, a
// frame of 1/60 s still passes about 1667.
constexpr float kMinClipLength = 1e-3f;
constexpr float kMaxClipLength = 1e5f;
constexpr float kMaxStateSpeed = 100.f;

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

// Animator::Holds reads the field that the mode implies, so a mismatch would test the wrong one;
// its equality branch, for example, looks at the bool or the integer and never at the float.
bool ModeFits(Mode m, Type t) {
  switch (t) {
    case Type::Trigger:
      return m == Mode::If;
    case Type::Bool:
      return m == Mode::If || m == Mode::IfNot || m == Mode::Equals || m == Mode::NotEqual;
    case Type::Float:
      return m == Mode::Greater || m == Mode::Less;
    case Type::Int:
      return m != Mode::If && m != Mode::IfNot;
  }
  return false;
}

}  // namespace

// Problems do not stop the load. Without a current world there is no log to write to and they are
// dropped.
void AnimatorController::OnLoaded() {
  auto problems = Resolve();
  if (World* w = World::CurrentOrNull())
    for (auto& p : problems) w->log().Error(p);
}

// Must run before parameters are looked up by id, because it fills the map FindParameter uses.
// Order matters inside as well: parameters come before the conditions that name them.
std::vector<std::string> AnimatorController::Resolve() {
  std::vector<std::string> problems;
  const std::string where = (path().empty() ? std::string("animator controller") : path()) + ": ";

  // Left over from an earlier call, the old entries would make every parameter look like a
  // duplicate.
  paramById_.clear();
  for (size_t i = 0; i < parameters.size(); ++i) {
    const int32_t id = Animator::StringToHash(parameters[i].name);
    // emplace keeps the first entry, so a later duplicate cannot be reached by id. It stays in the
    // list, and the other indexes do not shift.
    if (!paramById_.emplace(id, int(i)).second)
      problems.push_back(where + "parameters/" + std::to_string(i) + ": \"" + parameters[i].name +
                         "\" is there twice (or shares its id)");
  }
  for (size_t i = 0; i < states.size(); ++i) {
    AnimatorState& s = states[i];
    // Events at the same time keep the order in which they were written.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    const std::string at = where + "states/" + std::to_string(i) + "/";
    // A clip of a microsecond or a speed of 1e17 would fire events without end.
    if (s.length < 0 || s.length > kMaxClipLength || (s.length > 0 && s.length < kMinClipLength)) {
      problems.push_back(at + "length: " + std::to_string(s.length) + " is outside 0 or " +
                         std::to_string(kMinClipLength) + ".." + std::to_string(kMaxClipLength) + " seconds");
      // Zero is a valid length and negative ones become zero: -2 gives 0, 0.0002 gives 0.001 and
      // 200000 gives 100000.
      s.length = std::clamp(s.length, s.length > 0 ? kMinClipLength : 0.f, kMaxClipLength);
    }
    if (std::fabs(s.speed) > kMaxStateSpeed) {
      problems.push_back(at + "speed: " + std::to_string(s.speed) + " is outside -" +
                         std::to_string(kMaxStateSpeed) + ".." + std::to_string(kMaxStateSpeed));
      s.speed = std::clamp(s.speed, -kMaxStateSpeed, kMaxStateSpeed);
    }
  }
  if (states.empty()) problems.push_back(where + "no states");

  // The first state is the default when none is named, and also when the name is unknown. With no
  // states at all the index refers to nothing, so users must check for an empty list first.
  defaultIndex = 0;
  if (!defaultState.empty()) {
    defaultIndex = FindState(defaultState);
    if (defaultIndex < 0) {
      problems.push_back(where + "defaultState: unknown state \"" + defaultState + "\"");
      defaultIndex = 0;
    }
  }

  std::vector<AnimatorTransition> kept;
  for (size_t i = 0; i < transitions.size(); ++i) {
    AnimatorTransition t = transitions[i];
    const std::string at = where + "transitions/" + std::to_string(i) + ": ";
    std::string bad;
    // Any gives -1, the same value as a failed search, so the check below has to look at the name
    // as well. A state called Any could not be used as a source.
    t.fromIndex = t.from == "Any" ? -1 : FindState(t.from);
    t.toIndex = FindState(t.to);
    if (t.from != "Any" && t.fromIndex < 0) bad = "unknown state \"" + t.from + "\"";
    if (t.toIndex < 0) bad = "unknown state \"" + t.to + "\"";
    // Such a transition would be taken on the first frame its source state allows.
    if (t.conditions.empty() && !t.hasExitTime) bad = "needs a condition or an exit time";
    for (auto& c : t.conditions) {
      // The index goes into the copy that is kept, and Holds uses it directly on values_. A later
      // problem overwrites bad, so each dropped transition reports one reason.
      c.index = FindParameter(Animator::StringToHash(c.parameter));
      if (c.index < 0)
        bad = "unknown parameter \"" + c.parameter + "\"";
      else if (!ModeFits(c.mode, parameters[size_t(c.index)].type))
        bad = "condition on \"" + c.parameter + "\" does not suit its type";
    }
    if (bad.empty())
      kept.push_back(std::move(t));
    else
      problems.push_back(at + bad);
  }
  // Transitions from any state move to the front and so take priority over those of a single
  // state; within both groups the written order stays.
  std::stable_partition(kept.begin(), kept.end(),
                        [](const AnimatorTransition& t) { return t.fromIndex < 0; });
  transitions = std::move(kept);
  return problems;
}

// A linear search in which the first of two equal names wins; -1 means not found.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

int AnimatorController::FindParameter(int32_t id) const {
  auto it = paramById_.find(id);
  return it == paramById_.end() ? -1 : it->second;
}

// Animator::OnCreate treats a null result as a failed load and warns.
const AnimatorController* LoadAnimatorController(World& world, const std::string& path) {
  return world.GetSystem<AssetDatabase>().Load<AnimatorController>(path);
}

}  // namespace haunt
