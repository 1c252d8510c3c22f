#pragma once
#include <string>

#include "app/sim/SimOptions.h"
#include "app/sim/Trace.h"

namespace haunt {

class World;

// Connects the game's observable events (scene loads, global events, the input
// script) to the trace and the world. False with `error` when the data is unusable.
bool InstallSimHooks(World& world, Trace& trace, const SimOptions& opt, std::string& error);

}  // namespace haunt
