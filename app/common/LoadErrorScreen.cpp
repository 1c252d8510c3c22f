/*
 * Builds a plain message panel out of UI objects, in a scene made for it. ShowLoadError unloads
 * the other scenes and makes its own active, since no game is left to go on with. ShowDataProblems
 * lays the same panel over the running game, and HideDataProblems finds it again by its scene name
 * alone, so no handle to it is kept.
 */
#include "app/common/LoadErrorScreen.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace haunt {

namespace {

// Labels draw on one line: the reason is broken at spaces (or slashes, in long paths) to fit.
std::vector<std::string> Lines(const std::string& text, size_t width) {
  std::vector<std::string> out;
  std::string rest = text;
  while (rest.size() > width) {
    // The search includes index `width` itself, so a space right after a full line still counts as
    // a break.
    size_t cut = rest.find_last_of(" /", width);
    // A break in the first half would leave a stub, so the text is cut hard instead: at width 34,
    // a last space at index 10 gives a line of 34 characters. It also means that each pass takes
    // at least half a width off, so the loop ends.
    if (cut == std::string::npos || cut < width / 2) cut = width;
    // A slash stays at the end of its line so that a path still reads as one; a space is dropped.
    // After a hard cut the character at `cut` is neither, and starts the next line.
    out.push_back(rest.substr(0, cut + (rest[cut] == '/' ? 1 : 0)));
    rest = rest.substr(cut + (rest[cut] == ' ' || rest[cut] == '/' ? 1 : 0));
  }
  out.push_back(rest);
  return out;
}

UiText& Label(World& world, Scene& scene, GameObject& parent, const std::string& text, float top, int size,
              glm::vec4 color) {
  GameObject& go = world.CreateObject("Line", &scene);
  go.transform().SetParent(&parent.transform(), false);
  auto* rect = go.AddComponent<RectTransform>();
  // Anchored along the parent's top edge and hung from its own top, so `top` is the distance down
  // from that edge. The width is the parent's less 40, which is 20 on each side.
  rect->anchorMin = {0.f, 1.f};
  rect->anchorMax = {1.f, 1.f};
  rect->pivot = {0.5f, 1.f};
  rect->sizeDelta = {-40.f, float(size) * 1.4f};
  rect->anchoredPosition = {0.f, -top};
  auto* label = go.AddComponent<UiText>();
  label->SetText(text);
  label->fontSize = size;
  label->color = color;
  return *label;
}

// A full-screen panel in its own scene: a red title, the reason in white, a grey hint.
void Panel(World& world, Scene& scene, const std::string& title, const std::vector<std::string>& reasons,
           const std::string& hint) {
  GameObject& root = world.CreateObject("Load Error", &scene);
  root.AddComponent<Canvas>()->sortingOrder = 1000;
  // The backdrop is a child stretched over the canvas, so it hides whatever plays underneath.
  GameObject& backdrop = world.CreateObject("Backdrop", &scene);
  backdrop.transform().SetParent(&root.transform(), false);
  auto* fill = backdrop.AddComponent<RectTransform>();
  fill->anchorMin = {0.f, 0.f};
  fill->anchorMax = {1.f, 1.f};
  fill->sizeDelta = {0.f, 0.f};
  backdrop.AddComponent<UiImage>()->color = {0.06f, 0.05f, 0.1f, 0.94f};
  Label(world, scene, root, title, 60.f, 40, {1.f, 0.45f, 0.4f, 1.f});
  // `top` runs down the panel: one reason of two lines sits at 140 and 178, and the hint follows
  // at 246. The step of 38 clears the label height of 26 * 1.4 = 36.4.
  float top = 140.f;
  for (const std::string& reason : reasons) {
    for (const std::string& line : Lines(reason, 34)) {
      Label(world, scene, root, line, top, 26, {0.95f, 0.92f, 0.85f, 1.f});
      top += 38.f;
    }
    top += 14.f;
  }
  Label(world, scene, root, hint, top + 16.f, 26, {0.6f, 0.6f, 0.7f, 1.f});
}

constexpr const char* kProblemsScene = "DataProblems";

}  // namespace

void ShowLoadError(World& world, const std::string& reason) {
  for (Scene* s : world.scenes()) world.UnloadScene(*s);
  Scene& scene = world.CreateScene("LoadError");
  world.SetActiveScene(&scene);
  Panel(world, scene, "The game cannot start", {reason}, "Fix the data and start again.");
}

void ShowDataProblems(World& world, const std::vector<std::string>& problems) {
  // Takes the previous panel away first, so repeated bad saves replace it and do not stack up.
  HideDataProblems(world);
  constexpr size_t kShown = 3;  // what fits a phone-shaped window; the terminal has them all
  // Five problems give three entries and "and 2 more on the terminal".
  std::vector<std::string> shown(problems.begin(), problems.begin() + std::min(problems.size(), kShown));
  if (problems.size() > kShown)
    shown.push_back("and " + std::to_string(problems.size() - kShown) + " more on the terminal");
  Panel(world, world.CreateScene(kProblemsScene), "The data has a problem", shown,
        "Fix the file and save: the level reloads.");
}

void HideDataProblems(World& world) {
  for (Scene* s : world.scenes())
    if (s->name() == kProblemsScene) world.UnloadScene(*s);
}

}  // namespace haunt
