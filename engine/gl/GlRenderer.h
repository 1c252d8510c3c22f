#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace haunt {

class Logger;
class World;

// Draws a world into the current OpenGL ES 3 context: the main camera's clear colour,
// every MeshRenderer lit by the scene's lights (one directional + ambient + up to eight
// point lights; spots shine as points), the dissolve cut ("_MaskOffset"), lightning
// bolts, then the canvases' images and labels. The camera's post-processing profile is
// not applied. Driven by the program after each World::Step.
class GlRenderer {
 public:
  explicit GlRenderer(Logger& log);
  ~GlRenderer();

  // Compiles the shaders and bakes the font; false with `error` when that fails.
  bool Init(std::string& error);
  void Draw(World& world, int width, int height);
  // The frame just drawn, RGBA, top row first.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

  static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace haunt
