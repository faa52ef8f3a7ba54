/*
 * Builds shader programs, names the device that draws, and sends collected quads to the GPU in one
 * indexed draw. A browser build swaps the version line of a source before compiling it; a failed
 * compile or link logs the driver's message, deletes its objects and gives 0. FlatBatch gathers
 * quads in CPU memory between calls of Flush, which binds neither program nor texture: the caller
 * sets those first. Create has to come before the first Flush that has quads, and Destroy needs
 * the context still current.
 */
#include "engine/render/gl_program.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/log.h"

#ifdef __EMSCRIPTEN__
// engine/core/web/page.js: the renderer behind WebGL into `out`; 0 when the browser does not tell it.
extern "C" int sw_webgl_device(char* out, int size);
#endif

namespace engine::gl {

std::string DeviceName() {
#ifdef __EMSCRIPTEN__
    char name[256] = {};
    if (sw_webgl_device(name, int(sizeof name))) return name;
#endif
    // glGetString gives null when it fails, as without a current context, and a std::string must
    // not be built from null.
    const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return device ? device : "";
}

// Looks for a part of the name, in exact case, since drivers add details around it. An empty name
// counts as hardware.
bool DrawsInSoftware(const std::string& device) {
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"})
        if (device.find(software) != std::string::npos) return true;
    return false;
}

namespace {

GLuint Compile(GLenum kind, const char* source, const char* what) {
    GLuint s = glCreateShader(kind);
#ifdef __EMSCRIPTEN__
    std::string es = source;
    // rfind from position 0 matches at the very start only, so a source with another first line
    // passes unchanged.
    if (es.rfind(kDesktopVersionLine, 0) == 0) es.replace(0, std::strlen(kDesktopVersionLine), kEsPreamble);
    source = es.c_str();
#endif
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char info[2048] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    Log::Error(std::string("shader ") + what + " does not compile: " + info);
    glDeleteShader(s);
    return 0;
}

}  // namespace

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what) {
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, what);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, what);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked here and goes with its program, so deleting the program
    // later frees all three.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    char info[2048] = {};
    glGetProgramInfoLog(p, sizeof info, nullptr, info);
    Log::Error(std::string("shader ") + what + " does not link: " + info);
    glDeleteProgram(p);
    return 0;
}

void FlatBatch::Create() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this binding, so Flush needs to bind only the array to reach the
    // indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const GLsizei stride = sizeof(FlatVertex);
    auto attrib = [&](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attrib(0, 3, offsetof(FlatVertex, position));
    attrib(1, 2, offsetof(FlatVertex, uv));
    attrib(2, 4, offsetof(FlatVertex, color));
    attrib(3, 4, offsetof(FlatVertex, detail));
    attrib(4, 4, offsetof(FlatVertex, params));
    glBindVertexArray(0);
}

void FlatBatch::Destroy() {
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    // With the capacities at 0, the first Flush after another Create allocates storage for the
    // new, empty buffers.
    vao_ = vbo_ = ebo_ = 0;
    capacity_ = indexCapacity_ = 0;
}

void FlatBatch::AddQuad(const Vector3 corners[4], const Vector2 uvMin, const Vector2 uvMax, Vector4 color,
                        Vector4 detail, Vector4 params) {
    const Vector2 uvs[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({corners[i], uvs[i], color, detail, params});
}

void FlatBatch::Flush() {
    if (vertices_.empty()) return;
    const std::size_t quads = vertices_.size() / 4;
    // The index pattern depends only on a quad's place, so the list grows and is never rebuilt.
    // Quad 1 starts at vertex 4 and adds 4, 5, 6, 4, 6, 7.
    if (indices_.size() < quads * 6) {
        for (std::size_t q = indices_.size() / 6; q < quads; ++q) {
            const auto b = static_cast<GLuint>(q * 4);
            for (GLuint k : {b, b + 1, b + 2, b, b + 2, b + 3})
                indices_.push_back(k);
        }
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = vertices_.size() * sizeof(FlatVertex);
    if (bytes > capacity_) {
        // Twice the need is reserved: a batch of 10 quads leaves room for 20 before the buffer is
        // allocated again.
        capacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
    const std::size_t indexBytes = indices_.size() * sizeof(GLuint);
    if (indexBytes > indexCapacity_) {
        indexCapacity_ = indexBytes;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes), indices_.data(), GL_STATIC_DRAW);
    }
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    vertices_.clear();
}

}  // namespace engine::gl
