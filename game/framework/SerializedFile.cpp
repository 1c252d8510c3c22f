/*
 * Saves a registered struct's fields to the world's data folder and reads them back, either as
 * guarded CBOR or as readable JSON. Both savers gather the fields through FieldsOf, and both
 * loaders fill the struct through a CollectingRead, which stores field errors for the loader to
 * judge. The loaders differ on bad content: the binary one logs an error and returns false, the
 * JSON one throws. A missing file is a quiet false in both.
 */
#include "game/framework/SerializedFile.h"

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/core/SafeRead.h"
#include "engine/storage/Prefs.h"

namespace haunt::serialized_file {

namespace {

constexpr char kMagic[4] = {'H', 'G', 'D', 'F'};
constexpr uint32_t kVersion = 1;
// Each part takes four bytes, at offsets 0, 4, 8 and 12; SaveBinary writes them in this order and
// LoadBinary reads them by these positions.
constexpr size_t kHeaderSize = 16;  // magic, version, payload length, payload checksum

uint32_t Fnv1a(const uint8_t* data, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

// Writes the lowest byte first whatever the machine's byte order, so 0x0102 becomes 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
uint32_t GetU32(const std::string& in, size_t at) {
  uint32_t v = 0;
  // The cast to uint8_t matters where char is signed: a byte of 0xFF would otherwise widen to all
  // ones and spoil the higher bytes.
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(in[at + i])) << (8 * i);
  return v;
}

// Data files hold no object references: they write as null and read as none.
class NoRefsWrite : public WriteContext {
 public:
  void RefToJson(Object*, Json& out) override { out = nullptr; }
};

class CollectingRead : public ReadContext {
 public:
  void Error(const std::string& msg) override { errors.push_back(Location() + ": " + msg); }
  void ResolveRef(const Json&, const TypeInfo&, std::function<void(Object*)> assign) override {
    assign(nullptr);
  }
  std::vector<std::string> errors;
};

Json FieldsOf(const TypeInfo& type, const void* self) {
  Json j = Json::object();
  NoRefsWrite ctx;
  type.WriteStruct(self, j, ctx);
  return j;
}

}  // namespace

std::string BinaryName(const TypeInfo& type) {
  return type.name() + ".gd";
}
std::string JsonName(const TypeInfo& type) {
  return type.name() + ".json";
}

bool SaveBinary(const TypeInfo& type, const void* self) {
  const std::vector<uint8_t> payload = Json::to_cbor(FieldsOf(type, self));
  std::string bytes(kMagic, sizeof kMagic);
  PutU32(bytes, kVersion);
  PutU32(bytes, uint32_t(payload.size()));
  PutU32(bytes, Fnv1a(payload.data(), payload.size()));
  bytes.append(reinterpret_cast<const char*>(payload.data()), payload.size());
  return Prefs::Folder().WriteFile(BinaryName(type), bytes);
}

bool LoadBinary(const TypeInfo& type, void* self) {
  DataFolder& folder = Prefs::Folder();
  const std::string name = BinaryName(type);
  if (!folder.Exists(name)) return false;
  bool ok = false;
  // The size test comes first because the reads at 4 and 8 need a full header. The stored length
  // must match exactly, so a file with extra bytes fails just like a cut one.
  if (auto bytes = folder.ReadFile(name);
      bytes && bytes->size() >= kHeaderSize && std::memcmp(bytes->data(), kMagic, sizeof kMagic) == 0 &&
      GetU32(*bytes, 4) == kVersion && GetU32(*bytes, 8) == bytes->size() - kHeaderSize) {
    const auto* payload = reinterpret_cast<const uint8_t*>(bytes->data() + kHeaderSize);
    const size_t length = bytes->size() - kHeaderSize;
    // Checked before parsing, so a payload that fails the checksum leaves self untouched.
    if (GetU32(*bytes, 12) == Fnv1a(payload, length)) {
      Json j;
      safe_read::ParseError e;
      if (safe_read::ParseCbor(payload, length, j, e) && j.is_object()) {
        CollectingRead ctx;
        type.ReadStruct(self, j, ctx);
        ok = ctx.errors.empty();
        for (auto& w : ctx.warnings) World::Current().log().Warning(name + ": " + w);
      }
    }
  }
  if (!ok)
    World::Current().log().Error("An error occurred while reading the " + type.name() +
                                 " file. The file may have been modified. The default values are used.");
  return ok;
}

bool SaveJson(const TypeInfo& type, const void* self) {
  return Prefs::Folder().WriteFile(JsonName(type), FieldsOf(type, self).dump(2));
}

bool LoadJson(const TypeInfo& type, void* self) {
  DataFolder& folder = Prefs::Folder();
  const std::string name = JsonName(type);
  if (!folder.Exists(name)) return false;
  auto text = folder.ReadFile(name);
  if (!text) throw std::runtime_error("Cannot read " + name);
  Json j;
  safe_read::ParseError e;
  if (!safe_read::ParseJson(*text, j, e)) throw std::runtime_error(name + ": " + e.where + ": " + e.what);
  CollectingRead ctx;
  type.ReadStruct(self, j, ctx);
  for (auto& w : ctx.warnings) World::Current().log().Warning(name + ": " + w);
  // Only the first error is thrown, after the warnings are logged; by then ReadStruct may have
  // changed some fields of self.
  if (!ctx.errors.empty()) throw std::runtime_error(name + ": " + ctx.errors.front());
  return true;
}

}  // namespace haunt::serialized_file
