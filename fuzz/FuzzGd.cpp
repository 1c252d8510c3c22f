// A ".gd" data file: the input is the payload inside a valid frame (so the checksum
// does not stop the fuzzer at the door), or, with the first byte odd, the whole file.
#include "engine/storage/Prefs.h"
#include "fuzz/FuzzWorld.h"
#include "game/framework/SerializedFile.h"

using namespace haunt;

namespace {

enum class Mood : int32_t { Calm = 0, Scared = 5 };
HAUNT_ENUM(Mood, {{"Calm", 0}, {"Scared", 5}});

struct Inner {
  HAUNT_STRUCT(Inner)
  float at = 0;
  std::vector<std::string> names;
};
HAUNT_REGISTER(Inner) {
  t.Field("at", &Inner::at);
  t.Field("names", &Inner::names);
}

struct FuzzSave {
  HAUNT_STRUCT(FuzzSave)
  int32_t level = 1;
  std::string player = "ghost";
  std::vector<float> times;
  Mood mood = Mood::Calm;
  glm::vec3 spot{0};
  std::vector<Inner> inner;
};
HAUNT_REGISTER(FuzzSave) {
  t.Field("level", &FuzzSave::level);
  t.Field("player", &FuzzSave::player);
  t.Field("times", &FuzzSave::times);
  t.Field("mood", &FuzzSave::mood);
  t.Field("spot", &FuzzSave::spot);
  t.Field("inner", &FuzzSave::inner);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes;
  if (data[0] & 1) {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    auto put = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes.push_back(char((v >> (8 * i)) & 0xFF));
    };
    uint32_t h = 2166136261u;
    for (size_t i = 1; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    bytes = "HGDF";
    put(1);
    put(uint32_t(size - 1));
    put(h);
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  auto world = fuzz::MakeWorld();
  const auto saves = std::filesystem::path(world->options().dataFolder);
  fuzz::WriteFile(saves / "FuzzSave.gd", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  FuzzSave save;
  serialized_file::LoadBinary(FuzzSave::StaticType(), &save);
  // The JSON form of the same file.
  fuzz::WriteFile(saves / "FuzzSave.json", data + 1, size - 1);
  try {
    serialized_file::LoadJson(FuzzSave::StaticType(), &save);
  } catch (const std::exception&) {
  }
  return 0;
}
