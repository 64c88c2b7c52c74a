/*
 * Keeps one off-screen framebuffer and stretches its colour image over the framebuffer that was in
 * use before. A frame calls bind, draws, then calls present, which relies on the framebuffer bind
 * remembered. The viewport is left to the caller. Textures are rebuilt only when the requested
 * size differs from the current one.
 */
#include "app/desktop/SceneTarget.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>

#include <string>

namespace zandor {

// Needs the GL context still current if a target exists; with none, no GL call is made.
SceneTarget::~SceneTarget() { release(); }

void SceneTarget::release() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colour) glDeleteTextures(1, &m_colour);
    if (m_depth) glDeleteTextures(1, &m_depth);
    m_framebuffer = m_colour = m_depth = 0;
    // Forgetting the size makes the next bind build a new target.
    m_size = {};
}

namespace {

unsigned makeTexture(PixelSize size, GLint format, GLenum layout, GLenum type) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, format, size.width, size.height, 0, layout, type, nullptr);
    // Only level 0 exists, so GL's default mipmapped minification would leave the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

bool SceneTarget::create(PixelSize size) {
    release();
    m_colour = makeTexture(size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    m_depth = makeTexture(size, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depth, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Restored before the status is judged, so a refusal also leaves the caller's framebuffer
    // bound. Relies on bind having set m_previous first.
    glBindFramebuffer(GL_FRAMEBUFFER, m_previous);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        release();
        return false;
    }
    m_size = size;
    Log::write("Desktop: the 3D scene is drawn at " + std::to_string(size.width) + "x" + std::to_string(size.height) +
               " and scaled up to the frame");
    return true;
}

bool SceneTarget::bind(PixelSize size) {
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    m_previous = static_cast<unsigned>(previous);
    if (size != m_size) {
        // A refused size is not retried each frame, only after another size has succeeded.
        if (size == m_failed) return false;
        if (!create(size)) {
            m_failed = size;
            Log::write("Desktop: no off-screen target of " + std::to_string(size.width) + "x" +
                       std::to_string(size.height) + " for the render scale; the scene is drawn at full size");
            return false;
        }
        m_failed = {};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return true;
}

void SceneTarget::present(PixelSize frame) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_previous);
    // Colour only: GL rejects a linear blit that includes depth.
    glBlitFramebuffer(0, 0, m_size.width, m_size.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m_previous);
}

}  // namespace zandor
