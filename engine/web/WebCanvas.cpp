/*
 * Binds a page canvas to the engine. Open creates the context and sizes the drawing buffer, Attach
 * registers the browser callbacks with the Impl as their user data, and the destructor removes
 * them before the context goes. Touch and mouse positions are scaled by the CSS size FitToPage
 * last stored, then pass through the PointerMapper to the world's Input, while keys go straight to
 * the focused text field.
 */
#include "engine/web/WebCanvas.h"

#include <emscripten/html5.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/sdl/PointerMapper.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiTextInput.h"

namespace haunt {

// State shared by the canvas's methods and the browser callbacks, which hold its address. width
// and height are buffer pixels, cssWidth and cssHeight page units; the CSS sizes are never below
// 1, so the callbacks can divide by them.
struct WebCanvas::Impl {
  std::string selector;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  int width = 0, height = 0;
  double cssWidth = 1, cssHeight = 1;
  World* world = nullptr;
  PointerMapper pointer;

  void Push(std::optional<TouchEvent> e) {
    if (e && world) world->GetSystem<Input>().Push(*e);
  }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto& s = *static_cast<Impl*>(self);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      // The list also carries fingers that are merely still down, and those must not be reported
      // again.
      if (!t.isChanged) continue;
      // Fingers are passed as fractions of the canvas: 90 CSS pixels across a width of 360 gives
      // 0.25.
      const float nx = float(t.targetX / s.cssWidth), ny = float(t.targetY / s.cssHeight);
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
        s.Push(s.pointer.FingerDown(t.identifier, nx, ny));
      else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
        s.Push(s.pointer.FingerMove(t.identifier, nx, ny));
      else
        s.Push(s.pointer.FingerUp(t.identifier, nx, ny));
    }
    // Taken: the page neither scrolls nor makes mouse events of it.
    return EM_TRUE;
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto& s = *static_cast<Impl*>(self);
    // The mouse is passed in buffer pixels instead: 90 on a canvas 360 CSS pixels wide with a
    // 720-pixel buffer becomes 180.
    const float x = float(e->targetX / s.cssWidth * s.width), y = float(e->targetY / s.cssHeight * s.height);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0)
      s.Push(s.pointer.MouseDown(x, y));
    else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
      s.Push(s.pointer.MouseMove(x, y));
    else if ((type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0) || type == EMSCRIPTEN_EVENT_MOUSELEAVE)
      s.Push(s.pointer.MouseUp(x, y));
    return EM_TRUE;
  }

  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    auto& s = *static_cast<Impl*>(self);
    // After the window loses focus a release may not arrive here, so the lifts the mapper returns
    // are sent on now.
    for (auto& up : s.pointer.LiftAll()) s.Push(up);
    return EM_FALSE;
  }

  // Keys reach the text field that has the focus; with none, the page keeps them.
  static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto& s = *static_cast<Impl*>(self);
    auto* ui = s.world ? s.world->FindSystem<UiPointer>() : nullptr;
    UiTextInput* field = ui ? ui->focused() : nullptr;
    if (!field || e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
    // The key is UTF-8: "é" is two bytes led by C3 and gets typed, while "F1" is also two bytes
    // but starts with ASCII and is left to the page.
    const std::string key = e->key;
    if (key == "Backspace")
      field->Backspace();
    else if (key == "Enter")
      field->Submit();
    else if (!key.empty() &&
             (key.size() == 1 || (static_cast<unsigned char>(key[0]) >= 0xC0 && key.size() <= 4)))
      field->Type(key);  // one character (key names such as "Shift" are longer ASCII words)
    else
      return EM_FALSE;
    return EM_TRUE;
  }
};

WebCanvas::WebCanvas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<WebCanvas> WebCanvas::Open(const std::string& selector, std::string& error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.antialias = EM_FALSE;
  auto impl = std::make_unique<Impl>();
  impl->selector = selector;
  impl->context = emscripten_webgl_create_context(selector.c_str(), &attrs);
  // Failure shows as a zero or negative handle; the Impl is then freed on return and no callback
  // has been registered.
  if (impl->context <= 0) {
    error = "this browser cannot draw WebGL 2 on " + selector;
    return nullptr;
  }
  emscripten_webgl_make_context_current(impl->context);
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<WebCanvas> canvas(new WebCanvas(std::move(impl)));
  canvas->FitToPage();
  return canvas;
}

// A null callback unregisters the earlier one; this has to happen while the Impl is still alive,
// since the callbacks point at it.
WebCanvas::~WebCanvas() {
  const char* sel = impl_->selector.c_str();
  emscripten_set_touchstart_callback(sel, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(sel, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(sel, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(sel, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(sel, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(sel, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(sel, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseleave_callback(sel, nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_webgl_destroy_context(impl_->context);
}

void WebCanvas::FitToPage() {
  Impl& s = *impl_;
  double cw = 0, ch = 0;
  emscripten_get_element_css_size(s.selector.c_str(), &cw, &ch);
  // A canvas that is not displayed measures 0, and 1 x 1 keeps the later divisions and the buffer
  // size valid.
  if (cw < 1 || ch < 1) cw = ch = 1;
  const double ratio = emscripten_get_device_pixel_ratio();
  // Rounds to the nearest pixel: 411 CSS pixels at a ratio of 2.625 is 1078.875, which gives 1079.
  const int w = std::max(1, int(cw * ratio + 0.5)), h = std::max(1, int(ch * ratio + 0.5));
  // Stored before the early return because the CSS size can change while the buffer does not: 400
  // at ratio 2 and 800 at ratio 1 both need 800 pixels.
  s.cssWidth = cw;
  s.cssHeight = ch;
  // Setting a canvas's size clears it even when the size is the same, so an unchanged size stops
  // here.
  if (w == s.width && h == s.height) return;
  s.width = w;
  s.height = h;
  emscripten_set_canvas_element_size(s.selector.c_str(), w, h);
  s.pointer.SetWindowSize(float(w), float(h));
  if (s.world) s.world->GetSystem<Input>().SetScreenSize(float(w), float(h));
}

int WebCanvas::width() const {
  return impl_->width;
}
int WebCanvas::height() const {
  return impl_->height;
}

void WebCanvas::Attach(World& world) {
  Impl* s = impl_.get();
  s->world = &world;
  // Open fitted the canvas before there was a world, and FitToPage stays quiet until the size
  // changes, so Input gets the current size here.
  world.GetSystem<Input>().SetScreenSize(float(s->width), float(s->height));
  const char* sel = s->selector.c_str();
  emscripten_set_touchstart_callback(sel, s, EM_TRUE, &Impl::OnTouch);
  emscripten_set_touchmove_callback(sel, s, EM_TRUE, &Impl::OnTouch);
  emscripten_set_touchend_callback(sel, s, EM_TRUE, &Impl::OnTouch);
  emscripten_set_touchcancel_callback(sel, s, EM_TRUE, &Impl::OnTouch);
  emscripten_set_mousedown_callback(sel, s, EM_TRUE, &Impl::OnMouse);
  emscripten_set_mousemove_callback(sel, s, EM_TRUE, &Impl::OnMouse);
  emscripten_set_mouseup_callback(sel, s, EM_TRUE, &Impl::OnMouse);
  emscripten_set_mouseleave_callback(sel, s, EM_TRUE, &Impl::OnMouse);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, s, EM_TRUE, &Impl::OnBlur);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, s, EM_TRUE, &Impl::OnKey);
}

}  // namespace haunt
