/*
 * Builds the level buttons once, when the component is created, from the level list and the
 * session's state for each index. That state decides a button's word, colour and whether it takes
 * a tap, and a tap hands the index to ShellActions. Heights are settled while the buttons are
 * made, and the layout is rebuilt at the end.
 */
#include "game/shell/LevelSelect.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/level/LevelSession.h"
#include "game/level/LevelsList.h"
#include "game/shell/ShellActions.h"
#include "game/shell/ShellSettings.h"

namespace haunt {

HAUNT_REGISTER(LevelSelect) {
  t.Field("buttonTemplate", &LevelSelect::buttonTemplate);
  t.Field("content", &LevelSelect::content);
  t.Field("actions", &LevelSelect::actions);
  t.Field("completedColor", &LevelSelect::completedColor);
  t.Field("currentColor", &LevelSelect::currentColor);
  t.Field("lockedColor", &LevelSelect::lockedColor);
}

void LevelSelect::OnCreate() {
  Build();
}

void LevelSelect::Build() {
  LevelsList* list = LevelsList::Instance();
  GameObject* parent = content ? content.Get() : &gameObject();
  if (!list) return;
  // A long level list shares the content's height instead of running off its bottom.
  const auto* layout = parent->GetComponent<LayoutGroup>();
  const auto* area = parent->GetComponent<RectTransform>();
  const size_t n = list->levels.size();
  const float spacing = layout ? layout->spacing : 0.f;
  // Height left per button after the gaps: 1000 units, 8 levels and a spacing of 10 give (1000 -
  // 70) / 8 = 116.25. The test on n also keeps the unsigned n - 1 from wrapping; 0 means no limit.
  const float fit = area && n > 0 ? (area->rect().size().y - spacing * float(n - 1)) / float(n) : 0.f;
  for (size_t i = 0; i < n; ++i) {
    GameObject* button = Instantiate(buttonTemplate, &parent->transform());
    if (!button) return;  // the broken template is logged with its location
    // Only shrinks, so a short list keeps the template's height.
    if (auto* r = button->GetComponent<RectTransform>(); r && fit > 0.f && r->sizeDelta.y > fit)
      r->sizeDelta.y = fit;
    const int index = int(i);
    button->SetName("Level" + std::to_string(index + 1));
    const LevelSession::State state = LevelSession::StateOf(index);
    const char* word = state == LevelSession::State::Completed ? "Replay"
                       : state == LevelSession::State::Current ? "Play"
                                                               : "Locked";
    std::string name = ShellSettings::LevelDisplayName(index);
    if (Transform* t = button->transform().Find("Name"))
      if (UiText* label = t->gameObject().GetComponent<UiText>())
        label->SetText(std::to_string(index + 1) + (name.empty() ? "" : "  " + name));
    for (const char* part : {"Name", "State"})
      if (Transform* t = button->transform().Find(part))
        if (UiText* label = t->gameObject().GetComponent<UiText>()) {
          if (std::string(part) == "State") label->SetText(word);
          // Multiplied, not set, so the template's own transparency still counts: 0.8 becomes
          // 0.36.
          if (state == LevelSession::State::Locked) label->SetAlpha(label->alpha() * 0.45f);
        }
    if (UiImage* image = button->GetComponent<UiImage>())
      image->color = state == LevelSession::State::Completed ? completedColor
                     : state == LevelSession::State::Current ? currentColor
                                                             : lockedColor;
    if (UiButton* b = button->GetComponent<UiButton>()) {
      b->interactable = state != LevelSession::State::Locked;
      // The index is captured by value because the loop variable is gone by the time of a tap. The
      // actions Ref is looked up at the tap, so a missing target makes it do nothing.
      b->onClick.Add(this, [this, index] {
        if (ShellActions* a = actions.Get()) a->PlayLevel(index);
      });
    }
  }
  // Runs last, when the children and their final heights are in place.
  if (auto* group = parent->GetComponent<LayoutGroup>()) group->Rebuild();
}

}  // namespace haunt
