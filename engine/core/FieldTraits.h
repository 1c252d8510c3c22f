/*
 * Gives each supported field type static Read, Write and Clone functions that work on untyped
 * pointers, plus a kind tag. TypeBuilder::Field picks them from the member's C++ type and stores
 * them in a FieldInfo, so later code can handle a field knowing only its address. Structs and
 * lists recurse: a struct hands over to its own TypeInfo, and a list runs its element's traits on
 * each item. RegisterType and RegisterEnum fill the tables behind this and return true, so a
 * static initialiser can call them.
 */
#pragma once
// How each field type reads from JSON, writes to JSON and copies during
// Instantiate. Included by TypeRegistry.h; add a specialisation for a new type.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace haunt {

// Small non-template JSON helpers so this header needs only json_fwd.
namespace json_ops {
bool IsArray(const Json& j);
size_t Size(const Json& j);
const Json& At(const Json& j, size_t i);
void SetEmptyArray(Json& j);
Json& PushBack(Json& j);
void ReadBool(bool& v, const Json& j, ReadContext& ctx);
void ReadInt(int32_t& v, const Json& j, ReadContext& ctx);
void ReadFloat(float& v, const Json& j, ReadContext& ctx);
void ReadUInt(uint32_t& v, const Json& j, ReadContext& ctx);
void ReadLong(int64_t& v, const Json& j, ReadContext& ctx);
void ReadDouble(double& v, const Json& j, ReadContext& ctx);
void ReadString(std::string& v, const Json& j, ReadContext& ctx);
bool ReadFloats(float* v, int n, const Json& j, ReadContext& ctx);  // false after an error
void ReadQuat(glm::quat& q, const Json& j, ReadContext& ctx);
void ReadEnum(int32_t& v, const EnumInfo* info, const Json& j, ReadContext& ctx);
void WriteBool(bool v, Json& out);
void WriteInt(int32_t v, Json& out);
void WriteFloat(float v, Json& out);
void WriteUInt(uint32_t v, Json& out);
void WriteLong(int64_t v, Json& out);
void WriteDouble(double v, Json& out);
void WriteString(const std::string& v, Json& out);
void WriteFloats(const float* v, int n, Json& out);
void WriteQuat(const glm::quat& q, Json& out);
void WriteEnum(int32_t v, const EnumInfo* info, Json& out);
void WriteNull(Json& out);
}  // namespace json_ops

// Enumerations register their name table with HAUNT_ENUM; unregistered ones read as integers.
template <class E>
EnumInfo*& EnumInfoSlot() {
  // One slot per enumeration, null until RegisterEnum fills it. Being local to the function, it is
  // ready whenever a static initialiser first asks for it, whatever order those run in.
  static EnumInfo* info = nullptr;
  return info;
}

// Object subclasses have StaticType too but are shut out here: they cannot be copied by value, so
// a field points at them through a Ref.
template <class T>
concept RegisteredStruct = requires {
  T::StaticType();
}
&&!std::is_base_of_v<Object, T>;

template <class T>
struct PlainTraits {
  static void Clone(void* d, const void* s, CloneContext&) {
    *static_cast<T*>(d) = *static_cast<const T*>(s);
  }
};

template <>
struct FieldTraits<bool> : PlainTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static void Read(void* f, const Json& j, ReadContext& c) {
    json_ops::ReadBool(*static_cast<bool*>(f), j, c);
  }
  static void Write(const void* f, Json& o, WriteContext&) {
    json_ops::WriteBool(*static_cast<const bool*>(f), o);
  }
};
template <>
struct FieldTraits<int32_t> : PlainTraits<int32_t> {
  static constexpr FieldKind kind = FieldKind::Int;
  static void Read(void* f, const Json& j, ReadContext& c) {
    json_ops::ReadInt(*static_cast<int32_t*>(f), j, c);
  }
  static void Write(const void* f, Json& o, WriteContext&) {
    json_ops::WriteInt(*static_cast<const int32_t*>(f), o);
  }
};
template <>
struct FieldTraits<float> : PlainTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static void Read(void* f, const Json& j, ReadContext& c) {
    json_ops::ReadFloat(*static_cast<float*>(f), j, c);
  }
  static void Write(const void* f, Json& o, WriteContext&) {
    json_ops::WriteFloat(*static_cast<const float*>(f), o);
  }
};
// The panel's other numeric types: plain numbers in data files.
template <class T, FieldKind K, void (*R)(T&, const Json&, ReadContext&), void (*W)(T, Json&)>
struct NumberTraits : PlainTraits<T> {
  static constexpr FieldKind kind = K;
  static void Read(void* f, const Json& j, ReadContext& c) { R(*static_cast<T*>(f), j, c); }
  static void Write(const void* f, Json& o, WriteContext&) { W(*static_cast<const T*>(f), o); }
};
template <>
struct FieldTraits<uint32_t>
    : NumberTraits<uint32_t, FieldKind::UInt, json_ops::ReadUInt, json_ops::WriteUInt> {};
template <>
struct FieldTraits<int64_t>
    : NumberTraits<int64_t, FieldKind::Long, json_ops::ReadLong, json_ops::WriteLong> {};
template <>
struct FieldTraits<double>
    : NumberTraits<double, FieldKind::Double, json_ops::ReadDouble, json_ops::WriteDouble> {};
template <>
struct FieldTraits<std::string> : PlainTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static void Read(void* f, const Json& j, ReadContext& c) {
    json_ops::ReadString(*static_cast<std::string*>(f), j, c);
  }
  static void Write(const void* f, Json& o, WriteContext&) {
    json_ops::WriteString(*static_cast<const std::string*>(f), o);
  }
};
template <int N, FieldKind K>
struct VecTraits : PlainTraits<glm::vec<N, float>> {
  static constexpr FieldKind kind = K;
  static void Read(void* f, const Json& j, ReadContext& c) {
    // Treats the vector as N floats in a row starting at its first component, which is how glm
    // lays it out.
    json_ops::ReadFloats(static_cast<float*>(f), N, j, c);
  }
  static void Write(const void* f, Json& o, WriteContext&) {
    json_ops::WriteFloats(static_cast<const float*>(f), N, o);
  }
};
template <>
struct FieldTraits<glm::vec2> : VecTraits<2, FieldKind::Vec2> {};
template <>
struct FieldTraits<glm::vec3> : VecTraits<3, FieldKind::Vec3> {};
template <>
struct FieldTraits<glm::vec4> : VecTraits<4, FieldKind::Vec4> {};
template <>
struct FieldTraits<glm::quat> : PlainTraits<glm::quat> {
  static constexpr FieldKind kind = FieldKind::Quat;
  static void Read(void* f, const Json& j, ReadContext& c) {
    json_ops::ReadQuat(*static_cast<glm::quat*>(f), j, c);
  }
  static void Write(const void* f, Json& o, WriteContext&) {
    json_ops::WriteQuat(*static_cast<const glm::quat*>(f), o);
  }
};

template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> : PlainTraits<E> {
  // Values travel as int32_t, so an enumeration of another width, such as one based on uint8_t, is
  // refused at compile time.
  static_assert(sizeof(E) == sizeof(int32_t));
  static constexpr FieldKind kind = FieldKind::Enum;
  static const EnumInfo* Info() { return EnumInfoSlot<E>(); }
  static void Read(void* f, const Json& j, ReadContext& c) {
    int32_t v = static_cast<int32_t>(*static_cast<E*>(f));
    json_ops::ReadEnum(v, Info(), j, c);
    *static_cast<E*>(f) = static_cast<E>(v);
  }
  static void Write(const void* f, Json& o, WriteContext&) {
    json_ops::WriteEnum(static_cast<int32_t>(*static_cast<const E*>(f)), Info(), o);
  }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr FieldKind kind = FieldKind::Ref;
  static const TypeInfo* Target() { return &T::StaticType(); }
  static void Read(void* f, const Json& j, ReadContext& c) {
    auto* ref = static_cast<Ref<T>*>(f);
    // The callback keeps the field's raw address, so the field must not move or die before
    // ResolveRef has run it. An object that is not a T makes the cast null and the reference
    // empty.
    c.ResolveRef(j, T::StaticType(), [ref](Object* o) { *ref = Ref<T>(dynamic_cast<T*>(o)); });
  }
  static void Write(const void* f, Json& o, WriteContext& c) {
    c.RefToJson(static_cast<const Ref<T>*>(f)->Get(), o);
  }
  static void Clone(void* d, const void* s, CloneContext& c) {
    // Get gives null for an empty reference or a destroyed target, and the copy is then empty.
    // Otherwise Remap chooses the object the copy points at.
    T* src = static_cast<const Ref<T>*>(s)->Get();
    *static_cast<Ref<T>*>(d) = src ? Ref<T>(dynamic_cast<T*>(c.Remap(src))) : Ref<T>();
  }
};

template <RegisteredStruct S>
struct FieldTraits<S> {
  static constexpr FieldKind kind = FieldKind::Struct;
  static const TypeInfo* Target() { return &S::StaticType(); }
  static void Read(void* f, const Json& j, ReadContext& c) { S::StaticType().ReadStruct(f, j, c); }
  static void Write(const void* f, Json& o, WriteContext& c) { S::StaticType().WriteStruct(f, o, c); }
  static void Clone(void* d, const void* s, CloneContext& c) { S::StaticType().CloneStruct(d, s, c); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  using E = FieldTraits<T>;
  static constexpr FieldKind kind = FieldKind::List;
  static constexpr FieldKind elementKind = E::kind;
  static void Read(void* f, const Json& j, ReadContext& c) {
    auto& v = *static_cast<std::vector<T>*>(f);
    if (!json_ops::IsArray(j)) {
      c.Error("expected an array");
      return;
    }
    // Clearing first makes every element start from its default value, so nothing of an old
    // element survives where the JSON leaves something out.
    v.clear();
    // The full size is set before any element is read: reading a Ref hands out the element's
    // address, and growing the vector inside the loop could move it.
    v.resize(json_ops::Size(j));
    for (size_t i = 0; i < v.size(); ++i) {
      c.path.push_back(std::to_string(i));
      // A vector of bool packs its items into bits that have no address of their own, so the value
      // goes through a local bool.
      if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        E::Read(&b, json_ops::At(j, i), c);
        v[i] = b;
      } else {
        E::Read(&v[i], json_ops::At(j, i), c);
      }
      c.path.pop_back();
    }
  }
  static void Write(const void* f, Json& o, WriteContext& c) {
    auto& v = *static_cast<const std::vector<T>*>(f);
    json_ops::SetEmptyArray(o);
    for (size_t i = 0; i < v.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        bool b = v[i];
        E::Write(&b, json_ops::PushBack(o), c);
      } else {
        E::Write(&v[i], json_ops::PushBack(o), c);
      }
    }
  }
  static void Clone(void* d, const void* s, CloneContext& c) {
    auto& dv = *static_cast<std::vector<T>*>(d);
    auto& sv = *static_cast<const std::vector<T>*>(s);
    // Elements already in the destination are kept and overwritten by the element's Clone; with 3
    // there and 2 in the source, the third is dropped.
    dv.resize(sv.size());
    for (size_t i = 0; i < sv.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        dv[i] = sv[i];
      } else {
        E::Clone(&dv[i], &sv[i], c);
      }
    }
  }
};

template <class T>
const TypeInfo* FieldTarget() {
  if constexpr (requires { FieldTraits<T>::Target(); })
    return FieldTraits<T>::Target();
  else
    return nullptr;
}
template <class T>
const EnumInfo* FieldEnum() {
  if constexpr (requires { FieldTraits<T>::Info(); })
    return FieldTraits<T>::Info();
  else
    return nullptr;
}

template <class C>
template <class V>
FieldInfo& TypeBuilder<C>::Field(std::string name, V C::*member) {
  using Tr = FieldTraits<V>;
  FieldInfo f;
  f.name = std::move(name);
  f.kind = Tr::kind;
  // self must be the address of the C itself, not of its Object base, since a cast from void*
  // adjusts nothing. RegisterType's fromObject yields such an address.
  f.address = [member](void* self) -> void* { return &(static_cast<C*>(self)->*member); };
  f.read = &Tr::Read;
  f.write = &Tr::Write;
  f.clone = &Tr::Clone;
  // For a list, the target and enumeration describe the element: a vector of Ref to T gets kind
  // List, elementKind Ref and T's type as refType.
  if constexpr (Tr::kind == FieldKind::List) {
    using Elem = typename V::value_type;
    f.elementKind = Tr::elementKind;
    f.refType = FieldTarget<Elem>();
    f.enumInfo = FieldEnum<Elem>();
  } else {
    f.refType = FieldTarget<V>();
    // Looked up once, now: an enumeration has to be registered before this call for enumInfo to be
    // set, while Read and Write consult the slot each time they run.
    f.enumInfo = FieldEnum<V>();
  }
  info_.fields.push_back(std::move(f));
  return info_.fields.back();
}

template <class T>
bool RegisterType(void (*fill)(TypeBuilder<T>&)) {
  TypeInfo& info = T::StaticType();
  if constexpr (std::is_base_of_v<Object, T>) {
    info.fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
    // An abstract type, or one without a default constructor, is still registered, but its create
    // is not set.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.create = [] { return std::unique_ptr<Object>(new T()); };
  } else {
    if constexpr (std::is_default_constructible_v<T>)
      info.createStruct = [] {
        // A void pointer does not know how to destroy a T, so the deleter that does travels with
        // it.
        return std::unique_ptr<void, void (*)(void*)>(new T(), [](void* p) { delete static_cast<T*>(p); });
      };
  }
  TypeBuilder<T> builder(info);
  fill(builder);
  TypeRegistry::Add(info);
  return true;
}

template <class E>
bool RegisterEnum(const char* name, std::vector<std::pair<std::string, int32_t>> members) {
  static EnumInfo info;
  info.name = name;
  info.members = std::move(members);
  // Published after the table is filled. Registering the same enumeration again replaces the
  // contents, and pointers already handed out stay valid.
  EnumInfoSlot<E>() = &info;
  return true;
}

}  // namespace haunt

// The counter gives each use its own variable name, and the variadic part lets the braced member
// list contain commas. The registered name is E exactly as spelled at the use, qualifiers
// included.
#define HAUNT_ENUM(E, ...) \
  static const bool HAUNT_CONCAT(haunt_enum_, __COUNTER__) = ::haunt::RegisterEnum<E>(#E, __VA_ARGS__)
