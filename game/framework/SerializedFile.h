#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"

namespace haunt {

// The file work behind BFSerialized<T> and JSONSerialized<T>: a registered struct's serialized fields
// to and from a file of the world's data folder.
namespace serialized_file {

// "<type>.gd": a versioned, length- and checksum-guarded header, then the fields as CBOR.
bool SaveBinary(const TypeInfo& type, const void* self);
// False (after the error line) when the file is missing, truncated, altered or of another version;
// the fields may then be partly read, so callers start again from defaults.
bool LoadBinary(const TypeInfo& type, void* self);

// "<type>.json": the fields as indented JSON.
bool SaveJson(const TypeInfo& type, const void* self);
// False when the file is missing; a file that does not parse or whose fields do not fit throws.
bool LoadJson(const TypeInfo& type, void* self);

std::string BinaryName(const TypeInfo& type);
std::string JsonName(const TypeInfo& type);

}  // namespace serialized_file
}  // namespace haunt
