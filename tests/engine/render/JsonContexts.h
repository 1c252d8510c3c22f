#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace haunt::test {

// Field reading without a scene: errors are kept, references stay unresolved.
struct TestReadContext : ReadContext {
  void Error(const std::string& msg) override { errors.push_back(Location() + ": " + msg); }
  void ResolveRef(const Json&, const TypeInfo&, std::function<void(Object*)> assign) override {
    assign(nullptr);
  }
  std::vector<std::string> errors;
};

struct TestWriteContext : WriteContext {
  void RefToJson(Object*, Json& out) override { out = nullptr; }
};

}  // namespace haunt::test
