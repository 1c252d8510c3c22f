/*
 * Reads start-up choices from the data folder and applies them to a World. Expected failures come
 * back as false with a message in `error`, so callers can print it and pick an exit status.
 */
#include "app/common/Boot.h"

#include "engine/storage/Prefs.h"
#include "game/level/LevelsList.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace haunt {

bool FirstScene(const std::string& dataRoot, std::string& name, std::string& error) {
  std::ifstream in(dataRoot + "/Settings/BuildSettings.json");
  if (!in) {
    error = dataRoot + "/Settings/BuildSettings.json: cannot be read";
    return false;
  }
  // With exceptions off, malformed JSON yields a discarded value, tested first below; emptiness is
  // tested before element 0 is touched.
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty() ||
      !j["scenes"][0].is_string()) {
    error = dataRoot + "/Settings/BuildSettings.json: needs a non-empty \"scenes\" list of names";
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
    // Only InputScriptError becomes a false return; other exceptions pass through.
    return true;
  } catch (const InputScriptError& e) {
    error = e.what();
    return false;
  }
}

void StartAtLevel(World& world, int level) {
  // Levels count from 1 but the store from 0: level 3 stores 2, while 0 keeps the stored index.
  if (level > 0) world.GetSystem<Prefs>().store().SetInt(LevelsList::kIndexKey, level - 1);
}

}  // namespace haunt
