/*
 * Checks that Ref handles read as none once their target is destroyed and that Event calls its
 * handlers in the order they were added. Listener records its calls in a shared vector, so order
 * and omissions show in a plain list. Destruction goes through a World, while events are used on
 * their own.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace haunt {
namespace {

TEST(RefTest, ReadsAsNoneOnceTheTargetIsDestroyed) {
  World world;
  auto& go = world.CreateObject("a");
  auto* c = go.AddComponent<Component>();
  Ref<Component> rc(c);
  // A Ref to the base type follows the same target, so both must go empty together.
  Ref<Object> base = rc;
  EXPECT_TRUE(rc == c);
  world.DestroyNow(&go);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(base);
  EXPECT_TRUE(rc == Ref<Component>());
  EXPECT_EQ(Ref<Component>(c).Get(), nullptr) << "a Ref made from a destroyed object is none";
}

struct Listener {
  std::vector<std::string>* out;
  std::string name;
  void Hit() { out->push_back(name); }
  void Other() { out->push_back(name + "!"); }
};

TEST(EventTest, SnapshotOrderAndRemovalRules) {
  std::vector<std::string> out;
  Event<> ev;
  Listener a{&out, "a"}, b{&out, "b"};
  ev.Add(&a, &Listener::Hit);
  ev.Add(&b, &Listener::Hit);
  ev.Add(&a, &Listener::Hit);
  ev.Add(&a, &Listener::Other);
  // Same receiver and function: the most recent one goes; other functions stay.
  EXPECT_TRUE(ev.Remove(&a, &Listener::Hit));
  ev.Invoke();
  // Removing the third entry leaves a, b, a!, while removing the first would have given b, a, a!.
  EXPECT_EQ(out, (std::vector<std::string>{"a", "b", "a!"}));
  EXPECT_FALSE(ev.Remove(&b, &Listener::Other));

  // Handlers added or removed during a raise take effect from the next one.
  out.clear();
  Event<int> e2;
  e2.Add(&a, [&](int) {
    out.push_back("first");
    e2.Add(&b, [&](int) { out.push_back("late"); });
    // Removes by receiver alone. The raise goes on with the list it began with, so the second
    // handler still gets 7.
    e2.Remove(&a);
  });
  e2.Add(&b, [&](int v) { out.push_back("second " + std::to_string(v)); });
  e2.Invoke(7);
  EXPECT_EQ(out, (std::vector<std::string>{"first", "second 7"}));
  out.clear();
  e2.Invoke(8);
  EXPECT_EQ(out, (std::vector<std::string>{"second 8", "late"}));
}

TEST(EventTest, ThrowingHandlerEndsThatRaise) {
  Event<> ev;
  int after = 0;
  ev.Add(nullptr, [] { throw std::runtime_error("x"); });
  ev.Add(&after, [&] { ++after; });
  EXPECT_THROW(ev.Invoke(), std::runtime_error);
  EXPECT_EQ(after, 0);
}

}  // namespace
}  // namespace haunt
