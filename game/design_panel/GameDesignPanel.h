#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace haunt {

class BaseGDPanelCategory;
class GameDesignPanelSettings;
class GDPanelElement;
class RectTransform;
class UiButton;
class UiText;

// The designers' tweak screen. ShowPanel scans the running scenes for members marked with
// .Exposed(...) in the type registry (on live components and the assets they reference),
// builds a row per field and a button per method under a header per object, files them under
// their category paths and shows the root; category buttons, back and close browse the paths.
// One panel per game: it survives scene loads and a later copy destroys itself.
class GameDesignPanel : public Component {
  HAUNT_TYPE(GameDesignPanel, Component)
 public:
  static constexpr const char* ROOT_CATEGORY_PATH = GDPanelExposeAttribute::kRoot;

  Ref<GameDesignPanelSettings> _settings;
  Ref<GameObject> _panel;
  Ref<UiButton> _backButton;
  Ref<UiButton> _closeButton;
  Ref<UiText> _currentCatalogLabel;
  Ref<RectTransform> _elementsRoot;
  Ref<RectTransform> _categoriesRoot;
  bool autoSetCanvasScalerResolution = true;

  static GameDesignPanel* Instance();

  // Rebuilds the contents from the scenes as they are now and shows the body.
  void ShowPanel();
  // Switches the body off (the close button's usual wiring).
  void HidePanel();
  // The rebuild without showing anything (haunt-sim's scan).
  void Scan() { Initialize(); }

  struct Row {
    std::string path;
    Ref<GDPanelElement> element;
  };
  // Every row of the last build, in the order it was made.
  const std::vector<Row>& rows() const { return rows_; }

  static std::vector<std::string> GetLevelsPath(const std::string& path);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  struct Group {
    Ref<GameObject> header;
    std::vector<Ref<GameObject>> elements;
  };

  void Initialize();
  void FindExposeAttribute();
  void FindFieldsWithAttribute(Object& obj, std::vector<GDPanelElement*>& out);
  void TryCreateCategory(const std::string& path);
  void CheckPreviousCategoryPath(const std::string& path);
  GDPanelElement* CreateMethodElement(const std::string& description, Object& obj, const std::string& source);
  GDPanelElement* CopyRow(const std::string& templatePath);
  void ClickBackButton();
  void AddGdElement(const std::string& path, GDPanelElement& element);
  void ShowInformationOnPath(std::string path);  // by value: it may be given _backPath, which it moves on
  void HideEmptyGroups();
  void ShowElements(const std::string& path);
  void ShowCategories(const std::string& path);
  void SetBackButton(const std::string& path);
  void SetCurrentCatalogName(const std::string& path);
  void RefreshLayouts();

  std::map<std::string, std::vector<Ref<GameObject>>> _pathToElement;
  std::map<std::string, Ref<BaseGDPanelCategory>> _pathToCategory;
  std::vector<Ref<BaseGDPanelCategory>> categoryOrder_;
  std::vector<Group> _groupsList;
  std::vector<Row> rows_;
  std::string _backPath;
  bool subscribed_ = false;
};

}  // namespace haunt
