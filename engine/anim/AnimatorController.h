#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorPose.h"
#include "engine/assets/Asset.h"

namespace haunt {

class World;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  HAUNT_STRUCT(AnimatorParameter)
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0;  // bools and triggers: non-zero is set; ints: truncated
};

// A named operation called on the animator's object when the clip passes `time`.
struct AnimationEvent {
  HAUNT_STRUCT(AnimationEvent)
  float time = 0;  // seconds into the clip
  std::string function;
};

struct AnimatorState {
  HAUNT_STRUCT(AnimatorState)
  std::string name;
  float length = 1;  // clip seconds
  bool loop = false;
  float speed = 1;
  std::vector<AnimationEvent> events;
  AnimatorPoseCurve pose;
};

enum class AnimatorConditionMode {
  If,        // trigger set, or bool true
  IfNot,     // bool false
  Greater,   // float or int above the threshold
  Less,      // float or int below it
  Equals,    // int (or bool: 1 / 0) equal to it
  NotEqual,  // int not equal to it
};

struct AnimatorCondition {
  HAUNT_STRUCT(AnimatorCondition)
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  int index = -1;  // resolved on load
};

struct AnimatorTransition {
  HAUNT_STRUCT(AnimatorTransition)
  std::string from;  // a state name, or "Any"
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of the state it leaves
  // "Any" transitions do not restart the state they lead to unless this is set.
  bool canTransitionToSelf = false;
  int fromIndex = -1;  // -1: Any; resolved on load
  int toIndex = -1;
};

// The states, parameters and transitions an Animator plays, from
// data/animators/<name>.json. Transitions are tried "Any" first, then the current
// state's, each group in file order; the first whose conditions all hold (and whose
// exit time has come) is taken, and it uses up the triggers it tested.
class AnimatorController : public Asset {
  HAUNT_TYPE(AnimatorController, Asset)
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // after loading: the valid ones, Any first
  std::string defaultState;                     // empty: the first state
  int defaultIndex = 0;

  void OnLoaded() override;
  // Resolves names to indices and drops (with an error line each) transitions that
  // name unknown states or parameters. Returns the problems found.
  std::vector<std::string> Resolve();

  int FindState(std::string_view name) const;
  int FindParameter(int32_t id) const;  // by Animator::StringToHash of the name; -1 when unknown

 private:
  std::unordered_map<int32_t, int> paramById_;
};

// Loads <dataRoot>/<path>.json (e.g. "animators/Citizen") once per world; null on failure.
const AnimatorController* LoadAnimatorController(World& world, const std::string& path);

}  // namespace haunt
