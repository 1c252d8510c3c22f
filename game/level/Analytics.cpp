/*
 * Turns level starts and finishes into reports, appends each as JSON text to the stored queue, and
 * only then tells listeners, so a listener runs after the report has been handed to the queue.
 */
#include "game/level/Analytics.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/storage/Prefs.h"

namespace haunt {

namespace {
struct AnalyticsState {
  Event<const AnalyticsReport&> onReport;
};
}  // namespace

Event<const AnalyticsReport&>& Analytics::OnReport() {
  return World::Current().Statics<AnalyticsState>().onReport;
}

std::string Analytics::ToJson(const AnalyticsReport& r) {
  // The ordered type keeps the keys as written here; plain nlohmann::json would sort them by name.
  nlohmann::ordered_json j = {
      {"report", r.report}, {"level", r.level}, {"completed", r.completed}, {"score", r.score}};
  return j.dump();
}

void Analytics::Send(const AnalyticsReport& r) {
  World::Current().GetSystem<Prefs>().reports().Append(ToJson(r));
  OnReport().Invoke(r);
}

void Analytics::GameStarted(const std::string& level) {
  Send({"started", level, false, 0.f});
}

void Analytics::GameFinished(bool completed, float score, const std::string& level) {
  Send({"finished", level, completed, score});
}

}  // namespace haunt
