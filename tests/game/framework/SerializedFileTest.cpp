/*
 * Saves one small struct in two formats and reads it back, intact and damaged. The binary form,
 * SaveGame.gd, has a header with version, length and checksum, and a bad file yields default
 * values and one error line. The JSON form, SaveGame.json, lets the exception reach the caller. In
 * both, a missing file simply gives the defaults.
 */
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/Prefs.h"
#include "game/framework/BFSerialized.h"
#include "game/framework/JSONSerialized.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace haunt {

namespace {

// Both bases have a LoadOrCreate, so the tests name the base to say which file is read. The
// initial values here are what a missing or rejected file gives back.
struct SaveGame : BFSerialized<SaveGame>, JSONSerialized<SaveGame> {
  HAUNT_STRUCT(SaveGame)
  int32_t level = 1;
  std::string player = "ghost";
  std::vector<float> times{1.5f};
};

}  // namespace

HAUNT_REGISTER(SaveGame) {
  t.Field("level", &SaveGame::level);
  t.Field("player", &SaveGame::player);
  t.Field("times", &SaveGame::times);
}

struct SerializedFileTest : FrameworkFixture {
  void SetUp() override {
    FrameworkFixture::SetUp();
    Open();
  }
  DataFolder& folder() { return Prefs::Folder(); }
  static SaveGame Edited() {
    SaveGame s;
    s.level = 7;
    // Cyrillic letters take two bytes each in UTF-8, so this name has 7 letters but 14 bytes.
    s.player = "Призрак";
    // 0.25 and 3 have exact binary forms, so the round trip can be compared with plain equality.
    s.times = {0.25f, 3.f};
    return s;
  }
  static void ExpectDefaults(const SaveGame& s) {
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.player, "ghost");
    EXPECT_EQ(s.times, std::vector<float>{1.5f});
  }
};

TEST_F(SerializedFileTest, BinaryRoundTripAndMissingFile) {
  ExpectDefaults(BFSerialized<SaveGame>::LoadOrCreate());
  EXPECT_TRUE(logs.empty());  // no file is not an error

  Edited().SaveToFile();
  EXPECT_TRUE(folder().Exists("SaveGame.gd"));
  SaveGame back = BFSerialized<SaveGame>::LoadOrCreate();
  EXPECT_EQ(back.level, 7);
  EXPECT_EQ(back.player, "Призрак");
  EXPECT_EQ(back.times, (std::vector<float>{0.25f, 3.f}));
}

TEST_F(SerializedFileTest, DamagedBinaryFileGivesDefaultsAndTheMessage) {
  Edited().SaveToFile();
  const std::string good = *folder().ReadFile("SaveGame.gd");
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The header is 16 bytes: mark at 0, version at 4, payload length at 8, checksum at 12, numbers
  // low byte first. This change hits the payload and leaves the length right, so the checksum has
  // to notice it.
  std::string flipped = good;
  flipped[good.size() - 2] ^= 0x20;
  std::string wrongVersion = good;
  wrongVersion[4] = 9;
  std::string longer = good + "x";
  std::string hugeLength = good;
  // Byte 11 is the top byte of the length, so the header now claims more than two billion bytes.
  hugeLength[11] = char(0x7F);
  const Case cases[] = {
      {"empty", ""},
      {"header only, cut", good.substr(0, 10)},
      {"truncated payload", good.substr(0, good.size() - 3)},
      {"extra byte", longer},
      {"altered byte", flipped},
      {"other version", wrongVersion},
      {"length field too large", hugeLength},
      {"not ours", "{\"level\": 3}"},
  };
  for (auto& c : cases) {
    // Each case must log exactly one error, so lines of the previous one have to go.
    logs.clear();
    ASSERT_TRUE(folder().WriteFile("SaveGame.gd", c.bytes));
    ExpectDefaults(BFSerialized<SaveGame>::LoadOrCreate());
    EXPECT_EQ(
        Lines(LogLevel::Error),
        std::vector<std::string>{"An error occurred while reading the SaveGame file. The file may have been "
                                 "modified. The default values are used."})
        << c.name;
    EXPECT_EQ(*folder().ReadFile("SaveGame.gd"), c.bytes) << "left as it was: " << c.name;
  }
}

TEST_F(SerializedFileTest, BinaryWithAValidFrameButHostilePayloadIsRejected) {
  // A valid frame (length, checksum) around payloads the frame checks cannot catch.
  auto framed = [](const std::vector<uint8_t>& payload) {
    std::string bytes = "HGDF";
    auto put = [&](uint32_t v) {
      // Low byte first: put(1) appends 01 00 00 00.
      for (int i = 0; i < 4; ++i) bytes.push_back(char((v >> (8 * i)) & 0xFF));
    };
    uint32_t h = 2166136261u;
    // Xor comes before the multiplication, which wraps at 32 bits. With any other sum the frame
    // check would refuse the file and the payload would never be parsed.
    for (uint8_t b : payload) h = (h ^ b) * 16777619u;
    put(1);
    put(uint32_t(payload.size()));
    put(h);
    bytes.append(payload.begin(), payload.end());
    return bytes;
  };
  std::vector<uint8_t> nested = {0xA1, 0x65, 'l', 'e', 'v', 'e', 'l'};  // {"level": [[[[...
  // 200000 arrays, each inside the last: a reader that recursed once per level could run out of
  // stack.
  nested.insert(nested.end(), 200000, 0x81);
  nested.push_back(0x01);
  // The last three claim far more elements or bytes than follow, so a reader that reserved memory
  // by the claimed count would ask for a huge amount.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"wrong field type", nlohmann::json::to_cbor({{"level", "seven"}})},
      {"nested arrays", nested},
      {"array count of 2^63", {0xA1, 0x61, 'x', 0x9B, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"map count of 2^32", {0xBA, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"string of 2^40 bytes", {0xA1, 0x61, 'x', 0x7B, 0, 0, 0x01, 0, 0, 0, 0, 0}},
  };
  for (auto& [name, payload] : cases) {
    folder().WriteFile("SaveGame.gd", framed(payload));
    ExpectDefaults(BFSerialized<SaveGame>::LoadOrCreate());
    EXPECT_EQ(Lines(LogLevel::Error).size(), 1u) << name;
    logs.clear();
  }
}

TEST_F(SerializedFileTest, JsonRoundTripIsIndentedAndBrokenTextThrows) {
  ExpectDefaults(JSONSerialized<SaveGame>::LoadOrCreate());
  Edited().SaveToJSON();
  const std::string text = *folder().ReadFile("SaveGame.json");
  EXPECT_NE(text.find("\n  \"level\": 7"), std::string::npos) << text;
  EXPECT_EQ(JSONSerialized<SaveGame>::LoadOrCreate().player, "Призрак");

  // First text that breaks off, then valid JSON with a string where the integer belongs; both must
  // throw.
  folder().WriteFile("SaveGame.json", "{\"level\": ");
  EXPECT_THROW(JSONSerialized<SaveGame>::LoadOrCreate(), std::exception);
  folder().WriteFile("SaveGame.json", "{\"level\": \"high\"}");
  EXPECT_THROW(JSONSerialized<SaveGame>::LoadOrCreate(), std::exception);
}

}  // namespace haunt
