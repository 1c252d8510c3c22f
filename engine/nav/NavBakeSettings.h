#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace haunt {

// How a navigation mesh is baked and how far queries reach off it. Lengths in metres, slope in degrees.
// The defaults suit human-sized characters; data/Settings/Navigation.json carries the shipped values.
struct NavBakeSettings {
  float cellSize = 0.1f;     // horizontal voxel size
  float cellHeight = 0.05f;  // vertical voxel size
  float agentRadius = 0.3f;  // the walkable area keeps this far from walls and obstacles
  float agentHeight = 1.8f;  // free space needed above the ground
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.f;
  float regionMinSize = 8.f;     // islands smaller than this many cells across are dropped
  float regionMergeSize = 20.f;  // regions smaller than this many cells across merge into neighbours
  float edgeMaxLength = 12.f;
  float edgeMaxError = 1.3f;  // in cells
  int vertsPerPoly = 6;
  float detailSampleDistance = 6.f;  // in cells; 0 turns the height detail off
  float detailSampleMaxError = 1.f;  // in cells
  // How far (horizontally) a point may lie from the mesh and still count as on it: agents standing
  // near a wall, path goals placed inside a piece of furniture's margin.
  float snapDistance = 0.5f;
  // When baking a loaded level, colliders on these physics layers are ground or obstacles; colliders
  // on other layers (characters, triggers) are left out.
  std::vector<std::string> walkableLayers{"Default"};
  std::vector<std::string> obstacleLayers{"Wall", "Furniture"};

  // Reads the fields present in a JSON object; missing or bad ones keep their defaults. Problems are
  // described in `problems` (one a line, empty when none); bad text never throws.
  static NavBakeSettings FromJson(std::string_view text, std::string* problems = nullptr);
  static NavBakeSettings Load(const std::string& path, std::string* problems = nullptr);
};

}  // namespace haunt
