#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/StateReport.h"
#include "game/ai_graph/AiState.h"
#include "game/ai_graph/AiTriggerType.h"

namespace haunt {

class AiGraph;
class AiTriggers;
class LineOfSee;
class TargetsRadar;

// When `trigger` arrives, go to `state` (possibly the AiStatePrevious marker).
struct AiTransition {
  HAUNT_STRUCT(AiTransition)
  AiTriggerType trigger = AiTriggerType::AiEnabled;
  Ref<AiState> state;
};

// A state (possibly the AiStateAny marker) and the transitions that leave it.
struct AiNode {
  HAUNT_STRUCT(AiNode)
  Ref<AiState> state;
  std::vector<AiTransition> transitions;
};

// The graph's node list. It knows its graph, so that loading can refuse a state that lives on
// another object; copying copies the nodes only.
class AiNodeList : public std::vector<AiNode> {
 public:
  explicit AiNodeList(const AiGraph* graph) : graph_(graph) {}
  AiNodeList(const AiNodeList&) = delete;
  AiNodeList& operator=(const AiNodeList& o) {
    std::vector<AiNode>::operator=(o);
    return *this;
  }
  AiNodeList& operator=(std::vector<AiNode> nodes) {
    std::vector<AiNode>::operator=(std::move(nodes));
    return *this;
  }
  const AiGraph* graph() const { return graph_; }

 private:
  const AiGraph* graph_;
};

template <>
struct FieldTraits<AiNodeList> {
  static constexpr FieldKind kind = FieldKind::List;
  static constexpr FieldKind elementKind = FieldKind::Struct;
  static void Read(void* f, const Json& j, ReadContext& c);
  static void Write(const void* f, Json& o, WriteContext& c);
  static void Clone(void* d, const void* s, CloneContext& c);
};

// The state machine of a designer-built character: nodes and transitions are data, triggers arrive
// on the object's hub, and between triggers the current state gets the frame and physics calls.
// Its report is the current state's type.
class AiGraph : public Component, public StateReport {
  HAUNT_TYPE(AiGraph, Component)
 public:
  Ref<TargetsRadar> radiusRadarEnter;
  Ref<TargetsRadar> radiusRadarExit;
  Ref<LineOfSee> lineOfSee;
  AiNodeList aiNodes{this};

  void Enable();
  void Disable();
  void TransitionsEnable() { transitionsEnabled = true; }
  void TransitionsDisable() { transitionsEnabled = false; }

  bool AiEnabled() const { return aiEnabled_; }
  AiState* CurrentState() const { return currentState_.Get(); }
  AiState* LastState() const { return lastState_.Get(); }
  bool TransitionsEnabled() const { return transitionsEnabled; }
  const std::vector<Ref<AiState>>& States() const { return aiStates; }

  std::string ReportState() const override;

 protected:
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnDestroy() override;

 private:
  void OnTrigger(AiTriggerType trigger);
  const AiNode* GetNode(const AiState* state) const;
  AiState* GetTransitionState(const AiState* state, AiTriggerType trigger) const;
  void ChangeState(AiState* state);

  bool aiEnabled_ = false;
  bool transitionsEnabled = true;
  Ref<AiState> currentState_;
  Ref<AiState> lastState_;
  Ref<AiStateAny> anyState;
  Ref<AiStatePrevious> previousState;
  Ref<AiTriggers> aiTriggers;
  std::vector<Ref<AiState>> aiStates;
};

}  // namespace haunt
