#pragma once
// Shared fixtures of the render-texture and settings tests: the object model with the
// texture, shader and rendering classes started, a recording device that also keeps
// what each render-surface call carried, a capability scope for a device that renders
// to textures; objects made per test and their bytes come from tests/support.

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "tests/support/ObjectBytes.h"
#include "tests/support/RecordingGfxDevice.h"
#include "tests/support/TestObjectScope.h"

#include <cstdint>
#include <vector>

struct RecordedSurface
{
    bool color = false;
    TextureID texture = 0;
    int width = 0, height = 0, samples = 0, volumeDepth = 0, dimension = 0, format = 0;
    uint32_t flags = 0;
};

class RenderTargetDevice : public RecordingGfxDevice
{
public:
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t depth, int32_t dimension, int32_t format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t dimension, int32_t depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargetsWithFlags(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                   int32_t mipLevel, int32_t face, uint32_t flags) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags) override;
    void SetUserBackfaceMode(bool enable) override;
    void SetAmbient(const float color[4]) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;
    bool IsRenderTargetSizeSupported(int32_t width, int32_t height, int colorFormat, int depthFormat) const override;
    int32_t GetDefaultRTFormat() const override { return defaultRTFormat; }
    void SetOpenGLClipSpace(bool openGL) { m_UsesOpenGLClipSpace = openGL; }

    std::vector<RecordedSurface> surfaces;
    int destroyedSurfaces = 0;
    int liveSurfaces = 0;
    uint32_t lastTargetFlags = 0;
    int32_t lastTargetMip = 0;
    bool failColorSurfaces = false;
    // When set, sizes are refused whatever the capability record says.
    bool refuseAllSizes = false;
    int32_t defaultRTFormat = 0;
    float ambient[4] = {};
};

// Installs a RenderTargetDevice as the main and real device for a scope.
class ScopedRenderTargetDevice
{
public:
    ScopedRenderTargetDevice();
    ~ScopedRenderTargetDevice();
    ScopedRenderTargetDevice(const ScopedRenderTargetDevice&) = delete;
    ScopedRenderTargetDevice& operator=(const ScopedRenderTargetDevice&) = delete;
    RenderTargetDevice& Device() { return *m_Device; }

private:
    RenderTargetDevice* m_Device;
    GfxDevice* m_PreviousMain;
};

// A device that renders to textures of every format, any size up to 4096, cube maps and
// volumes, without multisampling; back to the defaults afterwards.
class ScopedRenderCaps
{
public:
    ScopedRenderCaps();
    ~ScopedRenderCaps();
    GraphicsCaps* operator->() { return &GetGraphicsCaps(); }
};
