#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace haunt {

// haunt's command line.
struct DesktopOptions {
  int width = 540;  // portrait by default, the shape of a phone
  int height = 960;
  std::string dataRoot = "data";
  std::string prefs;       // empty: the user's own store
  std::string reportsUrl;  // where the analytics reports go; empty: the build settings' choice
  std::string scene;       // empty: the first scene the data names
  std::string screenshot;
  // With a screenshot: frames of kScreenshotFrameTime drawn before it is taken
  // (--frames, or --seconds of simulated time).
  long frames = 0;
  std::string input;  // an input script fed to the touch model
  uint64_t seed = 1;
  int level = 0;  // one-based level to start at; 0 keeps the stored index
  // The player's shell (title, level select): on unless --level or --scene starts somewhere
  // precise, as scripts and tests do; --shell turns it on anyway.
  bool shell = true;
  // Design mode: the design panel opens as play starts (and design tools hang on it).
  bool design = false;
  // Real seconds after which the program ends as if its window were closed; 0 runs until closed.
  double quitAfter = 0;
};

// Screenshots step a fixed frame time, so the same frame count shows the same picture.
inline constexpr double kScreenshotFrameTime = 1.0 / 60.0;

// Parses argv; on failure returns nullopt and sets `error`.
std::optional<DesktopOptions> ParseDesktopOptions(const std::vector<std::string>& args, std::string& error);
const char* DesktopUsage();

}  // namespace haunt
