/*
 * Compiles a vertex and a fragment shader and links them into a program, handing the driver's log
 * back through the error string. Each failure path deletes the GL objects made so far and returns
 * 0.
 */
#include "engine/gl/GlProgram.h"

#include <GLES3/gl3.h>

namespace haunt {

static GLuint Compile(GLenum kind, const char* src, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned LinkProgram(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, error) : 0;
  if (!f) {
    if (v) glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them together with the program,
  // so the caller has one name to delete.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace haunt
