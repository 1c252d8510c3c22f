#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace haunt {

class World;

// Checks of what the loaders cannot see on their own, each problem logged as an error with the file
// and JSON location the designer wrote.

// Hooks and graphs as written in one scene, template or level file: each hook call names a method
// its target has; no hook calls or AiStateExit transitions lead back to where they started.
void CheckWiring(World& world, const std::string& file, const nlohmann::json& doc);

// The level list (Settings/LevelsList): its designer checks, then each entry is a level template
// under the data root; each distinct level is then placed in a world of its own, its navigation
// mesh baked, and the rules a playable level keeps are checked.
void CheckLevels(World& world);

}  // namespace haunt
