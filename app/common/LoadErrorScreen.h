#pragma once
#include <string>

namespace haunt {

class World;

// What a player program shows when start-up fails on data it cannot load: the scenes go, and a
// screen of its own says why (the file and JSON location), so a designer sees the mistake in the
// window, not only on a terminal. The program keeps drawing it until the window closes.
void ShowLoadError(World& world, const std::string& reason);

}  // namespace haunt
