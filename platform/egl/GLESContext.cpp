/*
 * Creates OpenGL ES contexts on the shared EGL display, tracks which one is current on each
 * thread, and ties drawables to renderbuffers for presenting. Create opens the display on demand,
 * makes the EGL context and caches the driver's strings; SetCurrent must then select the context
 * before the renderbuffer calls will run. Contexts that share objects hold one ShareGroup, whose
 * layer list maps a renderbuffer to its drawable, so storage given through one context can be
 * presented through another. The number of live contexts is kept in the EGL state, where display
 * shutdown checks it.
 */
#include "platform/egl/GLESContext.h"

#include "platform/egl/GLESApi.h"
#include "platform/egl/GLESLayer.h"
#include "platform/egl/detail/EGLState.h"
#include "platform/egl/detail/ShareGroup.h"

#include "foundation/Logging/LogAssert.h"

#include <cstdio>

namespace GLES
{

namespace
{
// Written by SetCurrent alone, so a context that other code makes current directly through EGL
// does not show here. The pointer does not own the context.
thread_local Context* tCurrentContext = nullptr;

std::string GLStringOrEmpty(GLenum name)
{
    // glGetString returns null when no context is current or the name is refused, and building a
    // std::string from null is undefined.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Restores whatever EGL had current on this thread, even if it was not made through us.
class SavedEGLCurrent
{
public:
    SavedEGLCurrent()
        : m_Display(eglGetCurrentDisplay()), m_Draw(eglGetCurrentSurface(EGL_DRAW)),
          m_Read(eglGetCurrentSurface(EGL_READ)), m_Context(eglGetCurrentContext())
    {
    }
    ~SavedEGLCurrent()
    {
        // With nothing current, the saved display is EGL_NO_DISPLAY, which eglMakeCurrent would
        // refuse. The shared display stands in, so the call still releases whatever context the
        // scope left bound.
        EGLDisplay display = m_Display != EGL_NO_DISPLAY ? m_Display : detail::GetEGLState().display;
        eglMakeCurrent(display, m_Draw, m_Read, m_Context);
    }

private:
    EGLDisplay m_Display;
    EGLSurface m_Draw;
    EGLSurface m_Read;
    EGLContext m_Context;
};
} // namespace

ShareGroup::~ShareGroup()
{
    // The loop walks a copy, so it stays valid even if detaching a layer edits the group's own
    // list.
    const std::vector<DrawableLayer*> attached = layers;
    for (DrawableLayer* layer : attached)
        layer->Detach();
}

DrawableLayer* ShareGroup::FindLayer(uint32_t renderbuffer) const
{
    for (DrawableLayer* layer : layers)
        if (layer->GetStorageRenderbuffer() == renderbuffer)
            return layer;
    return nullptr;
}

std::unique_ptr<Context> Context::Create(int api, Context* share)
{
    if (api != kContextApiGLES2 && api != kContextApiGLES3)
    {
        ZZ_LOG_ERROR("OpenGL ES %d contexts are not supported; ask for 2 or 3.", api);
        return nullptr;
    }
    if (!detail::EnsureEGL())
    {
        ZZ_LOG_ERROR("No OpenGL ES context: %s", GetInitializationError().c_str());
        return nullptr;
    }
    detail::EGLState& state = detail::GetEGLState();

    const EGLint versionAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    const EGLint clientAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, api, EGL_NONE};
    EGLContext shareContext = share ? static_cast<EGLContext>(share->m_Context) : EGL_NO_CONTEXT;
    // Major and minor version attributes need EGL 1.5 or EGL_KHR_create_context; other displays
    // get the plain client version. With api 3 the first list asks for 3.0, the second for client
    // version 3.
    EGLContext egl = eglCreateContext(state.display, state.config, shareContext,
                                      state.createContextAttribs ? versionAttribs : clientAttribs);
    if (egl == EGL_NO_CONTEXT)
    {
        ZZ_LOG_WARNING("OpenGL ES %d context creation failed (EGL error 0x%04X).", api,
                       static_cast<unsigned>(eglGetError()));
        return nullptr;
    }

    // The constructor is private, so std::make_unique cannot reach it. From here on an early
    // return runs the destructor, which destroys the EGL handle and takes back the count raised
    // below.
    std::unique_ptr<Context> context(new Context());
    context->m_Context = egl;
    context->m_Api = api;
    context->m_ShareGroup = share ? share->m_ShareGroup : std::make_shared<ShareGroup>();
    ++state.contextCount;
    // A display without surfaceless support needs a surface for a context to become current, so a
    // 1x1 pbuffer fills that role.
    if (!state.surfaceless)
    {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        context->m_Pbuffer = eglCreatePbufferSurface(state.display, state.config, pbufferAttribs);
        if (context->m_Pbuffer == EGL_NO_SURFACE)
        {
            ZZ_LOG_WARNING("OpenGL ES context has no surface to be current with (EGL error 0x%04X).",
                           static_cast<unsigned>(eglGetError()));
            return nullptr;
        }
    }

    // The driver's strings need the context current; the caller's current context stays.
    {
        // MakeCurrentOnThisThread bypasses SetCurrent and leaves tCurrentContext alone, so
        // restoring EGL's own binding when this block ends is enough to bring the two back in
        // step.
        SavedEGLCurrent saved;
        if (!context->MakeCurrentOnThisThread())
        {
            ZZ_LOG_WARNING("A new OpenGL ES %d context could not be made current (EGL error 0x%04X).", api,
                           static_cast<unsigned>(eglGetError()));
            return nullptr;
        }
        // Copied while the context is current, so the getters and HasExtension later work without
        // a current context.
        context->m_VersionString = GLStringOrEmpty(GL_VERSION);
        context->m_Renderer = GLStringOrEmpty(GL_RENDERER);
        context->m_Extensions = GLStringOrEmpty(GL_EXTENSIONS);
        int major = 0, minor = 0;
        // A string starting "OpenGL ES 3.2" gives 3 and 2. If both numbers cannot be read, the
        // major version falls back to the requested api and the minor stays 0.
        if (std::sscanf(context->m_VersionString.c_str(), "OpenGL ES %d.%d", &major, &minor) == 2)
        {
            context->m_MajorVersion = major;
            context->m_MinorVersion = minor;
        }
        else
        {
            context->m_MajorVersion = api;
        }
    }
    return context;
}

Context::~Context()
{
    detail::EGLState& state = detail::GetEGLState();
    // Released first: EGL puts off destroying a context that is still current, and this thread's
    // pointer would otherwise dangle.
    if (tCurrentContext == this)
        SetCurrent(nullptr);
    if (state.display != EGL_NO_DISPLAY)
    {
        if (m_Context)
            eglDestroyContext(state.display, static_cast<EGLContext>(m_Context));
        if (m_Pbuffer)
            eglDestroySurface(state.display, static_cast<EGLSurface>(m_Pbuffer));
    }
    if (m_Context)
        --state.contextCount;
    // Layers holding storage in the group's renderbuffers lose it with the last context.
    m_ShareGroup.reset();
}

bool Context::MakeCurrentOnThisThread()
{
    detail::EGLState& state = detail::GetEGLState();
    EGLSurface surface = m_Pbuffer ? static_cast<EGLSurface>(m_Pbuffer) : EGL_NO_SURFACE;
    return eglMakeCurrent(state.display, surface, surface, static_cast<EGLContext>(m_Context)) == EGL_TRUE;
}

bool Context::SetCurrent(Context* context)
{
    detail::EGLState& state = detail::GetEGLState();
    if (context == nullptr)
    {
        if (state.display != EGL_NO_DISPLAY)
            eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        tCurrentContext = nullptr;
        return true;
    }
    // tCurrentContext changes only after EGL agrees, so a refusal leaves it naming the context set
    // before.
    if (!context->MakeCurrentOnThisThread())
    {
        ZZ_LOG_ERROR("OpenGL ES context could not be made current (EGL error 0x%04X); is it current on another thread?",
                     static_cast<unsigned>(eglGetError()));
        return false;
    }
    tCurrentContext = context;
    return true;
}

Context* Context::GetCurrent()
{
    return tCurrentContext;
}

bool Context::HasExtension(const char* name) const
{
    return detail::HasExtensionToken(m_Extensions.c_str(), name);
}

bool Context::RenderbufferStorageFromDrawable(uint32_t target, DrawableLayer* layer)
{
    ZZ_FAIL_COND_V(tCurrentContext != this, false, "Make the context current before giving a drawable storage.");
    ZZ_FAIL_COND_V(target != GL_RENDERBUFFER, false, "Drawable storage goes to GL_RENDERBUFFER only.");
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    ZZ_FAIL_COND_V(bound == 0, false, "Bind a renderbuffer before giving it a drawable's storage.");
    const uint32_t renderbuffer = static_cast<uint32_t>(bound);

    if (layer == nullptr)
    {
        if (DrawableLayer* holder = m_ShareGroup->FindLayer(renderbuffer))
            holder->Detach();
        // Storage of zero size drops the pixels but keeps the renderbuffer name usable for a later
        // allocation.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 0, 0);
        return glGetError() == GL_NO_ERROR;
    }

    const int width = layer->GetDrawableWidth();
    const int height = layer->GetDrawableHeight();
    if (width <= 0 || height <= 0)
    {
        ZZ_LOG_ERROR("A drawable of %dx%d pixels cannot back a renderbuffer; give its view a size first.", width,
                     height);
        return false;
    }
    const GLenum format = layer->GetColorFormat() == DrawableColorFormat::kRGB565 ? GL_RGB565 : GL_RGBA8;
    // GL keeps errors until they are read. Draining old ones makes the check after the allocation
    // answer for that call alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // Allocation comes before any change to the layers, so when GL refuses, the existing
    // attachments stay recorded as they were.
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    if (glGetError() != GL_NO_ERROR)
        return false;
    // A renderbuffer backs one drawable, and a drawable one renderbuffer.
    if (DrawableLayer* previous = m_ShareGroup->FindLayer(renderbuffer))
        if (previous != layer)
            previous->Detach();
    layer->Attach(m_ShareGroup, renderbuffer, width, height);
    return true;
}

bool Context::PresentRenderbuffer(uint32_t target)
{
    ZZ_FAIL_COND_V(tCurrentContext != this, false, "Make the context current before presenting.");
    ZZ_FAIL_COND_V(target != GL_RENDERBUFFER, false, "Present GL_RENDERBUFFER only.");
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    // Zero means no renderbuffer is bound. The search covers the whole share group, so a layer
    // attached through a sharing context is found as well.
    DrawableLayer* layer = bound != 0 ? m_ShareGroup->FindLayer(static_cast<uint32_t>(bound)) : nullptr;
    if (layer == nullptr)
        return false;
    return layer->Present(*this);
}

bool Context::ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba)
{
    ZZ_FAIL_COND_V(tCurrentContext == nullptr, false, "Reading pixels needs a current context.");
    ZZ_FAIL_COND_V(width <= 0 || height <= 0, false, "Read a non-empty rectangle.");
    // The factors are widened before multiplying, so the product is not computed in int. A 3x2
    // rectangle takes 24 bytes.
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 0);
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // Rows must be packed tightly to fit the buffer. Under an alignment of 8, a 3-pixel row of 12
    // bytes would push the next row to offset 16, and two rows would end at byte 28 of a 24-byte
    // buffer. The previous alignment is put back after the read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    return glGetError() == GL_NO_ERROR;
}

} // namespace GLES
