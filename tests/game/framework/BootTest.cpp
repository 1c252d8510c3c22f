#include <filesystem>
#include <fstream>
#include <iterator>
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
    std::filesystem::copy(
        std::string(HAUNT_SOURCE_DIR) + "/data", root,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  void Boot() {
    Open();
    ASSERT_TRUE(world->GetSystem<SceneManager>().LoadScene("Loading"));
    Frames(150);
  }
  std::vector<std::string> PlinthLines() const {
    std::vector<std::string> out;
    for (auto& l : Lines(LogLevel::Info))
      if (l.rfind("[Plinth] ", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(BootTest, ShippedDataReachesTheGameScene) {
  DebugSettingsJson(R"("enablePlinthMessages": true)");
  Boot();
  EXPECT_TRUE(Lines(LogLevel::Error).empty()) << Lines(LogLevel::Error)[0];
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
  auto screens = world->FindObjectsOfType<LoadingSceneProgressTarget>(true);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_FALSE(screens[0]->gameObject().activeSelf());
}

TEST_F(BootTest, DisabledPrerequisiteInDataStopsOnTheLoadingScreen) {
  WriteData("scenes/Initialization.json", [] {
    std::ifstream in(std::string(HAUNT_SOURCE_DIR) + "/data/scenes/Initialization.json");
    std::string s(std::istreambuf_iterator<char>(in), {});
    const std::string from = R"({"type": "ResourcesSystem", "id": "resources"})";
    s.replace(s.find(from), from.size(),
              R"({"type": "ResourcesSystem", "id": "resources", "enabled": false})");
    return s;
  }());
  Boot();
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

}  // namespace haunt
