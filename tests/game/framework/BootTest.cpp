/*
 * Boots the game from a copy of its data and checks where the start-up ends. Each test changes the
 * copied JSON first, then opens a world, loads the Loading scene and runs a fixed number of
 * frames. The result is read from the log, the active scene, the loading screen and the start
 * point's state. Edits have to be made before the scenes are loaded.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "game/framework/GameStartPoint.h"
#include "game/framework/LoadingSceneProgressTarget.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace haunt {

// The shipped data with the real service systems, from the loading scene to the first gameplay scene.
struct BootTest : FrameworkFixture {
  void SetUp() override {
    FrameworkFixture::SetUp();
    // Works on a copy under the test's own root, so tests can rewrite scenes and settings without
    // touching the source tree. Shipped files replace any of the same name already there.
    std::filesystem::copy(
        std::string(HAUNT_SOURCE_DIR) + "/data", root,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // The 150 frames are the whole budget for the loader's delay, the system start-up and the scene
  // changes. A slower start-up would fail the checks that follow, so the number has to grow with
  // it.
  void Boot() {
    Open();
    ASSERT_TRUE(world->GetSystem<SceneManager>().LoadScene("Loading"));
    Frames(150);
  }
  std::vector<std::string> PlinthLines() const {
    std::vector<std::string> out;
    // rfind with position 0 matches only at the start of the line. The lines keep their logged
    // order, which the first test compares.
    for (auto& l : Lines(LogLevel::Info))
      if (l.rfind("[Plinth] ", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(BootTest, ShippedDataReachesTheGameScene) {
  DebugSettingsJson(R"("enablePlinthMessages": true)");
  Boot();
  // The streamed part is evaluated only when the check fails, so index 0 is read only when there
  // is an error line.
  EXPECT_TRUE(Lines(LogLevel::Error).empty()) << Lines(LogLevel::Error)[0];
  // The list fixes the order in which the systems start as well as their number.
  EXPECT_EQ(PlinthLines(), (std::vector<std::string>{
                               "[Plinth] DebugSystem - System Initialized...",
                               "[Plinth] ResourcesSystem - System Initialized...",
                               "[Plinth] SoundSystem - System Initialized...",
                               "[Plinth] GlobalEventsSystem - System Initialized...",
                               "[Plinth] RewardsSystem - System Initialized...",
                               "[Plinth] ProgressSystem - System Initialized...",
                           }));
  ASSERT_NE(world->activeScene(), nullptr);
  EXPECT_EQ(world->activeScene()->name(), "Game");
  EXPECT_TRUE(GameStartPoint::IsInitialized());
  // Passing true includes inactive objects: the loading screen still exists in the game scene but
  // has to be switched off.
  auto screens = world->FindObjectsOfType<LoadingSceneProgressTarget>(true);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_FALSE(screens[0]->gameObject().activeSelf());
}

TEST_F(BootTest, DisabledPrerequisiteInDataStopsOnTheLoadingScreen) {
  WriteData("scenes/Initialization.json", [] {
    std::ifstream in(std::string(HAUNT_SOURCE_DIR) + "/data/scenes/Initialization.json");
    std::string s(std::istreambuf_iterator<char>(in), {});
    const std::string from = R"({"type": "ResourcesSystem", "id": "resources"})";
    // The searched text must match the scene file character for character. If it doesn't, find
    // returns npos and replace throws, so the test fails instead of running on unchanged data.
    s.replace(s.find(from), from.size(),
              R"({"type": "ResourcesSystem", "id": "resources", "enabled": false})");
    return s;
  }());
  Boot();
  // RewardsSystem is the one that reports the disabled module, and it does so in a single error,
  // after which the start-up goes no further.
  EXPECT_EQ(
      Lines(LogLevel::Error),
      std::vector<std::string>{"RewardsSystem - Выключены необходимые модули для запуска данной системы. "
                               "Подробнее о связях систем в документации на сайте или в комментарии в "
                               "инспекторе объекта Plinth."});
  EXPECT_FALSE(GameStartPoint::IsInitialized());
  auto* screen = world->FindObjectOfType<LoadingSceneProgressTarget>();
  ASSERT_NE(screen, nullptr);
  EXPECT_LT(screen->Progress(), 1.f / 3);
}

// Start-up data that used to load a scene twice (and leave a freed component in the start
// queue), reload without end, or leave the loading screen over the game.
TEST_F(BootTest, StartUpDataMistakesStillReachTheGameOnce) {
  const std::string loading = [] {
    std::ifstream in(std::string(HAUNT_SOURCE_DIR) + "/data/scenes/Loading.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // Edits a fresh copy, so the cases don't build on each other. Only the first occurrence is
  // replaced, which lets the new text contain the old one, as the doubled loader does.
  auto edited = [&](const std::string& from, const std::string& to) {
    std::string s = loading;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const std::string loader = R"({"type": "InitializationSceneLoader", "delay": 0.25})";
  struct Case {
    const char* name;
    std::string loadingScene;
    const char* initializationScene;
    bool reachesGame;
    // Null when the case demands no particular message.
    const char* logged;
  };
  const Case cases[] = {
      {"two loaders", edited(loader, loader + ", " + loader), "Initialization", true,
       "the initialization scene is already being loaded"},
      {"no group alpha", edited(R"({"type": "CanvasGroup", "alpha": 1},)", ""), "Initialization", true,
       nullptr},
      {"initialization names the loading scene", loading, "Loading", false, "is the loading scene"},
  };
  for (const Case& c : cases) {
    // Both files are written again on each pass, so no case inherits the previous one's data.
    WriteData("scenes/Loading.json", c.loadingScene);
    WriteData("Settings/ScenesSettings.json", std::string(R"({"type": "ScenesSettings",
        "LoadingScene": {"sceneName": "Loading"}, "InitializationScene": {"sceneName": ")") +
                                                  c.initializationScene + R"("},
        "FirstScene": {"sceneName": "Game"}})");
    logs.clear();
    Open();
    std::map<std::string, int> loads;
    // Added after Open, which starts a new world for the case, and before LoadScene, so the first
    // load is counted too.
    world->GetSystem<SceneManager>().onSceneEvent.Add(
        this, [&](const std::string& op, const std::string& name, LoadSceneMode) {
          if (op == "load") ++loads[name];
        });
    ASSERT_TRUE(world->GetSystem<SceneManager>().LoadScene("Loading"));
    Frames(150);
    // Indexing the map creates a zero for a name that was never loaded, so absent scenes compare
    // as 0.
    EXPECT_EQ(loads["Loading"], 1) << c.name;
    EXPECT_EQ(loads["Initialization"], c.reachesGame ? 1 : 0) << c.name;
    EXPECT_EQ(loads["Game"], c.reachesGame ? 1 : 0) << c.name;
    if (c.reachesGame) {
      EXPECT_EQ(world->activeScene()->name(), "Game") << c.name;
      // activeInHierarchy also accepts a screen hidden by a switched-off parent, and the loop
      // passes when no screen is left at all.
      for (auto* screen : world->FindObjectsOfType<LoadingSceneProgressTarget>(true))
        EXPECT_FALSE(screen->gameObject().activeInHierarchy()) << c.name;
    }
    if (c.logged) {
      bool found = false;
      for (auto& l : logs) found = found || l.msg.find(c.logged) != std::string::npos;
      EXPECT_TRUE(found) << c.name;
    }
  }
}

}  // namespace haunt
