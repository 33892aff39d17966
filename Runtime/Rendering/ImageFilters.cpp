/*
 * Draws textures through full-screen quads and runs a camera's effect chains with them. A blit
 * finds its surfaces in GetBlitSurfaces, binds them in SetBlitTarget and draws in BlitMaterial,
 * which then restores the device matrices. For chains, Prepare takes two temporaries, DoRender
 * runs the opaque filters, and a second DoRender runs the final ones and gives both temporaries
 * back. While a callback runs, file-level statics name the chain's source and destination, so a
 * blit made inside it can share the source's depth surface.
 */
#include "Runtime/Rendering/ImageFilters.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Rendering/DeviceMatrices.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kBlitCopyShaderName = "Hidden/BlitCopy";
constexpr int kBlitMaterialHideFlags = 13;
// A texture whose image fills only part of its device texture.
constexpr int kPartialImageUsage = 6;
constexpr float kBlitQuadDepth = 0.1F;

Material* s_BlitCopyMaterial = nullptr;
// Valid while a filter's callback runs; ImageFilters::DoRender saves and restores them.
bool s_InsideFilter = false;
// The first texture of the running chain, not the current filter's input: DoRender moves its local
// source on and leaves this alone.
RenderTexture* s_ChainSource = nullptr;
RenderTexture* s_ChainDestination = nullptr;

int BlitMainTexID()
{
    static const int id = PropertyNameToID("_MainTex");
    return id;
}

bool ImageFiltersSupported()
{
    return RenderTexture::IsEnabled() && GetGraphicsCaps().npotRT != kNPOTNone;
}

bool IsLinearColorSpaceForFilters()
{
    return GetActiveColorSpace() == kColorSpaceLinear;
}

// The index of a component on its game object, -1 when it has none.
int FilterComponentIndex(const Zozez::Component* component)
{
    if (component == nullptr)
        return -1;
    const Zozez::GameObject* go = component->GetGameObjectPtr();
    return go != nullptr ? go->IndexOfComponent(component) : -1;
}

void ReleaseFilterToPool(RenderTexture* rt)
{
    if (rt != nullptr)
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->ReleaseTempBuffer(rt);
}

} // namespace

// --- Blits -------------------------------------------------------------------------------

void GetBlitSurfaces(RenderTexture* dest, RenderSurfaceHandle& outColor, RenderSurfaceHandle& outDepth)
{
    if (dest != nullptr && !dest->IsCreated())
        dest->Create();
    if (dest == nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        outColor = device.GetBackBufferColorSurface();
        outDepth = device.GetBackBufferDepthSurface();
        return;
    }
    outColor = dest->GetColorSurface();
    outDepth = dest->GetDepthSurface();
    // A chain's target that matches the chain's source in size borrows the source's depth surface,
    // so the last filter can test against the depth that came with the image. A 1920x1080 source
    // and target share depth; a 960x540 target keeps its own.
    if (s_InsideFilter && dest == s_ChainDestination && s_ChainSource != nullptr &&
        dest->GetWidth() == s_ChainSource->GetWidth() && dest->GetHeight() == s_ChainSource->GetHeight())
    {
        if (!s_ChainSource->IsCreated())
            s_ChainSource->Create();
        outDepth = s_ChainSource->GetDepthSurface();
    }
}

void SetBlitTarget(RenderTexture* dest, uint32_t flags)
{
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    GetBlitSurfaces(dest, color, depth);
    RenderTexture::SetActive(1, &color, depth, &dest, 0, -1, flags);
    RenderTexture::SetSRGBWriteForTarget(dest);
}

// Each vertex takes the texture coordinate set just before it. flipV swaps 0 and vMax between the
// lower and upper edges: with vMax 0.5, the corners at y 0 read v 0.5 and those at y 1 read v 0.
// The caller loads matrices that map the unit square to the target, as BlitMaterial does.
void DrawFullScreenQuad(GfxDevice& device, bool flipV, float uMax, float vMax)
{
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0F, 1.0F, 1.0F, 1.0F);
    device.ImmediateTexCoordAll(0.0F, flipV ? vMax : 0.0F, 0.0F);
    device.ImmediateVertex(0.0F, 0.0F, kBlitQuadDepth);
    device.ImmediateTexCoordAll(0.0F, flipV ? 0.0F : vMax, 0.0F);
    device.ImmediateVertex(0.0F, 1.0F, kBlitQuadDepth);
    device.ImmediateTexCoordAll(uMax, flipV ? 0.0F : vMax, 0.0F);
    device.ImmediateVertex(1.0F, 1.0F, kBlitQuadDepth);
    device.ImmediateTexCoordAll(uMax, flipV ? vMax : 0.0F, 0.0F);
    device.ImmediateVertex(1.0F, 0.0F, kBlitQuadDepth);
    device.ImmediateEnd();
}

void Blit(Texture* source, RenderTexture* dest)
{
    // The material lives for the process; its shader is found again when it was unloaded.
    if (s_BlitCopyMaterial == nullptr || s_BlitCopyMaterial->GetShader() == nullptr)
    {
        // Reached on the first blit and again once the shader is lost. An existing material is
        // kept and given the shader found now, so the static keeps naming the same object.
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader(kBlitCopyShaderName) : nullptr;
        if (shader == nullptr)
        {
            ZZ_LOG_ERROR_ONCE("Graphics.Blit: the shader \"%s\" is missing", kBlitCopyShaderName);
            return;
        }
        if (s_BlitCopyMaterial == nullptr)
            s_BlitCopyMaterial = Material::CreateMaterial(shader, kBlitMaterialHideFlags);
        else
            s_BlitCopyMaterial->SetShader(shader);
    }
    BlitMaterial(source, dest, s_BlitCopyMaterial, -1, true);
}

void BlitMaterial(Texture* source, RenderTexture* dest, Material* material, int pass, bool setTarget)
{
    if (material == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // Opens a frame when the caller has none and closes just the one it opened, so a blit within a
    // running frame leaves that frame open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();

    const RenderTexture* active = RenderTexture::GetActive();
    const bool activeMultisampled = active != nullptr && active->GetAntiAliasing() > 1;
    // A multisampled active target forces the switch to dest even when setTarget is false, so dest
    // has to be right in that case too.
    if (setTarget || activeMultisampled)
        SetBlitTarget(dest, activeMultisampled ? uint32_t(RenderTexture::kFlagResolveStillBound) : 0u);

    bool flipV = false;
    float uMax = 1.0F;
    float vMax = 1.0F;
    if (source != nullptr)
    {
        if (material->HasProperty(BlitMainTexID()))
            material->SetTexture(BlitMainTexID(), source);
        flipV = source->GetTexelSizeY() < 0.0F;
        if (source->GetLightmapFormat() == kPartialImageUsage && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
        {
            // Limits sampling to the filled part: an image 600 wide in a device texture 800 wide
            // gives uMax 0.75.
            uMax = float(source->GetDataWidth()) / float(source->GetGLWidth());
            vMax = float(source->GetDataHeight()) / float(source->GetGLHeight());
        }
    }

    float world[16];
    float view[16];
    float projection[16];
    std::memcpy(world, device.GetWorldMatrix(), sizeof(world));
    std::memcpy(view, device.GetViewMatrix(), sizeof(view));
    std::memcpy(projection, device.GetProjectionMatrix(), sizeof(projection));
    LoadFullScreenOrthoMatrix(-1.0F, 100.0F);
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());

    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const int passCount = material->GetPassCount();
    if (pass == -1)
    {
        for (int i = 0; i < passCount; ++i)
        {
            material->SetPass(i, subShader);
            DrawFullScreenQuad(device, flipV, uMax, vMax);
        }
    }
    else if (pass >= 0 && pass < passCount)
    {
        // With three passes, 2 is the last valid index; 3 or -2 logs an error and draws nothing,
        // and the state below is restored all the same.
        material->SetPass(pass, subShader);
        DrawFullScreenQuad(device, flipV, uMax, vMax);
    }
    else
        ZZ_LOG_ERROR("Invalid pass number for Graphics.Blit");

    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    if (beganFrame)
        device.EndFrame();
}

// --- Image filter chains -------------------------------------------------------------------

ImageFilters::~ImageFilters()
{
    // Covers a Prepare that no final DoRender followed; once one has run, both members are null
    // and these calls do nothing.
    ReleaseFilterTexture(m_FirstTemp);
    ReleaseFilterTexture(m_SecondTemp);
}

// Searches from the back for the last entry whose component index is not above the new one and
// inserts after it, so equal indices keep the order they were added in. With 1, 3, 3 in the list,
// a new 3 goes to position 3, a new 2 to position 1 and a new 0 to the front. Indices are read at
// this moment, so entries do not move when components are reordered later.
void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.afterOpaque ? m_OpaqueFilters : m_FinalFilters;
    const int index = FilterComponentIndex(filter.component);
    size_t position = 0;
    for (size_t i = list.size(); i-- > 0;)
    {
        if (FilterComponentIndex(list[i].component) <= index)
        {
            position = i + 1;
            break;
        }
    }
    list.insert(list.begin() + std::ptrdiff_t(position), filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    // The afterOpaque flag takes no part in the match, which is why both lists are searched.
    const auto matches = [&filter](const ImageFilter& entry) {
        return entry.component == filter.component && entry.callback == filter.callback;
    };
    m_OpaqueFilters.erase(std::remove_if(m_OpaqueFilters.begin(), m_OpaqueFilters.end(), matches),
                          m_OpaqueFilters.end());
    m_FinalFilters.erase(std::remove_if(m_FinalFilters.begin(), m_FinalFilters.end(), matches), m_FinalFilters.end());
}

RenderTexture* ImageFilters::GetTempImageFilterTexture(bool depth, bool hdr, bool linear, int antiAliasing)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    const int readWrite = linear && !hdr ? RenderBufferManager::kRTReadWriteSRGB : RenderBufferManager::kRTReadWriteLinear;
    RenderTexture* rt = pool->GetTempBuffer(-1, -1, depth ? RenderTexture::kDepthFormat24Stencil : 0,
                                            hdr ? kRTFormatDefaultHDR : kRTFormatDefault, 0, readWrite, antiAliasing);
    if (rt != nullptr)
        rt->CorrectVerticalTexelSize(true);
    return rt;
}

// Trades a temporary for an LDR one in the same role. The pixels are not carried over, so rt must
// be a texture that is about to be overwritten. A member that named rt moves to the new texture,
// so that the later release gives back the one still held.
RenderTexture* ImageFilters::SwitchTextureToLDR(RenderTexture* rt, bool linear)
{
    if (rt == nullptr)
        return nullptr;
    RenderTexture* ldr = GetTempImageFilterTexture(false, false, linear, 1);
    ReleaseFilterToPool(rt);
    if (m_FirstTemp == rt)
        m_FirstTemp = ldr;
    if (m_SecondTemp == rt)
        m_SecondTemp = ldr;
    return ldr;
}

// The argument may be a member itself or a local holding the same pointer. Clearing both keeps one
// texture from being given back twice.
void ImageFilters::ReleaseFilterTexture(RenderTexture*& rt)
{
    if (rt == nullptr)
        return;
    ReleaseFilterToPool(rt);
    if (m_FirstTemp == rt)
        m_FirstTemp = nullptr;
    if (m_SecondTemp == rt)
        m_SecondTemp = nullptr;
    rt = nullptr;
}

// Has to agree with DoRender, which picks the opaque chain's destination and the final chain's
// source by equivalent conditions. With both lists filled and nothing forced, the answer is
// m_SecondTemp when directFinal is false and m_FirstTemp when it is true.
RenderTexture* ImageFilters::GetTargetAfterOpaque(bool forceOpaqueIntermediate, bool directFinal) const
{
    if (!m_OpaqueFilters.empty() && (!m_FinalFilters.empty() || forceOpaqueIntermediate) &&
        (forceOpaqueIntermediate || !directFinal))
        return m_SecondTemp;
    return m_FirstTemp;
}

void ImageFilters::Prepare(bool forceFirst, bool hdr, int antiAliasing)
{
    if (!HasImageFilters() && !forceFirst)
        return;
    if (!ImageFiltersSupported())
    {
        ZZ_LOG_ERROR_ONCE("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        return;
    }
    const bool linear = IsLinearColorSpaceForFilters();
    m_FirstTemp = GetTempImageFilterTexture(true, hdr, linear, antiAliasing);
    // The second temporary receives the opaque chain's result, so one converting filter in that
    // chain makes it LDR.
    bool secondHDR = hdr;
    for (const ImageFilter& filter : m_OpaqueFilters)
        if (filter.transformsToLDR)
            secondHDR = false;
    m_SecondTemp = GetTempImageFilterTexture(false, secondHDR, linear, antiAliasing);
}

// Filters alternate between two textures: each reads source and writes spare, the two then swap,
// and the last filter writes destination. Without LDR conversion, three filters starting from
// m_FirstTemp need one pool texture T: first to T, T to first, first to destination. The opaque
// chain has to run before the final one, since the final call releases both temporaries.
void ImageFilters::DoRender(RenderTexture* target, bool forceOpaqueIntermediate, bool afterOpaque, bool directFinal,
                            bool hdr)
{
    if (!ImageFiltersSupported() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    m_FinalTarget = RenderTexture::GetActive();
    // A callback may start another chain, so the outer chain's statics are kept here and put back
    // at the end.
    const bool savedInside = s_InsideFilter;
    RenderTexture* const savedSource = s_ChainSource;
    RenderTexture* const savedDestination = s_ChainDestination;
    const bool linear = IsLinearColorSpaceForFilters();

    RenderTexture* source = nullptr;
    RenderTexture* destination = target;
    if (afterOpaque)
    {
        source = m_FirstTemp;
        if ((!m_FinalFilters.empty() && !directFinal) || forceOpaqueIntermediate)
            destination = m_SecondTemp;
    }
    else
    {
        // The exact opposite of the test in GetTargetAfterOpaque: m_SecondTemp is read just when
        // the opaque chain was sent there.
        const bool fromFirst = m_OpaqueFilters.empty() || (m_FinalFilters.empty() && !forceOpaqueIntermediate) ||
                               (directFinal && !forceOpaqueIntermediate);
        source = fromFirst ? m_FirstTemp : m_SecondTemp;
    }
    s_ChainSource = source;
    s_ChainDestination = destination;

    // The callbacks may add or remove filters; run over a copy.
    const std::vector<ImageFilter> filters = afterOpaque ? m_OpaqueFilters : m_FinalFilters;
    const size_t count = filters.size();
    bool chainHDR = hdr;
    RenderTexture* spare = nullptr;
    // Intermediate textures this chain took from the pool, given back at the end.
    std::vector<RenderTexture*> taken;
    for (size_t i = 0; i < count; ++i)
    {
        const ImageFilter& filter = filters[i];
        const bool toLDR = filter.transformsToLDR && chainHDR;
        if (toLDR)
            chainHDR = false;
        RenderTexture* filterDestination = destination;
        if (i + 1 < count)
        {
            // The spare left by an earlier filter is still HDR and is swapped before this filter
            // writes to it. The list of taken textures must follow, because the old pointer is
            // back in the pool. A spare that was m_FirstTemp or m_SecondTemp stays out of the
            // list, as the member now holds the new texture.
            if (toLDR && spare != nullptr)
            {
                RenderTexture* ldr = SwitchTextureToLDR(spare, linear);
                std::replace(taken.begin(), taken.end(), spare, ldr);
                if (std::find(taken.begin(), taken.end(), ldr) == taken.end() && ldr != m_FirstTemp &&
                    ldr != m_SecondTemp)
                    taken.push_back(ldr);
                spare = ldr;
            }
            if (spare == nullptr)
            {
                spare = GetTempImageFilterTexture(false, chainHDR, linear, 1);
                taken.push_back(spare);
            }
            filterDestination = spare;
        }

        // Set before the surfaces are asked for, because GetBlitSurfaces lends the source's depth
        // just while this is true.
        s_InsideFilter = true;
        RenderSurfaceHandle color = nullptr;
        RenderSurfaceHandle depth = nullptr;
        GetBlitSurfaces(filterDestination, color, depth);
        if (color != nullptr && !color->backBuffer)
            device.DiscardContents(color);
        if (depth != nullptr)
        {
            const RenderSurfaceHandle sourceDepth = s_ChainSource != nullptr ? s_ChainSource->GetDepthSurface() : nullptr;
            // Depth shared with the chain's source may still be read by filters, so it is reset
            // and not discarded; the back buffer's depth is treated alike.
            if (depth == sourceDepth || depth->backBuffer)
                device.ResetSurfaceState(depth);
            else
                device.DiscardContents(depth);
        }
        if (filter.callback != nullptr)
            filter.callback(filter.component, source, filterDestination);
        s_InsideFilter = false;

        // After a conversion the source is not reused. Releasing it also nulls the local, so spare
        // becomes null below and the next filter that needs an intermediate takes an LDR one. It
        // is removed from the list first, or the end of the chain would release it again.
        if (filter.transformsToLDR && hdr && !chainHDR && source != nullptr)
        {
            taken.erase(std::remove(taken.begin(), taken.end(), source), taken.end());
            ReleaseFilterTexture(source);
        }
        if (source != nullptr)
            source->CorrectVerticalTexelSize(true);
        RenderTexture* previousSource = source;
        source = filterDestination;
        spare = previousSource;
    }

    bool copied = false;
    // No final filter is there to write target, so the image held in the intermediate is copied
    // over.
    if (!afterOpaque && forceOpaqueIntermediate && count == 0)
    {
        Blit(source, target);
        copied = true;
    }
    if (copied || count != 0)
        m_FinalTarget = destination;

    // Textures held by the members are released below or by a later call, and destination has to
    // outlive this chain.
    for (RenderTexture* rt : taken)
        if (rt != nullptr && rt != m_FirstTemp && rt != m_SecondTemp && rt != destination)
            ReleaseFilterToPool(rt);
    if (!afterOpaque)
    {
        // This texture goes back to the pool next, so it must not be reported as the final target.
        if (m_FinalTarget == m_SecondTemp)
            m_FinalTarget = nullptr;
        ReleaseFilterTexture(m_FirstTemp);
        ReleaseFilterTexture(m_SecondTemp);
    }

    device.SetSRGBWrite(false);
    s_InsideFilter = savedInside;
    s_ChainSource = savedSource;
    s_ChainDestination = savedDestination;
}
