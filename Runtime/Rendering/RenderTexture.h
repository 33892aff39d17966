#pragma once
// RenderTexture (class 84): an off-screen render target. It holds a description (size,
// formats, flags) until first created or made active; then the device makes a colour
// surface, an optional multisample resolve surface and a depth surface. SetActive
// switches render targets and records the bound textures in the device. Every render
// texture that passed AwakeFromLoad is in one process-wide list. Main thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>

class RenderTexture;

// What the render-texture code asks of the camera code; the render manager fills the
// slots. Without them relative sizes have no camera, and the back buffer's viewport is
// its whole surface.
struct RenderTargetHooks
{
    // The current camera's render-target rectangle with zero origin, rounded to whole
    // pixels; false when no camera is current.
    bool (*currentCameraPixelSize)(int32_t& width, int32_t& height) = nullptr;
    // The window rectangle as a device viewport (x, y, width, height).
    void (*backBufferViewport)(int32_t out[4]) = nullptr;
};
RenderTargetHooks& GetRenderTargetHooks();

// Bytes a render texture of this description takes on the device (one sample).
int64_t GetRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                   int dimension, bool mipMap);
// Bytes per pixel of a colour format (the memory estimate's table), 0 for unknown formats.
int GetRenderTextureFormatBytes(int colorFormat);

class RenderTexture : public Texture
{
    ZZ_OBJECT_CLASS(RenderTexture, Texture)
public:
    enum DepthFormat : int32_t
    {
        kDepthFormatNone = 0,
        kDepthFormat16 = 1,
        kDepthFormat24Stencil = 2,
    };
    // SetActive flags.
    enum SetActiveFlags : uint32_t
    {
        kFlagDontSetViewport = 1,
        kFlagResolveStillBound = 2,
    };

    explicit RenderTexture(MemoryLabel label);
    ~RenderTexture() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    size_t GetRuntimeMemorySize() const override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int GetDimension() const override { return m_Dimension; }
    bool ExtractImage(ImageReference*, int) override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // Render textures exist only on devices that render to textures.
    static bool IsEnabled();
    // (Re)creates the device surfaces; false (with an error) when the description cannot be made.
    bool Create();
    // Destroys the surfaces; a texture that is the active one is first unbound from the device.
    void Release();
    bool IsCreated() const { return m_ColorHandle != nullptr || m_DepthHandle != nullptr; }
    // The texture, created when needed, or null when it has no surfaces.
    static RenderTexture* EnsureCreated(RenderTexture* rt);
    // Back buffer active, then every render texture released (device resets).
    static void ReleaseAll();

    // Setters refuse (with an error) once the texture is created.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int format);
    void SetColorFormat(int format);
    void SetDimension(int dimension);
    void SetAntiAliasing(int samples);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate) { m_GenerateMips = generate; }
    void SetSRGBReadWrite(bool sRGB);
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    void SetDiscardHint(bool discard) { m_DiscardHint = discard; }
    void SetDepthCreationFlag(bool flag) { m_DepthCreationFlag = flag; }
    void SetBackfaceFlip(bool flip) { m_BackfaceFlip = flip; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetDiscardHint() const { return m_DiscardHint; }
    bool GetDepthCreationFlag() const { return m_DepthCreationFlag; }
    bool IsDepthSampleable() const { return m_DepthSampleable; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    RenderSurfaceHandle GetColorSurface() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurface() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurface() const { return m_DepthHandle; }
    int64_t GetRegisteredMemory() const { return m_RegisteredMemory; }

    // Single target: the texture's surfaces (created when needed), or the back buffer for null.
    static bool SetActive(RenderTexture* rt, int mipLevel = 0, int face = -1, uint32_t flags = 0);
    // Several colour targets; false when the same targets were already bound.
    static bool SetActive(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                          RenderTexture** textures, int mipLevel, int face, uint32_t flags);
    static RenderTexture* GetActive();
    static void SetSRGBWriteForTarget(const RenderTexture* rt);

    void DiscardContents();
    // Copies a rectangle of the current render target into this texture.
    void GrabPixels(int left, int top, int width, int height);
    // Makes the texel size's y positive or negative on devices with top-down texture coordinates.
    void CorrectVerticalTexelSize(bool positive);
    void UpdateTexelSize();

    // The process-wide list, newest first.
    static RenderTexture* GetFirstInList();
    RenderTexture* GetNextInList() const { return m_ListNext; }

private:
    void DestroySurfaces();
    void LinkIntoList();
    void UnlinkFromList();
    bool MipMapsAllowedByDevice(bool mipMap) const;

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = 0;
    int32_t m_DepthFormat = kDepthFormat24Stencil;
    int32_t m_Dimension = kTexDim2D;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_DiscardHint = false;
    bool m_DepthCreationFlag = false;
    bool m_BackfaceFlip = true;
    TextureID m_SecondaryTexID = 0;
    RenderSurfaceHandle m_ColorHandle = nullptr;
    RenderSurfaceHandle m_ResolvedColorHandle = nullptr;
    RenderSurfaceHandle m_DepthHandle = nullptr;
    int64_t m_RegisteredMemory = 0;
    RenderTexture* m_ListPrev = nullptr;
    RenderTexture* m_ListNext = nullptr;
    bool m_Linked = false;
    bool m_DepthSampleable = false;
};

// Assigns a render texture to a global shader texture property with an identity placement.
void SetGlobalRenderTextureProperty(int nameID, RenderTexture* rt);
