#include "game/ai_graph/AiGraph.h"

#include "engine/core/CallChain.h"
#include "engine/core/GameObject.h"
#include "game/ai_graph/AiTriggers.h"
#include "game/combat/TargetsRadar.h"
#include "game/townsfolk/LineOfSee.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(AiTransition) {
  t.Field("trigger", &AiTransition::trigger);
  t.Field("state", &AiTransition::state);
}
HAUNT_REGISTER(AiNode) {
  t.Field("state", &AiNode::state);
  t.Field("transitions", &AiNode::transitions);
}
HAUNT_REGISTER(AiGraph) {
  t.Field("radiusRadarEnter", &AiGraph::radiusRadarEnter);
  t.Field("radiusRadarExit", &AiGraph::radiusRadarExit);
  t.Field("lineOfSee", &AiGraph::lineOfSee);
  t.Field("aiNodes", &AiGraph::aiNodes);
  t.Method("Enable", &AiGraph::Enable);
  t.Method("Disable", &AiGraph::Disable);
  t.Method("TransitionsEnable", &AiGraph::TransitionsEnable);
  t.Method("TransitionsDisable", &AiGraph::TransitionsDisable);
}

namespace {

using NodeTraits = FieldTraits<std::vector<AiNode>>;

// Runs `fn` with the outer context's location set to `at`.
template <class F>
void At(ReadContext& outer, const std::vector<std::string>& at, F&& fn) {
  auto saved = outer.path;
  outer.path = at;
  fn();
  outer.path = std::move(saved);
}

// Reads the node list through the file's own context, and once a state reference is wired checks
// that the state sits on the graph's object: a graph can only switch between its own states.
// References are wired before the file's reading ends, so the outer context is still there.
class StateCheck : public ReadContext {
 public:
  StateCheck(ReadContext& outer, const AiGraph* graph) : outer_(outer), graph_(graph) { path = outer.path; }

  void Error(const std::string& msg) override {
    At(outer_, path, [&] { outer_.Error(msg); });
  }

  void ResolveRef(const Json& j, const TypeInfo& want, std::function<void(Object*)> assign) override {
    ReadContext* outer = &outer_;
    const AiGraph* graph = graph_;
    auto at = path;
    auto checked = [outer, graph, at, assign = std::move(assign)](Object* target) {
      auto* state = dynamic_cast<AiState*>(target);
      if (state && graph && &state->gameObject() != &graph->gameObject()) {
        At(*outer, at, [&] {
          outer->Error(state->Type().name() + " on \"" + state->gameObject().name() +
                       "\" is not on the graph's object \"" + graph->gameObject().name() + "\"");
        });
        return;
      }
      assign(target);
    };
    At(outer_, path, [&] { outer_.ResolveRef(j, want, std::move(checked)); });
  }

 private:
  ReadContext& outer_;
  const AiGraph* graph_;
};

}  // namespace

void FieldTraits<AiNodeList>::Read(void* f, const Json& j, ReadContext& c) {
  auto* list = static_cast<AiNodeList*>(f);
  StateCheck check(c, list->graph());
  NodeTraits::Read(static_cast<std::vector<AiNode>*>(list), j, check);
}

void FieldTraits<AiNodeList>::Write(const void* f, Json& o, WriteContext& c) {
  NodeTraits::Write(static_cast<const std::vector<AiNode>*>(static_cast<const AiNodeList*>(f)), o, c);
}

void FieldTraits<AiNodeList>::Clone(void* d, const void* s, CloneContext& c) {
  NodeTraits::Clone(static_cast<std::vector<AiNode>*>(static_cast<AiNodeList*>(d)),
                    static_cast<const std::vector<AiNode>*>(static_cast<const AiNodeList*>(s)), c);
}

// --- running --------------------------------------------------------------------------------------

void AiGraph::Enable() {
  if (aiEnabled_) return;
  GameObject& go = gameObject();
  anyState = Ref<AiStateAny>(go.GetComponent<AiStateAny>());
  previousState = Ref<AiStatePrevious>(go.GetComponent<AiStatePrevious>());
  aiTriggers = Ref<AiTriggers>(go.GetComponent<AiTriggers>());
  Ref<NavAgent> agent(go.GetComponent<NavAgent>());
  Ref<UnitAnimatorController> animator(go.GetComponentInChildren<UnitAnimatorController>(true));

  aiStates.clear();
  for (AiState* s : go.GetComponents<AiState>()) {
    if (dynamic_cast<AiStateAny*>(s) || dynamic_cast<AiStatePrevious*>(s)) continue;
    aiStates.emplace_back(s);
    s->aiTriggers = aiTriggers;
    s->navAgent = agent;
    s->unitAnimatorController = animator;
    s->radiusRadarEnter = radiusRadarEnter;
    s->radiusRadarExit = radiusRadarExit;
    s->lineOfSee = lineOfSee;
    s->Init();
  }
  transitionsEnabled = true;
  aiEnabled_ = true;
  // The first state is chosen before the graph listens to its hub.
  OnTrigger(AiTriggerType::AiEnabled);
  if (AiTriggers* hub = aiTriggers.Get()) hub->onTrigger.Add(this, &AiGraph::OnTrigger);
}

void AiGraph::Disable() {
  if (!aiEnabled_) return;
  OnTrigger(AiTriggerType::AiDisabled);
  for (auto& s : aiStates)
    if (AiState* state = s.Get()) state->Deinit();
  // No exit call: what the last state started keeps running.
  currentState_ = nullptr;
  lastState_ = nullptr;
  if (AiTriggers* hub = aiTriggers.Get()) hub->onTrigger.Remove(this, &AiGraph::OnTrigger);
  aiEnabled_ = false;
}

void AiGraph::OnTrigger(AiTriggerType trigger) {
  if (!aiEnabled_) return;
  if (trigger == AiTriggerType::TransitionsEnable) {
    transitionsEnabled = true;
    return;
  }
  if (trigger == AiTriggerType::TransitionsDisable) {
    transitionsEnabled = false;
    return;
  }
  if (!transitionsEnabled) return;
  AiState* current = currentState_.Get();
  AiState* target = current ? GetTransitionState(current, trigger) : nullptr;
  if (!target) target = GetTransitionState(anyState.Get(), trigger);
  // Compared as written: a transition to the previous-marker is taken even when it resolves here.
  if (target && target != current) ChangeState(target);
}

const AiNode* AiGraph::GetNode(const AiState* state) const {
  if (!state) return nullptr;
  for (const AiNode& n : aiNodes)
    if (n.state.Get() == state) return &n;
  return nullptr;
}

AiState* AiGraph::GetTransitionState(const AiState* state, AiTriggerType trigger) const {
  const AiNode* node = GetNode(state);
  if (!node) return nullptr;
  for (const AiTransition& t : node->transitions)
    if (t.trigger == trigger) return t.state.Get();
  return nullptr;
}

void AiGraph::ChangeState(AiState* state) {
  CallChain chain(&world(), [&] {
    return "AI graph transition to " + (state ? state->Type().name() : std::string("none")) + " on \"" +
           CallChain::PathOf(gameObject()) + "\"";
  });
  if (!chain) return;
  if (state && state == previousState.Get()) state = lastState_.Get();
  lastState_ = currentState_;
  currentState_ = Ref<AiState>(state);
  // Both calls read the graph as it is when they are made: a trigger raised inside the exit has
  // already moved it on, and the enter then goes to where it is now.
  if (AiState* l = lastState_.Get()) l->OnStateExit(currentState_.Get());
  if (AiState* e = currentState_.Get()) e->OnStateEnter(lastState_.Get());
}

void AiGraph::OnUpdate() {
  if (aiEnabled_)
    if (AiState* s = currentState_.Get()) s->OnAiUpdate();
}

void AiGraph::OnFixedUpdate() {
  if (aiEnabled_)
    if (AiState* s = currentState_.Get()) s->OnAiFixedUpdate();
}

void AiGraph::OnDestroy() {
  Disable();
}

std::string AiGraph::ReportState() const {
  if (!aiEnabled_) return "disabled";
  AiState* s = currentState_.Get();
  return s ? s->Type().name() : "none";
}

}  // namespace haunt
