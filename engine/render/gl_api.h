#pragma once
// Private to engine/render: the OpenGL 3.3 core functions, straight from the system's GL library.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
