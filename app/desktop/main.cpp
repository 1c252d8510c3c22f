// haunt: the game in a window. The same world loop as haunt-sim, with real frame
// time, the mouse or fingers as touches, GL drawing and sound.
#include <algorithm>
#include <iostream>
#include <optional>

#include "app/common/Boot.h"
#include "app/common/LoadErrorScreen.h"
#include "app/common/StartupWatch.h"
#include "app/desktop/DesignReload.h"
#include "app/desktop/DesktopOptions.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/gl/GlRenderer.h"
#include "engine/input/Input.h"
#include "engine/net/ReportUploader.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdl/SdlAudioOutput.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/storage/PrefStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiTextInput.h"
#include "game/design_panel/GameDesignPanelOpener.h"
#include "game/shell/GameShell.h"

using namespace haunt;

int main(int argc, char** argv) {
  std::string error;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::cout << DesktopUsage();
      return 0;
    }
  auto parsed = ParseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::cerr << "haunt: " << error << "\n" << DesktopUsage();
    return 2;
  }
  const DesktopOptions opt = *parsed;
  if (auto why = opt.prefs.empty() ? std::nullopt : PrefStore::NotAStore(opt.prefs)) {
    std::cerr << "haunt: --prefs: " << *why << "; give a store's path\n";
    return 2;
  }

  std::string scene = opt.scene;
  if (scene.empty() && !FirstScene(opt.dataRoot, scene, error)) {
    std::cerr << "haunt: " << error << "\n";
    return 3;
  }

  // The window first: its size is the touch screen the world's UI lays out on.
  auto window = SdlWindow::Open("Haunt", opt.width, opt.height, error);
  if (!window) {
    std::cerr << "haunt: " << error << "\n";
    return 4;
  }

  WorldOptions wo;
  wo.seed = opt.seed;
  wo.dataRoot = opt.dataRoot;
  wo.prefsPath = opt.prefs.empty() ? PrefStore::DefaultPath() : opt.prefs;
  wo.headless = false;
  World world(wo);
  world.log().AddSink(Logger::StderrSink(), /*replayRecent=*/true);
  world.GetSystem<Input>().SetScreenSize(float(window->drawableWidth()), float(window->drawableHeight()));
  world.GetSystem<Audio>().SetBackend(SdlAudioOutput::Open(world.log()));

  GlRenderer renderer(world.log());
  if (!renderer.Init(error)) {
    std::cerr << "haunt: " << error << "\n";
    return 4;
  }
  StartAtLevel(world, opt.level);
  std::string reportsUrl;
  if (!ReportsUrl(opt.dataRoot, opt.reportsUrl, reportsUrl, error)) {
    std::cerr << "haunt: " << error << "\n";
    return 3;
  }
  std::optional<ReportUploader> uploader;
  if (!reportsUrl.empty()) uploader.emplace(world.log(), world.GetSystem<Prefs>().reports(), reportsUrl);
  if (opt.shell && !EnableShell(world, error)) {
    std::cerr << "haunt: " << error << "\n";
    return 3;
  }
  DesignModeOf(world).on = opt.design;
  StartupWatch watch(world, opt.dataRoot);
  if (!opt.input.empty() && !PlayInputScript(world, opt.input, error)) {
    std::cerr << "haunt: " << error << "\n";
    return 3;
  }
  // Data that cannot be loaded at start-up: said on the terminal and on screen, and the window
  // stays until it is closed (a screenshot shows the screen); the exit status is still 3.
  bool loadFailed = false;
  auto failLoad = [&](const std::string& why) {
    std::cerr << "haunt: " << why << "\n";
    ShowLoadError(world, why);
    loadFailed = true;
  };
  if (!BootScene(world, scene, error)) failLoad(watch.failed() ? watch.reason() : error);

  // A long stall (a debugger, a dragged window) moves the game on by at most this much.
  constexpr double kMaxFrameTime = 0.1;
  double last = SdlWindow::Now();
  const double started = last;
  // Live reload watches only a game that started: a start-up failure needs a restart.
  std::optional<DesignReload> reload;
  if (opt.design && !loadFailed) reload.emplace(world, opt.dataRoot);
  long drawn = 0;
  DrawList frame;
  while (window->PumpEvents(world.GetSystem<Input>())) {
    // The keyboard types into the text field that has the focus, if any.
    for (const auto& k : window->TakeKeyStrokes()) {
      UiTextInput* field = world.GetSystem<UiPointer>().focused();
      if (!field) continue;
      if (k.kind == SdlWindow::KeyStroke::Kind::Text) field->Type(k.text);
      if (k.kind == SdlWindow::KeyStroke::Kind::Backspace) field->Backspace();
      if (k.kind == SdlWindow::KeyStroke::Kind::Submit) field->Submit();
    }
    double now = SdlWindow::Now();
    // A screenshot steps fixed frames, unless it is taken when --quit-after's real time is up.
    const bool realTime = opt.screenshot.empty() || opt.quitAfter > 0;
    const bool timeUp = opt.quitAfter > 0 && now - started >= opt.quitAfter;
    double dt = realTime ? std::min(now - last, kMaxFrameTime) : kScreenshotFrameTime;
    last = now;
    world.Step(dt);
    if (uploader) uploader->Update();
    if (watch.failed() && !loadFailed) failLoad(watch.reason());
    watch.Update();
    if (reload && !loadFailed) reload->Update(now);
    const int w = window->drawableWidth(), h = window->drawableHeight();
    // A screenshot submits only its own frame, as software GL at full size would make a long scripted
    // shot take minutes; the draw list is still built every frame, as in play, since building it poses
    // the models (a model takes its rest pose the first time it is built, before any ragdoll flies).
    const bool shotFrame = !opt.screenshot.empty() && (opt.quitAfter > 0 ? timeUp : ++drawn >= opt.frames);
    world.GetSystem<RenderSystem>().Build(frame, w, h);
    if (opt.screenshot.empty() || shotFrame) renderer.Submit(frame);
    if (shotFrame) {
      if (!GlRenderer::WritePng(opt.screenshot, w, h, renderer.ReadPixels(w, h))) {
        std::cerr << "haunt: cannot write " << opt.screenshot << "\n";
        return 4;
      }
      return loadFailed ? 3 : 0;
    }
    if (opt.screenshot.empty()) window->SwapBuffers();
    if (timeUp) break;
  }
  if (loadFailed) return 3;
  if (uploader) uploader->Drain(kReportDrainSeconds);
  return 0;
}
