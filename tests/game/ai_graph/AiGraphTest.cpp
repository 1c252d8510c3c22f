/*
 * Runs an AI state graph loaded from a scene file and checks the exact order of the calls it makes
 * on its states. Probe states append a line per call to a list the fixture owns. Load writes the
 * scene, loads it and connects the probes to that list, after which tests raise triggers through
 * the hub and compare the lines gathered since the last look. Later tests cover the agent that
 * enables the graph, the errors reported for damaged scene text, and the shipped list of trigger
 * names.
 */
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "game/ai_graph/AiAgent.h"
#include "game/ai_graph/AiGraph.h"
#include "game/ai_graph/AiTriggers.h"
#include "tests/game/GameFixture.h"

namespace haunt {

// A state that writes down every call the graph makes, and can raise a trigger as it is entered.
class ProbeState : public AiState {
  HAUNT_TYPE(ProbeState, AiState)
 public:
  std::string label;
  bool raiseOnEnter = false;
  AiTriggerType trigger = AiTriggerType::AiStateExit;
  // Belongs to the test and stays null until Load sets it, hence the check in Write. TearDown
  // drops the world while the list still exists.
  std::vector<std::string>* log = nullptr;

  void Init() override { Write("init " + label); }
  void Deinit() override { Write("deinit " + label); }
  void OnStateEnter(AiState* previous) override {
    Write("enter " + label + "<-" + Label(previous));
    // Raised after the line is written, so a transition made inside this call logs its own lines
    // after the enter line.
    if (raiseOnEnter) RaiseTrigger(trigger);
  }
  void OnStateExit(AiState* next) override { Write("exit " + label + "->" + Label(next)); }

 private:
  void Write(const std::string& s) {
    if (log) log->push_back(s);
  }
  static std::string Label(AiState* s) {
    // The cast gives null both for a null state and for one that is not a probe, so either reads
    // as "none".
    auto* p = dynamic_cast<ProbeState*>(s);
    return p ? p->label : "none";
  }
};
// Registration lets the scene text name this type and set these fields by key. The log pointer is
// not among them and has to be set in code.
HAUNT_REGISTER(ProbeState) {
  t.Field("label", &ProbeState::label);
  t.Field("raiseOnEnter", &ProbeState::raiseOnEnter);
  t.Field("trigger", &ProbeState::trigger);
}

namespace {

// Any: AiEnabled -> A, Alert -> C, Kill -> B, RangeExit -> C.  A: Alert -> B, LosEnter -> B,
// LosExit -> previous.  B: LosExit -> previous, Kill -> B.  C (entered raises AiStateExit):
// AiStateExit -> A.
constexpr const char* kGraph = R"({"objects": [{"id": "npc", "name": "Npc", "components": [
  {"type": "AiTriggers"},
  {"type": "AiStateAny", "id": "any"},
  {"type": "AiStatePrevious", "id": "prev"},
  {"type": "ProbeState", "id": "a", "label": "A"},
  {"type": "ProbeState", "id": "b", "label": "B"},
  {"type": "ProbeState", "id": "c", "label": "C", "raiseOnEnter": true},
  {"type": "AiGraph", "aiNodes": [
    {"state": {"ref": "any"}, "transitions": [
      {"trigger": "AiEnabled", "state": {"ref": "a"}}, {"trigger": "Alert", "state": {"ref": "c"}},
      {"trigger": "Kill", "state": {"ref": "b"}}, {"trigger": "RangeExit", "state": {"ref": "c"}}]},
    {"state": {"ref": "a"}, "transitions": [
      {"trigger": "Alert", "state": {"ref": "b"}}, {"trigger": "LosEnter", "state": {"ref": "b"}},
      {"trigger": "LosExit", "state": {"ref": "prev"}}]},
    {"state": {"ref": "b"}, "transitions": [
      {"trigger": "LosExit", "state": {"ref": "prev"}}, {"trigger": "Kill", "state": {"ref": "b"}}]},
    {"state": {"ref": "c"}, "transitions": [{"trigger": "AiStateExit", "state": {"ref": "a"}}]}]}]}]})";

struct AiGraphTest : GameFixture {
  std::vector<std::string> calls;
  AiGraph* graph = nullptr;
  AiTriggers* hub = nullptr;

  // Returns false when no graph exists after the load, which is how the error tests see that a
  // scene was refused. In that case `graph` and `hub` are left as they were.
  bool Load(const std::string& scene) {
    WriteData("scenes/Graph.json", scene);
    world->GetSystem<SceneManager>().LoadScene("Graph");
    auto graphs = world->FindObjectsOfType<AiGraph>();
    if (graphs.empty()) return false;
    graph = graphs[0];
    hub = graph->gameObject().GetComponent<AiTriggers>();
    // Connected before a test calls Enable, so the init lines are caught too.
    for (ProbeState* s : graph->gameObject().GetComponents<ProbeState>()) s->log = &calls;
    return true;
  }
  void Raise(AiTriggerType t) { hub->InvokeTrigger(t); }
  std::string Current() const {
    auto* p = dynamic_cast<ProbeState*>(graph->CurrentState());
    return p ? p->label : "none";
  }
  // The calls since the last look.
  std::vector<std::string> Calls() { return std::exchange(calls, {}); }
  using Lines = std::vector<std::string>;
};

TEST_F(AiGraphTest, EnablingEntersTheAnyStatesFirstTargetAndTheCurrentStatesOwnTransitionsWin) {
  ASSERT_TRUE(Load(kGraph));
  EXPECT_FALSE(graph->AiEnabled());
  EXPECT_EQ(graph->ReportState(), "disabled");
  graph->Enable();
  EXPECT_EQ(Calls(), (Lines{"init A", "init B", "init C", "enter A<-none"})) << "markers get no Init";
  EXPECT_EQ(graph->ReportState(), "ProbeState");
  graph->Enable();
  EXPECT_TRUE(Calls().empty()) << "a second Enable does nothing";

  Raise(AiTriggerType::Alert);  // A's own Alert -> B beats the any-state's Alert -> C
  EXPECT_EQ(Calls(), (Lines{"exit A->B", "enter B<-A"}));
  Raise(AiTriggerType::Kill);        // B's own Kill names B itself: nothing happens
  Raise(AiTriggerType::RangeEnter);  // nobody answers it
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Current(), "B");

  // C has no node: only the any-state answers there.
  Raise(AiTriggerType::RangeExit);
  // B's node has no RangeExit, so the any-state's answer leads to C. C raises AiStateExit while
  // being entered, and its own node sends the graph on to A before the first Raise returns.
  EXPECT_EQ(Calls(), (Lines{"exit B->C", "enter C<-B", "exit C->A", "enter A<-C"}))
      << "C's enter raised AiStateExit, and the graph moved on inside it";
  EXPECT_EQ(Current(), "A");
  // C counts as the last state although it was current just for the length of its own enter call.
  EXPECT_EQ(dynamic_cast<ProbeState*>(graph->LastState())->label, "C");
}

TEST_F(AiGraphTest, ThePreviousMarkerSwapsBetweenTheLastTwoStatesAndWithNoneLeavesTheGraphEmpty) {
  ASSERT_TRUE(Load(kGraph));
  graph->Enable();
  Raise(AiTriggerType::LosEnter);
  Calls();
  Raise(AiTriggerType::LosExit);
  // The marker stands for the last state, which is A after A -> B. Taking it makes B the last
  // state, so the same trigger leads back to B next time.
  EXPECT_EQ(Calls(), (Lines{"exit B->A", "enter A<-B"}));
  Raise(AiTriggerType::LosExit);
  EXPECT_EQ(Calls(), (Lines{"exit A->B", "enter B<-A"})) << "back to the state before";

  graph->Disable();
  EXPECT_EQ(Calls(), (Lines{"deinit A", "deinit B", "deinit C"})) << "no exit for the current state";
  EXPECT_EQ(graph->CurrentState(), nullptr);
  graph->Enable();
  // Enabling again starts from nothing: A is entered from none, and the earlier A and B are
  // forgotten. That is what leaves the previous marker without a target below.
  EXPECT_EQ(Calls(), (Lines{"init A", "init B", "init C", "enter A<-none"}));
  Raise(AiTriggerType::LosExit);  // previous, with no last state
  EXPECT_EQ(Calls(), (Lines{"exit A->none"}));
  EXPECT_EQ(graph->CurrentState(), nullptr);
  EXPECT_EQ(graph->ReportState(), "none");
  Raise(AiTriggerType::Kill);  // looked up in the any-state's node only
  EXPECT_EQ(Calls(), (Lines{"enter B<-none"}));
}

TEST_F(AiGraphTest, TransitionsSwitchOffAndOnThroughTheHubAndEveryEnableSwitchesThemOn) {
  ASSERT_TRUE(Load(kGraph));
  graph->Enable();
  Calls();
  Raise(AiTriggerType::TransitionsDisable);
  Raise(AiTriggerType::Alert);
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(graph->TransitionsEnabled());
  // The hub's switch triggers must be heard while transitions are off, or this one could not turn
  // them on again.
  Raise(AiTriggerType::TransitionsEnable);
  Raise(AiTriggerType::Alert);
  EXPECT_EQ(Calls(), (Lines{"exit A->B", "enter B<-A"}));

  graph->Disable();
  Raise(AiTriggerType::TransitionsDisable);  // a disabled graph does not hear its hub
  graph->Enable();
  // The graph enables with transitions on, whatever was raised while it was disabled.
  EXPECT_TRUE(graph->TransitionsEnabled());
  graph->TransitionsDisable();  // the method works directly
  Calls();
  Raise(AiTriggerType::Alert);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(AiGraphTest, TheAgentEnablesItsGraphAtTheFirstFrameAndSwitchesGraphs) {
  std::string scene = kGraph;
  // Puts the agent's component just before the graph's, with a trailing comma to keep the JSON
  // valid. The agent's entry names no graph, so it has to end up with the one on its own object.
  scene.insert(scene.find("{\"type\": \"AiGraph\""), R"({"type": "AiAgent"}, )");
  ASSERT_TRUE(Load(scene));
  EXPECT_FALSE(graph->AiEnabled());
  Frames(1);
  EXPECT_TRUE(graph->AiEnabled());
  EXPECT_EQ(Current(), "A");
  auto* agent = graph->gameObject().GetComponent<AiAgent>();
  agent->Enable(graph);
  Calls();
  agent->Disable();
  EXPECT_FALSE(graph->AiEnabled());
  EXPECT_EQ(agent->currentAiGraph.Get(), graph) << "the agent still names the graph it disabled";
}

// Every fault is reported with its file and JSON location, and nothing of the file is placed.
TEST_F(AiGraphTest, ATransitionToAnUnknownTriggerOrToAStateOfAnotherObjectIsALocatedLoadError) {
  // Indexes count from zero in kGraph's order: the graph is the seventh component, and nodes 0 to
  // 3 belong to any, A, B and C. Reordering kGraph means changing these paths.
  const std::string node = "/objects/0/components/6/aiNodes/";
  struct Case {
    std::string from, to, error;
  };
  // Only the first match of `from` is replaced, so it must first occur at the spot the error
  // names. For example, the first use of "prev" is A's third transition, giving 1/transitions/2.
  // Text that is not found makes replace throw.
  const std::vector<Case> cases = {
      {R"("trigger": "LosEnter")", R"("trigger": "Scream")",
       node + "1/transitions/1/trigger: unknown AiTriggerType member \"Scream\""},
      {R"("trigger": "LosEnter")", R"("trigger": 7)",
       node + "1/transitions/1/trigger: no AiTriggerType member has the value 7"},
      {R"({"trigger": "AiStateExit", "state": {"ref": "a"}})",
       R"({"trigger": "AiStateExit", "state": {"ref": "x"}})",
       node + "3/transitions/0/state: ProbeState on \"Other\" is not on the graph's object \"Npc\""},
      {R"({"state": {"ref": "c"}, )", R"({"state": {"ref": "x"}, )",
       node + "3/state: ProbeState on \"Other\" is not on the graph's object \"Npc\""},
      {R"({"ref": "prev"})", R"({"ref": "nowhere"})", node + "1/transitions/2/state: unknown id \"nowhere\""},
  };
  for (const Case& c : cases) {
    std::string scene = kGraph;
    scene.replace(scene.find(c.from), c.from.size(), c.to);
    // The last "]}" closes the object list and the root, so the text goes in as a second object.
    // It is added in every case, which makes "x" a real id on the wrong object rather than an
    // unknown one.
    scene.insert(scene.rfind("]}"),
                 R"(, {"name": "Other", "components": [{"type": "ProbeState", "id": "x"}]})");
    // Cleared per case so that the count of 1 below covers this load alone.
    logs.clear();
    EXPECT_FALSE(Load(scene)) << c.to;
    EXPECT_EQ(Count(LogLevel::Error, (root / "scenes/Graph.json").string() + ": " + c.error), 1) << c.to;
    // Not even the faultless second object may remain after a refused load.
    EXPECT_TRUE(world->FindObjectsOfType<ProbeState>().empty());
  }

  // In a template the error names the template's file.
  std::string bad = kGraph;
  // 17 is the length of the text being replaced, quotes included. Its first match is the
  // any-state's third transition, hence 0/transitions/2 below.
  bad.replace(bad.find(R"("trigger": "Kill")"), 17, R"("trigger": "Boo")");
  WriteData("templates/Npc.json", bad);
  logs.clear();
  EXPECT_FALSE(Load(R"({"objects": [{"template": "templates/Npc"}]})"));
  // The location counts from the template's own root. The template holds the same text as the
  // scene, so the same node path fits.
  EXPECT_EQ(Count(LogLevel::Error, (root / "templates/Npc.json").string() + ": " + node +
                                       "0/transitions/2/trigger: unknown AiTriggerType member \"Boo\""),
            1);
}

// The designers' list of trigger names is the enumeration's, in its order.
TEST_F(AiGraphTest, TheShippedTriggerListNamesEveryTrigger) {
  AiTriggersSettings* settings = AiTriggersSettings::Instance();
  ASSERT_NE(settings, nullptr);
  std::vector<std::string> names;
  for (auto& [name, value] : FieldTraits<AiTriggerType>::Info()->members) names.push_back(name);
  // Comparing whole vectors makes a missing, extra or swapped name fail.
  EXPECT_EQ(settings->triggersList, names);
}

}  // namespace
}  // namespace haunt
