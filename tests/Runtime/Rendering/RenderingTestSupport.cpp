/*
 * Brings up the object model once for the whole test program and supplies a device and a
 * capability record that tests can put in place for a scope. The device's overrides keep values
 * from the calls in public fields or as log lines, and the surface, target and size calls also go
 * on to RecordingGfxDevice. Both scope classes do their work in constructor and destructor, so a
 * test must keep them alive for as long as it renders. The environment at the top is registered
 * during static initialization, so linking this code is enough to have it run.
 */
#include "tests/Runtime/Rendering/RenderingTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Rendering/RegisterRenderTextureClasses.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/support/ClassStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace
{
// googletest calls SetUp once before the first test and TearDown once after the last, so the tests
// share one running object model.
class RenderingEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        StartBaseClasses();
        // The registrations stand between StartBaseClasses and StartRegisteredClasses, so that
        // these classes are known when the start step runs.
        RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass);
        RegisterGraphicsClasses();
        RegisterShaderClasses();
        RegisterRenderTextureClasses();
        StartRegisteredClasses();
        ShaderLang::InitializeShaderLangGlobals();
    }
    void TearDown() override
    {
        // Teardown mirrors SetUp: the shader globals came up last and go first, and the base
        // runtime is cleaned up only after the class callbacks have run.
        ShaderLang::CleanupShaderLangGlobals();
        RunClassCleanupCallbacks();
        DestroyMessageRegistry();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};
// googletest takes ownership of the environment and deletes it. The variable exists so that the
// registration runs before main.
testing::Environment* const s_RenderingEnvironment = testing::AddGlobalTestEnvironment(new RenderingEnvironment);

// Builds one log line from a name and its numbers: "SetSurfaceFlags" with 3 and 1 becomes
// "SetSurfaceFlags 3 1". Ten significant digits are enough to print every 32-bit flag value
// exactly.
std::string Describe(const char* name, std::initializer_list<double> values)
{
    std::string text = name;
    char buffer[32];
    for (double value : values)
    {
        std::snprintf(buffer, sizeof(buffer), " %.10g", value);
        text += buffer;
    }
    return text;
}
} // namespace

RenderSurfaceHandle RenderTargetDevice::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                                 int32_t samples, int32_t depth, int32_t dimension,
                                                                 int32_t format, uint32_t createFlags)
{
    // Recorded before the failure switch is looked at, so a refused request still shows up in the
    // list while liveSurfaces stays unchanged.
    surfaces.push_back(RecordedSurface{true, texture, width, height, samples, depth, dimension, format, createFlags});
    if (failColorSurfaces)
        return nullptr;
    ++liveSurfaces;
    return RecordingGfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, dimension, format,
                                                        createFlags);
}

RenderSurfaceHandle RenderTargetDevice::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                                 int32_t samples, int32_t dimension,
                                                                 int32_t depthFormat, uint32_t createFlags)
{
    // The call carries no volume depth, so 1 is recorded. failColorSurfaces has no effect here.
    surfaces.push_back(RecordedSurface{false, texture, width, height, samples, 1, dimension, depthFormat, createFlags});
    ++liveSurfaces;
    return RecordingGfxDevice::CreateRenderDepthSurface(texture, width, height, samples, dimension, depthFormat,
                                                        createFlags);
}

void RenderTargetDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    // Null handles and back buffers are left out of both counters. The check comes before the base
    // call, which receives the handle by reference.
    if (surface != nullptr && !surface->backBuffer)
    {
        ++destroyedSurfaces;
        --liveSurfaces;
    }
    RecordingGfxDevice::DestroyRenderSurface(surface);
}

void RenderTargetDevice::SetRenderTargetsWithFlags(int32_t count, const RenderSurfaceHandle* colors,
                                                   RenderSurfaceHandle depth, int32_t mipLevel, int32_t face,
                                                   uint32_t flags)
{
    lastTargetFlags = flags;
    lastTargetMip = mipLevel;
    RecordingGfxDevice::SetRenderTargetsWithFlags(count, colors, depth, mipLevel, face, flags);
}

void RenderTargetDevice::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    // Only whether each handle is set is logged, as 1 or 0, because pointer values would differ
    // between runs.
    Log(Describe("ResolveColorSurface", {double(source != nullptr), double(destination != nullptr)}));
}

void RenderTargetDevice::DiscardContents(RenderSurfaceHandle& surface)
{
    // Gives 1 for a colour surface only; a null handle and a depth surface both log 0.
    Log(Describe("DiscardContents", {double(surface != nullptr && surface->colorSurface)}));
}

void RenderTargetDevice::SetSurfaceFlags(RenderSurfaceHandle, uint32_t flags, uint32_t keepFlags)
{
    Log(Describe("SetSurfaceFlags", {double(flags), double(keepFlags)}));
}

void RenderTargetDevice::SetUserBackfaceMode(bool enable)
{
    Log(Describe("SetUserBackfaceMode", {double(enable)}));
}

void RenderTargetDevice::SetAmbient(const float color[4])
{
    std::copy(color, color + 4, ambient);
}

void RenderTargetDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    Log(Describe("ImmediateTexCoordAll", {x, y, z}));
}

void RenderTargetDevice::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int32_t x, int32_t y,
                                               int32_t width, int32_t height)
{
    Log(Describe("GrabIntoRenderTexture", {double(x), double(y), double(width), double(height)}));
}

bool RenderTargetDevice::IsRenderTargetSizeSupported(int32_t width, int32_t height, int colorFormat,
                                                     int depthFormat) const
{
    // The switch is tested first, so the base class is asked only while sizes are not being
    // refused.
    return !refuseAllSizes && RecordingGfxDevice::IsRenderTargetSizeSupported(width, height, colorFormat, depthFormat);
}

// The current main device is read in the initializer list, before the body replaces it.
ScopedRenderTargetDevice::ScopedRenderTargetDevice()
    : m_Device(new RenderTargetDevice()), m_PreviousMain(GetGfxDevicePtr())
{
    SetGfxDevice(m_Device);
    SetRealGfxDevice(m_Device);
}

ScopedRenderTargetDevice::~ScopedRenderTargetDevice()
{
    // Both global pointers are moved off the device before it is deleted, so neither is left
    // pointing at freed memory.
    SetRealGfxDevice(nullptr);
    SetGfxDevice(m_PreviousMain);
    delete m_Device;
}

ScopedRenderCaps::ScopedRenderCaps()
{
    // Starting from the defaults keeps changes made by an earlier test out of this scope.
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.has3DTexture = true;
    caps.hasRenderTo3D = true;
    caps.npot = kNPOTFull;
    caps.npotRT = kNPOTFull;
    caps.maxRenderTextureSize = 4096;
    caps.maxTextureSize = 4096;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
}

ScopedRenderCaps::~ScopedRenderCaps()
{
    // This resets instead of restoring a saved copy, so an inner scope would also wipe the values
    // of an outer one.
    ResetGraphicsCaps();
}
