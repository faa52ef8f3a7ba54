#pragma once
// Private to engine/render: the OpenGL 3.3 core functions, straight from the system's GL library; in the
// browser, OpenGL ES 3.0 (WebGL 2), which has every call the renderer makes but for the few mapped here.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<GLfloat>(depth));
}
inline void glDrawBuffer(GLenum buffer) {
    glDrawBuffers(1, &buffer);
}
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

namespace engine::gl {

// The shaders are written for GLSL 3.30 core; in the browser their first line becomes this preamble.
inline constexpr const char* kDesktopVersionLine = "#version 330 core\n";
inline constexpr const char* kEsPreamble =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n";

}  // namespace engine::gl
