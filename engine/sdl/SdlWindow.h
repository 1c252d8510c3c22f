#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/PointerMapper.h"

namespace haunt {

class Input;

// A resizable window with an OpenGL ES 3 context, and its events fed to Input.
// The Input screen is the window's drawable size in pixels (see PointerMapper).
class SdlWindow {
 public:
  // Null with `error` when SDL video or the GL context cannot be brought up.
  static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // A key press for a focused text field, in the order typed.
  struct KeyStroke {
    enum class Kind { Text, Backspace, Submit } kind = Kind::Text;
    std::string text;  // UTF-8, for Text
  };

  // Drains the event queue into `input`; false once the window was closed or Escape pressed.
  bool PumpEvents(Input& input);
  // The typing since the last call (text, Backspace, Return), for whichever field has the keyboard.
  std::vector<KeyStroke> TakeKeyStrokes() { return std::move(keys_); }
  void SwapBuffers();
  int drawableWidth() const { return width_; }
  int drawableHeight() const { return height_; }
  // Seconds since SDL started, for the frame clock.
  static double Now();

 private:
  SdlWindow() = default;
  void Resized(Input& input);

  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 0, height_ = 0;
  float pointScale_ = 1;  // drawable pixels per window point (high-density screens)
  PointerMapper pointer_;
  std::vector<KeyStroke> keys_;
};

}  // namespace haunt
