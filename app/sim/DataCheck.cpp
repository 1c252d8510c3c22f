/*
 * Walks a data folder, hands each file to the loader or check that fits its path and extension,
 * and returns what went wrong as text. The helpers return nothing: they log, and a sink on the
 * world's logger in CheckData turns every message above Info into an entry of the result. Build
 * settings are read during the walk and leave behind a list of scenes, which the check of the
 * start-up flow needs, so that check runs after the last file. Equal messages are merged at the
 * end.
 */
#include "app/sim/DataCheck.h"

#include "app/sim/LevelCheck.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/sim/ModelCheck.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/DataPath.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/nav/NavBakeSettings.h"
#include "engine/physics/PhysicsSettings.h"
#include "game/framework/ScenesSettings.h"

namespace haunt {

namespace fs = std::filesystem;

namespace {

// Files read by a loader of their own rather than the type registry.
void CheckOwnFormat(World& world, const std::string& file, const std::string& path) {
  Logger& log = world.log();
  if (path == "Settings/Physics") {
    nlohmann::json j;
    if (data_path::ReadJson(file, j, log, world.options().dataRoot) == data_path::ReadResult::Ok)
      PhysicsSettings::FromJson(j, log, file);
  } else if (path == "Settings/Navigation") {
    // The settings loader hands back its problems as one text with a line for each, so the loop
    // logs them one by one. For "a\nb" it logs "a" (0 to 1), then "b" (2 to 3) and stops at 4; a
    // trailing newline adds no empty entry.
    std::string problems;
    NavBakeSettings::Load(file, &problems);
    for (size_t from = 0, end; from < problems.size(); from = end + 1) {
      end = std::min(problems.find('\n', from), problems.size());
      log.Error(problems.substr(from, end - from));
    }
  }
}

// Appends to `scenes` only those entries that are strings and name a regular file under scenes/. A
// bad entry is logged with its index and the rest are still looked at.
void CheckBuildSettings(World& world, const std::string& file, std::vector<std::string>& scenes) {
  nlohmann::json j;
  if (data_path::ReadJson(file, j, world.log(), world.options().dataRoot) != data_path::ReadResult::Ok)
    return;
  if (j.is_object())
    for (auto k = j.begin(); k != j.end(); ++k)
      if (std::string p = UnknownKeyProblem(k.key(), {"type", "scenes"}); !p.empty())
        world.log().Error(file + ": /" + k.key() + ": " + p);
  // A document that is no object shares the end iterator with a missing key. That case has to be
  // tested first, since the later tests read through the iterator.
  auto it = j.is_object() ? j.find("scenes") : j.end();
  if (it == j.end() || !it->is_array() || it->empty()) {
    world.log().Error(file + ": /scenes: expected a non-empty list of scene names");
    return;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& s = (*it)[i];
    const std::string at = file + ": /scenes/" + std::to_string(i);
    if (!s.is_string()) {
      world.log().Error(at + ": expected a scene name");
    } else if (!fs::is_regular_file(
                   data_path::FileOf(world.options().dataRoot, "scenes/" + s.get<std::string>()))) {
      world.log().Error(at + ": no scene \"" + s.get<std::string>() + "\" under scenes/");
    } else {
      scenes.push_back(s.get<std::string>());
    }
  }
}

// The start-up flow: three distinct scenes that exist, so none forwards to itself.
void CheckSceneFlow(World& world, const std::vector<std::string>& buildScenes) {
  auto* s = world.GetSystem<AssetDatabase>().Load<ScenesSettings>("Settings/ScenesSettings");
  if (!s) return;
  const std::string file = data_path::FileOf(world.options().dataRoot, "Settings/ScenesSettings");
  const std::pair<const char*, std::string> named[] = {
      {"LoadingScene", s->LoadingScene.sceneName},
      {"InitializationScene", s->InitializationScene.sceneName},
      {"FirstScene", s->FirstScene.sceneName}};
  for (size_t i = 0; i < 3; ++i) {
    const std::string at = file + ": /" + named[i].first + "/sceneName";
    if (std::find(buildScenes.begin(), buildScenes.end(), named[i].second) == buildScenes.end())
      world.log().Error(at + ": \"" + named[i].second + "\" is not in the build settings' scenes");
    // Looks only at earlier names, so each equal pair is reported once, at the later of the two.
    // Three equal names give three messages: one at InitializationScene and two at FirstScene.
    for (size_t k = 0; k < i; ++k)
      if (named[i].second == named[k].second)
        world.log().Error(at + ": \"" + named[i].second + "\" is also the " + named[k].first +
                          "; start-up would load it without end");
  }
}

}  // namespace

std::vector<std::string> CheckData(const std::string& dataRoot) {
  // Declared before the world because the log sink holds a reference to it: the list must outlive
  // every message the world logs, down to its destruction.
  std::vector<std::string> problems;
  std::error_code ec;
  if (!fs::is_directory(dataRoot, ec)) return {dataRoot + ": not a folder"};

  WorldOptions wo;
  wo.dataRoot = dataRoot;
  wo.headless = true;
  wo.prefsPath = ":memory:";
  World world(wo);
  world.log().AddSink([&](LogLevel level, std::string_view msg) {
    if (level != LogLevel::Info) problems.emplace_back(msg);
  });

  std::vector<fs::path> files;
  // Link targets are resolved too, so the root has to be in the same canonical form for the two to
  // be compared.
  const fs::path realRoot = fs::canonical(dataRoot, ec);
  for (auto it = fs::recursive_directory_iterator(dataRoot, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink()) {
      fs::path real = fs::weakly_canonical(it->path(), ec);
      // Compares whole path components, not characters. With the root /a/data, a target /a/data/x
      // uses up the root and passes, while /a/database/x stops at "data" and counts as outside.
      auto [r, q] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
      if (ec || r != realRoot.end())
        problems.push_back(it->path().string() + ": a link that leads outside the data root");
      // A linked folder is not walked into, even when its target lies inside the root.
      if (it->is_directory()) it.disable_recursion_pending();
      if (ec || r != realRoot.end()) continue;
    }
    // FIFOs and devices too: the readers refuse them with a reason.
    if (!it->is_directory(ec)) files.push_back(it->path());
  }
  // The file system lists entries in no fixed order; sorting makes the problems come out in the
  // same order from run to run.
  std::sort(files.begin(), files.end());

  std::vector<std::string> buildScenes;
  for (const fs::path& f : files) {
    // Relative with forward slashes on every platform, which the prefix tests below depend on.
    // Taking ".json" off then gives the name assets are loaded by: Settings/Physics.json becomes
    // Settings/Physics.
    const std::string rel = f.lexically_relative(dataRoot).generic_string();
    const std::string file = f.string();
    if (f.extension() == ".wav") {
      world.GetSystem<Audio>().LoadClip(rel);
      continue;
    }
    if (f.extension() == ".glb") {
      CheckModelFile(world, rel.substr(0, rel.size() - 4));
      continue;
    }
    if (f.extension() != ".json") continue;
    const std::string path = rel.substr(0, rel.size() - 5);
    if (path == "Settings/BuildSettings") {
      CheckBuildSettings(world, file, buildScenes);
    } else if (path == "Settings/Physics" || path == "Settings/Navigation") {
      CheckOwnFormat(world, file, path);
    } else if (path.rfind("scenes/", 0) == 0) {
      nlohmann::json doc;
      if (data_path::ReadJson(file, doc, world.log(), dataRoot) != data_path::ReadResult::Ok) continue;
      Scene& scene = world.CreateScene("check:" + path);
      {
        // The inner block ends the builder's life before the models are checked and the scene is
        // unloaded.
        SceneBuilder builder(world, scene);
        builder.BuildScene(doc, file);
      }
      CheckModelsIn(world, scene, file);
      world.UnloadScene(scene);
      CheckWiring(world, file, doc);
    } else if (path.rfind("demo/", 0) == 0) {
      // Demo input scripts: read as haunt-sim --input reads them.
      try {
        // This loader reports by throwing, so the exception is turned into a log entry here; one
        // bad script does not end the walk.
        InputScript::Load(file);
      } catch (const InputScriptError& e) {
        world.log().Error(e.what());
      }
    } else if (path.rfind("templates/", 0) == 0 || path.rfind("levels/", 0) == 0) {
      Scene& scene = world.CreateScene("check:" + path);
      {
        SceneBuilder builder(world, scene);
        builder.BuildTemplate(path, nullptr);
      }
      CheckModelsIn(world, scene, file);
      world.UnloadScene(scene);
      // BuildTemplate works from the path alone, while CheckWiring needs the document itself, so
      // the JSON is read here as well.
      nlohmann::json doc;
      if (data_path::ReadJson(file, doc, world.log(), dataRoot) == data_path::ReadResult::Ok)
        CheckWiring(world, file, doc);
    } else {
      world.GetSystem<AssetDatabase>().Load(path);
    }
    world.Step(0);  // frees what the checks built
  }
  // Has to wait until the loop is done: before the build settings have been read the list is
  // empty, and every start-up scene would be reported as absent from it.
  CheckSceneFlow(world, buildScenes);
  CheckLevels(world);
  // An asset that fails is not cached, so each file that names it reports it again: once is enough.
  std::vector<std::string> unique;
  // Only messages with exactly the same text are merged; the first one keeps its place.
  for (auto& p : problems)
    if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(p);
  return unique;
}

}  // namespace haunt
