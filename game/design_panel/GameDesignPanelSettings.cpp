/*
 * Chooses which row template the panel copies for a reflected field. GetElementTemplate switches
 * on the field's kind and returns the path set on the asset for it. A kind without a row falls
 * through to a warning, whose type name comes from PanelFieldTypeName, and yields an empty string.
 */
#include "game/design_panel/GameDesignPanelSettings.h"

#include "engine/core/World.h"

namespace haunt {

HAUNT_REGISTER(GameDesignPanelSettings) {
  t.Field("category", &GameDesignPanelSettings::category);
  t.Field("group", &GameDesignPanelSettings::group);
  t.Field("methodTemplate", &GameDesignPanelSettings::methodTemplate);
  t.Field("floatTemplate", &GameDesignPanelSettings::floatTemplate);
  t.Field("intTemplate", &GameDesignPanelSettings::intTemplate);
  t.Field("uintTemplate", &GameDesignPanelSettings::uintTemplate);
  t.Field("doubleTemplate", &GameDesignPanelSettings::doubleTemplate);
  t.Field("longTemplate", &GameDesignPanelSettings::longTemplate);
  t.Field("boolTemplate", &GameDesignPanelSettings::boolTemplate);
}

// Enums, references and structs take their name from the type info attached to the field, with a
// fixed text when that pointer is null: a Ref without a refType reads "Ref<?>". The switch has no
// default, so a compiler that checks enum coverage can point out a kind added later.
std::string PanelFieldTypeName(const FieldInfo& f) {
  switch (f.kind) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int32_t";
    case FieldKind::UInt:
      return "uint32_t";
    case FieldKind::Long:
      return "int64_t";
    case FieldKind::Float:
      return "float";
    case FieldKind::Double:
      return "double";
    case FieldKind::String:
      return "std::string";
    case FieldKind::Vec2:
      return "glm::vec2";
    case FieldKind::Vec3:
      return "glm::vec3";
    case FieldKind::Vec4:
      return "glm::vec4";
    case FieldKind::Quat:
      return "glm::quat";
    case FieldKind::Color:
      return "Color";
    case FieldKind::Enum:
      return f.enumInfo ? f.enumInfo->name : "enum";
    case FieldKind::Ref:
      return "Ref<" + (f.refType ? f.refType->name() : std::string("?")) + ">";
    case FieldKind::List:
      return "std::vector";
    case FieldKind::Struct:
      return f.refType ? f.refType->name() : "struct";
    case FieldKind::Hook:
      return "HookList";
  }
  return "?";
}

std::string GameDesignPanelSettings::GetElementTemplate(const FieldInfo& f) const {
  switch (f.kind) {
    case FieldKind::Int:
      return intTemplate;
    case FieldKind::Float:
      return floatTemplate;
    case FieldKind::Bool:
      return boolTemplate;
    case FieldKind::UInt:
      return uintTemplate;
    case FieldKind::Double:
      return doubleTemplate;
    case FieldKind::Long:
      return longTemplate;
    // Strings, vectors, quaternions, colors, enums, references, lists, structs and hooks end up
    // here: a Vec3 field logs "glm::vec3" and returns empty. A supported kind whose template was
    // left blank also returns empty, but without the warning.
    default:
      break;
  }
  World::Current().log().Warning("Game Design панель не поддерживает тип поля " + PanelFieldTypeName(f) +
                                 "!");
  return {};
}

}  // namespace haunt
