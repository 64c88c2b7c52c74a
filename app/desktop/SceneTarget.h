#pragma once

#include "app/desktop/Window.h"

namespace zandor {

// The off-screen framebuffer the 3D scene is drawn into below full resolution (the render scale):
// a colour and a depth texture, scaled up into the frame with a linear blit, so that the UI is
// then drawn over it at the frame's own size. Made again only when the size changes.
class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Binds the target at `size` for drawing. False, with nothing bound, when the driver cannot
    // make it (said once in the log per size): the scene is then drawn into the frame as it is.
    bool bind(PixelSize size);
    // Scales what was drawn up to the framebuffer that was bound before `bind`, `frame` pixels
    // large, and binds that one again.
    void present(PixelSize frame);

    PixelSize size() const { return m_size; }

private:
    bool create(PixelSize size);
    void release();

    unsigned m_framebuffer = 0, m_colour = 0, m_depth = 0;
    unsigned m_previous = 0;   // the framebuffer bound before bind()
    PixelSize m_size;          // of the target that exists
    PixelSize m_failed;        // the size the driver refused last
};

}  // namespace zandor
