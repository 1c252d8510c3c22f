#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace haunt {

class Logger;
struct DrawList;

// Submits a draw list (engine/render) to the current OpenGL ES 3 context: the clear
// colour, the meshes lit by the chosen lights with the dissolve cut and its glowing
// edge, the bolt strips, then the UI's rects and labels. Driven by the program after
// each World::Step and RenderSystem::Build.
class GlRenderer {
 public:
  explicit GlRenderer(Logger& log);
  ~GlRenderer();

  // Compiles the shaders and bakes the font; false with `error` when that fails.
  bool Init(std::string& error);
  void Submit(const DrawList& list);
  // The draw calls the last Submit made (shadow map, scene, post passes and UI).
  int drawCalls() const;
  // Waits until everything submitted is drawn (for timing).
  void Finish();
  // The frame just drawn, RGBA, top row first.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

  static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace haunt
