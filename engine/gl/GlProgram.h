#pragma once
#include <string>

namespace haunt {

// A linked GLES3 program from vertex and fragment source; 0 with `error` when a stage
// fails to compile or the program fails to link.
unsigned LinkProgram(const char* vs, const char* fs, std::string& error);

}  // namespace haunt
