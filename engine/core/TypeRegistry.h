#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace haunt {

using Json = nlohmann::json;
class TypeInfo;

enum class FieldKind {
  Bool,
  Int,
  Float,
  UInt,  // uint32_t
  Long,  // int64_t
  Double,
  String,
  Vec2,
  Vec3,
  Vec4,
  Quat,
  Color,
  Enum,
  Ref,
  List,
  Struct,
  Hook
};

enum FieldFlags : uint32_t {
  kSerialized = 1u << 0,
  kExposed = 1u << 1,  // shown in the design panel under the field's category
  kReadOnly = 1u << 2,
};

// Name <-> value table of an enumeration, for data files and the design panel.
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int32_t>> members;
  const std::pair<std::string, int32_t>* FindName(std::string_view n) const;
  const char* NameOf(int32_t v) const;  // nullptr when the value has no name
};

// What a field reader needs from whoever loads the file: error reporting with the
// JSON location, references resolved after the whole file is built, assets by path.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  virtual void Error(const std::string& msg) = 0;
  // Something the reader skips, such as an unknown key; kept in `warnings` unless overridden.
  virtual void Warning(const std::string& msg) { warnings.push_back(Location() + ": " + msg); }
  // `j` is the reference as written; `assign` is called once the target is known
  // (with nullptr when it stays unresolved).
  virtual void ResolveRef(const Json& j, const TypeInfo& want, std::function<void(Object*)> assign) = 0;
  std::vector<std::string> path;  // current location, e.g. {"objects", "3", "components", "0", "speed"}
  std::string Location() const;
  // Warns, at each key of object `j` that is not in `known`, naming the nearest known key.
  void WarnUnknownKeys(const Json& j, const std::vector<std::string>& known);
  std::vector<std::string> warnings;
};

// "unknown key \"key\" (did you mean \"nearest\"?)", or "" when `key` is known; for readers that do
// not go through a ReadContext.
std::string UnknownKeyProblem(const std::string& key, const std::vector<std::string>& known);

// The candidate closest to `name` by edit distance, or "" when none is close.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates);

// Maps originals to copies while a live tree is instantiated.
class CloneContext {
 public:
  virtual ~CloneContext() = default;
  virtual Object* Remap(Object* original) = 0;  // the copy, or the original when outside the tree
};

class WriteContext {
 public:
  virtual ~WriteContext() = default;
  // Writes how `target` is referred to (null when it cannot be) into `out`.
  virtual void RefToJson(Object* target, Json& out) = 0;
};

// How blending two records of a struct treats a field, declared where the field is registered:
// Mix a + (b - a) t (floats and float vectors), MixWhole the same truncated towards zero (int32),
// To takes b, From takes a, Keep leaves the working record's value for code with its own rule.
enum class FieldBlend : uint8_t { Keep, Mix, MixWhole, To, From };

// The design-panel marker: a field or method registered with .Exposed(...) is shown in the
// panel under Path, "Game Design Panel" or "Game Design Panel/<path>".
struct GDPanelExposeAttribute {
  static constexpr const char* kRoot = "Game Design Panel";
  GDPanelExposeAttribute() : Path(kRoot) {}
  GDPanelExposeAttribute(const char* path) : Path(std::string(kRoot) + "/" + path) {}
  GDPanelExposeAttribute(const std::string& path) : Path(std::string(kRoot) + "/" + path) {}
  std::string Path;
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  uint32_t flags = kSerialized;
  std::string category;               // design panel path, e.g. "Game Design Panel/Ghost"
  const TypeInfo* refType = nullptr;  // Ref target type, struct type, or list element's
  const EnumInfo* enumInfo = nullptr;
  FieldKind elementKind = FieldKind::Int;  // for lists
  std::function<void*(void* self)> address;
  void (*read)(void* field, const Json& j, ReadContext& ctx) = nullptr;
  void (*write)(const void* field, Json& out, WriteContext& ctx) = nullptr;
  void (*clone)(void* dst, const void* src, CloneContext& ctx) = nullptr;
  FieldBlend blend = FieldBlend::Keep;

  FieldInfo& Blend(FieldBlend b) {
    blend = b;
    return *this;
  }
  FieldInfo& Exposed(GDPanelExposeAttribute mark = {}) {
    flags |= kExposed;
    category = std::move(mark.Path);
    return *this;
  }
  FieldInfo& NotSerialized() {
    flags &= ~kSerialized;
    return *this;
  }
  FieldInfo& ReadOnly() {
    flags |= kReadOnly;
    return *this;
  }
};

struct MethodInfo {
  std::string name;
  uint32_t flags = 0;
  std::string category;
  std::function<void(void* self)> call;
  MethodInfo& Exposed(GDPanelExposeAttribute mark = {}) {
    flags |= kExposed;
    category = std::move(mark.Path);
    return *this;
  }
};

// One registered type: a component, an asset, a game object or a plain struct.
class TypeInfo {
 public:
  TypeInfo(std::string name, const TypeInfo* (*base)());
  const std::string& name() const { return name_; }
  const TypeInfo* base() const;
  bool IsA(const TypeInfo& other) const;
  bool abstract() const { return !create; }

  std::vector<FieldInfo> fields;                    // own fields only; walk base() for inherited ones
  std::vector<MethodInfo> methods;                  // own methods only
  std::function<std::unique_ptr<Object>()> create;  // null for abstract or plain types
  std::function<std::unique_ptr<void, void (*)(void*)>()> createStruct;
  void* (*fromObject)(Object*) = nullptr;  // Object* -> pointer to this class, for field addresses

  // Every field of this type and its bases, base fields first; `self` points at the declaring class.
  void ForEachField(Object& obj, const std::function<void(const FieldInfo&, void* field)>& fn) const;
  const FieldInfo* FindField(std::string_view name, const TypeInfo** owner = nullptr) const;
  const MethodInfo* FindMethod(std::string_view name, const TypeInfo** owner = nullptr) const;
  // Names of the serialized fields of this type and its bases.
  std::vector<std::string> SerializedNames() const;

  // Load fields present in `j` (others keep their defaults); unknown keys are skipped
  // (ReadStruct warns about them; object readers know their file's own keys and warn).
  void ReadFields(Object& obj, const Json& j, ReadContext& ctx) const;
  void ReadStruct(void* self, const Json& j, ReadContext& ctx) const;
  void WriteFields(const Object& obj, Json& out, WriteContext& ctx) const;
  void WriteStruct(const void* self, Json& out, WriteContext& ctx) const;
  // Copy serialized fields from src to dst (same type), remapping references.
  void CloneFields(Object& dst, const Object& src, CloneContext& ctx) const;
  void CloneStruct(void* dst, const void* src, CloneContext& ctx) const;

 private:
  std::string name_;
  const TypeInfo* (*base_)();
};

// The process-wide table of registered types. It is filled by static registrars
// before main and never changes afterwards, so it carries no run-time state.
class TypeRegistry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> DerivedFrom(const TypeInfo& base);  // concrete ones, by name
  static void Add(TypeInfo& info);
};

template <class T>
struct FieldTraits;  // specialised in FieldTraits.h

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class V>
  FieldInfo& Field(std::string name, V C::*member);
  template <class R>
  MethodInfo& Method(std::string name, R (C::*fn)()) {
    MethodInfo m;
    m.name = std::move(name);
    m.call = [fn](void* self) { (static_cast<C*>(self)->*fn)(); };
    info_.methods.push_back(std::move(m));
    return info_.methods.back();
  }
  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

}  // namespace haunt

// Inside a class body: gives the class its registered type and its base alias.
#define HAUNT_TYPE(T, BaseT)                                                                  \
 public:                                                                                      \
  using Base = BaseT;                                                                         \
  static ::haunt::TypeInfo& StaticType() {                                                    \
    static ::haunt::TypeInfo info(                                                            \
        #T, [] { return &static_cast<const ::haunt::TypeInfo&>(BaseT::StaticType()); });      \
    return info;                                                                              \
  }                                                                                           \
  const ::haunt::TypeInfo& Type() const override {                                            \
    return StaticType();                                                                      \
  }                                                                                           \
  uint32_t HookMask() const override {                                                        \
    return typeid(*this) == typeid(T) ? ::haunt::HooksOverriddenBy<T>() : ::haunt::kAllHooks; \
  }                                                                                           \
  ::haunt::FrameHookRunner FrameHookRunnerFor(int hook) const override {                      \
    return ::haunt::DirectFrameHooks<T>(*this, hook);                                         \
  }                                                                                           \
  /* Called from here, so protected and own private hooks can be called directly too. */      \
  template <class Self, int K>                                                                \
  static constexpr bool HasDirectFrameHook() {                                                \
    if constexpr (K == 0) return requires(Self * s) {                                         \
        s->Self::OnFixedUpdate();                                                             \
      };                                                                                      \
    else if constexpr (K == 1)                                                                \
      return requires(Self * s) {                                                             \
        s->Self::OnUpdate();                                                                  \
      };                                                                                      \
    else                                                                                      \
      return requires(Self * s) {                                                             \
        s->Self::OnLateUpdate();                                                              \
      };                                                                                      \
  }                                                                                           \
  template <class Self, int K>                                                                \
  static void CallFrameHook(Self* s) {                                                        \
    if constexpr (K == 0)                                                                     \
      s->Self::OnFixedUpdate();                                                               \
    else if constexpr (K == 1)                                                                \
      s->Self::OnUpdate();                                                                    \
    else                                                                                      \
      s->Self::OnLateUpdate();                                                                \
  }                                                                                           \
                                                                                              \
 private:

// For plain data structs (no Object base) that appear in lists and fields.
#define HAUNT_STRUCT(T)                                                                               \
  static ::haunt::TypeInfo& StaticType() {                                                            \
    static ::haunt::TypeInfo info(#T, [] { return static_cast<const ::haunt::TypeInfo*>(nullptr); }); \
    return info;                                                                                      \
  }

#define HAUNT_CONCAT_(a, b) a##b
#define HAUNT_CONCAT(a, b) HAUNT_CONCAT_(a, b)

// In one .cpp per type: HAUNT_REGISTER(Ghost) { t.Field("speed", &Ghost::speed); }
#define HAUNT_REGISTER(T) HAUNT_REGISTER_(T, __COUNTER__)
#define HAUNT_REGISTER_(T, n)                                                \
  static void HAUNT_CONCAT(haunt_register_, n)(::haunt::TypeBuilder<T> & t); \
  static const bool HAUNT_CONCAT(haunt_registered_, n) =                     \
      ::haunt::RegisterType<T>(HAUNT_CONCAT(haunt_register_, n));            \
  static void HAUNT_CONCAT(haunt_register_, n)([[maybe_unused]] ::haunt::TypeBuilder<T> & t)

#include "engine/core/FieldTraits.h"
