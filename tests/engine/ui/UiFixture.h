#pragma once
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace haunt {

// A world with a 1080 x 1920 screen and a root canvas; Element() adds a child rect.
struct UiFixture : ::testing::Test {
  World world;
  GameObject& canvasGo = world.CreateObject("Canvas");
  Canvas* canvas = canvasGo.AddComponent<Canvas>();
  RectTransform* canvasRect = canvasGo.AddComponent<RectTransform>();

  // A rect of `size` whose bottom-left corner sits at `at` in its parent.
  GameObject& Element(const std::string& name, glm::vec2 at, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetParent(&(parent ? *parent : canvasGo).transform(), false);
    auto* rt = go.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return go;
  }
  static RectTransform& R(GameObject& go) { return *go.GetComponent<RectTransform>(); }
};

inline void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max, const std::string& what = "") {
  EXPECT_NEAR(r.min.x, min.x, 1e-3) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3) << what;
}

}  // namespace haunt
