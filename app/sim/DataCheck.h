#pragma once
#include <string>
#include <vector>

namespace haunt {

// Loads every file under `dataRoot` the way the game does (scenes and templates are built
// but never placed, so no hook runs) and returns each problem the loaders report: unknown
// keys with their nearest known key, wrong types, numbers out of range, unknown enum
// members, dangling references, template cycles and blow-ups, links out of the root, and
// start-up scene lists that loop. Every entry names its file and JSON location.
std::vector<std::string> CheckData(const std::string& dataRoot);

}  // namespace haunt
