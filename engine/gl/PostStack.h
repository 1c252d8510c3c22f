#pragma once
#include <memory>
#include <string>

namespace haunt {

struct DrawPost;

// The camera's image effects on the GL side: the scene is drawn into an offscreen target,
// then one composite pass (chromatic aberration, bloom, grading, vignette, grain, dithering)
// puts it on the screen; bloom adds a bright pass and a blur at a quarter of the size.
class PostStack {
 public:
  PostStack();
  ~PostStack();
  bool Init(std::string& error);
  // Binds the offscreen target (sized to the viewport) for the scene; false when it cannot.
  bool Begin(int width, int height);
  // Draws the effects from the offscreen target onto the default framebuffer; returns its draw calls.
  int End(const DrawPost& post);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace haunt
