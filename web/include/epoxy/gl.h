// The part of libepoxy's interface the game uses, for the browser's WebGL 2 (OpenGL ES 3.0),
// where Emscripten links GL itself and libepoxy does not exist.
#pragma once

#include <GLES3/gl3.h>
// Extensions' names after the core header they build on.
#include <GLES2/gl2ext.h>

#include <cstring>

// Desktop GL's names the renderer uses only where epoxy_is_desktop_gl() says so.
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#define GL_SAMPLES_PASSED 0x8914

// Desktop GL 3.3's 64-bit query result (fragment counts); WebGL 2 reads the 32-bit one.
inline void glGetQueryObjectui64v(GLuint id, GLenum pname, GLuint64* out) {
  GLuint v = 0;
  glGetQueryObjectuiv(id, pname, &v);
  *out = v;
}

inline bool epoxy_is_desktop_gl() {
  return false;
}

inline int epoxy_gl_version() {
  return 30;
}

inline bool epoxy_has_gl_extension(const char* name) {
  GLint n = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &n);
  for (GLint i = 0; i < n; ++i) {
    const char* e =
        reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
}
