/*
 * Checks who becomes the one instance of a type and what happens to the next one, for Singleton,
 * AutoSingleton, PlinthSystem and SettingsProvider. With the first three, a second component is
 * destroyed inside the AddComponent call that made it, with a warning; SettingsProvider keeps it.
 * Registrations belong to a world, so each test begins with Open and finds none. Ref handles show
 * whether an object is gone after its plain reference has become invalid.
 */
#include "game/framework/AutoSingleton.h"
#include "game/framework/PlinthSystem.h"
#include "game/framework/SettingsProvider.h"
#include "game/framework/Singleton.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace haunt {

namespace {

struct Counter : Singleton<Counter> {
  HAUNT_TYPE(Counter, Singleton<Counter>)
 public:
  int initialized = 0;
  void Initialize() override { ++initialized; }
};
HAUNT_REGISTER(Counter) {}

struct Lazy : AutoSingleton<Lazy> {
  HAUNT_TYPE(Lazy, AutoSingleton<Lazy>)
 public:
  int initialized = 0;
  // Starts as true, so the false expected later proves that OnCreate ran and found no instance.
  bool sawInstanceOnCreate = true;

 protected:
  void Initialize() override { ++initialized; }
  void OnCreate() override {
    // Asked before the base version runs, to catch the state at the very start of creation.
    sawInstanceOnCreate = Exists();
    AutoSingleton::OnCreate();
  }
};
HAUNT_REGISTER(Lazy) {}

struct Service : PlinthSystem<Service> {
  HAUNT_TYPE(Service, PlinthSystem<Service>)
};
HAUNT_REGISTER(Service) {}

}  // namespace

using SingletonTest = FrameworkFixture;

TEST_F(SingletonTest, SecondInstanceIsDestroyedAtOnceWithAWarning) {
  World& w = Open();
  auto* first = w.CreateObject("A").AddComponent<Counter>();
  GameObject& dupObject = w.CreateObject("B");
  Ref<GameObject> dup(&dupObject);
  dupObject.AddComponent<Counter>();

  EXPECT_FALSE(dup);  // gone within the creating call, not at the end of the frame
  EXPECT_EQ(Counter::Instance(), first);
  EXPECT_TRUE(Logged(LogLevel::Warning, "[Singleton] Instance Counter already exists. Destroying B..."));

  // One frame lets the start step run. The count of 1 also shows that the duplicate did not
  // initialize the first instance again.
  Frames(1);
  EXPECT_EQ(first->initialized, 1);  // AutoInitializeOnStart
  EXPECT_EQ(first->gameObject().scene(), &w.persistentScene());
}

// A duplicate that shares its object (or is an ancestor of it) with the registered instance takes
// only itself away: destroying the whole object would take the instance too.
TEST_F(SingletonTest, DuplicateBesideTheInstanceLeavesTheInstance) {
  World& w = Open();
  GameObject& holder = w.CreateObject("Holder");
  auto* counter = holder.AddComponent<Counter>();
  GameObject& child = w.CreateObject("Child");
  child.transform().SetParent(&holder.transform());
  // The registered Service sits on the child, so destroying Holder for its duplicate would take
  // this one along.
  auto* service = child.AddComponent<Service>();

  holder.AddComponent<Counter>();  // same object
  holder.AddComponent<Service>();  // the parent of the registered one
  EXPECT_EQ(Counter::Instance(), counter);
  EXPECT_EQ(Service::Instance(), service);
  EXPECT_EQ(holder.GetComponents<Counter>().size(), 1u);
  EXPECT_EQ(holder.GetComponent<Service>(), nullptr);
  // The text names the object even though only the duplicate component was removed from it.
  EXPECT_TRUE(Logged(LogLevel::Warning, "[Singleton] Instance Counter already exists. Destroying Holder..."));
  EXPECT_TRUE(
      Logged(LogLevel::Warning, "[PlinthSystem] Instance Service already exists. Destroying Holder..."));
}

TEST_F(SingletonTest, SwitchesOffKeepInSceneAndSkipInitialize) {
  World& w = Open();
  // The object is not placed yet, which leaves time to change both switches before Place brings
  // the component to life.
  GameObject& go = w.CreateObjectUnplaced("A", w.CreateScene("Main"));
  auto* c = go.AddComponent<Counter>();
  c->AutoInitializeOnStart = false;
  c->DontDestroyOnLoad = false;
  w.Place(go);
  Frames(2);
  EXPECT_EQ(c->initialized, 0);
  EXPECT_NE(go.scene(), &w.persistentScene());
}

TEST_F(SingletonTest, DestroyedInstanceFreesTheSlot) {
  World& w = Open();
  auto* first = w.CreateObject("A").AddComponent<Counter>();
  w.DestroyNow(&first->gameObject());
  EXPECT_FALSE(Counter::Exists());
  EXPECT_EQ(Counter::Instance(), nullptr);
  // If the destroyed instance still held the slot, this one would be removed as a duplicate.
  auto* second = w.CreateObject("C").AddComponent<Counter>();
  EXPECT_EQ(Counter::Instance(), second);
}

TEST_F(SingletonTest, InstancesBelongToTheirWorld) {
  Open().CreateObject("A").AddComponent<Counter>();
  EXPECT_TRUE(Counter::Exists());
  // Opening another world ends the first one and its registration with it.
  Open();
  EXPECT_FALSE(Counter::Exists());
}

TEST_F(SingletonTest, AutoSingletonCreatesOneObjectOnFirstAccess) {
  World& w = Open();
  EXPECT_FALSE(Lazy::Exists());
  // The first access does everything before it returns: it makes the object, names it after the
  // type, keeps it in the persistent scene and initializes it. No frame is stepped in this test.
  Lazy* a = Lazy::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Lazy::Instance(), a);
  EXPECT_EQ(a->initialized, 1);
  EXPECT_FALSE(a->sawInstanceOnCreate);
  EXPECT_EQ(a->gameObject().name(), "Lazy");
  EXPECT_EQ(a->gameObject().scene(), &w.persistentScene());

  // One made by hand while the instance lives destroys its own object and never registers.
  GameObject& extra = w.CreateObject("Extra");
  Ref<GameObject> extraRef(&extra);
  extra.AddComponent<Lazy>();
  EXPECT_FALSE(extraRef);
  EXPECT_EQ(Lazy::Instance(), a);
  EXPECT_TRUE(Logged(LogLevel::Warning, "[Singleton] Instance Lazy already exists. Destroying Extra..."));
  EXPECT_EQ(w.FindObjectsOfType<Lazy>().size(), 1u);
}

TEST_F(SingletonTest, PlinthSystemRegistersByTypeAndSurvivesLoads) {
  World& w = Open();
  auto* s = w.CreateObject("Systems").AddComponent<Service>();
  EXPECT_EQ(Service::Instance(), s);
  // The lookup by text uses the type's name, not the object's name "Systems". An unknown name
  // gives null rather than an exception.
  EXPECT_EQ(PlinthSystemBase::Find("Service"), s);
  EXPECT_EQ(s->gameObject().scene(), &w.persistentScene());

  GameObject& dup = w.CreateObject("Copy");
  Ref<GameObject> dupRef(&dup);
  dup.AddComponent<Service>();
  EXPECT_FALSE(dupRef);
  EXPECT_TRUE(
      Logged(LogLevel::Warning, "[PlinthSystem] Instance Service already exists. Destroying Copy..."));
  EXPECT_EQ(PlinthSystemBase::Find("Nothing"), nullptr);
}

TEST_F(SingletonTest, SettingsProviderKeepsTheFirstAndPreservesLaterOnes) {
  World& w = Open();
  auto* first = w.CreateObject("P1").AddComponent<SettingsProvider>();
  // The later provider is neither destroyed nor registered. It moves to the persistent scene,
  // while the registered one stays in the scene it was made in.
  auto* second = w.CreateObject("P2").AddComponent<SettingsProvider>();
  EXPECT_EQ(SettingsProvider::instance(), first);
  EXPECT_NE(first->gameObject().scene(), &w.persistentScene());
  EXPECT_EQ(second->gameObject().scene(), &w.persistentScene());
}

}  // namespace haunt
