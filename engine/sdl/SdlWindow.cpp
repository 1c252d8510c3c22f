/*
 * Opens a window with an OpenGL ES context through SDL and turns SDL's event queue into touches,
 * typed keys and a keep-running flag. Open builds the whole object or returns null with an error.
 * PumpEvents then drains the queue: mouse and finger events go through pointer_, and the touches
 * it yields are pushed into Input, while typing collects in keys_ until it is taken. Mouse
 * positions arrive in window points and are scaled to drawable pixels, so Resized keeps the scale,
 * the stored size, pointer_ and Input in step.
 */
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace haunt {

namespace {
// The header stores the window as void* and so needs no SDL include; calls cast it back here.
SDL_Window* Win(void* w) {
  return static_cast<SDL_Window*>(w);
}
}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height,
                                           std::string& error) {
  // Touches stay touches and the mouse stays the mouse; we make the mouse a finger ourselves.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Hints are set before SDL_InitSubSystem because SDL reads driver choices like these while video
  // starts.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  SDL_StartTextInput();  // typed characters arrive as text events, in the keyboard's layout
  // These attributes shape the window's pixel format as well as the context, so they must come
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // From here the object owns the subsystem reference: an early return runs the destructor, which
  // frees whatever was created and quits the subsystem. The error text is copied before that
  // cleanup can change it.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(Win(w->window_));
  if (!w->context_) {
    error = std::string("OpenGL ES 3 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);
  int pw = 0, ph = 0;
  SDL_GL_GetDrawableSize(Win(w->window_), &pw, &ph);
  w->width_ = pw;
  w->height_ = ph;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(Win(w->window_), &ww, &wh);
  // A window 1280 points wide with 2560 drawable pixels gives a scale of 2. A zero width would
  // divide by zero, so it falls back to 1.
  w->pointScale_ = ww > 0 ? float(pw) / float(ww) : 1.f;
  w->pointer_.SetWindowSize(float(pw), float(ph));
  return w;
}

SdlWindow::~SdlWindow() {
  // Teardown runs in reverse order of creation: the context belongs to the window, and both need
  // the video subsystem still running.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(Win(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::Resized(Input& input) {
  // Both sizes are queried afresh because the resize event carries points, while Input and
  // pointer_ work in pixels.
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(Win(window_), &pw, &ph);
  SDL_GetWindowSize(Win(window_), &ww, &wh);
  width_ = pw;
  height_ = ph;
  pointScale_ = ww > 0 ? float(pw) / float(ww) : 1.f;
  pointer_.SetWindowSize(float(pw), float(ph));
  input.SetScreenSize(float(pw), float(ph));
}

bool SdlWindow::PumpEvents(Input& input) {
  // Open has no Input to inform, so the first pump hands over the size here; later this acts only
  // if Input holds another size.
  if (input.screenWidth() != float(width_) || input.screenHeight() != float(height_))
    input.SetScreenSize(float(width_), float(height_));
  bool running = true;
  auto push = [&](const std::optional<TouchEvent>& e) {
    if (e) input.Push(*e);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Read again for each event, since a resize earlier in the same drain may have changed it.
    const float s = pointScale_;
    switch (e.type) {
      case SDL_QUIT:
        // Only the flag changes; the loop keeps draining, so events queued behind the quit still
        // reach Input.
        running = false;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) running = false;
        // Key repeats arrive as further key-down events, so holding Backspace adds one stroke per
        // repeat.
        if (e.key.keysym.sym == SDLK_BACKSPACE) keys_.push_back({KeyStroke::Kind::Backspace, {}});
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
          keys_.push_back({KeyStroke::Kind::Submit, {}});
        break;
      case SDL_TEXTINPUT:
        keys_.push_back({KeyStroke::Kind::Text, e.text.text});
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resized(input);
        // A release outside the focused window may never arrive, so held touches are lifted now;
        // otherwise one could stay down for good.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          for (auto& up : pointer_.LiftAll()) input.Push(up);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes from touches are skipped, because the finger cases below
        // already report the same contact.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          push(pointer_.MouseDown(float(e.button.x) * s, float(e.button.y) * s));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          push(pointer_.MouseMove(float(e.motion.x) * s, float(e.motion.y) * s));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          push(pointer_.MouseUp(float(e.button.x) * s, float(e.button.y) * s));
        break;
      case SDL_FINGERDOWN:
        // SDL gives finger positions as fractions of the window, so s is not applied; pointer_
        // knows the pixel size from SetWindowSize.
        push(pointer_.FingerDown(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        push(pointer_.FingerMove(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        push(pointer_.FingerUp(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y));
        break;
      default:
        break;
    }
  }
  return running;
}

void SdlWindow::SwapBuffers() {
  SDL_GL_SwapWindow(Win(window_));
}

double SdlWindow::Now() {
  // Ticks divided by ticks per second: 5,000,000 ticks at 1,000,000 per second give 5.0.
  return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

}  // namespace haunt
