/*
 * Checks how mouse and finger input becomes touch events with small ids and positions measured
 * from the bottom of the window. A press claims the lowest free id, moves and releases count only
 * while that pointer is down, and LiftAll ends whatever is still held.
 */
#include "engine/sdl/PointerMapper.h"

#include <gtest/gtest.h>

namespace haunt {
namespace {

TEST(PointerMapper, MouseIsFingerZeroWhileHeldWithYFlipped) {
  PointerMapper m;
  m.SetWindowSize(540, 960);
  EXPECT_FALSE(m.MouseMove(10, 10)) << "no button held: not a touch";
  auto down = m.MouseDown(100, 60);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->action, TouchAction::Down);
  EXPECT_EQ(down->fingerId, 0);
  // The y axis is flipped against the window height: 960 - 60 = 900.
  EXPECT_EQ(down->position, glm::vec2(100, 900));
  EXPECT_FALSE(m.MouseDown(100, 60)) << "a second press of the same pointer";
  auto move = m.MouseMove(120, 40);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->action, TouchAction::Move);
  EXPECT_EQ(move->position, glm::vec2(120, 920)) << "dragging up the window is a positive y";
  auto up = m.MouseUp(120, 40);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->action, TouchAction::Up);
  EXPECT_FALSE(m.MouseMove(130, 40));
  EXPECT_FALSE(m.MouseUp(130, 40));
}

TEST(PointerMapper, FingersScaleToTheWindowAndTakeTheLowestFreeId) {
  PointerMapper m;
  m.SetWindowSize(200, 400);
  auto a = m.FingerDown(77, 0.25f, 0.f);
  ASSERT_TRUE(a);
  // Finger coordinates are fractions of the window: 0.25 of 200 is 50, and 0 from the top becomes
  // 400.
  EXPECT_EQ(a->position, glm::vec2(50, 400));
  EXPECT_EQ(m.FingerDown(91, 0.5f, 0.5f)->fingerId, 1);
  EXPECT_EQ(m.FingerUp(77, 0.25f, 0.f)->fingerId, 0);
  // The mouse and the fingers share one pool of ids, so the mouse takes the 0 that finger 77 gave
  // back.
  EXPECT_EQ(m.MouseDown(0, 0)->fingerId, 0) << "the freed id is reused";
  EXPECT_EQ(m.FingerMove(91, 1.f, 1.f)->position, glm::vec2(200, 0));
  EXPECT_FALSE(m.FingerMove(5, 0, 0)) << "a finger never seen landing";

  auto lifted = m.LiftAll();
  ASSERT_EQ(lifted.size(), 2u);
  for (const auto& e : lifted) EXPECT_EQ(e.action, TouchAction::Up);
  // The finger comes before the mouse here, although its id is higher.
  EXPECT_EQ(lifted[0].fingerId, 1);
  EXPECT_EQ(lifted[0].position, glm::vec2(200, 0)) << "lifted where it last was";
  EXPECT_TRUE(m.LiftAll().empty());
}

}  // namespace
}  // namespace haunt
