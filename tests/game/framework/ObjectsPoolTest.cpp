/*
 * Checks how ObjectsPool names its parents, hands out copies and behaves when none is free. A
 * copy's own active flag tells whether it is taken, so a user gives it back by switching it off.
 */
#include <stdexcept>

#include "game/framework/ObjectsPool.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace haunt {

struct ObjectsPoolTest : FrameworkFixture {
  GameObject* coin = nullptr;
  void SetUp() override {
    FrameworkFixture::SetUp();
    coin = &Open().CreateObject("Coin");
  }
};

TEST_F(ObjectsPoolTest, ParentsAreNumberedInConstructionOrder) {
  // Pool b takes number 1 although its parent sits under Holder, so c becomes Pool_2_Coin. The
  // pool's size plays no part in the number.
  ObjectsPool a(*coin, 0, false);
  GameObject& holder = world->CreateObject("Holder");
  ObjectsPool b(*coin, 0, false, &holder.transform());
  ObjectsPool c(*coin, 1, false);
  EXPECT_EQ(a.ParentObject()->gameObject().name(), "Pool_0_Coin");
  EXPECT_EQ(b.ParentObject()->parent(), &holder.transform());
  EXPECT_EQ(c.ParentObject()->gameObject().name(), "Pool_2_Coin");
  EXPECT_EQ(ObjectsPool::TotalPoolsCount(), 3);
  Open();
  EXPECT_EQ(ObjectsPool::TotalPoolsCount(), 0);  // per world
}

TEST_F(ObjectsPoolTest, HandsOutInactiveCopiesInOrder) {
  for (bool expandable : {false, true}) {
    ObjectsPool pool(*coin, 3, expandable, nullptr, "Item");
    ASSERT_EQ(pool.Count(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(pool[i]->name(), "Item_" + std::to_string(i));
      EXPECT_FALSE(pool[i]->activeSelf());
      EXPECT_EQ(pool[i]->transform().parent(), pool.ParentObject());
    }
    for (int i = 0; i < 3; ++i) {
      GameObject* got = pool.GetObject(true);
      EXPECT_EQ(got, pool[i]);
      EXPECT_TRUE(got->activeSelf());
    }
    // All three copies are active now, so an expandable pool has to grow and a fixed one returns
    // null.
    GameObject* fourth = pool.GetObject(true);
    if (expandable) {
      ASSERT_NE(fourth, nullptr);
      EXPECT_EQ(pool.Count(), 4);
      EXPECT_EQ(pool[3], fourth);
      EXPECT_EQ(fourth->name().rfind("Item_", 0), std::string::npos);  // keeps the copy's own name
      EXPECT_TRUE(fourth->activeSelf());
    } else {
      EXPECT_EQ(fourth, nullptr);
      EXPECT_EQ(pool.Count(), 3);
    }
    pool[1]->SetActive(false);  // given back
    // Copy 1 is the only free one. Asking with false returns it still switched off.
    EXPECT_EQ(pool.GetObject(false), pool[1]);
    EXPECT_FALSE(pool[1]->activeSelf());
    EXPECT_THROW(pool[pool.Count()], std::out_of_range);
    EXPECT_THROW(pool[-1], std::out_of_range);
    pool.Set(0, coin);
    EXPECT_EQ(pool[0], coin);
  }
}

TEST_F(ObjectsPoolTest, CopiesUnderAnInactiveParentAreHandedOutOnce) {
  GameObject& holder = world->CreateObject("Holder");
  holder.SetActive(false);
  ObjectsPool pool(*coin, 2, false, &holder.transform(), "Item");
  // Nothing under an inactive holder is active in the hierarchy. If the pool tested that instead
  // of the copy's own flag, pool[0] would look free each time and be handed out twice.
  GameObject* a = pool.GetObject(true);
  GameObject* b = pool.GetObject(true);
  EXPECT_EQ(a, pool[0]);
  EXPECT_EQ(b, pool[1]);
  EXPECT_EQ(pool.GetObject(true), nullptr);
}

}  // namespace haunt
