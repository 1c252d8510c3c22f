/*
 * Answers the page's queries about the running world: the exported function passes its two strings
 * to Answer, which picks a branch by query name, and returns the resulting JSON as text. World
 * state is looked up afresh on each call, so nothing is cached between queries. Sending reports
 * takes two calls in order: reportbatch gives the batch and its last id, and ackreports takes that
 * id back once the batch is delivered.
 */
#include "app/web/PageHooks.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/ReportBatch.h"

using namespace haunt;

namespace {

nlohmann::json Answer(const std::string& what, const std::string& arg) {
  World& world = World::Current();
  if (what == "pref") {
    PrefStore& store = Prefs::Store();
    // A missing key answers null, so the page can tell it from a stored 0.
    return store.HasKey(arg) ? nlohmann::json(store.GetInt(arg)) : nlohmann::json();
  }
  if (what == "setpref") {
    // Splits at the last equals sign, so a key may contain one: "a=b=3" sets "a=b" to 3.
    const auto eq = arg.rfind('=');
    if (eq == std::string::npos) return {{"error", "setpref wants key=value"}};
    Prefs::Store().SetInt(arg.substr(0, eq), std::atoi(arg.c_str() + eq + 1));
    return true;
  }
  if (what == "reports") {
    nlohmann::json out = nlohmann::json::array();
    for (auto& e : world.GetSystem<Prefs>().reports().Pending()) out.push_back(e.payload);
    return out;
  }
  // The page's uploader: the next batch to send, and the answer that lets it leave the queue.
  if (what == "reportbatch") {
    // At most 50 reports a batch.
    auto batch = world.GetSystem<Prefs>().reports().Pending(50);
    if (batch.empty()) return nullptr;
    return {{"last", batch.back().id}, {"count", batch.size()}, {"body", ReportBatchBody(batch)}};
  }
  if (what == "ackreports") {
    world.GetSystem<Prefs>().reports().Acknowledge(std::atoll(arg.c_str()));
    return true;
  }
  if (what == "object") {
    GameObject* go = world.FindObject(arg);
    if (!go) return nullptr;
    const glm::vec3 p = go->transform().position();
    return {{"pos", {p.x, p.y, p.z}}, {"active", go->activeInHierarchy()}};
  }
  if (what == "stats") {
    auto& s = world.Statics<PageFrameStats>();
    return {{"frames", s.frames},
            {"workMs", s.workMs},
            {"time", world.time().time},
            {"unscaledTime", world.time().unscaledTime}};
  }
  return {{"error", "unknown query " + what}};
}

}  // namespace

// Null arguments count as empty strings. The copy comes from malloc, so it must be released with
// free, and the extra byte carries the terminator.
extern "C" EMSCRIPTEN_KEEPALIVE char* haunt_page_query(const char* what, const char* arg) {
  const std::string text = Answer(what ? what : "", arg ? arg : "").dump();
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}
