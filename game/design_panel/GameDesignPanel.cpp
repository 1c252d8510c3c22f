/*
 * Builds an in-game editor from the reflection data of live components and the assets they
 * reference. Each exposed field or method becomes a row, filed under its category path and grouped
 * beneath a header for its object; each path and its parents get a category button. After the
 * build, navigation only switches objects on and off: ShowInformationOnPath hides everything, then
 * shows the rows and direct subcategories of one path. Initialize must clear and scan before any
 * page is shown.
 */
#include "game/design_panel/GameDesignPanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/design_panel/BaseGDPanelCategory.h"
#include "game/design_panel/GDPanelElement.h"
#include "game/design_panel/GDPanelGroup.h"
#include "game/design_panel/GameDesignPanelSettings.h"

namespace haunt {

HAUNT_REGISTER(GameDesignPanel) {
  t.Field("_settings", &GameDesignPanel::_settings);
  t.Field("_panel", &GameDesignPanel::_panel);
  t.Field("_backButton", &GameDesignPanel::_backButton);
  t.Field("_closeButton", &GameDesignPanel::_closeButton);
  t.Field("_currentCatalogLabel", &GameDesignPanel::_currentCatalogLabel);
  t.Field("_elementsRoot", &GameDesignPanel::_elementsRoot);
  t.Field("_categoriesRoot", &GameDesignPanel::_categoriesRoot);
  t.Field("autoSetCanvasScalerResolution", &GameDesignPanel::autoSetCanvasScalerResolution);
  t.Method("ShowPanel", &GameDesignPanel::ShowPanel);
  t.Method("HidePanel", &GameDesignPanel::HidePanel);
}

namespace {

struct LivePanel {
  // A Ref, so Instance gives null once the panel is gone.
  Ref<GameDesignPanel> instance;
};

// Joins the first count segments; count must not exceed the number of parts. For "Combat" and
// "Weapon" with count 1 the result is "Combat".
std::string Join(const std::vector<std::string>& parts, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

std::string LastSegment(const std::string& path) {
  auto parts = GameDesignPanel::GetLevelsPath(path);
  return parts.empty() ? std::string() : parts.back();
}

// Reads the object a Ref field points at, whatever its target type, through the field's writer.
struct RefTarget : WriteContext {
  // Stays null when the field's writer reports no object, and such a field is then skipped.
  Object* target = nullptr;
  void RefToJson(Object* t, Json&) override { target = t; }
};

void DestroyChildren(RectTransform* root) {
  if (!root) return;
  World& world = root->world();
  // Walks a copy of the child list, so changes to the real one cannot disturb the loop.
  for (Transform* child : std::vector<Transform*>(root->transform().children())) {
    // Off at once, so this frame's layouts no longer count what goes at the end of the frame.
    child->gameObject().SetActive(false);
    world.Destroy(&child->gameObject());
  }
}

}  // namespace

// Splits at each slash and keeps empty segments, so the result has at least one entry, even for an
// empty path. In "Combat/Weapon" the slash is at 6, the next start is 7, and the last pass takes
// the rest, "Weapon".
std::vector<std::string> GameDesignPanel::GetLevelsPath(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    out.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) return out;
    start = slash + 1;
  }
}

GameDesignPanel* GameDesignPanel::Instance() {
  return World::Current().Statics<LivePanel>().instance.Get();
}

void GameDesignPanel::OnCreate() {
  auto& slot = world().Statics<LivePanel>().instance;
  // The first panel keeps the slot. A later one destroys its own object and must return at once,
  // without touching its members again.
  if (slot && slot.Get() != this) {
    world().DestroyNow(&gameObject());
    return;
  }
  slot = Ref<GameDesignPanel>(this);
  world().KeepAcrossLoads(gameObject());
}

void GameDesignPanel::OnStart() {
  if (_backButton && !subscribed_) {
    _backButton->onClick.Add(this, &GameDesignPanel::ClickBackButton);
    subscribed_ = true;
  }
  // Read once at start; a later change of screen size is not followed here.
  if (autoSetCanvasScalerResolution)
    if (auto* scaler = GetComponent<CanvasScaler>())
      scaler->referenceResolution = world().GetSystem<Input>().screenSize();
}

void GameDesignPanel::OnDestroy() {
  if (subscribed_ && _backButton) _backButton->onClick.Remove(this, &GameDesignPanel::ClickBackButton);
}

// Rebuilds the rows on each opening, so they show current values and the panel starts at the root
// category.
void GameDesignPanel::ShowPanel() {
  Initialize();
  if (_panel) _panel->SetActive(true);
  // Layouts skip switched-off objects: the build above laid out a hidden body.
  RefreshLayouts();
}

void GameDesignPanel::HidePanel() {
  if (_panel) _panel->SetActive(false);
}

// Old rows and buttons go before the settings check, so a panel without settings is left empty
// instead of stale.
void GameDesignPanel::Initialize() {
  _pathToElement.clear();
  _pathToCategory.clear();
  categoryOrder_.clear();
  _groupsList.clear();
  rows_.clear();
  DestroyChildren(_categoriesRoot.Get());
  DestroyChildren(_elementsRoot.Get());
  if (!_settings) {
    world().log().Warning(name() +
                          ": GameDesignPanel has no _settings; point it at Settings/GameDesignPanelSettings");
    return;
  }
  FindExposeAttribute();
  ShowInformationOnPath(ROOT_CATEGORY_PATH);
}

// Works in two passes: first the list of objects is fixed, then rows are created for it. Rows made
// in the second pass are components too, but cannot get into the list.
void GameDesignPanel::FindExposeAttribute() {
  // Live components in the engine's order, then the assets they reference, each once.
  std::vector<Ref<Object>> candidates;
  // The linear search keeps the first position of an object, so an asset shared by several
  // components gets one group.
  auto add = [&](Object* o) {
    for (auto& c : candidates)
      if (c.Get() == o) return;
    candidates.emplace_back(o);
  };
  const auto components = world().FindObjectsOfType<Component>();
  for (Component* c : components) add(c);
  for (Component* c : components)
    c->Type().ForEachField(*c, [&](const FieldInfo& f, void* field) {
      // Components need no following, as the sweep above already has them. References held by
      // assets themselves are not followed.
      if (f.kind != FieldKind::Ref || !f.refType || !f.refType->IsA(Asset::StaticType())) return;
      RefTarget ref;
      Json ignored;
      // Only the target caught by RefTarget matters; the JSON is thrown away.
      f.write(field, ignored, ref);
      if (ref.target) add(ref.target);
    });

  for (auto& candidate : candidates) {
    Object* obj = candidate.Get();
    if (!obj) continue;  // gone since the list was made
    std::vector<GDPanelElement*> elements;
    FindFieldsWithAttribute(*obj, elements);
    // Goes from the object's own type up through its bases, so inherited methods get buttons as
    // well. Fields were added before, so they precede the methods in the group.
    for (const TypeInfo* t = &obj->Type(); t; t = t->base())
      for (const MethodInfo& m : t->methods) {
        if (!(m.flags & kExposed)) continue;
        GDPanelElement* button = CreateMethodElement(m.name, *obj, m.name);
        if (!button) continue;
        elements.push_back(button);
        AddGdElement(m.category, *button);
        TryCreateCategory(m.category);
      }
    if (elements.empty()) continue;

    GameObject* header =
        Instantiate(_settings->GetGroupTemplate(), _elementsRoot ? &_elementsRoot->transform() : nullptr);
    if (!header) continue;
    const std::string typeName = obj->Type().name();
    // Keeps what follows the last dot. Without a dot, rfind gives npos, and adding 1 wraps to 0,
    // which keeps the whole name.
    const std::string shortType = typeName.substr(typeName.rfind('.') + 1);
    std::string owner;
    if (auto* c = dynamic_cast<Component*>(obj))
      owner = c->gameObject().name();
    else if (auto* a = dynamic_cast<Asset*>(obj))
      owner = a->name();
    const std::string label = owner + " -> " + shortType;
    header->SetName(label);
    if (auto* g = header->GetComponent<GDPanelGroup>()) g->Init(label);
    Group group{Ref<GameObject>(header), {}};
    for (GDPanelElement* e : elements) {
      // Rows are created without a parent; under the header they are hidden along with it and
      // removed with it at the next rebuild.
      e->transform().SetParent(&header->transform(), true);
      e->transform().SetLocalScale(glm::vec3(1));
      group.elements.emplace_back(&e->gameObject());
    }
    _groupsList.push_back(std::move(group));
  }
}

// A field with no row template or no readable value is logged and skipped; the return leaves only
// the lambda, so the remaining fields are still visited.
void GameDesignPanel::FindFieldsWithAttribute(Object& obj, std::vector<GDPanelElement*>& out) {
  obj.Type().ForEachField(obj, [&](const FieldInfo& f, void* field) {
    if (!(f.flags & kExposed)) return;
    const std::string templatePath = _settings->GetElementTemplate(f);
    auto value = ReadPanelValue(f, field);
    if (templatePath.empty() || !value) {
      world().log().Warning("Не удалось добавить поле " + f.name + " в ГД панель!");
      return;
    }
    auto* row = dynamic_cast<GDPanelElementField*>(CopyRow(templatePath));
    if (!row) return;
    // Binding comes first because SetValue also writes: the field gets its own current value back
    // while the row takes it for display.
    row->Initialization(f.name, &obj, f.name);
    row->SetValue(*value);
    out.push_back(row);
    AddGdElement(f.category, *row);
    TryCreateCategory(f.category);
  });
}

// Returns null when the template cannot be copied or has no row component; in the latter case the
// useless copy is destroyed here.
GDPanelElement* GameDesignPanel::CopyRow(const std::string& templatePath) {
  GameObject* copy = Instantiate(templatePath);
  if (!copy) return nullptr;
  if (auto* e = copy->GetComponent<GDPanelElement>()) return e;
  world().log().Warning(templatePath + " has no GDPanelElement on its root; the panel cannot use it");
  world().DestroyNow(copy);
  return nullptr;
}

GDPanelElement* GameDesignPanel::CreateMethodElement(const std::string& description, Object& obj,
                                                     const std::string& source) {
  GDPanelElement* e = CopyRow(_settings->GetMethodTemplate());
  if (e) e->Initialization(description, &obj, source);
  return e;
}

// The row stays hidden until ShowInformationOnPath reaches its path.
void GameDesignPanel::AddGdElement(const std::string& path, GDPanelElement& element) {
  element.gameObject().SetName(element.attributeSource());
  _pathToElement[path].emplace_back(&element.gameObject());
  rows_.push_back({path, Ref<GDPanelElement>(&element)});
  element.gameObject().SetActive(false);
}

// Makes the button for a path, then climbs to its parents. "Combat/Weapon" gets a button, then
// "Combat", where the single segment ends the recursion.
void GameDesignPanel::TryCreateCategory(const std::string& path) {
  // Several members can share a path, as Weapon's attackDuration, attackDelay and damage do, and
  // they need one button between them.
  if (!_pathToCategory.count(path)) {
    GameObject* copy = Instantiate(_settings->GetCategoryTemplate(),
                                   _categoriesRoot ? &_categoriesRoot->transform() : nullptr);
    if (auto* button = copy ? copy->GetComponent<BaseGDPanelCategory>() : nullptr) {
      const std::string shown = LastSegment(path);
      copy->SetName(shown);
      button->Initialization(shown, path);
      _pathToCategory[path] = Ref<BaseGDPanelCategory>(button);
      // This list keeps the order of creation, which the page switching follows.
      categoryOrder_.emplace_back(button);
      copy->SetActive(false);
      button->OnSelectCategory.Add(this, [this](const std::string& p) { ShowInformationOnPath(p); });
    } else if (copy) {
      world().DestroyNow(copy);
    }
  }
  CheckPreviousCategoryPath(path);
}

void GameDesignPanel::CheckPreviousCategoryPath(const std::string& path) {
  auto parts = GetLevelsPath(path);
  if (parts.size() > 1) TryCreateCategory(Join(parts, parts.size() - 1));
}

// The path is taken by value because the back button passes _backPath, which SetBackButton
// overwrites midway. Going back from "A/B/C" passes "A/B" and sets _backPath to "A"; through a
// reference the label would then read "A" instead of "B".
void GameDesignPanel::ShowInformationOnPath(std::string path) {
  for (auto& [p, list] : _pathToElement)
    for (auto& e : list)
      if (e) e->SetActive(false);
  for (auto& c : categoryOrder_)
    if (c) c->gameObject().SetActive(false);
  ShowElements(path);
  ShowCategories(path);
  // Has to follow ShowElements, since it counts the rows just switched on.
  HideEmptyGroups();
  SetBackButton(path);
  SetCurrentCatalogName(path);
  RefreshLayouts();
}

void GameDesignPanel::ShowElements(const std::string& path) {
  auto it = _pathToElement.find(path);
  // A category that holds only subcategories has no rows of its own.
  if (it == _pathToElement.end()) return;
  for (auto& e : it->second)
    if (e) e->SetActive(true);
}

void GameDesignPanel::ShowCategories(const std::string& path) {
  if (!_pathToCategory.count(path)) return;
  const auto parts = GetLevelsPath(path);
  for (auto& c : categoryOrder_) {
    if (!c) continue;
    const auto sub = GetLevelsPath(c->Path());
    // Direct children only: for "Combat", "Combat/Weapon" has one segment more and matches, while
    // a path of three segments does not. Whole segments are compared, and the size test first
    // ensures sub is long enough for the comparison.
    if (sub.size() == parts.size() + 1 && std::equal(parts.begin(), parts.end(), sub.begin()))
      c->gameObject().SetActive(true);
  }
}

void GameDesignPanel::HideEmptyGroups() {
  for (auto& g : _groupsList) {
    if (!g.header) continue;
    bool any = false;
    // Uses the row's own switch, not its visibility: under a header hidden by the previous page no
    // row is visible, and the header would never come back.
    for (auto& e : g.elements) any = any || (e && e->activeSelf());
    g.header->SetActive(any);
  }
}

void GameDesignPanel::SetBackButton(const std::string& path) {
  const auto parts = GetLevelsPath(path);
  const bool root = parts.size() == 1;
  if (_backButton) _backButton->gameObject().SetActive(!root);
  if (_closeButton) _closeButton->gameObject().SetActive(root);
  // At the root _backPath keeps its old value, which does no harm while the back button is hidden.
  if (!root) _backPath = Join(parts, parts.size() - 1);
}

void GameDesignPanel::SetCurrentCatalogName(const std::string& path) {
  if (_currentCatalogLabel) _currentCatalogLabel->SetText(LastSegment(path));
}

void GameDesignPanel::RefreshLayouts() {
  // The two roots share a column in the shipped panel: lay that out too, so each sits below the other.
  for (RectTransform* root : {_elementsRoot.Get(), _categoriesRoot.Get()}) {
    if (!root) continue;
    // The root goes before its parent, whose placement depends on the root's new size.
    LayoutRebuilder::ForceRebuild(*root);
    RectTransform* parent = root->parentRect();
    if (parent && parent->GetComponent<LayoutGroup>()) LayoutRebuilder::ForceRebuild(*parent);
  }
}

void GameDesignPanel::ClickBackButton() {
  ShowInformationOnPath(_backPath);
}

}  // namespace haunt
