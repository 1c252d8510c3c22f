/*
 * Checks that DataFolder reads, writes and deletes whole files under one folder and refuses names
 * that would lead out of it. The first test follows files through their life and compares the full
 * directory listing, so leftovers show up. The second runs every operation on a list of bad names,
 * with a file outside the folder as the thing that must stay unchanged.
 */
#include "engine/storage/DataFolder.h"

#include <set>

#include "tests/engine/storage/StorageFixture.h"

namespace haunt {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public test::StorageFixture {
 protected:
  // Walks subfolders and returns paths relative to p, folders included. The iterator doesn't
  // follow directory symlinks by default, so a link appears as one entry without its contents.
  std::set<std::string> Listing(const fs::path& p) const {
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(p)) out.insert(e.path().lexically_relative(p).string());
    return out;
  }
};

TEST_F(DataFolderTest, WholeFilesRoundTripAndLeaveNoTemporaries) {
  DataFolder folder(log, dir / "data");
  EXPECT_EQ(folder.Path(), dir / "data");
  EXPECT_FALSE(fs::exists(folder.Path()));  // made by the first write, not by opening

  // The length is passed because the data starts with a NUL, which would otherwise end the string
  // at once.
  const std::string binary("\0\x01\xff gd\n", 7);
  EXPECT_FALSE(folder.Exists("haunt.GameData.gd"));
  EXPECT_EQ(folder.ReadFile("haunt.GameData.gd"), std::nullopt);
  ASSERT_TRUE(folder.WriteFile("haunt.GameData.gd", "old"));
  ASSERT_TRUE(folder.WriteFile("haunt.GameData.gd", binary));
  ASSERT_TRUE(folder.WriteFile("saves/slot1.json", "{}"));
  ASSERT_TRUE(folder.WriteFile("empty", ""));

  EXPECT_TRUE(folder.Exists("haunt.GameData.gd"));
  EXPECT_EQ(folder.ReadFile("haunt.GameData.gd"), binary);
  EXPECT_EQ(folder.ReadFile("saves/slot1.json"), "{}");
  EXPECT_EQ(folder.ReadFile("empty"), "");
  EXPECT_EQ(Listing(folder.Path()),
            (std::set<std::string>{"haunt.GameData.gd", "saves", "saves/slot1.json", "empty"}));

  EXPECT_TRUE(folder.Delete("haunt.GameData.gd"));
  EXPECT_FALSE(folder.Delete("haunt.GameData.gd"));
  EXPECT_FALSE(folder.Exists("haunt.GameData.gd"));
  EXPECT_EQ(folder.ReadFile("haunt.GameData.gd"), std::nullopt);
  EXPECT_EQ(log.Recent().size(), 0u) << "a missing file is not an error";
}

TEST_F(DataFolderTest, NamesCannotReachOutsideTheFolder) {
  const fs::path outside = dir / "outside";
  fs::create_directories(outside);
  Spit(outside / "victim", "keep");
  DataFolder folder(log, dir / "data");
  fs::create_directories(folder.Path());
  fs::create_directory_symlink(outside, folder.Path() / "link");
  ASSERT_TRUE(folder.WriteFile("inside", "ok"));

  // The NUL case needs its explicit length of 8; without it the name would be plain "inside",
  // which is valid and exists.
  const std::vector<std::string> names = {
      "",
      (outside / "victim").string(),
      "..",
      "../outside/victim",
      "sub/../../outside/victim",
      "sub/..",
      "./inside",
      "a//b",
      "a/",
      "..\\outside\\victim",
      std::string("inside\0x", 8),
      "link/victim",
      "link",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Assigning a new Logger empties the same object the folder reports to, so the count below is
    // for this name only: four calls, one error each.
    log = Logger();
    EXPECT_FALSE(folder.WriteFile(name, "overwritten"));
    EXPECT_EQ(folder.ReadFile(name), std::nullopt);
    EXPECT_FALSE(folder.Exists(name));
    EXPECT_FALSE(folder.Delete(name));
    EXPECT_EQ(Count(LogLevel::Error), 4);
  }
  EXPECT_EQ(Slurp(outside / "victim"), "keep");
  EXPECT_EQ(Listing(outside), std::set<std::string>{"victim"});
  // Deleting "link" was refused too, so the link itself is still listed.
  EXPECT_EQ(Listing(folder.Path()), (std::set<std::string>{"inside", "link"}));
  EXPECT_EQ(folder.ReadFile("inside"), "ok");
}

}  // namespace
}  // namespace haunt
