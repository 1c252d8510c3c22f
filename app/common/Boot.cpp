/*
 * Settles how a run starts: which scene comes first, where reports go, which level is stored and
 * which input script plays. FirstScene and ReportsUrl each read the build settings afresh through
 * ReadBuildSettings, so neither needs the other to have run. A failure comes back as false with a
 * one-line reason in `error`, which is left to the caller to show. StartAtLevel only writes the
 * preference store, so it has to run before the scene that reads the index is built.
 */
#include "app/common/Boot.h"

#include <nlohmann/json.hpp>
#include "engine/storage/Prefs.h"
#include "game/level/LevelsList.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/SafeRead.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/net/ReportUploader.h"

namespace haunt {

namespace {

// The build settings as JSON, or false with `error` naming the file and the fault.
bool ReadBuildSettings(const std::string& dataRoot, nlohmann::json& j, std::string& error) {
  const std::string file = dataRoot + "/Settings/BuildSettings.json";
  std::string text, why;
  switch (safe_read::ReadFile(file, text, why, dataRoot)) {
    case safe_read::FileResult::Missing:
      error = file + ": cannot be read";
      return false;
    case safe_read::FileResult::Refused:
      error = file + ": " + why;
      return false;
    case safe_read::FileResult::Ok:
      break;
  }
  safe_read::ParseError e;
  if (!safe_read::ParseJson(text, j, e)) {
    error = file + ": " + e.where + ": " + e.what;
    return false;
  }
  return true;
}

}  // namespace

bool FirstScene(const std::string& dataRoot, std::string& name, std::string& error) {
  const std::string file = dataRoot + "/Settings/BuildSettings.json";
  nlohmann::json j;
  if (!ReadBuildSettings(dataRoot, j, error)) return false;
  // The order guards each step: nlohmann::json throws when a non-object is indexed by key, and [0]
  // is reached only on a non-empty array.
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty() ||
      !j["scenes"][0].is_string()) {
    error = file + ": /scenes: needs a non-empty list of names";
    return false;
  }
  name = j["scenes"][0].get<std::string>();
  return true;
}

bool ReportsUrl(const std::string& dataRoot, const std::string& flag, std::string& url, std::string& error) {
  url = flag;
  // A given flag wins without the settings being read, so a missing or broken file does not matter
  // then.
  if (url.empty()) {
    nlohmann::json j;
    if (!ReadBuildSettings(dataRoot, j, error)) return false;
    if (j.is_object() && j.contains("reportsUrl")) {
      if (!j["reportsUrl"].is_string()) {
        error = dataRoot + "/Settings/BuildSettings.json: /reportsUrl: expected a string";
        return false;
      }
      url = j["reportsUrl"].get<std::string>();
    }
  }
  // Tests the URL from either source; an empty one passes and means that no reports are sent.
  if (!url.empty() && !ReportUploader::UsableUrl(url)) {
    error = "reports URL \"" + url + "\": only http:// and https:// collectors are used";
    return false;
  }
  return true;
}

bool BootScene(World& world, const std::string& scene, std::string& error) {
  if (world.GetSystem<SceneManager>().LoadScene(scene, LoadSceneMode::Single)) return true;
  error = "scene \"" + scene + "\" cannot be loaded from " + world.options().dataRoot + "/scenes/" + scene +
          ".json";
  return false;
}

bool PlayInputScript(World& world, const std::string& path, std::string& error) {
  try {
    world.GetSystem<Input>().PlayScript(InputScript::Load(path));
    return true;
  } catch (const InputScriptError& e) {
    error = e.what();
    return false;
  }
}

void StartAtLevel(World& world, int level) {
  // The store counts from zero: level 3 is kept as 2. A level of 0 leaves the stored index as it
  // was.
  if (level > 0) world.GetSystem<Prefs>().store().SetInt(LevelsList::kIndexKey, level - 1);
}

}  // namespace haunt
