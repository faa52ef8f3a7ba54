/*
 * Makes and frees the framebuffers the scene is drawn into, and computes the matrix that the sun's
 * map is drawn and read with. An id of 0 means nothing is held, and the ids are released by
 * Destroy, not by a destructor, so the owner calls it while the GL context is current. ShadowMap
 * is made by an explicit Create, while the two picture targets build themselves in Begin and
 * remember a failure in failed_.
 */
#include "engine/render/scene_targets.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"

namespace engine::gl {

namespace {

// A new framebuffer with the colour `attachColor` puts on it and the depth renderbuffer `depth`; whether
// the driver can draw into it.
template <class AttachColor>
bool BuildFramebuffer(GLuint& fbo, GLuint depth, AttachColor attachColor) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // Runs while the new framebuffer is bound, because the callback attaches to whatever is bound
    // to GL_FRAMEBUFFER.
    attachColor();
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

}  // namespace

// May be called again to change the size, since it frees the old map first. After a failure
// ready() is false and size() is 0.
bool ShadowMap::Create(int size) {
    Destroy();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the map nothing is in shadow: the shader tells so itself, a software sampler reads a border
    // colour more slowly than a clamped edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Needed for the shader's sampler2DShadow: a lookup returns the comparison's result instead of
    // the depth. A reference of 0.4 against a stored 0.5 gives 1 (lit), 0.6 gives 0 (shadow).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // With depth alone attached, there is no colour buffer to draw to or read from, and naming one
    // can make the framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!complete) {
        Log::Warning("renderer: no shadow map on this driver; the scene is drawn without shadows");
        Destroy();
        return false;
    }
    size_ = size;
    return true;
}

void ShadowMap::Destroy() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    size_ = 0;
}

// Leaves the map's viewport set, so the caller sets its own before drawing the picture. The clear
// obeys the depth mask, so depth writes must be on.
void ShadowMap::Begin() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
}

bool MultisampleTarget::Begin(int width, int height, int samples) {
    if (failed_ || samples < 2) return false;
    if (width != width_ || height != height_ || !fbo_) {
        Destroy();
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // Asking for 8 where the driver allows 4 gives 4; samples() reports the reduced number.
        samples_ = std::min(samples, int(most));
        if (samples_ < 2) {
            failed_ = true;
            Log::Info("renderer: the driver has no multisampling");
            return false;
        }
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        const bool complete = BuildFramebuffer(fbo_, depth_, [&] {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        });
        if (!complete) {
            Log::Warning("renderer: no multisampled target on this driver; edges are drawn without it");
            Destroy();
            // Destroy does not touch failed_, so later frames return false at once instead of
            // retrying and logging again.
            failed_ = true;
            return false;
        }
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

// The blit averages each pixel's samples. Both rectangles have the same size, as a multisampled
// source requires, and depth is not carried over to `into`.
void MultisampleTarget::Resolve(GLuint into) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, into);
}

void MultisampleTarget::Destroy() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool PostTarget::Begin(int width, int height) {
    if (failed_) return false;
    if (width != width_ || height != height_ || !fbo_) {
        Destroy();
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Linear: the pass reads between pixels along an edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The smoothing pass reads past the picture's border at its outermost pixels; clamping
        // stops the opposite side from bleeding in.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        const bool complete = BuildFramebuffer(fbo_, depth_, [&] {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        });
        if (!complete) {
            Log::Warning("renderer: no off-screen target on this driver; edges are drawn unsmoothed");
            Destroy();
            failed_ = true;
            return false;
        }
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

void PostTarget::Destroy() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

Matrix4 SunMatrix(Vector3 focus, Vector3 direction, float radius, int mapSize) {
    const Vector3 d = glm::normalize(direction);
    // lookAt needs an up vector that is not parallel to the view, so a nearly vertical sun uses z
    // instead of y.
    const Vector3 up = std::abs(d.y) > 0.99f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
    const float depth = radius * 3.0f;
    // Whole texels: the focus moves along the map's grid as seen from the sun, never between it.
    const Matrix4 turn = glm::lookAt(Vector3(0.0f), d, up);
    // The world width of one texel: radius 32 on a map of 1024 gives 64 / 1024 = 0.0625, so a
    // focus at x = 10.04 snaps to 10.0625.
    const float texel = 2.0f * radius / float(std::max(mapSize, 1));
    // `turn` only rotates about the world's origin, so the grid stays fixed while the focus moves.
    // z runs along the light and needs no snapping.
    Vector3 f = Vector3(turn * Vector4(focus, 1.0f));
    f.x = std::round(f.x / texel) * texel;
    f.y = std::round(f.y / texel) * texel;
    focus = Vector3(glm::inverse(turn) * Vector4(f, 1.0f));
    // The eye backs off half the depth, which puts the focus midway between the near and far
    // planes: for radius 32 the box is 96 deep and starts 48 before the focus.
    const Matrix4 view = glm::lookAt(focus - d * depth * 0.5f, focus, up);
    return glm::ortho(-radius, radius, -radius, radius, 0.0f, depth) * view;
}

}  // namespace engine::gl
