/*
 * Drives the resource system through a real world and its preference store, then checks how a
 * resource value is read from JSON. Boot creates and initializes the system, which loads each
 * resource from the store, so a test that needs a stored value has to write it before Boot. Later
 * calls name the resource by template argument or by a runtime type and value, and their effect is
 * observed in the returned count, the stored integer, the values passed to subscribers and the
 * captured log. The JSON test needs no world and collects errors in its own context.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "game/framework/DebugSettings.h"
#include "game/services/Coins.h"
#include "game/services/ProgressLevel.h"
#include "game/services/ResourcesSystem.h"
#include "game/services/XP.h"
#include "tests/game/services/ServicesFixture.h"

namespace haunt {

// A resource class that exists only in this test: it must be found without
// being named anywhere else.
class Gems : public StoredResource {
  HAUNT_TYPE(Gems, StoredResource)
 public:
  // Records the building thread, which the discovery test compares with its own to prove that
  // construction happened on a worker. The field is static, so each new construction overwrites
  // it.
  Gems() { builtOn = std::this_thread::get_id(); }
  static inline std::thread::id builtOn;

 protected:
  std::string StoreKey() const override { return "Resource_Gems"; }
  // Differs from the zero default of the other resources, so a loaded default can be told apart
  // from a count that was left at zero.
  int DefaultValue() const override { return 3; }
};
HAUNT_REGISTER(Gems) {}

namespace {

// The adjacent literals join into one message. Logged compares whole strings for equality, so a
// change to a single character of the real message fails the case that expects this one.
const std::string kAddError =
    "[ResourceSystem] [Resource_Coins] - Была попытка передать в метод Add отрицательное значение, "
    "используйте "
    "метод Take для уменьшения ресурса.";
const std::string kTakeError =
    "[ResourceSystem] [Resource_Coins] - Была попытка передать в метод Take отрицательное значение, "
    "используйте "
    "метод Add для добавления ресурса.";

struct ResourcesTest : ServicesFixture {
  // Belongs to the world, so reopening the world leaves this pointer stale until Boot runs again.
  ResourcesSystem* rs = nullptr;
  std::vector<int> seen;
  void OnCoins(int v) { seen.push_back(v); }
  void Boot() {
    rs = &AddSystem<ResourcesSystem>();
    Init(*rs);
  }
};

TEST_F(ResourcesTest, DiscoversEveryConcreteClassOnAWorkerAndLoadsDefaultsIntoTheStore) {
  Boot();
  std::vector<std::string> names;
  // The expected list is in alphabetical order and leaves out the base StoredResource. Coins
  // coming first matters below: the clear case reaches it as resources()[0], and the generic
  // StoredResource lookup ends at it.
  for (Resource* r : rs->resources()) names.push_back(r->Type().name());
  EXPECT_EQ(names, (std::vector<std::string>{"Coins", "Gems", "ProgressLevel", "XP"}));
  EXPECT_NE(Gems::builtOn, std::this_thread::get_id());
  for (const char* key : {"Resource_Coins", "Resource_XP", "Resource_ProgressLevel"}) {
    EXPECT_TRUE(store().HasKey(key)) << key;
    // The fallback of -1 tells a missing key from a stored zero.
    EXPECT_EQ(store().GetInt(key, -1), 0) << key;
  }
  EXPECT_EQ(rs->GetResourceCount<Gems>(), 3);
  EXPECT_EQ(store().GetInt("Resource_Gems"), 3);
}

TEST_F(ResourcesTest, OperationsClampNotifyAndWriteOnEverySet) {
  // Each case starts from a count of start, runs op, and lists the exact values that subscribers
  // should receive. An empty error skips the log check.
  struct Case {
    const char* what;
    int start;
    std::function<void(ResourcesSystem&)> op;
    int expect;
    std::vector<int> notified;
    std::string error;
  };
  // A rejected call changes nothing and notifies nobody: adding 2 to INT_MAX - 1 would overflow,
  // so the count stays where it was. A clamped call does count as a set: taking 15 from 10 gives
  // -5, which becomes 0 and is announced. Setting 10 over 10 is announced and written too, so
  // notification does not depend on a change.
  std::vector<Case> cases = {
      {"add", 10, [](auto& r) { r.template AddResource<Coins>(5); }, 15, {15}, ""},
      {"add negative", 10, [](auto& r) { r.template AddResource<Coins>(-5); }, 10, {}, kAddError},
      {"add overflow", INT_MAX - 1, [](auto& r) { r.template AddResource<Coins>(2); }, INT_MAX - 1, {}, ""},
      {"take below zero", 10, [](auto& r) { r.template TakeResource<Coins>(15); }, 0, {0}, ""},
      {"take negative", 10, [](auto& r) { r.template TakeResource<Coins>(-1); }, 10, {}, kTakeError},
      {"set negative", 10, [](auto& r) { r.template SetResource<Coins>(-3); }, 0, {0}, ""},
      {"set same value", 10, [](auto& r) { r.template SetResource<Coins>(10); }, 10, {10}, ""},
      {"clear", 10, [](auto& r) { r.resources()[0]->Clear(); }, 0, {0}, ""},
      {"add by value",
       1,
       [](auto& r) {
         // The by-value overloads take the resource class at run time, and must give the same
         // results as the template forms.
         r.AddResource(ResourceValue{ResourceTypeRef::Of<Coins>(), 4});
       },
       5,
       {5},
       ""},
      {"take by value",
       9,
       [](auto& r) {
         r.TakeResource(ResourceValue{ResourceTypeRef::Of<Coins>(), 4});
       },
       5,
       {5},
       ""},
      {"set by value",
       9,
       [](auto& r) {
         r.SetResource(ResourceValue{ResourceTypeRef::Of<Coins>(), 2});
       },
       2,
       {2},
       ""},
  };
  Boot();
  int writes = 0;
  // Adds one for each write to the coin key and ignores writes to other keys.
  store().onWrite = [&](const std::string& key, std::optional<int>) { writes += key == "Resource_Coins"; };
  rs->SubscribeResourceChange<Coins>({this, &ResourcesTest::OnCoins});
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Setting the start value itself notifies and writes, so the records are cleared after it and
    // before the operation under test.
    rs->SetResource<Coins>(c.start);
    seen.clear();
    logs.clear();
    writes = 0;
    c.op(*rs);
    EXPECT_EQ(rs->GetResourceCount<Coins>(), c.expect);
    EXPECT_EQ(store().GetInt("Resource_Coins"), c.expect);
    EXPECT_EQ(seen, c.notified);
    // Ties writes to notifications: each announced value costs exactly one store write, and a
    // rejected call costs none.
    EXPECT_EQ(writes, static_cast<int>(c.notified.size()));
    if (!c.error.empty()) {
      EXPECT_TRUE(Logged(LogLevel::Error, c.error));
    }
  }
}

TEST_F(ResourcesTest, MissingResourceIsLoggedAndThrown) {
  Boot();
  // Requires the same text both in the exception and in the error log. The log is cleared first,
  // so a message left by an earlier call cannot satisfy the check.
  auto expectFailure = [&](const std::function<void()>& call, const std::string& typeText) {
    const std::string msg = "ResourcesSystem - There's no such resource! Type = " + typeText;
    logs.clear();
    try {
      call();
      // Reached when the call did not throw. ADD_FAILURE is not fatal, so the remaining calls are
      // still tried.
      ADD_FAILURE() << "no error for " << msg;
    } catch (const NoSuchResource& e) {
      EXPECT_EQ(e.what(), msg);
    }
    EXPECT_TRUE(Logged(LogLevel::Error, msg));
  };
  // An empty type reference is printed as "Resource" by the count lookup, but as empty text by
  // AddResource and SubscribeResourceChange below.
  expectFailure([&] { rs->GetResourceCount(ResourceTypeRef()); }, "Resource");
  // A lookup by runtime type wants the exact class, so the abstract base finds nothing here,
  // although the template lookup at the end of this test accepts subclasses.
  expectFailure([&] { rs->GetResourceCount(ResourceTypeRef::Of<StoredResource>()); }, "StoredResource");
  expectFailure([&] { rs->AddResource(ResourceValue{}); }, "");
  expectFailure([&] { rs->SubscribeResourceChange(ResourceTypeRef(), {this, &ResourcesTest::OnCoins}); }, "");
  EXPECT_EQ(rs->GetResourceCount<Coins>(), 0);

  // Generic lookups accept subclasses: the first stored resource in registry order.
  rs->SetResource<Coins>(8);
  EXPECT_EQ(rs->GetResourceCount<StoredResource>(), 8);
}

TEST_F(ResourcesTest, PlinthMessagesNameTheOperationTheClassAndTheCount) {
  // Set before Boot, because the initialization message is logged while the system starts.
  DebugSettings::Instance()->enablePlinthMessages = true;
  Boot();
  EXPECT_TRUE(Logged(LogLevel::Info, "[Plinth] ResourcesSystem - System Initialized..."));
  logs.clear();
  rs->AddResource<Coins>(5);
  rs->TakeResource(ResourceValue{ResourceTypeRef::Of<Coins>(), 1});
  rs->SetResource<StoredResource>(3);  // the generic set names the type argument
  // Unlike the generic set above, the by-value form prints the class held in the value.
  rs->SetResource(ResourceValue{ResourceTypeRef::Of<XP>(), 2});
  rs->SubscribeResourceChange<XP>({this, &ResourcesTest::OnCoins});
  rs->UnsubscribeResourceChange<XP>({this, &ResourcesTest::OnCoins});
  rs->GetResourceCount<Coins>();  // reads say nothing
  std::vector<std::string> lines;
  for (auto& l : logs) lines.push_back(l.msg);
  // The full list is compared in order, so an extra line, for example from the read, would fail
  // too.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "DEBUG : ResourcesSystem - AddResource (Coins 5)",
                       "DEBUG : ResourcesSystem - TakeResource (Coins 1)",
                       "DEBUG : ResourcesSystem - SetResource (StoredResource 3)",
                       "DEBUG : ResourcesSystem - SetResource (XP 2)",
                       "DEBUG : ResourcesSystem - Subscribe to change Resource XP",
                       "DEBUG : ResourcesSystem - Unsubscribe from change Resource XP",
                   }));
}

TEST_F(ResourcesTest, UsedBeforeInitializationFails) {
  // Added but not initialized, so there are no resources to find and even a valid class is
  // reported as missing.
  rs = &AddSystem<ResourcesSystem>();
  EXPECT_THROW(rs->AddResource<Coins>(1), NoSuchResource);
  EXPECT_THROW(rs->GetResourceCount<Coins>(), NoSuchResource);
}

TEST_F(ResourcesTest, SubscribersRunInOrderAndRemoveTheMostRecentMatch) {
  Boot();
  std::vector<std::string> calls;
  int tagA = 0, tagB = 0;
  // This subscription and the third share the owner &tagA, which gives the later removal two
  // candidates.
  rs->SubscribeResourceChange<Coins>({&tagA, [&](int v) { calls.push_back("a" + std::to_string(v)); }});
  rs->SubscribeResourceChange(ResourceTypeRef::Of<Coins>(),
                              {&tagB, [&](int v) { calls.push_back("b" + std::to_string(v)); }});
  rs->SubscribeResourceChange<Coins>({&tagA, [&](int v) { calls.push_back("c" + std::to_string(v)); }});
  rs->AddResource<Coins>(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1"}));

  calls.clear();
  rs->UnsubscribeResourceChange<Coins>({this, &ResourcesTest::OnCoins});  // never subscribed: harmless
  // With a null callback the owner alone decides the match. Of the two entries under tagA, "c" was
  // added last and is removed, while "a" keeps its place ahead of "b".
  rs->UnsubscribeResourceChange<Coins>({&tagA, nullptr});
  rs->AddResource<Coins>(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2"}));
}

TEST_F(ResourcesTest, NegativeStoredValueIsIgnored) {
  // Written before Boot because loading happens during initialization. The count falls back to the
  // default of 0.
  store().SetInt("Resource_Coins", -4);
  Boot();
  EXPECT_EQ(rs->GetResourceCount<Coins>(), 0);
  EXPECT_EQ(store().GetInt("Resource_Coins"), -4);  // not written back
}

TEST_F(ResourcesTest, ValuesSurviveARestart) {
  // The process id keeps test processes that run at the same time out of each other's directory. A
  // real file is needed because the fixture's default in-memory store would vanish with the world.
  auto dir = std::filesystem::temp_directory_path() / ("haunt_resources_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "prefs.sqlite3").string();
  Open(DataOptions(path));
  Boot();
  rs->AddResource<Coins>(7);
  rs->SetResource<XP>(40);
  rs->SetResource<ProgressLevel>(2);

  Open(DataOptions(path));  // the old world is gone before the new one opens the file
  Boot();
  EXPECT_EQ(rs->GetResourceCount<Coins>(), 7);
  EXPECT_EQ(rs->GetResourceCount<XP>(), 40);
  EXPECT_EQ(rs->GetResourceCount<ProgressLevel>(), 2);
  // Closes the world, and with it the preferences file, before the directory is deleted.
  world.reset();
  std::filesystem::remove_all(dir);
}

// Reads a ResourceValue from JSON and keeps every reported error with its location.
struct CollectingContext : ReadContext {
  std::vector<std::string> errors;
  void Error(const std::string& msg) override { errors.push_back(Location() + ": " + msg); }
  // There are no objects to refer to here, so a reference resolves to null at once.
  void ResolveRef(const Json&, const TypeInfo&, std::function<void(Object*)> assign) override {
    assign(nullptr);
  }
};

TEST(ResourceDataTest, ClassIsNamedByItsRegisteredNameAndUnknownNamesAreErrors) {
  struct Case {
    const char* json;
    const char* type;  // expected class after reading
    const char* error;
  };
  const Case cases[] = {
      {R"({"resourceType": "Coins", "value": 5})", "Coins", nullptr},
      {R"({"resourceType": "StoredResource"})", "StoredResource", nullptr},
      {R"({"value": 5})", "Resource", nullptr},
      {R"({"resourceType": "Diamonds"})", "Resource", "/resourceType: unknown resource class \"Diamonds\""},
      {R"({"resourceType": "ResourcesSystem"})", "Resource",
       "/resourceType: \"ResourcesSystem\" is not a resource class"},
      {R"({"resourceType": 3})", "Resource", "/resourceType: expected a resource class name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A fresh value and context for each case keep errors and types from carrying over. A missing
    // class name is no error and leaves the default, printed as "Resource"; a bad name leaves the
    // same default but reports one error with its JSON path.
    ResourceValue v;
    CollectingContext ctx;
    ResourceValue::StaticType().ReadStruct(&v, Json::parse(c.json), ctx);
    EXPECT_EQ(v.resourceType.ToString(), c.type);
    if (c.error)
      EXPECT_EQ(ctx.errors, std::vector<std::string>{c.error});
    else
      EXPECT_TRUE(ctx.errors.empty());
  }
}

}  // namespace
}  // namespace haunt
