/*
 * Runs the shipped design panel over small sample components and an asset whose fields and methods
 * are marked as exposed. The samples are created first, then Open() makes the panel, which builds
 * categories, headers and rows from what it finds; the tests tap these by name and compare the
 * labels with the sample's own fields. Covered are browsing, editing and refusing values,
 * read-only and unsupported fields, rebuilding, the single instance and the log viewer. The panel
 * pointer is shared by the helpers, so Open() has to come before them.
 */
#include <gtest/gtest.h>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLogViewer.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTextInput.h"
#include "engine/ui/UiToggle.h"
#include "game/design_panel/GDPanelElementBool.h"
#include "game/design_panel/GDPanelElementInputField.h"
#include "game/design_panel/GameDesignPanel.h"
#include "tests/game/GameFixture.h"

namespace haunt {

// A float at the root and a method two categories down.
class PanelSample : public Component {
  HAUNT_TYPE(PanelSample, Component)
 public:
  float speed = 1.5f;
  int pokes = 0;
  void Poke() { ++pokes; }
};
// Exposed() without a path puts the row at the panel's root; each part of "Player/Debug" becomes
// one category level.
HAUNT_REGISTER(PanelSample) {
  t.Field("speed", &PanelSample::speed).Exposed();
  t.Method("Poke", &PanelSample::Poke).Exposed("Player/Debug");
}

// One field of every editable type, and a string the panel has no row for.
class PanelNumbers : public Component {
  HAUNT_TYPE(PanelNumbers, Component)
 public:
  int32_t count = 5;
  uint32_t seeds = 3;
  int64_t big = 1;
  double fine = 0.5;
  bool loud = false;
  std::string title = "x";
  int32_t maxLives = 9;
};
HAUNT_REGISTER(PanelNumbers) {
  t.Field("count", &PanelNumbers::count).Exposed("Numbers");
  t.Field("seeds", &PanelNumbers::seeds).Exposed("Numbers");
  t.Field("big", &PanelNumbers::big).Exposed("Numbers");
  t.Field("fine", &PanelNumbers::fine).Exposed("Numbers");
  t.Field("loud", &PanelNumbers::loud).Exposed("Numbers");
  // Exposed like the rest although its type has no row, which is what brings out the warnings and
  // the missing category.
  t.Field("title", &PanelNumbers::title).Exposed("Text");
  t.Field("maxLives", &PanelNumbers::maxLives).ReadOnly().Exposed("Fixed");
}

// A settings asset with a marked field, reached only through a component's reference.
class PanelTuning : public Asset {
  HAUNT_TYPE(PanelTuning, Asset)
 public:
  // The test's settings file holds 4, so this default is not what a loaded asset shows.
  int32_t lives = 3;
};
HAUNT_REGISTER(PanelTuning) {
  t.Field("lives", &PanelTuning::lives).Exposed("Tuning");
}
class PanelTuningUser : public Component {
  HAUNT_TYPE(PanelTuningUser, Component)
 public:
  Ref<PanelTuning> tuning;
};
HAUNT_REGISTER(PanelTuningUser) {
  // The reference itself is not exposed: the panel has to follow it to reach the asset's marked
  // field.
  t.Field("tuning", &PanelTuningUser::tuning);
}

// The shipped panel over a 1080 x 1920 screen; rows and buttons are found by object name and
// pressed where they are drawn, as a finger would.
struct DesignPanel : GameFixture {
  GameDesignPanel* panel = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    input().SetScreenSize(1080, 1920);
  }
  // Hides GameFixture::Open, which rebuilds the world. That one is not virtual, so
  // GameFixture::SetUp still calls its own. The first call here creates the panel; later calls
  // only show it again, which makes it rebuild.
  void Open() {
    if (!panel) {
      GameObject* go = Instantiate("templates/DesignPanel/Panel");
      ASSERT_TRUE(go);
      panel = go->GetComponent<GameDesignPanel>();
      // Lets the new panel start before it is shown.
      Frames(1);
    }
    panel->ShowPanel();
  }
  // The live object of that name under the panel (switched on, or any with `includeHidden`).
  GameObject* Find(const std::string& name, bool includeHidden = false) const {
    // The first match wins, so when two objects have rows of the same name this cannot choose
    // between them.
    for (GameObject* go : world->AllObjects(includeHidden))
      if (go->name() == name && IsUnderPanel(*go)) return go;
    return nullptr;
  }
  // Climbs from the object through its parents, and counts the panel's own object as under the
  // panel.
  bool IsUnderPanel(GameObject& go) const {
    for (Transform* t = &go.transform(); t; t = t->parent())
      if (&t->gameObject() == &panel->gameObject()) return true;
    return false;
  }
  bool Shown(const std::string& name) const { return Find(name) != nullptr; }
  // Taps the middle of the named object (or of its child `part`).
  void Click(const std::string& name, const std::string& part = "") {
    GameObject* go = Find(name);
    ASSERT_TRUE(go) << name << " is not shown";
    if (!part.empty()) {
      go = nullptr;
      // Looks at direct children only; a part nested deeper is not found.
      for (Transform* c : Find(name)->transform().children())
        if (c->gameObject().name() == part) go = &c->gameObject();
      ASSERT_TRUE(go) << name << " has no " << part;
    }
    // The tap carries nothing but a screen point, so the pointer has to find the target itself and
    // the layout is tested along with the row.
    world->GetSystem<UiPointer>().Tap(go->GetComponent<RectTransform>()->screenRect().center());
  }
  std::string Label(const std::string& name, const std::string& child) const {
    GameObject* go = Find(name, true);
    if (!go) return "<none>";
    for (Transform* c : go->transform().children())
      if (c->gameObject().name() == child)
        if (auto* t = c->gameObject().GetComponent<UiText>()) return t->text;
    return "<none>";
  }
  std::string Title() const { return panel->_currentCatalogLabel->text; }
  // Names of the switched-on category buttons in child order; hidden ones are left out.
  std::vector<std::string> Categories() const {
    std::vector<std::string> out;
    for (Transform* c : panel->_categoriesRoot->transform().children())
      if (c->gameObject().activeSelf()) out.push_back(c->gameObject().name());
    return out;
  }
  // The same for the headers of the element list, so a header with no visible row does not appear.
  std::vector<std::string> Groups() const {
    std::vector<std::string> out;
    for (Transform* c : panel->_elementsRoot->transform().children())
      if (c->gameObject().activeSelf()) out.push_back(c->gameObject().name());
    return out;
  }
  // The whole message has to match, not a part of it.
  int Warnings(const std::string& msg) const { return Count(LogLevel::Warning, msg); }
};

TEST_F(DesignPanel, BrowsesCategoriesWithBackAndClose) {
  auto* sample = world->CreateObject("Sampler").AddComponent<PanelSample>();
  Open();
  EXPECT_TRUE(panel->_panel->activeSelf());
  // Root: the float under its object's header, one sub-category, close but no back.
  EXPECT_EQ(Title(), "Game Design Panel");
  EXPECT_EQ(Categories(), std::vector<std::string>{"Player"});
  EXPECT_TRUE(Shown("Sampler -> PanelSample"));
  EXPECT_TRUE(Shown("speed"));
  EXPECT_EQ(Label("speed", "Value"), "1.5");
  EXPECT_FALSE(Shown("Poke"));
  EXPECT_FALSE(Shown("Back"));
  EXPECT_TRUE(Shown("Close"));

  Click("Player");
  EXPECT_EQ(Title(), "Player");
  EXPECT_EQ(Categories(), std::vector<std::string>{"Debug"});
  EXPECT_FALSE(Shown("Sampler -> PanelSample")) << "a header with no row switched on is hidden";
  EXPECT_TRUE(Shown("Back"));
  EXPECT_FALSE(Shown("Close"));

  Click("Debug");
  EXPECT_EQ(Title(), "Debug");
  EXPECT_TRUE(Categories().empty());
  EXPECT_TRUE(Shown("Sampler -> PanelSample"));
  EXPECT_FALSE(Shown("speed"));
  Click("Poke");
  Click("Poke");
  EXPECT_EQ(sample->pokes, 2) << "each press calls the method once";

  // Back climbs one level at a time, from Debug to Player and then to the root, where Close takes
  // its place.
  Click("Back");
  EXPECT_EQ(Title(), "Player");
  EXPECT_EQ(Categories(), std::vector<std::string>{"Debug"});
  Click("Back");
  EXPECT_EQ(Title(), "Game Design Panel");
  EXPECT_FALSE(Shown("Back"));
  EXPECT_TRUE(Shown("Close"));
  Click("Close");
  EXPECT_FALSE(panel->_panel->activeSelf());
}

TEST_F(DesignPanel, EditsNumbersAsTextAndRejectsWhatDoesNotFit) {
  auto* n = world->CreateObject("Numbers").AddComponent<PanelNumbers>();
  Open();
  Click("Numbers");
  ASSERT_TRUE(Shown("count"));
  auto* count = Find("count")->GetComponent<GDPanelElementInt>();
  // The same input object serves the row through the whole test, so its focus and text can be
  // followed across edits.
  auto* input = count->_inputField.Get();
  EXPECT_EQ(Label("count", "Value"), "5");

  // Edit pressed twice without typing, as a finger does: on, then off, nothing written. The second
  // press first takes the focus from the input (which ends the edit) and then clicks.
  n->count = 7;  // changed under the row: a write would put the shown 5 back
  Click("count", "Edit");
  EXPECT_TRUE(count->isEditingNow());
  EXPECT_TRUE(input->focused());
  Click("count", "Edit");
  EXPECT_FALSE(count->isEditingNow());
  EXPECT_FALSE(input->focused());
  EXPECT_EQ(n->count, 7);
  Click("count", "Edit");
  EXPECT_TRUE(count->isEditingNow()) << "a later press edits again";
  Click("count", "Edit");
  EXPECT_FALSE(count->isEditingNow());
  n->count = 5;

  Click("count", "Edit");
  input->SetText("12");
  // Submitting parses the text, writes the field, refreshes the label and leaves edit mode; the
  // four checks below follow each of these.
  input->Submit();
  EXPECT_EQ(n->count, 12);
  EXPECT_EQ(Label("count", "Value"), "12");
  EXPECT_EQ(input->text, "12");
  EXPECT_FALSE(count->isEditingNow());

  // Rejected text changes nothing and keeps the row in edit mode, showing the text.
  for (const char* bad : {"abc", "2147483648", "1.5"}) {
    // "abc" is no number, "2147483648" is one more than an int32 can hold, and "1.5" has a
    // fraction.
    Click("count", "Edit");
    input->SetText(bad);
    input->Submit();
    EXPECT_EQ(n->count, 12) << bad;
    EXPECT_TRUE(count->isEditingNow()) << bad;
    EXPECT_EQ(input->text, bad);
    // Rejected text leaves the row in edit mode, so it is switched off here; otherwise the next
    // press on Edit would end the edit instead of starting one.
    count->SwitchEditing();
  }
  // Exactly one error for one rejected submit: leaving edit mode afterwards must not report it
  // again.
  EXPECT_EQ(Count(LogLevel::Error, "GDPanelElementInt: cannot read \"abc\" as Int32 (not a number)"), 1);

  // Every other numeric row writes its own type.
  struct Case {
    const char* row;
    const char* text;
    std::function<bool()> written;
  };
  // The values need their own types: 4000000000 exceeds int32 but fits uint32, and -9000000000
  // needs 64 bits. 2.25 is exact in binary, so comparing with == holds.
  const Case cases[] = {
      {"seeds", "4000000000", [&] { return n->seeds == 4000000000u; }},
      {"big", "-9000000000", [&] { return n->big == -9000000000LL; }},
      {"fine", "2.25", [&] { return n->fine == 2.25; }},
  };
  for (const Case& c : cases) {
    // Fetched through the common base class, so one loop serves the rows of all three types.
    auto* row = Find(c.row)->GetComponent<GDPanelElementInputField>();
    Click(c.row, "Edit");
    row->_inputField->SetText(c.text);
    row->_inputField->Submit();
    EXPECT_TRUE(c.written()) << c.row;
  }
  auto* seeds = Find("seeds")->GetComponent<GDPanelElementInputField>();
  Click("seeds", "Edit");
  // Wrapped to unsigned, -1 would become 4294967295; the row must refuse it and keep the value
  // written by the loop above.
  seeds->_inputField->SetText("-1");
  seeds->_inputField->Submit();
  EXPECT_EQ(n->seeds, 4000000000u) << "a negative value does not fit the unsigned row";
}

TEST_F(DesignPanel, AReadOnlyFieldIsShownButNeverWritten) {
  auto* n = world->CreateObject("Numbers").AddComponent<PanelNumbers>();
  Open();
  Click("Fixed");
  ASSERT_TRUE(Shown("maxLives"));
  EXPECT_EQ(Label("maxLives", "Value"), "9");
  auto* row = Find("maxLives")->GetComponent<GDPanelElementInt>();
  Click("maxLives", "Edit");
  EXPECT_FALSE(row->isEditingNow()) << "no edit mode for a read-only field";
  // Differs from both the shown 9 and the 12 below, so writing either of them would be noticed.
  n->maxLives = 4;
  // The value has the field's own type, so only the read-only mark can be the reason for refusing
  // it.
  row->SetValue(int32_t{12});  // a write from code is refused too
  EXPECT_EQ(n->maxLives, 4);
}

TEST_F(DesignPanel, BoolRowFlipsFromTheToggleAndTheRow) {
  auto* n = world->CreateObject("Numbers").AddComponent<PanelNumbers>();
  Open();
  Click("Numbers");
  auto* row = Find("loud")->GetComponent<GDPanelElementBool>();
  // The toggle starts from the field's value, false, before anything is pressed.
  EXPECT_FALSE(row->_toggle->isOn);
  Click("loud", "Toggle");
  EXPECT_TRUE(n->loud);
  EXPECT_TRUE(row->_toggle->isOn);
  // The second flip brings the field back to false, and the toggle has to follow although it was
  // not the part pressed.
  Click("loud", "Name");  // the rest of the row is the edit button
  EXPECT_FALSE(n->loud);
  EXPECT_FALSE(row->_toggle->isOn);
  // A value of another type is ignored.
  row->SetValue(PanelValue(int32_t{1}));
  // Converted to bool, the 1 would read as true; staying false shows that no conversion is made.
  EXPECT_FALSE(n->loud);
}

TEST_F(DesignPanel, UnsupportedFieldWarnsTwiceAndMakesNoCategory) {
  world->CreateObject("Numbers").AddComponent<PanelNumbers>();
  Open();
  // The first message says that the panel does not support the field type std::string, the second
  // that the field title could not be added. Each is expected once, and both must match to the
  // letter.
  EXPECT_EQ(Warnings("Game Design панель не поддерживает тип поля std::string!"), 1);
  EXPECT_EQ(Warnings("Не удалось добавить поле title в ГД панель!"), 1);
  // Goes through all children, hidden ones included, where Categories() would pass over a category
  // that is merely switched off.
  for (Transform* c : panel->_categoriesRoot->transform().children())
    EXPECT_NE(c->gameObject().name(), "Text") << "no category for a field that got no row";
  // Hidden objects are searched as well, so a row that was built and then switched off would fail
  // here.
  EXPECT_FALSE(Find("title", true));
}

TEST_F(DesignPanel, GroupsEachObjectUnderItsOwnHeaderAndRebuildsWithoutDuplicates) {
  world->CreateObject("Left").AddComponent<PanelSample>();
  world->CreateObject("Right").AddComponent<PanelSample>();
  Open();
  // The second call shows the same panel again, so everything is built a second time over the
  // first build.
  Open();
  // Without this frame the old headers would still be children of the list and could be counted
  // with the new ones.
  Frames(1);  // the first build's pieces go at the end of the frame
  const std::vector<std::string> groups = Groups();
  EXPECT_EQ(std::count(groups.begin(), groups.end(), "Left -> PanelSample"), 1);
  EXPECT_EQ(std::count(groups.begin(), groups.end(), "Right -> PanelSample"), 1);
  EXPECT_EQ(Categories(), std::vector<std::string>{"Player"});
  Click("Player");
  Click("Debug");
  // Comparing the whole list also fixes the order: the headers follow the order in which the
  // objects were created.
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Left -> PanelSample", "Right -> PanelSample"}));
}

TEST_F(DesignPanel, ShowsMarkedFieldsOfAnAssetAComponentReferences) {
  // Has to be written before the Load below, which reads it by the same path without the
  // extension.
  WriteData("Settings/PanelTuning.json", R"({"type": "PanelTuning", "lives": 4})");
  auto* user = world->CreateObject("Tuned").AddComponent<PanelTuningUser>();
  user->tuning =
      Ref<PanelTuning>(world->GetSystem<AssetDatabase>().Load<PanelTuning>("Settings/PanelTuning"));
  ASSERT_TRUE(user->tuning);
  Open();
  Click("Tuning");
  // The header reads name, then type, as for an object; the asset's name and its type are the same
  // word here.
  EXPECT_TRUE(Shown("PanelTuning -> PanelTuning"));
  auto* row = Find("lives")->GetComponent<GDPanelElementInt>();
  Click("lives", "Edit");
  row->_inputField->SetText("9");
  row->_inputField->Submit();
  // Read through the component's reference, which shows that the edit reached the very asset the
  // component uses.
  EXPECT_EQ(user->tuning->lives, 9);
}

TEST_F(DesignPanel, ALaterPanelDestroysItselfAndTheFirstStays) {
  Open();
  GameObject* second = Instantiate("templates/DesignPanel/Panel");
  // Any of three outcomes will do: no object returned, one already destroyed, or one without the
  // panel component.
  EXPECT_TRUE(second == nullptr || second->destroyed() || !second->GetComponent<GameDesignPanel>());
  EXPECT_EQ(GameDesignPanel::Instance(), panel);
  // No frame has run since the second panel was made, so it must already be gone from the search.
  EXPECT_EQ(world->FindObjectsOfType<GameDesignPanel>().size(), 1u);
}

TEST_F(DesignPanel, OpensTheLogViewerWithLinesColouredByLevel) {
  // Logged before the panel exists, so the viewer has to show lines that are older than itself.
  world->log().Warning("careful");
  world->log().Error("broken");
  Open();
  Click("OpenLogViewer");
  auto* viewer = panel->GetComponent<UiLogViewer>();
  ASSERT_TRUE(viewer->isOpen());
  auto lines = viewer->shownLines();
  // Starting up may log lines of its own, so only the last two are compared.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "careful");
  EXPECT_EQ(lines.back(), "broken");
  // Rows are numbered from 0 at the top, so the newest line is in row visibleLines - 1 and the one
  // before it just above.
  const int last = viewer->visibleLines - 1;
  EXPECT_EQ(Find("Line " + std::to_string(last))->GetComponent<UiText>()->color, viewer->errorColor);
  EXPECT_EQ(Find("Line " + std::to_string(last - 1))->GetComponent<UiText>()->color, viewer->warningColor);
  // Scrolling back a page and forward again; the newest line stays at the bottom.
  for (int i = 0; i < 40; ++i) world->log().Info("line " + std::to_string(i));
  Frames(1);
  EXPECT_EQ(viewer->shownLines().back(), "line 39");
  // Any scroll above 0 moves the newest line out of view, and a single ScrollDown must undo a
  // single ScrollUp.
  viewer->ScrollUp();
  EXPECT_GT(viewer->scroll(), 0);
  EXPECT_NE(viewer->shownLines().back(), "line 39");
  viewer->ScrollDown();
  EXPECT_EQ(viewer->shownLines().back(), "line 39");
  viewer->Close();
  EXPECT_FALSE(viewer->isOpen());
}

}  // namespace haunt
