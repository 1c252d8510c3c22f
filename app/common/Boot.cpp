#include "app/common/Boot.h"

#include "engine/storage/Prefs.h"
#include "game/level/LevelsList.h"
#include <nlohmann/json.hpp>

#include "engine/assets/SceneManager.h"
#include "engine/core/SafeRead.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace haunt {

bool FirstScene(const std::string& dataRoot, std::string& name, std::string& error) {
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
  nlohmann::json j;
  safe_read::ParseError e;
  if (!safe_read::ParseJson(text, j, e)) {
    error = file + ": " + e.where + ": " + e.what;
    return false;
  }
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty() ||
      !j["scenes"][0].is_string()) {
    error = file + ": /scenes: needs a non-empty list of names";
    return false;
  }
  name = j["scenes"][0].get<std::string>();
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
  if (level > 0) world.GetSystem<Prefs>().store().SetInt(LevelsList::kIndexKey, level - 1);
}

}  // namespace haunt
