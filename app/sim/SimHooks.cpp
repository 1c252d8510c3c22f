/*
 * Subscribes the trace to scene loads, global events, analytics reports and sound reports, so that
 * each notification becomes one trace line, then starts the input script if one is given. The
 * listeners hold the trace by reference and are keyed by its address, so it has to live as long as
 * they can fire.
 */
#include "app/sim/SimHooks.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/level/Analytics.h"
#include "game/services/GlobalEventsSystem.h"
#include "game/services/SoundSystem.h"

namespace haunt {

bool InstallSimHooks(World& world, Trace& trace, const SimOptions& opt, std::string& error) {
  auto& scenes = world.GetSystem<SceneManager>();
  scenes.onSceneEvent.Add(
      &trace, [&trace](const std::string& op, const std::string& name, LoadSceneMode mode) {
        trace.Write(
            "scene",
            {{"op", op}, {"name", name}, {"mode", mode == LoadSceneMode::Single ? "single" : "additive"}});
      });
  GlobalEventsSystem::OnAnyInvoked().Add(&trace, [&trace](GlobalEventType type) {
    const char* name = ToString(type);
    // A type whose name comes back empty is traced by its number, so the line still tells which
    // event fired.
    if (*name)
      trace.Write("global", {{"event", name}});
    else
      trace.Write("global", {{"event", static_cast<int32_t>(type)}});
  });
  Analytics::OnReport().Add(&trace, [&trace](const AnalyticsReport& r) {
    nlohmann::ordered_json score = r.score;
    // A whole score is written as an integer: 3.0 becomes 3, while 2.5 stays as it is.
    if (r.score == float(int(r.score))) score = int(r.score);
    trace.Write("analytics",
                {{"report", r.report}, {"level", r.level}, {"completed", r.completed}, {"score", score}});
  });
  SoundSystem::OnReport().Add(&trace, [&trace](const SoundReport& r) {
    trace.Write("sound", {{"op", r.op}, {"kind", r.kind}, {"name", r.name}});
  });
  // Last, so the listeners are already connected when a script fails to load.
  if (!opt.input.empty()) {
    try {
      world.GetSystem<Input>().PlayScript(InputScript::Load(opt.input));
    } catch (const InputScriptError& e) {
      error = e.what();
      return false;
    }
  }
  return true;
}

}  // namespace haunt
