/*
 * Keeps a renderbuffer as a view's drawable and copies finished frames from it into an X11 window.
 * Attach records which renderbuffer of which share group holds the pixels; ReadPixels and
 * PresentToWindow read through that record, and Detach clears it on both sides. The window surface
 * has a life of its own: PresentToWindow makes it when first needed and keeps it for later frames,
 * until the native window changes or the layer is destroyed. The layer holds its group weakly
 * while the group lists raw layer pointers, so a layer has to leave the list before it dies.
 */
#include "platform/egl/GLESLayer.h"

#include "platform/egl/GLESApi.h"
#include "platform/egl/GLESContext.h"
#include "platform/egl/detail/EGLState.h"
#include "platform/egl/detail/ShareGroup.h"
#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"

#include "foundation/Logging/LogAssert.h"

namespace GLES
{

namespace
{
// Binds a temporary read framebuffer over a renderbuffer; restores the bindings after.
class ScopedRenderbufferReadFramebuffer
{
public:
    // Needs a current context. Both bindings are saved because binding GL_FRAMEBUFFER replaces the
    // read and the draw target together.
    explicit ScopedRenderbufferReadFramebuffer(uint32_t renderbuffer)
    {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_PreviousRead);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_PreviousDraw);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        // For GL_FRAMEBUFFER the check looks at the draw target, so it has to come before the
        // caller's draw framebuffer is bound again.
        m_Complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_PreviousDraw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    }
    ~ScopedRenderbufferReadFramebuffer()
    {
        // Rebinding comes before the deletion, since deleting a bound framebuffer would reset that
        // binding to 0.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_PreviousRead));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_PreviousDraw));
        glDeleteFramebuffers(1, &m_Framebuffer);
    }
    bool IsComplete() const { return m_Complete; }

private:
    GLint m_PreviousRead = 0;
    GLint m_PreviousDraw = 0;
    GLuint m_Framebuffer = 0;
    bool m_Complete = false;
};
} // namespace

std::unique_ptr<UIKit::Layer> DrawableLayer::Create(UIKit::View& view)
{
    return std::make_unique<DrawableLayer>(view);
}

// Detach takes this layer's raw pointer out of the share group's list, which would otherwise
// dangle.
DrawableLayer::~DrawableLayer()
{
    Detach();
    DestroyWindowSurface();
}

void DrawableLayer::SetDrawableProperties(bool retainedBacking, DrawableColorFormat format)
{
    m_RetainedBacking = retainedBacking;
    m_Format = format;
}

// Bounds 100.5 wide at scale 1.5 give 150.75, so the drawable is 150 pixels wide.
int DrawableLayer::GetDrawableWidth() const
{
    return static_cast<int>(GetBounds().size.width * GetContentsScale());
}

int DrawableLayer::GetDrawableHeight() const
{
    return static_cast<int>(GetBounds().size.height * GetContentsScale());
}

// Detaching first keeps the layer in one group's list at most, and only once, when storage is
// given again.
void DrawableLayer::Attach(const std::shared_ptr<ShareGroup>& group, uint32_t renderbuffer, int width, int height)
{
    Detach();
    m_ShareGroup = group;
    group->layers.push_back(this);
    m_Renderbuffer = renderbuffer;
    m_StorageWidth = width;
    m_StorageHeight = height;
}

void DrawableLayer::Detach()
{
    // When the group is already gone there is no list to leave, and only the layer's own fields
    // are reset.
    if (std::shared_ptr<ShareGroup> group = m_ShareGroup.lock())
        group->Remove(this);
    m_ShareGroup.reset();
    m_Renderbuffer = 0;
    m_StorageWidth = 0;
    m_StorageHeight = 0;
}

bool DrawableLayer::ReadPixels(std::vector<uint8_t>& rgba)
{
    Context* current = Context::GetCurrent();
    std::shared_ptr<ShareGroup> group = m_ShareGroup.lock();
    ZZ_FAIL_COND_V(m_Renderbuffer == 0 || !group, false, "The drawable has no storage to read.");
    // A renderbuffer name has meaning only inside its share group; in another group the same
    // number could name a different buffer.
    ZZ_FAIL_COND_V(current == nullptr || current->m_ShareGroup != group, false,
                   "Read a drawable with a context of its storage's share group current.");
    ScopedRenderbufferReadFramebuffer read(m_Renderbuffer);
    if (!read.IsComplete())
        return false;
    return Context::ReadPixels(0, 0, m_StorageWidth, m_StorageHeight, rgba);
}

void DrawableLayer::GeometryChanged()
{
    // A view that moved to another native window (or none) needs a new window surface.
    const UIKit::Window* window = GetView().GetWindow();
    // No window counts as handle 0, so a view taken out of its window drops its surface too.
    const uintptr_t native = window ? window->GetNativeHandle().window : 0;
    if (m_WindowSurface != nullptr && native != m_SurfaceWindow)
        DestroyWindowSurface();
}

void DrawableLayer::DestroyWindowSurface()
{
    if (m_WindowSurface == nullptr)
        return;
    detail::EGLState& state = detail::GetEGLState();
    if (state.display != EGL_NO_DISPLAY)
    {
        // EGL only marks a surface for deletion while it is current, so the context is first moved
        // back to its own surface binding.
        if (eglGetCurrentSurface(EGL_DRAW) == static_cast<EGLSurface>(m_WindowSurface))
        {
            Context* current = Context::GetCurrent();
            Context::SetCurrent(current);
        }
        eglDestroySurface(state.display, static_cast<EGLSurface>(m_WindowSurface));
    }
    m_WindowSurface = nullptr;
    m_SurfaceWindow = 0;
}

// The count rises before it is known whether the frame reaches a window, so it counts attempts and
// not frames shown.
bool DrawableLayer::Present(Context& context)
{
    ++m_PresentCount;
    const detail::EGLState& state = detail::GetEGLState();
    if (state.kind != DisplayKind::kWindowSystem)
        return true; // the frame stays in the renderbuffer
    return PresentToWindow(context);
}

bool DrawableLayer::PresentToWindow(Context& context)
{
    detail::EGLState& state = detail::GetEGLState();
    const UIKit::Window* window = GetView().GetWindow();
    // A view outside a window is no failure, whereas a window of another system is.
    if (window == nullptr)
        return true;
    const UIKit::NativeWindowHandle handle = window->GetNativeHandle();
    if (handle.system != UIKit::NativeWindowHandle::System::kX11 || handle.window == 0)
    {
        ZZ_LOG_WARNING_ONCE("GL ES frames are shown only in X11 windows; the window stays empty.");
        return false;
    }
    // The handle is compared here as well, so a change that GeometryChanged was not told of cannot
    // send the frame to the old window's surface.
    if (m_WindowSurface != nullptr && m_SurfaceWindow != handle.window)
        DestroyWindowSurface();
    if (m_WindowSurface == nullptr)
    {
        // A failed creation is remembered, so later frames give up here without trying and logging
        // again.
        if (m_WindowSurfaceFailed)
            return false;
        auto createSurface = reinterpret_cast<PFNEGLCREATEPLATFORMWINDOWSURFACEEXTPROC>(
            eglGetProcAddress("eglCreatePlatformWindowSurfaceEXT"));
        // The extension call takes a pointer to the X11 window id, the core call the id itself,
        // hence the local variable.
        unsigned long xid = static_cast<unsigned long>(handle.window);
        EGLSurface surface = createSurface ? createSurface(state.display, state.config, &xid, nullptr)
                                           : eglCreateWindowSurface(state.display, state.config,
                                                                    static_cast<EGLNativeWindowType>(xid), nullptr);
        if (surface == EGL_NO_SURFACE)
        {
            m_WindowSurfaceFailed = true;
            ZZ_LOG_ERROR("No EGL window surface for the window (EGL error 0x%04X); frames are not shown.",
                         static_cast<unsigned>(eglGetError()));
            return false;
        }
        m_WindowSurface = surface;
        m_SurfaceWindow = handle.window;
    }
    if (context.GetMajorVersion() < 3)
    {
        ZZ_LOG_ERROR_ONCE("Showing frames in a window needs OpenGL ES 3 framebuffer blits; this driver gives %s.",
                          context.GetVersionString().c_str());
        return false;
    }

    EGLSurface surface = static_cast<EGLSurface>(m_WindowSurface);
    // From here on framebuffer 0 means the window's back buffer.
    if (!eglMakeCurrent(state.display, surface, surface, static_cast<EGLContext>(context.m_Context)))
        return false;
    EGLint windowWidth = 0, windowHeight = 0;
    eglQuerySurface(state.display, surface, EGL_WIDTH, &windowWidth);
    eglQuerySurface(state.display, surface, EGL_HEIGHT, &windowHeight);
    {
        // The block ends before the swap, so the bindings are restored while the context they
        // belong to is still current.
        ScopedRenderbufferReadFramebuffer read(m_Renderbuffer);
        GLint previousDraw = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        // The scissor test also clips blits, so one left on by the application would cut the
        // frame.
        glDisable(GL_SCISSOR_TEST);
        // Equal sizes copy pixel for pixel. Otherwise the whole storage is stretched: 800x600 in a
        // 1600x1200 window is doubled with linear filtering.
        const bool sameSize = windowWidth == m_StorageWidth && windowHeight == m_StorageHeight;
        glBlitFramebuffer(0, 0, m_StorageWidth, m_StorageHeight, 0, 0, windowWidth, windowHeight,
                          GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    }
    // The swap needs the surface still bound, so its result is kept until the context has its own
    // binding back.
    const bool swapped = eglSwapBuffers(state.display, surface) == EGL_TRUE;
    // Back to the context's own surface binding.
    Context::SetCurrent(&context);
    return swapped;
}

} // namespace GLES
