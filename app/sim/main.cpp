// haunt-sim: the game without a window, driven by a fixed frame time, a seed and
// an input script; prints a trace (see README).
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/common/Boot.h"
#include "app/common/StartupWatch.h"
#include "app/sim/DataCheck.h"
#include "app/sim/DemoRun.h"
#include "app/sim/Difficulty.h"
#include "app/sim/PanelTrace.h"
#include "app/sim/SimHooks.h"
#include "app/sim/SimOptions.h"
#include "app/sim/SoakRun.h"
#include "app/sim/Trace.h"
#include "app/sim/Watch.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/net/ReportUploader.h"
#include "engine/storage/Prefs.h"
#include "game/shell/GameShell.h"

using namespace haunt;

// Exit statuses: 0 for a good run, 2 for bad options, 3 for data or start-up that fails, 4 for
// output that cannot be written, and otherwise what the demo, difficulty or soak run returns.
int main(int argc, char** argv) {
  std::string error;
  auto parsed = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::cerr << "haunt-sim: " << error << "\n" << SimUsage();
    return 2;
  }
  SimOptions opt = *parsed;
  if (opt.help) {
    std::cout << SimUsage();
    return 0;
  }
  // Like the two modes after it, this returns before the trace file is opened, so an existing
  // trace keeps its contents.
  if (opt.checkData) {
    auto problems = CheckData(opt.dataRoot);
    for (auto& p : problems) std::cout << p << "\n";
    std::cout << "haunt-sim: " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
              << " in " << opt.dataRoot << "\n";
    return problems.empty() ? 0 : 3;
  }
  if (opt.demos) return PlayDemos(opt, std::cout);
  if (opt.difficulty) return MeasureDifficulty(opt, std::cout);
  if (auto why = PrefStore::NotAStore(opt.prefs)) {
    std::cerr << "haunt-sim: --prefs: " << *why << "; give a store's path or :memory:\n";
    return 2;
  }

  // Declared before the world and the trace, so the stream is destroyed after both; the trace
  // holds only a reference to it.
  std::ofstream file;
  std::ostream* out = &std::cout;
  if (opt.trace != "-") {
    file.open(opt.trace, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::cerr << "haunt-sim: cannot write the trace to " << opt.trace << "\n";
      return 4;
    }
    out = &file;
  }
  // An in-memory store saves nothing, so neither does the data folder: it lives in a
  // private temporary folder, not in the user's home.
  TempFolder saves;

  std::string scene = opt.scene;
  if (scene.empty() && !FirstScene(opt.dataRoot, scene, error)) {
    std::cerr << "haunt-sim: " << error << "\n";
    return 3;
  }

  WorldOptions wo;
  wo.seed = opt.seed;
  wo.dataRoot = opt.dataRoot;
  wo.prefsPath = opt.prefs;
  // With a real store path the world keeps its default data folder.
  if (opt.prefs == ":memory:") wo.dataFolder = saves.Make();
  wo.headless = true;
  World world(wo);
  world.GetSystem<Input>().SetScreenSize(float(opt.width), float(opt.height));
  StartAtLevel(world, opt.level);
  Trace trace(world, *out);
  // The trace needs the world, so the sink can only come after both; replaying recent messages
  // brings in those logged while the world was being set up.
  world.log().AddSink(
      [&](LogLevel level, std::string_view msg) {
        trace.Write("log", {{"level", LogLevelName(level)}, {"msg", std::string(msg)}});
      },
      /*replayRecent=*/true);
  // An empty value means the key was deleted, which is traced differently from a stored 0.
  world.GetSystem<Prefs>().store().onWrite = [&](const std::string& key, std::optional<int> value) {
    if (value)
      trace.Write("pref", {{"key", key}, {"value", *value}});
    else
      trace.Write("pref", {{"key", key}, {"deleted", true}});
  };

  // The uploader's own messages go to stderr: when a collector answers is the wall clock's
  // business, and nothing of it may enter the trace.
  std::string reportsUrl;
  if (!ReportsUrl(opt.dataRoot, opt.reportsUrl, reportsUrl, error)) {
    std::cerr << "haunt-sim: " << error << "\n";
    return 3;
  }
  // A logger of its own, because whatever goes to the world's log also reaches the trace sink.
  Logger uploadLog;
  uploadLog.AddSink(Logger::StderrSink());
  std::optional<ReportUploader> uploader;
  if (!reportsUrl.empty()) uploader.emplace(uploadLog, world.GetSystem<Prefs>().reports(), reportsUrl);

  if (opt.shell && !EnableShell(world, error)) {
    std::cerr << "haunt-sim: " << error << "\n";
    return 3;
  }
  StartupWatch watch(world, opt.dataRoot);
  // The hooks go in before the scene boots, and a failure there skips the boot. The watch's
  // reason, when it has one, is printed in preference to the plain error.
  if (!InstallSimHooks(world, trace, opt, error) || !BootScene(world, scene, error)) {
    std::cerr << "haunt-sim: " << (watch.failed() ? watch.reason() : error) << "\n";
    return 3;
  }

  // An explicit frame count wins over seconds. Rounding matters: 0.3 s at 0.1 s a frame divides to
  // 2.9999999999999996 in doubles, which truncation would make 2 frames instead of 3.
  const long frames = opt.frames ? *opt.frames : long(std::llround(opt.seconds / opt.dt));
  Watch watcher(world, trace, opt.watch, opt.watchEvery);
  PanelTrace panel(world, trace, opt.panel);
  std::optional<SoakRun> soak;
  if (opt.randomInput || opt.bot) soak.emplace(world, trace, opt);
  // Recording starts before the first step so the script covers the whole run; without a random
  // player or bot there is no recording.
  if (soak && !opt.record.empty()) soak->player().StartRecording();
  for (long i = 0; i < frames; ++i) {
    if (soak) soak->BeforeStep();
    world.Step(opt.dt);
    if (uploader) uploader->Update();
    if (soak) soak->AfterStep();
    // Data can also fail to load in mid-run. The trace so far is flushed, but it gets neither a
    // soak summary nor an "end" line.
    if (watch.failed()) {
      out->flush();
      std::cerr << "haunt-sim: " << watch.reason() << "\n";
      return 3;
    }
    watch.Update();
    watcher.Frame();
    panel.Frame();
    // A failed stream stays failed, so further frames would be lost; the check at the end turns
    // this into status 4.
    if (!*out) break;
  }

  if (uploader && !uploader->Drain(kReportDrainSeconds))
    std::cerr << "haunt-sim: reports still queued for " << reportsUrl << "; they go with a later run\n";
  // Finished before the "end" line is written, so the summary precedes it. The status is held
  // back, and a script or trace that cannot be written returns 4 in its place.
  const int soakStatus = soak ? soak->Finish() : 0;
  if (soak && !opt.record.empty()) {
    std::ofstream script(opt.record, std::ios::binary | std::ios::trunc);
    script << soak->player().RecordedScript();
    // Flushing first brings out write errors still hidden in the buffer.
    if (!script.flush()) {
      std::cerr << "haunt-sim: cannot write the script to " << opt.record << "\n";
      return 4;
    }
  }
  // Sixteen hex digits and the terminator; zero padding keeps the width fixed, so 0x1a prints as
  // 000000000000001a.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(WorldStateHash(world)));
  trace.Write("end", {{"frames", frames}, {"hash", hash}});
  out->flush();
  if (!*out) {
    std::cerr << "haunt-sim: cannot write the trace to " << opt.trace << "\n";
    return 4;
  }
  return soakStatus;
}
