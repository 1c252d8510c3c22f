/*
 * Brings the service systems up one after another, then the project's own objects, then the first
 * gameplay scene, reporting progress to the loading bar throughout. InitializeSystems walks a
 * fixed table, skips systems that are absent or switched off, and throws when an enabled one lacks
 * a prerequisite. Only after the table is done does it start Finish, which activates the start
 * point and waits for its pending scene load. The bar is filled before the scene is let in,
 * because the full value is what starts the loading screen's fade.
 */
#include "game/framework/InitializationSequence.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/core/World.h"
#include "engine/loop/Waits.h"
#include "game/framework/GameStartPoint.h"
#include "game/framework/LoadingSceneProgressTarget.h"
#include "game/framework/LoadingSceneProgressor.h"
#include "game/framework/PlinthSystem.h"

namespace haunt {

namespace {

struct SystemStep {
  const char* name;
  // Names here and in `name` are passed to PlinthSystemBase::Find, so they must match registered
  // type names; one that matches nothing counts as switched off.
  std::vector<const char*> prerequisites;
  bool activatesAudio;
};

// The fixed start-up order. Prerequisites are judged by their enabled switch only.
const std::vector<SystemStep>& Steps() {
  static const std::vector<SystemStep> steps = {
      {"DebugSystem", {}, false},
      {"ResourcesSystem", {"DebugSystem"}, false},
      {"SoundSystem", {"DebugSystem"}, true},
      {"GlobalEventsSystem", {"DebugSystem"}, false},
      {"RewardsSystem", {"DebugSystem", "ResourcesSystem"}, false},
      {"ProgressSystem", {"DebugSystem", "ResourcesSystem", "GlobalEventsSystem"}, false},
  };
  return steps;
}

// A system that is not there counts as switched off.
bool Enabled(const char* name) {
  PlinthSystemBase* s = PlinthSystemBase::Find(name);
  return s && s->enabled();
}

// Looked up afresh on each call, so no raw pointer is held across a co_await.
LoadingSceneProgressor& Progressor() {
  LoadingSceneProgressor* p = LoadingSceneProgressor::Instance();
  if (!p) throw std::runtime_error("InitializationSequence - no LoadingSceneProgressor is registered");
  return *p;
}

void Activate(const Ref<GameObject>& go) {
  if (go) go->SetActive(true);
}

}  // namespace

HAUNT_REGISTER(InitializationSequence) {
  t.Field("FXSource", &InitializationSequence::FXSource);
  t.Field("comboSource", &InitializationSequence::comboSource);
  t.Field("musicSource", &InitializationSequence::musicSource);
  t.Field("projectSystems", &InitializationSequence::projectSystems);
  t.Field("gameStartPoint", &InitializationSequence::gameStartPoint);
}

// `nameSystem` is the system that could not start, not the prerequisite that is off.
void InitializationSequence::Error(const std::string& nameSystem) {
  throw std::runtime_error(
      nameSystem +
      " - Выключены необходимые модули для запуска данной системы. Подробнее о связях систем в "
      "документации на сайте или в комментарии в инспекторе объекта Plinth.");
}

void InitializationSequence::OnCreate() {
  // Runs on by itself; a failure is reported by the loop as an unhandled error.
  InitializeSystems();
}

Task<void> InitializationSequence::InitializeSystems() {
  // The component may be destroyed while a system initializes; this reference is tested after each
  // wait, before members are touched again.
  Ref<InitializationSequence> self(this);
  // Without a progressor there is nothing to subscribe to; the first progress update then fails.
  auto* progressor = LoadingSceneProgressor::Instance();
  auto* target = world().FindObjectOfType<LoadingSceneProgressTarget>();
  if (progressor && target) {
    Ref<LoadingSceneProgressTarget> screen(target);
    // The handler holds a Ref rather than the raw pointer, so progress set after the screen is
    // gone is ignored.
    progressor->OnProgressChanged.Add(target, [screen](float value) {
      if (screen) screen->SetProgress(value);
    });
  }
  for (const SystemStep& step : Steps()) {
    PlinthSystemBase* system = PlinthSystemBase::Find(step.name);
    if (!system || !system->enabled()) continue;
    // With ResourcesSystem off and RewardsSystem on, the systems before RewardsSystem still come
    // up, then this throws for RewardsSystem.
    for (const char* required : step.prerequisites)
      if (!Enabled(required)) Error(step.name);
    co_await system->InitializeAsync();
    if (!self) co_return;
    if (step.activatesAudio) {
      Activate(FXSource);
      Activate(comboSource);
      Activate(musicSource);
    }
    Progressor().AddProgress(PROGRESS_STEP_PLINTH_COMPONENT);
  }
  // Set, not added, so skipped systems leave no gap: six steps of 1/24 reach 0.25, three reach
  // 0.125, and both continue from 1/3.
  Progressor().SetProgress(PROGRESS_ALL_PLINTH);
  StartRoutine(Finish());
}

Routine InitializationSequence::Finish() {
  co_await NextFrame();
  if (projectSystems) {
    projectSystems->SetActive(true);
    // Without this the project's objects would go when the initialization scene is unloaded.
    world().KeepAcrossLoads(*projectSystems);
  }
  co_await NextFrame();
  Progressor().AddProgress(PROGRESS_PROJECT_SYSTEMS);
  GameStartPoint* start = gameStartPoint.Get();
  if (!start) throw std::runtime_error("InitializationSequence - gameStartPoint is not set");
  const float p = start->ProgressLoading();
  start->gameObject().SetActive(true);
  // Disabling this component ends the wait without starting the scene.
  while (enabled()) {
    Progressor().SetProgress(p / PROGRESS_DIVIDERS + 0.6666667f);
    if (gameStartPoint && gameStartPoint->LoadingSceneOperation() &&
        gameStartPoint->LoadingSceneOperation()->progress() >= 0.9f) {
      // Exactly 1 makes LoadingSceneProgressTarget keep itself across loads and fade, so this must
      // come before StartScene lets the new scene replace the loading one.
      Progressor().SetProgress(1);
      co_await WaitForSeconds(0.1);
      if (gameStartPoint) gameStartPoint->StartScene();
      co_return;
    }
    co_await NextFrame();
  }
}

}  // namespace haunt
