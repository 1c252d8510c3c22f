/*
 * Sizes and places the children of row and column layout groups. A rebuild walks down the active
 * objects, and the first enabled group on each measures its children, shares out the spare room
 * along its main axis and writes the results through SetLayoutRect. Measuring runs the other way:
 * PreferredSize asks nested groups for theirs, so a parent knows what they need before they are
 * arranged. The parent must be arranged first because a nested group works from its own rect,
 * which the parent has just set.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace haunt {
namespace {

struct Child {
  RectTransform* rt;
  glm::vec2 preferred;
  glm::vec2 flexible;  // < 0: not set
};

std::vector<Child> Children(const GameObject& go, const UiRect& own) {
  std::vector<Child> out;
  for (Transform* t : go.transform().children()) {
    GameObject& c = t->gameObject();
    auto* rt = c.GetComponent<RectTransform>();
    if (!c.activeSelf() || !rt) continue;
    auto* le = c.GetComponent<LayoutElement>();
    if (le && !le->enabled()) le = nullptr;
    if (le && le->ignoreLayout) continue;
    // Uses the remembered design size, since an earlier layout may have overwritten sizeDelta and
    // a stretched size would otherwise count as preferred on the next rebuild.
    glm::vec2 pref = rt->designSize(own);
    for (auto* g : c.GetComponents<LayoutGroup>())
      if (g->enabled()) {
        pref = g->PreferredSize();
        break;
      }
    glm::vec2 flex(-1.f);
    if (le) {
      if (le->preferredWidth >= 0) pref.x = le->preferredWidth;
      if (le->preferredHeight >= 0) pref.y = le->preferredHeight;
      flex = {le->flexibleWidth, le->flexibleHeight};
    }
    out.push_back({rt, pref, flex});
  }
  return out;
}

LayoutGroup* GroupOn(const GameObject& go) {
  for (auto* g : go.GetComponents<LayoutGroup>())
    if (g->enabled()) return g;
  return nullptr;
}

void RebuildTree(GameObject& go) {
  if (!go.activeInHierarchy()) return;
  if (LayoutGroup* g = GroupOn(go)) g->Arrange();
  for (Transform* t : go.transform().children()) RebuildTree(t->gameObject());
}

}  // namespace

void LayoutGroup::Rebuild() {
  if (auto* rt = GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuild(*rt);
}

glm::vec2 LayoutGroup::PreferredSize() const {
  // Index 0 is x and 1 is y, so one body serves both directions; a column has a = 1 and c = 0.
  const int a = vertical() ? 1 : 0, c = 1 - a;
  const glm::vec2 pad(float(padding.left + padding.right), float(padding.top + padding.bottom));
  auto* rt = GetComponent<RectTransform>();
  const UiRect own = rt ? rt->rect() : UiRect{};
  const auto kids = Children(gameObject(), own);
  // Main axis sums, cross axis takes the largest. A column with padding 10 on all sides, spacing 5
  // and children of 100x20 and 80x30 comes to 120 wide and 20 + 20 + 30 + 5 = 75 high.
  glm::vec2 size = pad;
  for (const Child& k : kids) {
    size[a] += k.preferred[a];
    size[c] = std::max(size[c], pad[c] + k.preferred[c]);
  }
  if (kids.size() > 1) size[a] += spacing * float(kids.size() - 1);
  return size;
}

void LayoutGroup::Arrange() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  const UiRect own = self->rect();
  const auto kids = Children(gameObject(), own);
  // The count minus one below is unsigned, so an empty list has to leave before it wraps around.
  if (kids.empty()) return;

  const int a = vertical() ? 1 : 0, c = 1 - a;  // main and cross axis
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  // Positions run right (x) and down (y) from the top-left corner, inside the padding.
  const glm::vec2 start(float(padding.left), float(padding.top));
  const glm::vec2 inner =
      own.size() - glm::vec2(float(padding.left + padding.right), float(padding.top + padding.bottom));
  const int anchor = int(childAlignment);
  // Reads the anchor as row * 3 + column: 5 is column 2, row 1, which gives (1, 0.5).
  const glm::vec2 align(float(anchor % 3) * 0.5f, float(anchor / 3) * 0.5f);

  std::vector<glm::vec2> sizes;
  std::vector<float> weight;
  float used = spacing * float(kids.size() - 1), weights = 0;
  for (const Child& k : kids) {
    glm::vec2 s = k.rt->ComputeRect(own).size();
    for (int ax : {0, 1})
      if (control[ax]) s[ax] = k.preferred[ax];
    const float w = k.flexible[a] >= 0 ? k.flexible[a] : (expand[a] ? 1.f : 0.f);
    sizes.push_back(s);
    weight.push_back(w);
    used += s[a];
    weights += w;
  }
  const float spare = inner[a] - used;
  const bool share = spare > 0 && weights > 0;
  // When nothing takes the spare space, alignment shifts the whole block. Spare can be negative:
  // children 20 units too long at align 0.5 start 10 before the padding edge and overflow both
  // ends equally.
  float cursor = start[a] + (share ? 0.f : spare * align[a]);

  for (size_t i = 0; i < kids.size(); ++i) {
    glm::vec2 s = sizes[i];
    float slot = s[a];
    if (share) {
      // Spare 60 with weights 1 and 2 adds 20 and 40 to the slots. A child whose size is not
      // controlled keeps it and is aligned inside the wider slot.
      slot += spare * weight[i] / weights;
      if (control[a]) s[a] = slot;
    }
    if (control[c]) {
      const float fc = kids[i].flexible[c];
      // A flexible value of exactly 0 opts the child out of force-expand; a negative one leaves
      // the choice to the group.
      if (fc > 0 || (fc < 0 && expand[c])) s[c] = inner[c];
    }
    glm::vec2 at;
    at[a] = cursor + (slot - s[a]) * align[a];
    at[c] = start[c] + (inner[c] - s[c]) * align[c];
    kids[i].rt->SetLayoutRect(own, at, s);
    cursor += slot + spacing;
  }
}

void LayoutRebuilder::ForceRebuild(RectTransform& root) {
  RebuildTree(root.gameObject());
}

HAUNT_REGISTER(RectOffset) {
  t.Field("left", &RectOffset::left);
  t.Field("right", &RectOffset::right);
  t.Field("top", &RectOffset::top);
  t.Field("bottom", &RectOffset::bottom);
}

HAUNT_REGISTER(LayoutGroup) {
  t.Field("padding", &LayoutGroup::padding);
  t.Field("spacing", &LayoutGroup::spacing);
  t.Field("childAlignment", &LayoutGroup::childAlignment);
  t.Field("childControlWidth", &LayoutGroup::childControlWidth);
  t.Field("childControlHeight", &LayoutGroup::childControlHeight);
  t.Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth);
  t.Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
}

HAUNT_REGISTER(VerticalLayoutGroup) {}
HAUNT_REGISTER(HorizontalLayoutGroup) {}

}  // namespace haunt
