#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TextureIdMapGLES.h"
#include "platform/egl/GLESApi.h"

#include <cstring>

void GfxDeviceGLES::SetFFLighting(bool on, bool separateSpecular, int32_t colorMaterial)
{
    m_FF.lighting = on;
    m_FF.separateSpecular = separateSpecular;
    m_FF.colorMaterial = colorMaterial;
}

void GfxDeviceGLES::SetAmbient(const float color[4])
{
    std::memcpy(m_Ambient, color, sizeof(m_Ambient));
}

void GfxDeviceGLES::SetLight(int32_t light, const GfxVertexLight& data)
{
    if (light < 0 || light >= kMaxEmulatedVertexLights)
        return;
    SetupVertexLightParams(*this, light, data);
    m_FF.lightTypes[light] = data.type;
}

void GfxDeviceGLES::EnableFog(const GfxFogParams& fog)
{
    m_FogCache = fog;
}

void GfxDeviceGLES::DisableFog()
{
    m_FogCache.mode = kFogDisabled;
    m_FogCache.density = 0.0f;
}

void GfxDeviceGLES::GetViewport(int32_t out[4]) const
{
    std::memcpy(out, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceGLES::GetScissorRect(int32_t out[4]) const
{
    std::memcpy(out, m_Scissor, sizeof(m_Scissor));
}

intptr_t GfxDeviceGLES::GetNativeTextureID(TextureID texture)
{
    return intptr_t(GetGLTextureForID(texture));
}

int GfxDeviceGLES::CreateShaderParameters(GpuProgram* program, GpuProgramParameters* params, int32_t fogMode)
{
    if (program == nullptr || params == nullptr || program->GetProgramType() != kGpuProgramGLSL)
        return 0;
    return static_cast<GlslGpuProgramGLES*>(program)->CreateFogVariant(fogMode, *params);
}

void GfxDeviceGLES::PresentFrame()
{
    if (m_Hooks.present != nullptr)
        m_Hooks.present();
}

bool GfxDeviceGLES::HandleInvalidState()
{
    bool resetNeeded = false;
    if (m_Hooks.handleInvalidState != nullptr)
        m_Hooks.handleInvalidState(&resetNeeded);
    if (resetNeeded)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::FinishRendering()
{
    glFinish();
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    if (m_Hooks.acquireContext != nullptr)
        m_Hooks.acquireContext();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    if (m_Hooks.releaseContext != nullptr)
        m_Hooks.releaseContext();
}

int FixedFunctionPrimitiveForTopology(int topology)
{
    if (topology == kDrawTriangleStrip || topology == kDrawIndexedTriangleStrip)
        return kPrimitiveTriangleStrip;
    if (topology == kDrawIndexedLines)
        return kPrimitiveLines;
    if (topology == kDrawIndexedPoints)
        return kPrimitivePoints;
    return kPrimitiveTriangles;
}

void BuildQuadIndicesGLES(uint16_t* dest, int quadCount)
{
    for (int q = 0; q < quadCount; ++q)
    {
        const uint16_t b = uint16_t(q * 4);
        const uint16_t quad[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
        std::memcpy(dest + q * 6, quad, sizeof(quad));
    }
}
