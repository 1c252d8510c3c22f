/*
 * Checks that the end of a level stops a panicking visitor before it leaps into the exit, and that
 * a scare afterwards has no effect. A small scene written as JSON is loaded into a fresh world for
 * each case; the test raises Alert on the hub, fires the level's end during the terror, and reads
 * the exit's `isUsed` as the sign of a leap.
 */
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "game/ai_graph/AiGraph.h"
#include "game/ai_graph/AiStatePanic.h"
#include "game/ai_graph/AiTriggers.h"
#include "game/townsfolk/CitizenSavePoint.h"
#include "tests/game/GameFixture.h"

namespace haunt {
namespace {

// A visitor wired as the shipped one is: Alert panics it, the level's end disables its agent and
// the any-state rests it. With no navigation agent its run ends at once, so it leaps as soon as
// the terror (`_runDelay`) is over.
constexpr const char* kVisitor = R"({"objects": [
  {"name": "Exit", "components": [{"type": "CitizenSavePoint"}]},
  {"name": "Visitor", "components": [
    {"type": "AiTriggers"},
    {"type": "AiStateAny", "id": "any"},
    {"type": "AiStateIdle", "id": "idle"},
    {"type": "AiStatePanic", "id": "panic", "_runDelay": 0.5},
    {"type": "AiGraph", "aiNodes": [{"state": {"ref": "any"}, "transitions": [
      {"trigger": "AiEnabled", "state": {"ref": "idle"}}, {"trigger": "AiDisabled", "state": {"ref": "idle"}},
      {"trigger": "Alert", "state": {"ref": "panic"}}]}]},
    {"type": "AiAgent", "id": "agent"},
    {"type": "GlobalEventReaction", "eventType": "Victory",
     "OnEvent": [{"target": {"ref": "agent"}, "method": "Disable"}]},
    {"type": "GlobalEventReaction", "eventType": "Defeat",
     "OnEvent": [{"target": {"ref": "agent"}, "method": "Disable"}]}]}]})";

struct PanicEndOfGameTest : GameFixture {
  // Valid only until the next Start(), which destroys the world that owns these objects.
  AiTriggers* hub = nullptr;
  CitizenSavePoint* exit = nullptr;
  AiGraph* graph = nullptr;

  // A fresh world with the visitor's graph enabled.
  void Start() {
    // Replaces the world but keeps the data folder, so the scene file written next is there for
    // the load.
    Open();
    WriteData("scenes/Visitor.json", kVisitor);
    world->GetSystem<SceneManager>().LoadScene("Visitor");
    auto hubs = world->FindObjectsOfType<AiTriggers>();
    auto exits = world->FindObjectsOfType<CitizenSavePoint>();
    ASSERT_EQ(hubs.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    hub = hubs[0];
    exit = exits[0];
    graph = hub->gameObject().GetComponent<AiGraph>();
    Frames(1);
  }
};

TEST_F(PanicEndOfGameTest, AVisitorTerrifiedWhenTheLevelEndsNeverLeapsAndALaterScareReachesNobody) {
  struct Case {
    const char* name;
    GlobalEventType end;
  };
  // The first case is the control: it shows that the leap does happen, so the absence of one after
  // defeat or victory means something.
  const Case cases[] = {{"the level goes on", GlobalEventType::None},
                        {"defeat", GlobalEventType::Defeat},
                        {"victory", GlobalEventType::Victory}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ASSERTs inside Start() only leave Start(); this wrapper ends the test before null
    // pointers are used.
    ASSERT_NO_FATAL_FAILURE(Start());
    hub->InvokeTrigger(AiTriggerType::Alert);
    ASSERT_NE(dynamic_cast<AiStatePanic*>(graph->CurrentState()), nullptr);
    // 0.2 s into a terror of 0.5 s, so the end arrives before the leap is due.
    Seconds(0.2);
    const bool ended = c.end != GlobalEventType::None;
    if (ended) GlobalEventsSystem::Invoke(c.end);
    Seconds(1);
    EXPECT_EQ(exit->isUsed(), !ended) << "the leap comes 0.5 s after the scare, unless the level ended";
    if (!ended) continue;
    hub->InvokeTrigger(AiTriggerType::Alert);
    Seconds(1);
    EXPECT_FALSE(exit->isUsed());
  }
}

}  // namespace
}  // namespace haunt
