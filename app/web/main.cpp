// haunt.html: the game in a browser tab. The same world loop as the desktop program, driven
// by the page's animation frames, drawn with WebGL 2 and fed by the page's touches
// (engine/web). The data is packed into the build under /data.
#include <emscripten.h>

#include <iostream>

#include "app/common/Boot.h"
#include "app/common/LoadErrorScreen.h"
#include "app/common/StartupWatch.h"
#include "app/web/PageHooks.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/gl/GlRenderer.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/PrefStore.h"
#include "engine/web/WebAudioOutput.h"
#include "engine/web/WebCanvas.h"
#include "engine/web/WebFrameLoop.h"
#include "game/shell/GameShell.h"

using namespace haunt;

namespace {

constexpr const char* kDataRoot = "/data";

WorldOptions PageWorld() {
  WorldOptions wo;
  wo.dataRoot = kDataRoot;
  wo.prefsPath = PrefStore::DefaultPath();
  wo.headless = false;
  wo.workerThread = false;  // no threads in the page: hops run at the frame boundary
  return wo;
}

// Everything the page keeps between animation frames; the world goes last.
struct WebApp {
  World world{PageWorld()};
  std::unique_ptr<WebCanvas> canvas;
  GlRenderer renderer{world.log()};
  DrawList frame;

  void Frame(double dt) {
    const double start = emscripten_get_now();
    canvas->FitToPage();
    world.Step(dt);
    world.GetSystem<RenderSystem>().Build(frame, canvas->width(), canvas->height());
    renderer.Submit(frame);
    world.Statics<PageFrameStats>().Add(emscripten_get_now() - start);
  }
};

// "?level=N" starts straight into play at level N, as --level does on the desktop; without it
// the page boots through the title.
int LevelFromPage() {
  return EM_ASM_INT({
    const m = /[?&]level=([0-9]+)/.exec(location.search);
    return m ? parseInt(m[1], 10) : 0;
  });
}

int Fail(const std::string& why) {
  std::cerr << "haunt: " << why << "\n";
  EM_ASM(
      {
        if (Module.setStatus) Module.setStatus("Haunt cannot start: " + UTF8ToString($0));
      },
      why.c_str());
  return 1;
}

}  // namespace

int main() {
  std::string error, scene;
  if (!FirstScene(kDataRoot, scene, error)) return Fail(error);
  auto canvas = WebCanvas::Open("#canvas", error);
  if (!canvas) return Fail(error);

  // Lives as long as the page does.
  auto* app = new WebApp();
  app->world.log().AddSink(Logger::StderrSink());
  app->canvas = std::move(canvas);
  app->canvas->Attach(app->world);
  app->world.GetSystem<Audio>().SetBackend(WebAudioOutput::Open(app->world.log()));
  const int level = LevelFromPage();
  StartAtLevel(app->world, level);
  if (level == 0 && !EnableShell(app->world, error)) return Fail(error);
  if (!app->renderer.Init(error)) return Fail(error);
  // Data that cannot be loaded at start-up is said on the page's status line and on the canvas.
  auto* watch = new StartupWatch(app->world, kDataRoot);
  const bool bootFailed = !BootScene(app->world, scene, error);
  if (bootFailed) {
    Fail(watch->failed() ? watch->reason() : error);
    ShowLoadError(app->world, watch->failed() ? watch->reason() : error);
  } else {
    EM_ASM({
      if (Module.setStatus) Module.setStatus("");
    });
  }
  // The build settings' collector, if they name one; the page can also start uploads itself.
  std::string reportsUrl;
  if (!ReportsUrl(kDataRoot, "", reportsUrl, error)) return Fail(error);
  if (!reportsUrl.empty()) EM_ASM({ Module.haunt.startUploads(UTF8ToString($0)); }, reportsUrl.c_str());
  RunAnimationFrames([app, watch, told = bootFailed](double dt) mutable {
    app->Frame(dt);
    if (watch->failed() && !told) {
      told = true;
      Fail(watch->reason());
      ShowLoadError(app->world, watch->reason());
    }
    watch->Update();
    return true;
  });
  return 0;
}
