/*
 * Holds layer names, a 32 by 32 matrix of ignored layer pairs and gravity, and fills them from
 * JSON. LoadFile reads and parses the text, then hands it to FromJson, which starts from the
 * defaults and overwrites only what passes its checks, logging the rest. Layer names must be read
 * before the ignored pairs, because a pair may refer to its layers by name. The matrix keeps one
 * 32-bit row per layer, and a change to a pair is written to both rows.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include "engine/core/SafeRead.h"
#include "engine/log/Logger.h"

namespace haunt {

namespace {
// Guards the array indexing and the shifts by layer number below; shifting a 32-bit value by 32 or
// more is undefined.
bool ValidLayer(int layer) {
  return layer >= 0 && layer < PhysicsSettings::kLayerCount;
}
}  // namespace

PhysicsSettings::PhysicsSettings() {
  names_[0] = "Default";
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
  // Unnamed layers hold an empty string, so without this an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& PhysicsSettings::LayerToName(int layer) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNone;
  return ValidLayer(layer) ? names_[layer] : kNone;
}

void PhysicsSettings::SetLayerName(int layer, std::string name) {
  if (ValidLayer(layer) && layer != 0) names_[layer] = std::move(name);
}

LayerMask PhysicsSettings::GetMask(std::initializer_list<std::string_view> names) const {
  LayerMask m;
  for (auto n : names) m = m | LayerMask::Of(NameToLayer(n));
  return m;
}

bool PhysicsSettings::IgnoresLayers(int a, int b) const {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  // Bit b of row a means the pair is ignored. Ignoring 8 and 9 sets bit 9 in row 8 and bit 8 in
  // row 9, so either order of arguments gives the same answer.
  return (ignored_[a] >> b) & 1u;
}

void PhysicsSettings::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) return;
  if (ignore) {
    ignored_[a] |= 1u << b;
    ignored_[b] |= 1u << a;
  } else {
    ignored_[a] &= ~(1u << b);
    ignored_[b] &= ~(1u << a);
  }
}

LayerMask PhysicsSettings::CollidesWith(int layer) const {
  // The row lists ignored layers, so its complement is what the layer meets: an empty row gives
  // all 32 bits.
  return ValidLayer(layer) ? LayerMask(~ignored_[layer]) : LayerMask::None();
}

PhysicsSettings PhysicsSettings::FromJson(const nlohmann::json& j, Logger& log, std::string_view source) {
  PhysicsSettings s;
  auto error = [&](const std::string& where, const std::string& what) {
    log.Error(std::string(source) + ": " + where + ": " + what);
  };
  if (!j.is_object()) {
    error("/", "expected an object");
    return s;
  }
  // Unknown keys only warn and loading goes on; "type" is accepted but not read here.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::string p = UnknownKeyProblem(it.key(), {"type", "gravity", "layers", "ignoredPairs"});
        !p.empty())
      log.Warning(std::string(source) + ": /" + it.key() + ": " + p);
  if (auto it = j.find("gravity"); it != j.end()) {
    // Gravity is taken whole or not at all: one bad component leaves the default vector.
    if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
        (*it)[2].is_number())
      s.gravity = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    else
      error("/gravity", "expected three numbers");
  }
  if (auto it = j.find("layers"); it != j.end()) {
    if (!it->is_object()) {
      error("/layers", "expected an object of layer number to name");
    } else {
      for (auto& [key, value] : it->items()) {
        int layer = -1;
        try {
          size_t used = 0;
          layer = std::stoi(key, &used);
          // stoi stops at the first character that is no digit: "8x" gives 8 with one character
          // used of two, and is refused. Text without a number, or one too large, throws and
          // leaves layer at -1.
          if (used != key.size()) layer = -1;
        } catch (...) {
        }
        if (!ValidLayer(layer)) {
          error("/layers/" + key, "layer number must be 0..31");
          continue;
        }
        if (!value.is_string()) {
          error("/layers/" + key, "expected a name");
          continue;
        }
        auto name = value.get<std::string>();
        if (layer == 0 && name != "Default") {
          error("/layers/0", "layer 0 is always \"Default\"");
          continue;
        }
        // A name may belong to one layer only, as NameToLayer returns a single match. Keys come in
        // text order, so "10" is read before "8" and keeps a name both claim.
        if (int other = s.NameToLayer(name); other >= 0 && other != layer) {
          error("/layers/" + key, "name \"" + name + "\" is already layer " + std::to_string(other));
          continue;
        }
        s.names_[layer] = std::move(name);
      }
    }
  }
  if (auto it = j.find("ignoredPairs"); it != j.end()) {
    if (!it->is_array()) {
      error("/ignoredPairs", "expected a list of [layer, layer] pairs");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const auto& p = (*it)[i];
        std::string where = "/ignoredPairs/" + std::to_string(i);
        if (!p.is_array() || p.size() != 2) {
          error(where, "expected [layer, layer]");
          continue;
        }
        int layers[2];
        bool ok = true;
        for (int k = 0; k < 2; ++k) {
          if (p[k].is_string()) {
            layers[k] = s.NameToLayer(p[k].get<std::string>());
          } else if (p[k].is_number_integer()) {
            layers[k] = p[k].get<int>();
            if (!ValidLayer(layers[k])) layers[k] = -1;
          } else {
            layers[k] = -1;
          }
          // Both entries are checked before the pair is dropped, so two bad layers give two log
          // lines.
          if (layers[k] < 0) {
            error(where + "/" + std::to_string(k), "unknown layer " + p[k].dump());
            ok = false;
          }
        }
        if (ok) s.IgnoreLayerCollision(layers[0], layers[1]);
      }
    }
  }
  return s;
}

PhysicsSettings PhysicsSettings::LoadFile(const std::filesystem::path& path, Logger& log) {
  std::string text, error;
  if (safe_read::ReadFile(path.string(), text, error) != safe_read::FileResult::Ok) {
    log.Error(path.string() + ": cannot open physics settings" + (error.empty() ? "" : " (" + error + ")") +
              "; using defaults");
    // Built by the default constructor, so layer 0 is still named and gravity keeps its default.
    return {};
  }
  nlohmann::json j;
  safe_read::ParseError e;
  if (!safe_read::ParseJson(text, j, e)) {
    log.Error(path.string() + ": " + e.where + ": " + e.what + "; using default physics settings");
    return {};
  }
  return FromJson(j, log, path.string());
}

}  // namespace haunt
