#pragma once
// Private to engine/render: the OpenGL 3.3 core functions, straight from the system's GL library; in the
// browser, OpenGL ES 3.0 (WebGL 2), which has every call the renderer makes.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
