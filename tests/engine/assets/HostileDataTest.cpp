// Files a hostile or careless hand could write: each gives one located error (or a
// warning), never a crash, a hang or a half-built scene.
#include <sys/stat.h>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "tests/engine/assets/AssetsFixture.h"
#include "tests/engine/assets/TestComponents.h"

namespace haunt::test {
namespace {

namespace fs = std::filesystem;

struct HostileDataTest : AssetsFixture {
  SceneManager& scenes() { return world->GetSystem<SceneManager>(); }
  // Looks for a part of any line, for tests where other messages may be logged as well.
  bool Logged(const std::vector<std::string>& lines, const std::string& part) {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  }
};

TEST_F(HostileDataTest, DeepNestingIsOneLocatedError) {
  // Far beyond the limit of 128, and deep enough that a reader recursing once per level could
  // exhaust the stack.
  const int deep = 100000;
  struct Case {
    std::string path, text, error;
  };
  // The nesting sits in scene objects, in a field's value and under a key no field uses. The last
  // has only 200 levels, and shows that ignored parts count towards the limit too.
  const std::vector<Case> cases = {
      {"scenes/Children", "{\"objects\": [" + Repeat("{\"children\": [", deep) + Repeat("]}", deep) + "]}",
       "scenes/Children.json: line 1, column "},
      {"Settings/Values", "{\"type\": \"OtherAsset\", \"x\": " + Repeat("[", deep) + Repeat("]", deep) + "}",
       "Settings/Values.json: line 1, column "},
      {"Settings/Unknown",
       "{\"type\": \"OtherAsset\", \"junk\": " + Repeat("{\"a\": ", 200) + "1" + Repeat("}", 200) + "}",
       "Settings/Unknown.json: line 1, column "},
  };
  for (auto& c : cases) {
    errors.clear();
    Write(c.path, c.text);
    // LoadScene takes the name without its folder, so the seven characters of "scenes/" are cut
    // off; assets load by their full path.
    if (c.path.rfind("scenes/", 0) == 0)
      EXPECT_FALSE(scenes().LoadScene(c.path.substr(7)));
    else
      EXPECT_EQ(world->GetSystem<AssetDatabase>().Load(c.path), nullptr);
    ASSERT_EQ(errors.size(), 1u) << c.path;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("nesting deeper than 128 levels"), std::string::npos) << errors[0];
  }
  EXPECT_TRUE(world->AllObjects(true).empty());

  // Nesting spread over many template files is bounded too.
  const int chain = 70;
  // T0 names T1 and so on up to T69, which is empty. Each file nests only a few levels, so the
  // JSON limit cannot catch this; the object depth has to be counted across files.
  for (int i = 0; i < chain; ++i)
    Write("templates/T" + std::to_string(i),
          i + 1 < chain ? "{\"children\": [{\"template\": \"templates/T" + std::to_string(i + 1) + "\"}]}"
                        : "{}");
  Write("scenes/Chain", R"({"objects": [{"template": "templates/T0"}]})");
  errors.clear();
  EXPECT_FALSE(scenes().LoadScene("Chain"));
  EXPECT_TRUE(Logged(errors, "objects nested deeper than 64 levels"));
  EXPECT_TRUE(world->AllObjects(true).empty());
}

TEST_F(HostileDataTest, TemplatesThatIncludeEachOtherTwicePerLevelStopAtTheObjectBudget) {
  // Each file names the next one twice, so the count doubles per level. A depth of 22 stays well
  // under the limit of 64, which leaves the object budget as the thing that stops it.
  const int levels = 22;  // 2^22 objects if built
  for (int i = 0; i < levels; ++i) {
    const std::string next = "templates/L" + std::to_string(i + 1);
    Write("templates/L" + std::to_string(i), i + 1 < levels ? "{\"children\": [{\"template\": \"" + next +
                                                                  "\"}, {\"template\": \"" + next + "\"}]}"
                                                            : "{}");
  }
  Write("scenes/Bomb", R"({"objects": [{"template": "templates/L0"}]})");
  EXPECT_FALSE(scenes().LoadScene("Bomb"));
  // A single error, although many includes are still open when the budget runs out.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("more than 100000 objects"), std::string::npos) << errors[0];
  EXPECT_TRUE(world->AllObjects(true).empty());
}

TEST_F(HostileDataTest, OnlyRegularFilesInsideTheDataRootAreRead) {
  // The name begins with the root's own full name, so comparing paths as bare string prefixes
  // would wrongly take this directory for a part of the root.
  const fs::path outside = root.parent_path() / (root.filename().string() + "_outside");
  fs::create_directories(outside / "scenes");
  std::ofstream(outside / "Stolen.json") << R"({"objects": [{"name": "stolen"}]})";
  std::ofstream(outside / "scenes" / "Far.json") << R"({"objects": [{"name": "far"}]})";
  Write("scenes/Real", R"({"objects": [{"name": "real"}]})");
  fs::create_directories(root / "scenes" / "sub");
  // Opening a FIFO for reading normally blocks until a writer comes, so a loader that just opened
  // it would hang.
  ASSERT_EQ(::mkfifo((root / "scenes" / "Fifo.json").c_str(), 0600), 0);
  // Reading this device never reaches an end, so the file's kind must be checked on the link's
  // target before reading.
  fs::create_symlink("/dev/zero", root / "scenes" / "Endless.json");
  fs::create_symlink(outside / "Stolen.json", root / "scenes" / "Stolen.json");
  // Here the last part of the path is an ordinary file and the link is a folder above it, so the
  // whole path has to be resolved.
  fs::create_directory_symlink(outside / "scenes", root / "scenes" / "linked");
  fs::create_symlink(root / "scenes" / "Real.json", root / "scenes" / "Alias.json");

  struct Case {
    const char* scene;
    const char* error;
  };
  const Case cases[] = {
      {"Fifo", "scenes/Fifo.json: not a regular file"},
      {"Endless", "scenes/Endless.json: not a regular file"},
      {"Stolen", "scenes/Stolen.json: leads outside the data root"},
      {"linked/Far", "scenes/linked/Far.json: leads outside the data root"},
  };
  for (const Case& c : cases) {
    errors.clear();
    EXPECT_FALSE(scenes().LoadScene(c.scene)) << c.scene;
    EXPECT_TRUE(Logged(errors, c.error)) << c.scene << ": " << (errors.empty() ? "" : errors[0]);
  }
  // Checked before the Alias load, which does add an object.
  EXPECT_TRUE(world->AllObjects(true).empty());
  EXPECT_TRUE(scenes().LoadScene("Alias"));  // a link that stays inside is fine
  // Lies outside the root, so TearDown would leave it behind.
  fs::remove_all(outside);
}

TEST_F(HostileDataTest, MisspelledKeysWarnWithTheNearestKnownKey) {
  Write("scenes/Typos", R"({"objects": [
      {"name": "a", "chidren": [], "components": [{"type": "Mover", "speeed": 3}]}]})");
  // Unknown keys do not fail the load; the scene must still come up.
  ASSERT_TRUE(scenes().LoadScene("Typos"));
  EXPECT_TRUE(Logged(warnings,
                     "scenes/Typos.json: /objects/0/chidren: unknown key \"chidren\" (did you mean "
                     "\"children\"?)"));
  EXPECT_TRUE(
      Logged(warnings, "/objects/0/components/0/speeed: unknown key \"speeed\" (did you mean \"speed\"?)"));
  // Key names are case-sensitive: "X" does not set x, it only earns the suggestion.
  Write("Settings/Other", R"({"type": "OtherAsset", "X": 2})");
  EXPECT_NE(world->GetSystem<AssetDatabase>().Load("Settings/Other"), nullptr);
  EXPECT_TRUE(Logged(warnings, "Settings/Other.json: /X: unknown key \"X\" (did you mean \"x\"?)"));
}

}  // namespace
}  // namespace haunt::test
