/*
 * Turns lists of names in JSON settings into enumerations and prints them as a C++ header. Collect
 * goes through a fixed table of sources; for each one, CollectOne gets the parsed file from
 * LoadFile, checks every element and gives each accepted name its hash as value. Problems are
 * added to a shared error list and the scan goes on, so the caller has to look at Errors() after
 * Collect and before using the result. RenderHeader is a separate static step that checks nothing
 * itself.
 */
#include "tools/enumgen/EnumGenerator.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/framework/NameHash.h"

namespace haunt::enumgen {

// One row of the source table: the enumeration to make, the file under the settings folder, the
// key of the list in that file's top-level object, and the key of the name in each list element.
struct EnumGenerator::Source {
  const char* enumName;
  const char* file;
  const char* list;
  const char* field;
};

namespace {

using Json = nlohmann::json;

// The row order is the order of the enumerations in the header. Two rows share SoundSettings.json,
// which LoadFile parses once. Keys are case-sensitive, so "Name" in the last row differs from
// "name".
constexpr EnumGenerator::Source kSources[] = {
    {"GlobalEventType", "GlobalEventsSettings.json", "events", "name"},
    {"Sound", "SoundSettings.json", "sounds", "name"},
    {"Music", "SoundSettings.json", "music", "name"},
    {"RewardType", "RewardsSystemSettings.json", "rewards", "name"},
    {"GameFeatureType", "ProgressSettings.json", "featureSettings", "Name"},
};

// The progress system raises these two by fixed numbers, whatever the events list says.
const std::vector<MemberDef>& BuiltInMembers(std::string_view enumName) {
  // Static storage keeps the returned references valid after the call.
  static const std::vector<MemberDef> events = {{"ProgressLevelChanged", 1}, {"XPChanged", 2}};
  static const std::vector<MemberDef> none;
  return enumName == "GlobalEventType" ? events : none;
}

// Valid names that would not compile as enumerators.
bool IsCppKeyword(const std::string& name) {
  // The match is exact, so "delete" is refused while "Delete" passes. Words with an underscore,
  // such as and_eq, are already stopped by IsValidEnumName, which CollectOne calls first.
  static const std::set<std::string> keywords = {
      "alignas",     "alignof",   "and",        "and_eq",    "asm",      "auto",         "bitand",
      "bitor",       "bool",      "break",      "case",      "catch",    "char",         "char8_t",
      "char16_t",    "char32_t",  "class",      "compl",     "concept",  "const",        "consteval",
      "constexpr",   "constinit", "const_cast", "continue",  "co_await", "co_return",    "co_yield",
      "decltype",    "default",   "delete",     "do",        "double",   "dynamic_cast", "else",
      "enum",        "explicit",  "export",     "extern",    "false",    "float",        "for",
      "friend",      "goto",      "if",         "inline",    "int",      "long",         "mutable",
      "namespace",   "new",       "noexcept",   "not",       "not_eq",   "nullptr",      "operator",
      "or",          "or_eq",     "private",    "protected", "public",   "register",     "reinterpret_cast",
      "requires",    "return",    "short",      "signed",    "sizeof",   "static",       "static_assert",
      "static_cast", "struct",    "switch",     "template",  "this",     "thread_local", "throw",
      "true",        "try",       "typedef",    "typeid",    "typename", "union",        "unsigned",
      "using",       "virtual",   "void",       "volatile",  "wchar_t",  "while",        "xor",
      "xor_eq"};
  return keywords.count(name) > 0;
}

// The quotes keep an empty or blank name visible in a message.
std::string Quote(const std::string& s) {
  return '"' + s + '"';
}

}  // namespace

// The constructor and destructor are defined here because the class header only forward-declares
// the JSON type, and creating or destroying files_ needs the complete one.
EnumGenerator::EnumGenerator(std::filesystem::path settingsDir) : settingsDir_(std::move(settingsDir)) {}
EnumGenerator::~EnumGenerator() = default;

// Returns null for an absent or broken file. Other pointers stay valid while more files load,
// because inserting into a std::map does not move its elements.
const Json* EnumGenerator::LoadFile(const std::string& file) {
  auto found = files_.find(file);
  // A null entry means an earlier call found the file absent or broken. Any error was recorded
  // then, so a second list in the same file does not report it again.
  if (found != files_.end()) return found->second.is_null() ? nullptr : &found->second;

  // This creates the null entry before the file is opened, so the early return for an absent file
  // is remembered too.
  Json& slot = files_[file];
  const std::filesystem::path path = settingsDir_ / file;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;  // absent settings simply give no members

  // The last argument turns exceptions off, and bad input gives a discarded value instead.
  slot = Json::parse(in, nullptr, false);
  if (slot.is_discarded()) {
    errors_.push_back(path.string() + ": malformed JSON");
    // A discarded value does not count as null, so without this the next lookup would hand it out
    // as a good file.
    slot = nullptr;
    return nullptr;
  }
  // CollectOne looks up the list by key, which needs an object.
  if (!slot.is_object()) {
    errors_.push_back(path.string() + ": the top level is not an object");
    slot = nullptr;
    return nullptr;
  }
  return &slot;
}

EnumDef EnumGenerator::CollectOne(const Source& source) {
  EnumDef def{source.enumName, {{"None", 0}}};
  // Added before the file is read, so these members exist even when the file or its list is
  // absent.
  for (const MemberDef& builtIn : BuiltInMembers(source.enumName)) def.members.push_back(builtIn);

  const Json* root = LoadFile(source.file);
  // A file without the list is treated like an absent file: no error and no further members.
  if (!root || !root->contains(source.list)) return def;

  const std::string file = (settingsDir_ / source.file).string();
  const Json& list = root->at(source.list);
  if (!list.is_array()) {
    errors_.push_back(file + ": " + source.list + ": not a list");
    return def;
  }

  std::map<std::string, size_t> seenAt;    // list index of each name
  std::map<int32_t, std::string> byValue;  // member name of each value
  // Entering 0 and the built-in values first means a name whose hash happened to be 0, 1 or 2 is
  // reported as a clash.
  for (const MemberDef& m : def.members) byValue[m.value] = m.name;

  for (size_t i = 0; i < list.size(); ++i) {
    const Json& element = list[i];
    // Builds lines such as: SoundSettings.json: music[2] "Theme": duplicate of music[0], with the
    // settings folder in front. Each caller continues with the next element, so an element gives
    // at most one error.
    const auto fail = [&](const std::string& name, const std::string& reason) {
      errors_.push_back(file + ": " + source.list + "[" + std::to_string(i) + "] " + name + ": " + reason);
    };

    // The contains check must come first, because operator[] on a const JSON object requires the
    // key to exist.
    const Json* field =
        element.is_object() && element.contains(source.field) ? &element[source.field] : nullptr;
    if (!field || !field->is_string()) {
      fail("<no name>", std::string("the element has no string field ") + Quote(source.field));
      continue;
    }
    const std::string name = field->get<std::string>();
    const std::string shown = Quote(name);

    // Every string name is recorded before the other checks, so a repeated built-in or invalid
    // name also counts as a duplicate. The map keeps the first index, so a third copy still points
    // to the first.
    auto [seen, isNew] = seenAt.emplace(name, i);
    if (!isNew) {
      fail(shown, "duplicate of " + std::string(source.list) + "[" + std::to_string(seen->second) + "]");
      continue;
    }
    if (!IsValidEnumName(name)) {
      fail(shown, "invalid name: it must be an ASCII letter followed by ASCII letters and digits");
      continue;
    }
    // None is already the first member, and a second one would not compile.
    if (name == "None") {
      fail(shown, "reserved name: None is always the value 0");
      continue;
    }
    if (IsCppKeyword(name)) {
      fail(shown, "reserved name: it is a C++ keyword");
      continue;
    }

    bool builtIn = false;
    for (const MemberDef& m : BuiltInMembers(source.enumName)) builtIn = builtIn || m.name == name;
    // A built-in name may be listed, but it keeps its fixed number and is not added again or
    // hashed.
    if (builtIn) continue;

    const int32_t value = NameHash(name);
    // Different names can share a hash: "acab" after "abaC" gives -1523058151 again. The failed
    // insertion returns the earlier holder, which the message names. Values must differ because
    // the generated ToString uses each one as a case label.
    auto [holder, isFree] = byValue.emplace(value, name);
    if (!isFree) {
      fail(shown, "its hash " + std::to_string(value) + " equals that of " + holder->second);
      continue;
    }
    def.members.push_back({name, value});
  }
  return def;
}

// Goes through all sources even after errors, so one run reports them together. With errors
// present, the returned enumerations lack the rejected names.
std::vector<EnumDef> EnumGenerator::Collect() {
  std::vector<EnumDef> enums;
  for (const Source& source : kSources) enums.push_back(CollectOne(source));
  return enums;
}

// The text depends only on the input, with no time stamp, so equal settings give an identical
// header that the caller can compare with the existing one.
std::string EnumGenerator::RenderHeader(const std::vector<EnumDef>& enums) {
  std::ostringstream out;
  out << "// Written by haunt-enumgen from data/Settings at build time; edit the settings lists instead.\n"
         "#pragma once\n\n"
         "#include <cstdint>\n"
         "#include <optional>\n"
         "#include <span>\n"
         "#include <string_view>\n\n"
         "namespace haunt {\n\n"
         "template <typename E>\n"
         "struct EnumMember {\n"
         "  std::string_view name;\n"
         "  E value;\n"
         "};\n\n"
         "// Every member of a generated enumeration, None first, then in settings list order.\n"
         "template <typename E>\n"
         "constexpr std::span<const EnumMember<E>> EnumMembers();\n";

  // The order inside each block matters to the compiler: the enumeration first, then the table
  // that uses its members, then the EnumMembers specialization that returns a span over that
  // table.
  for (const EnumDef& e : enums) {
    out << "\nenum class " << e.name << " : int32_t {\n";
    for (const MemberDef& m : e.members) out << "  " << m.name << " = " << m.value << ",\n";
    out << "};\n\n";

    out << "inline constexpr EnumMember<" << e.name << "> k" << e.name << "Members[] = {\n";
    for (const MemberDef& m : e.members)
      out << "    {\"" << m.name << "\", " << e.name << "::" << m.name << "},\n";
    out << "};\n\n";

    out << "template <>\n"
        << "constexpr std::span<const EnumMember<" << e.name << ">> EnumMembers<" << e.name << ">() {\n"
        << "  return k" << e.name << "Members;\n"
        << "}\n\n";

    out << "// The member's name, or an empty string for a number that is no member.\n"
        << "constexpr const char* ToString(" << e.name << " value) {\n"
        << "  switch (value) {\n";
    // One case for each member and no default, so a number outside the enumeration reaches the
    // empty string after the switch.
    for (const MemberDef& m : e.members)
      out << "    case " << e.name << "::" << m.name << ":\n      return \"" << m.name << "\";\n";
    out << "  }\n"
        << "  return \"\";\n"
        << "}\n";
  }

  // These two templates work for every enumeration above by searching its table from the start, so
  // the cost grows with the number of members.
  out << "\ntemplate <typename E>\n"
         "constexpr std::optional<E> EnumFromName(std::string_view name) {\n"
         "  for (const EnumMember<E>& m : EnumMembers<E>())\n"
         "    if (m.name == name) return m.value;\n"
         "  return std::nullopt;\n"
         "}\n\n"
         "template <typename E>\n"
         "constexpr bool IsEnumMember(E value) {\n"
         "  for (const EnumMember<E>& m : EnumMembers<E>())\n"
         "    if (m.value == value) return true;\n"
         "  return false;\n"
         "}\n\n"
         "}  // namespace haunt\n";
  return out.str();
}

}  // namespace haunt::enumgen
