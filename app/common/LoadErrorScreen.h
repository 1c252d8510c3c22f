#pragma once
#include <string>
#include <vector>

namespace haunt {

class World;

// What a player program shows when start-up fails on data it cannot load: the scenes go, and a
// screen of its own says why (the file and JSON location), so a designer sees the mistake in the
// window, not only on a terminal. The program keeps drawing it until the window closes.
void ShowLoadError(World& world, const std::string& reason);
// Design mode's word on data a designer just broke: the same panel in a scene of its own over the
// game (the first few problems; the rest are on the terminal), until HideDataProblems.
void ShowDataProblems(World& world, const std::vector<std::string>& problems);
void HideDataProblems(World& world);

}  // namespace haunt
