/*
 * Makes a context current, builds a colour and a depth-stencil renderbuffer under one framebuffer,
 * and gives them to a new device as external surfaces. Start must succeed before the accessors or
 * ReadBack are used, since they go through the device pointer unchecked. Start also changes
 * process-wide state: the caches path, the graphics caps, the device creator and the two global
 * device pointers. Stop takes the pieces down in reverse, device first and context last, and the
 * destructor calls it too.
 */
#pragma once
// A surfaceless OpenGL ES 2 context with an offscreen framebuffer handed to a fresh
// OpenGL ES 2 device as its back buffer, the way the platform layer hands over the
// screen. Shared by the device tests and the device benchmark.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/gles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles/gles20/RenderSurfaceGLES20.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "platform/egl/GLESApi.h"
#include "platform/egl/GLESContext.h"
#include "platform/egl/GLESDisplay.h"

#include <memory>
#include <string>
#include <vector>

class GLES20TestContext
{
public:
    // Opens EGL and makes the device; false (with the reason) when EGL cannot start.
    bool Start(int width, int height, const std::string& cacheFolder, std::string& whyNot)
    {
        // Each early return leaves behind what was already made; Stop clears it, testing the
        // device and the context separately.
        if (!GLES::Initialize(GLES::DisplayKind::kSurfaceless))
        {
            whyNot = GLES::GetInitializationError();
            return false;
        }
        m_Context = GLES::Context::Create(GLES::kContextApiGLES2);
        if (!m_Context || !GLES::Context::SetCurrent(m_Context.get()))
        {
            whyNot = "no OpenGL ES 2 context";
            return false;
        }
        m_Width = width;
        m_Height = height;
        glGenRenderbuffers(1, &m_ColorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_ColorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
        glGenRenderbuffers(1, &m_DepthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorBuffer);
        // OpenGL ES 2 has no combined depth-stencil attachment point, so the one packed
        // renderbuffer is attached twice.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthBuffer);

        SetCachesPathOverride(cacheFolder);
        RegisterBuiltinShaderPropertyNames();
        ResetGraphicsCaps();
        RegisterGfxDeviceGLES20();
        m_Device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
        if (m_Device == nullptr)
        {
            whyNot = "the OpenGL ES 2 device did not start";
            return false;
        }
        SetGfxDevice(m_Device);
        SetRealGfxDevice(m_Device);
        m_ColorSurface = CreateExternalColorSurfaceGLES2(nullptr, 0, m_ColorBuffer, width, height, true, 1, true);
        m_DepthSurface = CreateExternalDepthSurfaceGLES2(nullptr, 0, m_DepthBuffer, width, height, true, 1, true);
        RegisterExternalFramebufferGLES2(m_ColorSurface, m_DepthSurface, m_Framebuffer);
        // Only now does the device have a back buffer to draw to, so the viewport is set after
        // this.
        BindDefaultFramebufferSurfacesGLES2(m_ColorSurface, m_DepthSurface);
        m_Device->SetViewport(0, 0, width, height);
        return true;
    }

    void Stop()
    {
        if (m_Device != nullptr)
        {
            // The globals let go of the device before it is deleted, so neither is left pointing
            // at freed memory.
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
            delete m_Device;
            m_Device = nullptr;
        }
        DestroyExternalSurfaceGLES2(m_ColorSurface);
        DestroyExternalSurfaceGLES2(m_DepthSurface);
        m_ColorSurface = m_DepthSurface = nullptr;
        if (m_Context)
        {
            // GL names can only be deleted while their context is current, hence before
            // SetCurrent(nullptr).
            glDeleteFramebuffers(1, &m_Framebuffer);
            glDeleteRenderbuffers(1, &m_ColorBuffer);
            glDeleteRenderbuffers(1, &m_DepthBuffer);
            GLES::Context::SetCurrent(nullptr);
            m_Context.reset();
        }
        ResetBinaryProgramCache();
        SetCachesPathOverride("");
        RegisterGfxDeviceCreator(kGfxRendererOpenGLES20, nullptr);
    }

    ~GLES20TestContext() { Stop(); }

    GfxDeviceGLES20& Device() { return *m_Device; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // The whole back buffer as RGBA bytes, bottom row first.
    std::vector<uint8_t> ReadBack()
    {
        // Four bytes a pixel with no row padding: 32 x 32 gives 4096 bytes.
        std::vector<uint8_t> pixels(size_t(m_Width) * size_t(m_Height) * 4, 0);
        m_Device->CaptureScreenshot(0, 0, m_Width, m_Height, pixels.data());
        return pixels;
    }
    const uint8_t* Pixel(const std::vector<uint8_t>& pixels, int x, int y) const
    {
        // Row y counts from the bottom. With a width of 32, pixel (16, 16) starts at byte (16 * 32
        // + 16) * 4 = 2112. The pointer lasts only as long as the vector.
        return pixels.data() + (size_t(y) * size_t(m_Width) + size_t(x)) * 4;
    }

private:
    std::unique_ptr<GLES::Context> m_Context;
    // Owned here although it is a raw pointer: Stop deletes it.
    GfxDeviceGLES20* m_Device = nullptr;
    RenderSurfaceGLES2* m_ColorSurface = nullptr;
    RenderSurfaceGLES2* m_DepthSurface = nullptr;
    GLuint m_Framebuffer = 0;
    GLuint m_ColorBuffer = 0;
    GLuint m_DepthBuffer = 0;
    int m_Width = 0;
    int m_Height = 0;
};
