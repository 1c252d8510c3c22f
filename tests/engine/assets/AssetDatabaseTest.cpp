/*
 * Loads small JSON files through AssetDatabase and checks the objects, the cache and the log lines
 * that result. The asset types declared here are registered by field name, so the database can
 * create them from a file's type key and fill them in. Tests write files with the fixture's Write,
 * load them by path without the extension, and compare pointers to tell a cached instance from a
 * new one. Failures are told apart by log level: refused paths are warnings, while bad content and
 * dangling references are errors.
 */
#include "engine/assets/AssetDatabase.h"

#include <nlohmann/json.hpp>

#include "tests/engine/assets/AssetsFixture.h"

namespace haunt::test {

// A plain struct rather than an asset, used as the element type of a list so that nested field
// reading is covered.
struct ToneEntry {
  HAUNT_STRUCT(ToneEntry)
  std::string name;
  float volume = 1;
};

// Covers the field kinds under test: numbers, a list of structs and a reference to another asset
// of the same type.
class ToneTable : public Asset {
  HAUNT_TYPE(ToneTable, Asset)
 public:
  // A non-zero default shows whether an absent key left the field alone or cleared it.
  float fade = 0.5f;
  int32_t count = 0;
  std::vector<ToneEntry> sounds;
  Ref<ToneTable> fallback;
  // Left out of the registration below, so it is changed by OnLoaded and not by file content.
  int loadedCalls = 0;
  void OnLoaded() override { ++loadedCalls; }
};

// A second loadable type, needed to provoke a mismatch between the requested type and the one in
// the file.
class OtherAsset : public Asset {
  HAUNT_TYPE(OtherAsset, Asset)
 public:
  int32_t x = 0;
};

HAUNT_REGISTER(ToneEntry) {
  t.Field("name", &ToneEntry::name);
  t.Field("volume", &ToneEntry::volume);
}
HAUNT_REGISTER(ToneTable) {
  t.Field("fade", &ToneTable::fade);
  t.Field("count", &ToneTable::count);
  t.Field("sounds", &ToneTable::sounds);
  t.Field("fallback", &ToneTable::fallback);
}
HAUNT_REGISTER(OtherAsset) {
  t.Field("x", &OtherAsset::x);
}

using AssetDatabaseTest = AssetsFixture;

TEST_F(AssetDatabaseTest, LoadsFieldsNameAndPathAndCachesTheInstance) {
  Write("Settings/Tones", R"({"type": "ToneTable", "count": 3,
      "sounds": [{"name": "Coin", "volume": 0.25}, {"name": "Boo"}]})");
  auto& db = world->GetSystem<AssetDatabase>();
  auto* t = db.Load<ToneTable>("Settings/Tones");
  ASSERT_NE(t, nullptr);
  // The name is the last segment of the path, while path() keeps the whole of it.
  EXPECT_EQ(t->name(), "Tones");
  EXPECT_EQ(t->path(), "Settings/Tones");
  EXPECT_EQ(t->count, 3);
  EXPECT_FLOAT_EQ(t->fade, 0.5f);  // absent fields keep their defaults
  ASSERT_EQ(t->sounds.size(), 2u);
  EXPECT_FLOAT_EQ(t->sounds[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(t->sounds[1].volume, 1.0f);
  EXPECT_EQ(t->loadedCalls, 1);

  // Later edits of the file are not seen: the first load stays cached.
  Write("Settings/Tones", R"({"type": "ToneTable", "count": 9})");
  EXPECT_EQ(db.Load<ToneTable>("Settings/Tones"), t);
  EXPECT_EQ(db.Load("Settings/Tones"), t);
  EXPECT_EQ(t->count, 3);

  // Forgotten (a designer saved the file), the next load reads the edit; the old instance lives on,
  // unchanged, for whatever still holds it.
  db.Forget("Settings/Tones");
  // Forgetting a path that was never loaded must do nothing; the empty error list at the end
  // confirms it.
  db.Forget("Settings/NeverLoaded");
  auto* edited = db.Load<ToneTable>("Settings/Tones");
  ASSERT_NE(edited, nullptr);
  EXPECT_NE(edited, t);
  EXPECT_EQ(edited->count, 9);
  EXPECT_EQ(t->count, 3);
  EXPECT_TRUE(errors.empty());
}

TEST_F(AssetDatabaseTest, MissingAssetIsLookedUpAgainEachTime) {
  auto& db = world->GetSystem<AssetDatabase>();
  EXPECT_EQ(db.Load<ToneTable>("Settings/Late"), nullptr);
  // The failed load must leave no cache entry, or the file written next would stay hidden behind
  // it.
  EXPECT_EQ(db.cachedCount(), 0u);
  Write("Settings/Late", R"({"type": "ToneTable", "count": 1})");
  auto* t = db.Load<ToneTable>("Settings/Late");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->count, 1);
}

TEST_F(AssetDatabaseTest, TypeComesFromTheFileOrTheRequest) {
  Write("A", R"({"count": 2})");
  Write("B", R"({"type": "OtherAsset", "x": 1})");
  auto& db = world->GetSystem<AssetDatabase>();
  EXPECT_EQ(db.Load("A"), nullptr);  // no type anywhere
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/type: missing"), std::string::npos) << errors[0];
  // The same file now loads because the request supplies the type, which also shows that the
  // untyped failure was not remembered.
  ASSERT_NE(db.Load<ToneTable>("A"), nullptr);
  EXPECT_EQ(db.Load<ToneTable>("B"), nullptr);  // the file says another type
  EXPECT_NE(db.Load<OtherAsset>("B"), nullptr);
  EXPECT_EQ(db.Load<ToneTable>("B"), nullptr);  // cached, still the wrong type
}

TEST_F(AssetDatabaseTest, PathsOutsideTheDataRootAreRefused) {
  // A file one level above the root that a ".." path would reach.
  std::ofstream(root.parent_path() / "x.json") << R"({"type": "ToneTable"})";
  auto& db = world->GetSystem<AssetDatabase>();
  // The path a/../b would stay inside the root and is refused all the same, so the form of the
  // path counts and not just where it leads.
  for (const char* bad : {"../x", "/etc/x", "a/../b", "a\\b", "", "a//b", "./x", "a/"}) {
    warnings.clear();
    EXPECT_EQ(db.Load<ToneTable>(bad), nullptr) << bad;
    // One warning per refusal, and no errors by the end of the loop.
    EXPECT_EQ(warnings.size(), 1u) << bad;
  }
  EXPECT_TRUE(errors.empty());
  std::filesystem::remove(root.parent_path() / "x.json");
}

TEST_F(AssetDatabaseTest, MalformedFilesReportFileAndLocationAndYieldNothing) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{\"type\": \"ToneTable\",\n  \"count\": }", ": line 2, column 12: "},
      {R"({"type": "ToneTable", "sounds": [{}, {}, {"volume": "loud"}]})",
       ": /sounds/2/volume: expected a number"},
      {R"({"type": "ToneTable", "count": 1.5})", ": /count: expected an integer"},
      {R"({"type": "NoSuchType"})", ": /type: unknown type \"NoSuchType\""},
      {R"({"type": "GameObject"})", ": /type: GameObject is not a loadable asset type"},
      {R"([1, 2])", ": /: expected an object"},
      {R"({"type": "ToneTable", "fallback": "../up"})", ": /fallback: bad asset path"},
  };
  auto& db = world->GetSystem<AssetDatabase>();
  int i = 0;
  for (auto& c : cases) {
    // Each row gets its own path, Bad/0, Bad/1 and so on, so no load can be answered by what an
    // earlier row left.
    std::string path = "Bad/" + std::to_string(i++);
    Write(path, c.text);
    errors.clear();
    EXPECT_EQ(db.Load(path), nullptr) << c.text;
    ASSERT_EQ(errors.size(), 1u) << c.text;
    // Searching backwards from position 0 can match at the start alone, so this tests that the
    // message begins with the full file name.
    EXPECT_EQ(errors[0].rfind(FileOf(path), 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
  }
  EXPECT_EQ(db.cachedCount(), 0u);
}

TEST_F(AssetDatabaseTest, AssetReferencesResolveByPathIncludingCycles) {
  Write("T/A", R"({"type": "ToneTable", "count": 1, "fallback": "T/B"})");
  Write("T/B", R"({"type": "ToneTable", "count": 2, "fallback": "T/A"})");
  Write("T/C", R"({"type": "ToneTable", "fallback": "T/Gone"})");
  auto& db = world->GetSystem<AssetDatabase>();
  auto* a = db.Load<ToneTable>("T/A");
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->fallback);
  EXPECT_EQ(a->fallback->count, 2);
  // The cycle must close on the same object: T/A leads to T/B with count 2, whose fallback is the
  // very instance being loaded, not a second copy.
  EXPECT_EQ(a->fallback->fallback.Get(), a);
  // A dangling reference leaves the field empty and says where it was.
  auto* c = db.Load<ToneTable>("T/C");
  // A missing target does not fail the asset that refers to it.
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->fallback);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/fallback: asset \"T/Gone\""), std::string::npos) << errors[0];
}

}  // namespace haunt::test
