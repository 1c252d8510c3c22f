#pragma once
#include <string>

namespace haunt {

class World;

// The first scene the data names: <dataRoot>/Settings/BuildSettings.json, "scenes"[0].
// False with `error` when the file is missing or names no scene.
bool FirstScene(const std::string& dataRoot, std::string& name, std::string& error);
// The collector the analytics reports go to: `flag` when given, else the build settings' optional
// "reportsUrl", else none (empty). A URL that is not http(s) is refused with `error`.
bool ReportsUrl(const std::string& dataRoot, const std::string& flag, std::string& url, std::string& error);
// Loads the scene as the only one; false with `error` when it cannot be loaded.
bool BootScene(World& world, const std::string& scene, std::string& error);
// Feeds the input script at `path` to the world's touch model; false with `error`
// (the file and the JSON location) when it cannot be read.
bool PlayInputScript(World& world, const std::string& path, std::string& error);
// Makes the one-based level `level` the one the gameplay scene builds (the stored level index).
void StartAtLevel(World& world, int level);

}  // namespace haunt
