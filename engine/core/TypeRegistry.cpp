/*
 * Turns registered type descriptions into working reflection: types are looked up by name, their
 * fields found along the base chain, and values read from JSON, written back or cloned. ReadFields
 * hands a field's JSON to that field's read function and keeps ctx.path in step, so an error
 * carries its location; WriteFields and CloneFields walk the fields through ForEachField too. The
 * functions in json_ops convert single values and leave the target untouched when they report an
 * error. The name table is the state shared here, and TypeRegistry::Add must have run for a type
 * before Find or DerivedFrom can see it.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

namespace haunt {

namespace {
// A function-local static is built on the first call, so a registrar running during static
// initialisation finds the map ready whatever the order of the .cpp files. std::less<> lets Find
// search by string_view without building a string.
std::map<std::string, TypeInfo*, std::less<>>& Table() {
  static std::map<std::string, TypeInfo*, std::less<>> table;
  return table;
}
}  // namespace

const std::pair<std::string, int32_t>* EnumInfo::FindName(std::string_view n) const {
  for (auto& m : members)
    if (m.first == n) return &m;
  return nullptr;
}

// When two members share a value, the one listed first gives the name.
const char* EnumInfo::NameOf(int32_t v) const {
  for (auto& m : members)
    if (m.second == v) return m.first.c_str();
  return nullptr;
}

// {"objects", "3"} becomes "/objects/3"; an empty path becomes "/".
std::string ReadContext::Location() const {
  std::string s;
  for (auto& p : path) s += "/" + p;
  return s.empty() ? "/" : s;
}

void ReadContext::WarnUnknownKeys(const Json& j, const std::vector<std::string>& known) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string problem = UnknownKeyProblem(it.key(), known);
    if (problem.empty()) continue;
    // The key joins the path just for the warning, so the location ends at the key itself.
    path.push_back(it.key());
    Warning(problem);
    path.pop_back();
  }
}

// The match is exact, case included, while NearestName ignores case: "Speed" is unknown when
// "speed" is registered, but gets it as the hint at distance 0.
std::string UnknownKeyProblem(const std::string& key, const std::vector<std::string>& known) {
  if (std::find(known.begin(), known.end(), key) != known.end()) return {};
  std::string hint = NearestName(key, known);
  return "unknown key \"" + key + "\"" + (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)");
}

// Computes the edit distance with two rows instead of a full matrix. On equal distances the
// earlier candidate wins, because only a strictly smaller cost replaces the best.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates) {
  auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  std::string best;
  // Starts one above the largest distance accepted: a 12-letter name allows 4 edits, so bestCost
  // is 5; names of up to 8 letters allow 2.
  size_t bestCost = std::max<size_t>(2, name.size() / 3) + 1;  // beyond this, no hint
  std::vector<size_t> row, prev;
  for (const std::string& c : candidates) {
    // Levenshtein distance, case-insensitive.
    prev.resize(c.size() + 1);
    row.resize(c.size() + 1);
    // Row zero: building the first k letters of the candidate from nothing takes k insertions.
    for (size_t k = 0; k <= c.size(); ++k) prev[k] = k;
    for (size_t i = 1; i <= name.size(); ++i) {
      row[0] = i;
      for (size_t k = 1; k <= c.size(); ++k)
        row[k] = std::min(
            {prev[k] + 1, row[k - 1] + 1, prev[k - 1] + (lower(name[i - 1]) == lower(c[k - 1]) ? 0 : 1)});
      // The finished row is now in prev, which is why the result is read from prev below, also
      // when the name is empty and this loop does not run.
      std::swap(row, prev);
    }
    if (prev[c.size()] < bestCost) {
      bestCost = prev[c.size()];
      best = c;
    }
  }
  return best;
}

// The base is kept as a function and called on demand, so constructing this type does not need the
// base's TypeInfo to exist yet.
TypeInfo::TypeInfo(std::string name, const TypeInfo* (*base)()) : name_(std::move(name)), base_(base) {}

const TypeInfo* TypeInfo::base() const {
  return base_ ? base_() : nullptr;
}

// Types are compared by address, not by name; a type counts as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base())
    if (t == &other) return true;
  return false;
}

void TypeInfo::ForEachField(Object& obj, const std::function<void(const FieldInfo&, void*)>& fn) const {
  if (const TypeInfo* b = base()) b->ForEachField(obj, fn);
  if (fields.empty()) return;
  // The pointer is converted anew at each level of the base chain, because a field's address
  // function expects a pointer to the class that declared it.
  void* self = fromObject ? fromObject(&obj) : &obj;
  for (auto& f : fields) fn(f, f.address(self));
}

// Searches from the most derived type upwards, so an own field hides a base field of the same
// name. The owner tells the caller which class the field's address function expects.
const FieldInfo* TypeInfo::FindField(std::string_view n, const TypeInfo** owner) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (auto& f : t->fields)
      if (f.name == n) {
        if (owner) *owner = t;
        return &f;
      }
  return nullptr;
}

// Same search order as FindField; `call` casts its argument to the owner's class, so the caller
// needs the owner to pass the right pointer.
const MethodInfo* TypeInfo::FindMethod(std::string_view n, const TypeInfo** owner) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (auto& m : t->methods)
      if (m.name == n) {
        if (owner) *owner = t;
        return &m;
      }
  return nullptr;
}

std::vector<std::string> TypeInfo::SerializedNames() const {
  std::vector<std::string> out;
  for (const TypeInfo* t = this; t; t = t->base())
    for (auto& f : t->fields)
      if (f.flags & kSerialized) out.push_back(f.name);
  return out;
}

// A `j` that is not an object has no keys to find, so nothing is read and no error is raised here.
void TypeInfo::ReadFields(Object& obj, const Json& j, ReadContext& ctx) const {
  ForEachField(obj, [&](const FieldInfo& f, void* field) {
    if (!(f.flags & kSerialized)) return;
    auto it = j.find(f.name);
    if (it == j.end()) return;
    ctx.path.push_back(f.name);
    f.read(field, *it, ctx);
    ctx.path.pop_back();
  });
}

// Reads own fields straight from `self`, without fromObject, since a plain struct is not an
// Object.
void TypeInfo::ReadStruct(void* self, const Json& j, ReadContext& ctx) const {
  if (!j.is_object()) {
    ctx.Error("expected an object for " + name_);
    return;
  }
  ctx.WarnUnknownKeys(j, SerializedNames());
  for (auto& f : fields) {
    if (!(f.flags & kSerialized)) continue;
    auto it = j.find(f.name);
    if (it == j.end()) continue;
    ctx.path.push_back(f.name);
    f.read(f.address(self), *it, ctx);
    ctx.path.pop_back();
  }
}

void TypeInfo::WriteFields(const Object& obj, Json& out, WriteContext& ctx) const {
  // An existing object is kept, so keys the caller has already put there survive; anything else is
  // replaced.
  if (!out.is_object()) out = Json::object();
  const_cast<TypeInfo*>(this)->ForEachField(const_cast<Object&>(obj), [&](const FieldInfo& f, void* field) {
    if (f.flags & kSerialized) f.write(field, out[f.name], ctx);
  });
}

void TypeInfo::WriteStruct(const void* self, Json& out, WriteContext& ctx) const {
  out = Json::object();
  for (auto& f : fields)
    if (f.flags & kSerialized) f.write(f.address(const_cast<void*>(self)), out[f.name], ctx);
}

// Pairs the fields of the two objects by position, which holds only if both have this type.
void TypeInfo::CloneFields(Object& dst, const Object& src, CloneContext& ctx) const {
  std::vector<void*> srcFields;
  ForEachField(const_cast<Object&>(src), [&](const FieldInfo&, void* field) { srcFields.push_back(field); });
  size_t i = 0;
  ForEachField(dst, [&](const FieldInfo& f, void* field) {
    if (f.flags & kSerialized) f.clone(field, srcFields[i], ctx);
    // Counts skipped fields as well, because srcFields has an address for each field visited;
    // otherwise the fields after a skipped one would copy from the wrong source.
    ++i;
  });
}

// Copies own fields whatever their flags, so non-serialized ones are carried over too, unlike in
// CloneFields.
void TypeInfo::CloneStruct(void* dst, const void* src, CloneContext& ctx) const {
  for (auto& f : fields) f.clone(f.address(dst), f.address(const_cast<void*>(src)), ctx);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& t = Table();
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::DerivedFrom(const TypeInfo& base) {
  std::vector<const TypeInfo*> out;
  // The map is sorted by name, which gives the result its order. Types without `create` and the
  // base itself are left out.
  for (auto& [name, info] : Table())
    if (info != &base && info->create && info->IsA(base)) out.push_back(info);
  return out;
}

// Stores the address, so `info` must outlive the lookups; a second type with the same name
// replaces the first.
void TypeRegistry::Add(TypeInfo& info) {
  Table()[info.name()] = &info;
}

namespace json_ops {

bool IsArray(const Json& j) {
  return j.is_array();
}
size_t Size(const Json& j) {
  return j.size();
}
const Json& At(const Json& j, size_t i) {
  return j.at(i);
}
void SetEmptyArray(Json& j) {
  j = Json::array();
}
// Returns the new null element for the caller to fill; use it before the next push, which may move
// the elements.
Json& PushBack(Json& j) {
  j.push_back(nullptr);
  return j.back();
}

// Whole numbers count as booleans, 0 as false and others as true; 1.0 is a float and is refused.
void ReadBool(bool& v, const Json& j, ReadContext& ctx) {
  if (j.is_boolean())
    v = j.get<bool>();
  else if (j.is_number_unsigned())
    v = j.get<uint64_t>() != 0;
  else if (j.is_number_integer())
    v = j.get<int64_t>() != 0;
  else
    ctx.Error("expected a boolean");
}

namespace {
// Expects `j` to be a number. A fraction would be cut off here, so ReadInt refuses it beforehand.
bool ToInt32(const Json& j, int32_t& v) {
  // Unsigned first: 18446744073709551615 must not read as -1.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > uint64_t(INT32_MAX)) return false;
    v = int32_t(j.get<uint64_t>());
  } else if (j.is_number_integer()) {
    int64_t x = j.get<int64_t>();
    if (x < INT32_MIN || x > INT32_MAX) return false;
    v = int32_t(x);
  } else {
    double d = j.get<double>();
    if (!(d >= double(INT32_MIN) && d <= double(INT32_MAX))) return false;  // NaN fails too
    v = int32_t(d);
  }
  return true;
}

bool ToFloat(const Json& j, float& v) {
  double d = j.get<double>();
  // Checked before narrowing, since converting a double beyond float's range is undefined: 1e39
  // fails here.
  if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
  v = float(d);
  return true;
}
}  // namespace

// A float with a whole value passes: 3.0 reads as 3, while 3.5 is an error.
void ReadInt(int32_t& v, const Json& j, ReadContext& ctx) {
  if (!j.is_number() || (j.is_number_float() && std::floor(j.get<double>()) != j.get<double>()))
    ctx.Error("expected an integer");
  else if (!ToInt32(j, v))
    ctx.Error("integer out of range (" + j.dump() + ")");
}

void ReadFloat(float& v, const Json& j, ReadContext& ctx) {
  if (!j.is_number())
    ctx.Error("expected a number");
  else if (!ToFloat(j, v))
    ctx.Error("number out of range (" + j.dump() + ")");
}

// The JSON parser stores integers without a minus sign as unsigned. -1 and 3.0 are numbers of
// another form, so both get the out-of-range message.
void ReadUInt(uint32_t& v, const Json& j, ReadContext& ctx) {
  if (j.is_number_unsigned() && j.get<uint64_t>() <= UINT32_MAX)
    v = uint32_t(j.get<uint64_t>());
  else
    ctx.Error(j.is_number() ? "unsigned integer out of range" : "expected an unsigned integer");
}
void ReadLong(int64_t& v, const Json& j, ReadContext& ctx) {
  // is_number_integer also holds for unsigned values, so those above INT64_MAX are ruled out
  // separately; they would not fit the signed type.
  if (j.is_number_integer() && !(j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX)))
    v = j.get<int64_t>();
  else
    ctx.Error(j.is_number() ? "integer out of range" : "expected an integer");
}
void ReadDouble(double& v, const Json& j, ReadContext& ctx) {
  if (j.is_number())
    v = j.get<double>();
  else
    ctx.Error("expected a number");
}

void ReadString(std::string& v, const Json& j, ReadContext& ctx) {
  if (j.is_string())
    v = j.get<std::string>();
  else if (j.is_null())
    v.clear();
  else
    ctx.Error("expected a string");
}

bool ReadFloats(float* v, int n, const Json& j, ReadContext& ctx) {
  if (!j.is_array() || int(j.size()) != n) {
    ctx.Error("expected an array of " + std::to_string(n) + " numbers");
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) {
      ctx.Error("expected an array of " + std::to_string(n) + " numbers");
      return false;
    }
    // Only tests the range; the value is thrown away.
    float x;
    if (!ToFloat(j[i], x)) {
      ctx.Error("number out of range (" + j[i].dump() + ")");
      return false;
    }
  }
  // Written after the whole array has passed, so [1, 2, "x"] leaves `v` as it was.
  for (int i = 0; i < n; ++i) ToFloat(j[i], v[i]);
  return true;
}

void ReadQuat(glm::quat& q, const Json& j, ReadContext& ctx) {
  // Three numbers are Euler angles in degrees (applied Z, then X, then Y); four are x, y, z, w.
  if (j.is_array() && j.size() == 3) {
    float e[3];
    if (!ReadFloats(e, 3, j, ctx)) return;
    // In a quaternion product the right-hand factor acts first, so the Z turn stands last. [0, 90,
    // 0] is a quarter turn about Y.
    q = glm::angleAxis(glm::radians(e[1]), glm::vec3(0, 1, 0)) *
        glm::angleAxis(glm::radians(e[0]), glm::vec3(1, 0, 0)) *
        glm::angleAxis(glm::radians(e[2]), glm::vec3(0, 0, 1));
  } else if (j.is_array() && j.size() == 4) {
    float v[4];
    if (!ReadFloats(v, 4, j, ctx)) return;
    // The glm constructor takes w first, while the file has it last.
    const glm::quat raw(v[3], v[0], v[1], v[2]);
    const float len = glm::length(raw);
    // Components that fit a float can still overflow when squared, making the length infinite; the
    // negated comparison also catches NaN.
    if (!(len > 1e-6f) || !std::isfinite(len))
      ctx.Error("a quaternion needs a finite, non-zero length");
    else
      q = raw / len;
  } else {
    ctx.Error("expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
  }
}

// With a table, an integer must be the value of a named member. Without one, any 32-bit integer is
// taken and any name is an error.
void ReadEnum(int32_t& v, const EnumInfo* info, const Json& j, ReadContext& ctx) {
  if (j.is_string()) {
    auto name = j.get<std::string>();
    const auto* m = info ? info->FindName(name) : nullptr;
    if (m)
      v = m->second;
    else
      ctx.Error("unknown " + std::string(info ? info->name : "enumeration") + " member \"" + name + "\"");
  } else if (j.is_number_integer()) {
    int32_t x = 0;
    if (!ToInt32(j, x) || (info && !info->NameOf(x)))
      ctx.Error("no " + std::string(info ? info->name : "enumeration") + " member has the value " + j.dump());
    else
      v = x;
  } else {
    ctx.Error("expected an enumeration member name");
  }
}

void WriteBool(bool v, Json& out) {
  out = v;
}
void WriteInt(int32_t v, Json& out) {
  out = v;
}
// The float is widened to double, so 0.1f is stored as roughly 0.10000000149; ToFloat narrows it
// back to the same float.
void WriteFloat(float v, Json& out) {
  out = v;
}
void WriteUInt(uint32_t v, Json& out) {
  out = v;
}
void WriteLong(int64_t v, Json& out) {
  out = v;
}
void WriteDouble(double v, Json& out) {
  out = v;
}
void WriteString(const std::string& v, Json& out) {
  out = v;
}
void WriteFloats(const float* v, int n, Json& out) {
  out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(v[i]);
}
// Uses the four-number form of ReadQuat, so no conversion to Euler angles takes place.
void WriteQuat(const glm::quat& q, Json& out) {
  out = Json::array({q.x, q.y, q.z, q.w});
}
// Falls back to the number when there is no table or the value has no name.
void WriteEnum(int32_t v, const EnumInfo* info, Json& out) {
  const char* n = info ? info->NameOf(v) : nullptr;
  if (n)
    out = n;
  else
    out = v;
}
void WriteNull(Json& out) {
  out = nullptr;
}

}  // namespace json_ops
}  // namespace haunt
