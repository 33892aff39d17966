/*
 * Start builds in layers: EGL and the context, GL renderbuffers in a framebuffer, process-wide
 * registrations, then the device, which draws into that framebuffer through external surfaces
 * wrapping the renderbuffers. Stop takes the layers down again and copes with a Start that failed
 * part way. The device pointer, capabilities, caches path and buffer pool are process-wide, so
 * only one started context should exist at a time. The programme and pixel helpers need a
 * successful Start, and programmes have to be destroyed before Stop, because that goes through the
 * device.
 */
#pragma once
// A surfaceless OpenGL ES 3 context with an offscreen framebuffer handed to a fresh
// OpenGL ES 3 device as its default framebuffer, the way the platform layer hands over
// the screen, plus small helpers to build programmes and read pixels. Shared by the
// device tests and the device benchmark.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/gles30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/RenderSurfaceGLES30.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "platform/egl/GLESApi.h"
#include "platform/egl/GLESContext.h"
#include "platform/egl/GLESDisplay.h"

#include <memory>
#include <string>
#include <vector>

class GLES30TestContext
{
public:
    // Opens EGL and makes the device; false (with the reason) when EGL cannot start.
    bool Start(int width, int height, const std::string& cacheFolder, std::string& whyNot)
    {
        if (!GLES::Initialize(GLES::DisplayKind::kSurfaceless))
        {
            whyNot = GLES::GetInitializationError();
            return false;
        }
        m_Context = GLES::Context::Create(GLES::kContextApiGLES3);
        // The context is made current before its version is asked for; a context that fails here
        // stays in m_Context until Stop.
        if (!m_Context || !GLES::Context::SetCurrent(m_Context.get()) || m_Context->GetMajorVersion() < 3)
        {
            whyNot = "no OpenGL ES 3 context";
            return false;
        }
        m_Width = width;
        m_Height = height;
        glGenRenderbuffers(1, &m_ColorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_ColorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &m_DepthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthBuffer);

        // Runs before the device is made, so that it starts with the caller's cache folder, known
        // property names and no capabilities left from an earlier device.
        SetCachesPathOverride(cacheFolder);
        RegisterBuiltinShaderPropertyNames();
        ResetGraphicsCaps();
        RegisterGfxDeviceGLES30();
        m_Device = static_cast<GfxDeviceGLES30*>(CreateGfxDeviceGLES30());
        if (m_Device == nullptr)
        {
            whyNot = "the OpenGL ES 3 device did not start";
            return false;
        }
        SetGfxDevice(m_Device);
        SetRealGfxDevice(m_Device);
        m_ColorSurface = CreateExternalColorSurfaceGLES30(nullptr, 0, m_ColorBuffer, width, height, true, 1, true);
        m_DepthSurface = CreateExternalDepthSurfaceGLES30(nullptr, 0, m_DepthBuffer, width, height, true, 1, true);
        RegisterExternalFramebufferGLES30(m_ColorSurface, m_DepthSurface, m_Framebuffer);
        BindDefaultFramebufferSurfacesGLES30(m_ColorSurface, m_DepthSurface);
        // The targets are set through the device's own back-buffer handles, not m_ColorSurface;
        // the device resolves them to the surfaces bound just above.
        RenderSurfaceHandle color = m_Device->GetBackBufferColorSurface();
        m_Device->SetRenderTargets(1, &color, m_Device->GetBackBufferDepthSurface(), 0, -1);
        m_Device->SetViewport(0, 0, width, height);
        return true;
    }

    // Can be called after a failed Start and more than once: the device and context parts each run
    // only if there is something to take down, and the rest just resets global state.
    void Stop()
    {
        if (m_Device != nullptr)
        {
            DestroyExternalSurfaceGLES30(m_ColorSurface);
            DestroyExternalSurfaceGLES30(m_DepthSurface);
            // The global pointers are cleared first so that nothing reaches the device through
            // them while it is being deleted.
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
            delete m_Device;
            m_Device = nullptr;
        }
        m_ColorSurface = m_DepthSurface = nullptr;
        if (m_Context)
        {
            // After an early failure these names are still 0, which GL ignores when deleting.
            glDeleteFramebuffers(1, &m_Framebuffer);
            glDeleteRenderbuffers(1, &m_ColorBuffer);
            glDeleteRenderbuffers(1, &m_DepthBuffer);
            GLES::Context::SetCurrent(nullptr);
            m_Context.reset();
            // The pool is process-wide: its buffers died with the context.
            GetDataBufferPool().ForgetAll();
        }
        ResetBinaryProgramCache();
        SetCachesPathOverride("");
        RegisterGfxDeviceCreator(kGfxRendererOpenGLES30, nullptr);
    }

    ~GLES30TestContext() { Stop(); }

    GfxDeviceGLES30& Device() { return *m_Device; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    uint32_t Framebuffer() const { return m_Framebuffer; }
    RenderSurfaceHandle ColorSurface() const { return m_ColorSurface; }

    // The whole back buffer as RGBA bytes, bottom row first.
    std::vector<uint8_t> ReadBack()
    {
        std::vector<uint8_t> pixels(size_t(m_Width) * size_t(m_Height) * 4, 0);
        // Reads the active render target, so the back buffer must be the one set.
        m_Device->CaptureScreenshot(0, 0, m_Width, m_Height, pixels.data());
        return pixels;
    }
    const uint8_t* Pixel(const std::vector<uint8_t>& pixels, int x, int y) const
    {
        // Rows start at the bottom. With a width of 32, pixel (8, 24) begins at byte (24 * 32 + 8)
        // * 4 = 3104. The pointer is into the caller's vector and lives no longer than its
        // contents.
        return pixels.data() + (size_t(y) * size_t(m_Width) + size_t(x)) * 4;
    }

    // Has no destructor to free anything: both pointers have to be given back through Destroy.
    struct Program
    {
        GpuProgram* program = nullptr;
        GpuProgramParameters* params = nullptr;
        ChannelAssigns channels;
    };
    Program CreateProgram(const char* text)
    {
        Program result;
        CreateGpuProgramOutput output;
        result.program = m_Device->CreateGpuProgram(text, output);
        // Copied because output dies with this call; a programme without channel assignments keeps
        // the default ones.
        if (output.channels != nullptr)
            result.channels = *output.channels;
        result.params = output.TakeParams();
        return result;
    }
    void Destroy(Program& p)
    {
        m_Device->DestroyGpuProgram(p.program);
        m_Device->DestroyGpuProgramParameters(p.params);
        // Clears the pointers so the caller's copy does not refer to destroyed objects.
        p = Program();
    }

private:
    std::unique_ptr<GLES::Context> m_Context;
    GfxDeviceGLES30* m_Device = nullptr;
    RenderSurfaceHandle m_ColorSurface = nullptr;
    RenderSurfaceHandle m_DepthSurface = nullptr;
    GLuint m_Framebuffer = 0;
    GLuint m_ColorBuffer = 0;
    GLuint m_DepthBuffer = 0;
    int m_Width = 0;
    int m_Height = 0;
};
