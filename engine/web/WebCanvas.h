#pragma once
#include <memory>
#include <string>

namespace haunt {

class World;

// The page's canvas as the game's screen: a WebGL 2 context (GLES 3 to engine/gl), a drawing
// buffer of the canvas's CSS size x devicePixelRatio, and the page's touches, mouse and keys
// fed into a world. Main thread only; the world must outlive the canvas.
class WebCanvas {
 public:
  // `selector` names the canvas element ("#canvas"); null with `error` when WebGL 2 is missing.
  static std::unique_ptr<WebCanvas> Open(const std::string& selector, std::string& error);
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;

  // Sizes the drawing buffer to what the page shows; call once a frame, before drawing.
  void FitToPage();
  int width() const;
  int height() const;

  // From now on touches (and the mouse as a finger) go to the world's Input, keys to the
  // focused text field; the touch screen is the drawing buffer.
  void Attach(World& world);

  struct Impl;

 private:
  explicit WebCanvas(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace haunt
