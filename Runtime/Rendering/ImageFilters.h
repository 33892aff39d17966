#pragma once
// Blits (drawing a texture into a render texture or the back buffer with a full-screen
// quad and a material, by default the built-in copy shader) and ImageFilters, a camera's
// chain of image effects: the camera renders into a temporary texture, each filter reads
// the previous result and writes the next, and the last one writes the camera's target.
// Filters marked to run after opaque geometry form a chain of their own. Main thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>
#include <vector>

class GfxDevice;
class RenderTexture;
class Texture;
namespace Zozez
{
class Component;
}

// Copies source into dest (null: the back buffer) with "Hidden/BlitCopy".
void Blit(Texture* source, RenderTexture* dest);
// Draws every pass of material (pass -1) or one pass as a full-screen quad into dest.
// Without setTarget the current target stays, unless it is multisampled.
void BlitMaterial(Texture* source, RenderTexture* dest, Material* material, int pass, bool setTarget);
// A quad over the unit square at z 0.1, texture coordinates up to (uMax, vMax).
void DrawFullScreenQuad(GfxDevice& device, bool flipV, float uMax, float vMax);
// Makes dest's blit surfaces active and sets the sRGB write for it.
void SetBlitTarget(RenderTexture* dest, uint32_t flags);
// The colour and depth surfaces a blit into dest draws to (the back buffer's for null).
void GetBlitSurfaces(RenderTexture* dest, RenderSurfaceHandle& outColor, RenderSurfaceHandle& outDepth);

// One image effect: a component and the function that runs it.
using ImageFilterCallback = void (*)(Zozez::Component* component, RenderTexture* source, RenderTexture* dest);
struct ImageFilter
{
    Zozez::Component* component = nullptr;
    ImageFilterCallback callback = nullptr;
    bool transformsToLDR = false;
    bool afterOpaque = false;
};

class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // Keeps each list in the order of the components on their game object.
    void AddImageFilter(const ImageFilter& filter);
    // Removes every entry with the filter's component and callback.
    void RemoveImageFilter(const ImageFilter& filter);
    bool HasImageFilters() const { return !m_OpaqueFilters.empty() || !m_FinalFilters.empty(); }
    bool HasOpaqueFilters() const { return !m_OpaqueFilters.empty(); }
    bool HasAfterOpaqueFilters() const { return !m_OpaqueFilters.empty(); }

    // Takes the two temporary textures the camera renders through (when there are filters or forceFirst).
    void Prepare(bool forceFirst, bool hdr, int antiAliasing);
    // Runs the opaque or the final chain into target.
    void DoRender(RenderTexture* target, bool forceOpaqueIntermediate, bool afterOpaque, bool directFinal, bool hdr);

    RenderTexture* GetFirstTempTexture() const { return m_FirstTemp; }
    RenderTexture* GetSecondTempTexture() const { return m_SecondTemp; }
    RenderTexture* GetFinalTarget() const { return m_FinalTarget; }
    RenderTexture* GetTargetAfterOpaque(bool forceOpaqueIntermediate, bool directFinal) const;
    const std::vector<ImageFilter>& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const std::vector<ImageFilter>& GetFinalFilters() const { return m_FinalFilters; }

    static RenderTexture* GetTempImageFilterTexture(bool depth, bool hdr, bool linear, int antiAliasing);

private:
    RenderTexture* SwitchTextureToLDR(RenderTexture* rt, bool linear);
    void ReleaseFilterTexture(RenderTexture*& rt);

    std::vector<ImageFilter> m_OpaqueFilters;
    std::vector<ImageFilter> m_FinalFilters;
    RenderTexture* m_FirstTemp = nullptr;
    RenderTexture* m_SecondTemp = nullptr;
    RenderTexture* m_FinalTarget = nullptr;
};
