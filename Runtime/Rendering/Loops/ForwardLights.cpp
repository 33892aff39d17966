/*
 * Chooses the lights that affect an object and writes them to the device before a pass.
 * FindForwardLightsForObject ranks the object's lights, hands them out to the main, per-pixel and
 * per-vertex slots and the harmonics, and packs the result as one variable-size block in a byte
 * buffer. SetupForwardBaseLights later turns such a block into built-in vectors and keywords, and
 * SetupForwardAddLight does so for one per-pixel light. Two blend weights in the block fade the
 * last light of a group, so selection and set-up must agree on their meaning. Blocks hold plain
 * pointers into the ActiveLights passed in, which must outlive them.
 */
#include "Runtime/Rendering/Loops/ForwardLights.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightCulling.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/detail/CameraDeviceHelpers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kSqrtPi = 1.7724539F;
constexpr float kSqrt3 = 1.7320508F;
constexpr float kSqrt5 = 2.236068F;
constexpr float kSqrt15 = 3.8729835F;

// Device indices of the built-ins written here, plus one keyword index. shA and shB have an entry
// per colour channel, while the single shC vector carries all three channels.
struct LightBuiltins
{
    int shA[3] = {-1, -1, -1}, shB[3] = {-1, -1, -1}, shC = -1;
    int posX = -1, posY = -1, posZ = -1, atten = -1;
    int vertexLightOn = -1;
};

const LightBuiltins& Builtins()
{
    // Filled on the first call, so the lookups by name run once and not for each object.
    static LightBuiltins b = [] {
        LightBuiltins out;
        const char* shA[3] = {"zozez_SHAr", "zozez_SHAg", "zozez_SHAb"};
        const char* shB[3] = {"zozez_SHBr", "zozez_SHBg", "zozez_SHBb"};
        for (int i = 0; i < 3; ++i)
        {
            GetBuiltinVectorParamIndex(shA[i], out.shA[i]);
            GetBuiltinVectorParamIndex(shB[i], out.shB[i]);
        }
        GetBuiltinVectorParamIndex("zozez_SHC", out.shC);
        GetBuiltinVectorParamIndex("zozez_4LightPosX0", out.posX);
        GetBuiltinVectorParamIndex("zozez_4LightPosY0", out.posY);
        GetBuiltinVectorParamIndex("zozez_4LightPosZ0", out.posZ);
        GetBuiltinVectorParamIndex("zozez_4LightAtten0", out.atten);
        out.vertexLightOn = GetShaderKeywordIndex("VERTEXLIGHT_ON");
        return out;
    }();
    return b;
}

ColorRGBAf ToLinear(const ColorRGBAf& c)
{
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

ColorRGBAf LinearIfNeeded(const ColorRGBAf& c)
{
    // Colours must be converted before they are multiplied by an intensity or weight: the
    // conversion is not proportional, so converting a scaled colour would give another result.
    // Alpha stays as it is.
    return GetActiveColorSpace() == kColorSpaceLinear ? ToLinear(c) : c;
}

Vector3f DirectionTowardsLight(const Light& light)
{
    return -light.GetWorldForward();
}

float ImportanceAt(const std::vector<LightImportance>& sorted, int position)
{
    return sorted[size_t(position)].importance;
}

// Blend weight of the light at position p against its neighbours; 1 when not applicable.
bool ComputeBlend(const std::vector<LightImportance>& sorted, int p, int considered, float& outBlend)
{
    // Both neighbours must exist, so the first and last positions do not blend and outBlend keeps
    // the caller's value. With considered at 4, only positions 1 and 2 qualify.
    if (p < 1 || p >= considered - 1)
        return false;
    const float d = ImportanceAt(sorted, p - 1) - ImportanceAt(sorted, p + 1);
    // SortLightsByImportance moves forced lights by 1000, so a gap this large normally means that
    // the neighbours have different render modes and no gradual change between them is wanted. The
    // negated test also refuses a NaN.
    if (!(d < 1000.0F))
        return false;
    // Importances 0.9, 0.6 and 0.4 give 0.2 / 0.501, about 0.4. As the next light catches up with
    // this one the weight falls to 0, so the two can swap places without a visible jump. The 0.001
    // avoids a division by zero when all three are equal.
    const float ratio = (ImportanceAt(sorted, p) - ImportanceAt(sorted, p + 1)) / (d + 0.001F);
    outBlend = std::clamp(ratio, 0.0F, 1.0F);
    return true;
}
} // namespace

void SortLightsByImportance(std::vector<LightImportance>& out, const int32_t* lightIndices, int count,
                            const ActiveLights& lights, const Vector3f& objectCenter)
{
    out.clear();
    for (int i = 0; i < count; ++i)
    {
        const ActiveLight& active = lights.lights[size_t(lightIndices[i])];
        const Light& light = *active.light;
        float importance = light.GetBrightness();
        if (light.GetType() == kLightDirectional)
        {
            // A directional light has no distance falloff, and one with shadows is raised
            // sixteenfold so that it tends to win over lights without them.
            if (light.GetShadowType() != 0)
                importance *= 16.0F;
        }
        else
        {
            const float range = light.GetRange();
            const float d2 = SqrMagnitude(light.GetWorldPosition() - objectCenter);
            // The same falloff as in the harmonics and the vertex light attenuation. A light of
            // brightness 2 counts 2 at the object's centre and 2 / 26, about 0.08, at the edge of
            // its range.
            importance *= 1.0F / (1.0F + d2 * 25.0F / (range * range));
        }
        // The shift is far larger than usual brightness values, so important lights come first,
        // automatic ones next and unimportant ones last, each group still ordered by its own
        // importance.
        if (active.renderMode == kLightRenderImportant)
            importance += 1000.0F;
        else if (active.renderMode == kLightRenderNotImportant)
            importance -= 1000.0F;
        out.push_back({lightIndices[i], importance});
    }
    // Stable, so objects with equally important lights get the same, reproducible choice.
    // An insertion sort: the lists are short, and std::stable_sort takes a heap buffer.
    for (size_t i = 1; i < out.size(); ++i)
    {
        const LightImportance entry = out[i];
        size_t j = i;
        // The strict comparison stops at an equal importance, which is what keeps equal lights in
        // their incoming order.
        for (; j > 0 && out[j - 1].importance < entry.importance; --j)
            out[j] = out[j - 1];
        out[j] = entry;
    }
}

void AddLightToSH(const ActiveLight& active, const VisibleNode& object, ForwardLightsBlock& block, float weight)
{
    const Light& light = *active.light;
    const Vector3f center = object.worldAABB.m_Center;
    Vector3f direction;
    float strength = light.GetIntensity();
    if (light.GetType() == kLightDirectional)
        direction = DirectionTowardsLight(light);
    else
    {
        direction = light.GetWorldPosition() - center;
        const float length = Magnitude(direction);
        // A light right at the centre has no direction. The zero vector avoids the division, and
        // only basis terms 0 and 6 are then non-zero.
        direction = length > 0.00001F ? direction / length : Vector3f::zero;
        const float range2 = light.GetRange() * light.GetRange();
        const float invScale = object.invScale != 0.0F ? object.invScale : 1.0F;
        // The local extent divided by the inverse scale gives the object's squared radius in world
        // units. An inverse scale of 0 was replaced by 1 above, so this cannot divide by zero.
        const float e2 = SqrMagnitude(object.localAABB.m_Extent / invScale);
        // An object larger than the light's range is lit only in part, so the strength drops by
        // the ratio of the squares: range 10 and a radius of 20 give 100 / 400, a quarter.
        if (e2 > range2)
            strength *= range2 / e2;
        float d2 = SqrMagnitude(light.GetWorldPosition() - center);
        // The distance is not allowed below the object's radius, so a light inside the bounds does
        // not flare up. With range 10, radius 5 and distance 2, d2 becomes 25 and the falloff is 1
        // / 7.25, about 0.14.
        if (d2 < e2)
            d2 = e2;
        strength *= 1.0F / (1.0F + d2 * 25.0F / range2);
    }
    const ColorRGBAf color = LinearIfNeeded(light.GetColor());
    const float scale = strength * 2.0F * weight * 2.956793F;
    const float x = direction.x, y = direction.y, z = direction.z;
    // The order and signs of these nine terms must match SetSHConstants, which negates terms 1, 3,
    // 5 and 7 again when it packs them.
    const float basis[9] = {0.282095F,         -0.488603F * y,        0.488603F * z,
                            -0.488603F * x,    1.092548F * x * y,     -1.092548F * y * z,
                            0.946175F * (z * z - 1.0F / 3.0F), -1.092548F * x * z, 0.546274F * (x * x - y * y)};
    // Coefficients are stored with the channels interleaved: coefficient i of red, green and blue
    // sits at i * 3, i * 3 + 1 and i * 3 + 2.
    for (int i = 0; i < 9; ++i)
    {
        block.sh[i * 3 + 0] += color.r * scale * basis[i];
        block.sh[i * 3 + 1] += color.g * scale * basis[i];
        block.sh[i * 3 + 2] += color.b * scale * basis[i];
    }
}

void FindForwardLightsForObject(std::vector<uint8_t>& blocks, const int32_t* lightIndices, int count,
                                const ActiveLights& lights, const VisibleNode& object, bool lightmapped,
                                bool dualLightmaps, bool vertexLitPath, int maxPixelLights, bool disableAddLights,
                                const ColorRGBAf& ambient)
{
    int considered = count;
    if (!vertexLitPath)
        for (int i = 0; i < count; ++i)
            if (lights.lights[size_t(lightIndices[i])].isOffscreenVertexLight)
            {
                // The list is cut at the first offscreen vertex light, so such lights have to come
                // after all the others in the index list. The vertex-lit path keeps them.
                considered = i;
                break;
            }
    // Kept between calls so that its storage is reused, since this runs once per object.
    thread_local std::vector<LightImportance> sorted;
    SortLightsByImportance(sorted, lightIndices, considered, lights, object.worldAABB.m_Center);

    ForwardLightsBlock block{};
    // A weight of 1 means no fading. It stays when ComputeBlend finds nothing to blend.
    block.lastAddLightBlend = 1.0F;
    block.lastVertexLightBlend = 1.0F;
    const ActiveLight* pixel[64];
    const ActiveLight* vertex[8];
    int pixelCount = 0;
    int vertexCount = 0;

    if (vertexLitPath)
    {
        const int n = std::min({GetGraphicsCaps().maxLights, 8, considered});
        for (int i = 0; i < n; ++i)
            vertex[vertexCount++] = &lights.lights[size_t(sorted[size_t(i)].index)];
    }
    else
    {
        Renderer* sceneRenderer = object.renderer != nullptr ? object.renderer->AsRenderer() : nullptr;
        const LightProbes* probes = sceneRenderer != nullptr && sceneRenderer->GetUseLightProbes() ? GetLightProbes() : nullptr;
        // A probe set without tetrahedra cannot be interpolated, so it counts as no probes, also
        // for the baked test below.
        if (probes != nullptr && probes->GetTetrahedronCount() == 0)
            probes = nullptr;
        if (lights.hasMainLight && !lights.lights.empty())
        {
            const ActiveLight& main = lights.lights[0];
            const bool layerOk = object.renderer != nullptr &&
                                 (main.cullingMask & (1u << (object.renderer->GetLayer() & 31))) != 0;
            // The probes already hold this light's contribution, so making it the main light as
            // well would light the object twice.
            const bool bakedIntoProbes = !dualLightmaps && probes != nullptr && main.lightmappingForRender == 1;
            if (layerOk && !main.hasCookie && !bakedIntoProbes)
                block.mainLight = &main;
        }
        // SetSHConstants divides coefficient 0 by 2 * kSqrtPi, which is this same 3.5449078, so
        // the ambient colour comes out unchanged as the constant term: 0.2 is stored as 0.709 and
        // read back as 0.2.
        block.sh[0] = ambient.r * 3.5449078F;
        block.sh[1] = ambient.g * 3.5449078F;
        block.sh[2] = ambient.b * 3.5449078F;
        int lastAutoPixel = -1;
        for (int pos = 0; pos < considered; ++pos)
        {
            const int index = sorted[size_t(pos)].index;
            const ActiveLight& active = lights.lights[size_t(index)];
            const bool excluded = lightmapped && active.lightmappingForRender == 0;
            // The main light taken above must not also use up a pixel slot or be added to the
            // harmonics.
            if (index == 0 && block.mainLight != nullptr && !excluded)
                continue;
            // With no main light yet, the first suitable directional light takes the place. The
            // list is sorted, so that is the most important one. A light with a cookie is left to
            // the other groups.
            if (block.mainLight == nullptr && active.type == kLightDirectional &&
                active.renderMode != kLightRenderNotImportant && !excluded && !active.hasCookie)
            {
                block.mainLight = &active;
                continue;
            }
            bool perPixel = false;
            // Important lights ignore maxPixelLights but still count towards it. With a limit of 2
            // and one important light, a single automatic light fits, and it is the one remembered
            // for fading.
            if (active.renderMode == kLightRenderImportant)
                perPixel = !disableAddLights;
            else if (active.renderMode == kLightRenderAuto && pixelCount < maxPixelLights && !disableAddLights)
            {
                perPixel = true;
                if (pixelCount + 1 == maxPixelLights)
                    lastAutoPixel = pos;
            }
            if (perPixel && pixelCount < 64)
                pixel[pixelCount++] = &active;
            else if (!lightmapped)
            {
                // A vertex slot stores a position and a range, so a directional light cannot use
                // one and goes to the harmonics, as do local lights after the fourth. A
                // lightmapped object gets neither.
                if (active.type == kLightDirectional || vertexCount >= 4)
                    AddLightToSH(active, object, block, 1.0F);
                else
                    vertex[vertexCount++] = &active;
            }
        }
        const int pixelBefore = pixelCount;
        const int vertexBefore = vertexCount;
        bool dropped = false;
        float blend = 1.0F;
        // The last automatic pixel light is drawn at the blend weight, and the rest of it goes to
        // the harmonics or to vertex slot 0. At 0.4, the remaining 0.6 moves there, which keeps
        // the total steady.
        if (lastAutoPixel != -1 && ComputeBlend(sorted, lastAutoPixel, considered, blend))
        {
            block.lastAddLightBlend = blend;
            if (!lightmapped)
            {
                const ActiveLight& last = lights.lights[size_t(sorted[size_t(lastAutoPixel)].index)];
                if (last.type == kLightDirectional)
                    AddLightToSH(last, object, block, 1.0F - blend);
                else if (pixelCount > 0)
                {
                    // Shifted from the end so that no entry is overwritten before it is copied,
                    // which frees slot 0. SetupForwardBaseLights expects the faded pixel light in
                    // that slot.
                    for (int i = vertexCount; i > 0; --i)
                        if (i < 8)
                            vertex[i] = vertex[i - 1];
                    vertex[0] = pixel[pixelCount - 1];
                    ++vertexCount;
                    // Five lights can be in the list after the insertion, but the shader vectors
                    // have room for four, so the least important one goes.
                    if (vertexCount > 4)
                    {
                        vertexCount = 4;
                        dropped = true;
                    }
                }
            }
        }
        if (vertexBefore > 0)
        {
            const int q = pixelBefore + vertexBefore - (dropped ? 2 : 1);
            float vertexBlend = 1.0F;
            if (ComputeBlend(sorted, q, considered, vertexBlend))
                block.lastVertexLightBlend = vertexBlend;
        }
        if (probes != nullptr)
        {
            // Probe light is added to the ambient and light terms already gathered. sceneRenderer
            // cannot be null here, because probes is only set for a renderer that uses them.
            const Vector3f position = sceneRenderer->GetLightProbeInterpolationPosition(object.worldAABB.m_Center);
            float sh[27];
            float weights[4];
            float t = 0.0F;
            int cell = -1;
            probes->GetInterpolatedLightProbe(position, sceneRenderer, sh, cell, weights, t);
            for (int i = 0; i < 27; ++i)
                block.sh[i] += sh[i];
        }
    }
    block.addLightCount = pixelCount;
    block.vertexLightCount = vertexCount;
    const size_t offset = blocks.size();
    // With 8-byte pointers the fixed part takes 136 bytes, so two pixel lights and one vertex
    // light make a block of 160. GetLights relies on the pointers following directly, pixel lights
    // first.
    const size_t bytes = sizeof(ForwardLightsBlock) + sizeof(const ActiveLight*) * size_t(pixelCount + vertexCount);
    // Growing the buffer can move it, which invalidates pointers to earlier blocks. Callers have
    // to keep offsets.
    blocks.resize(offset + bytes);
    std::memcpy(blocks.data() + offset, &block, sizeof(block));
    std::memcpy(blocks.data() + offset + sizeof(block), pixel, sizeof(const ActiveLight*) * size_t(pixelCount));
    std::memcpy(blocks.data() + offset + sizeof(block) + sizeof(const ActiveLight*) * size_t(pixelCount), vertex,
                sizeof(const ActiveLight*) * size_t(vertexCount));
}

void SetSHConstants(const float sh[27], GfxDevice& device)
{
    const LightBuiltins& b = Builtins();
    const float k0 = kSqrt3 / (3.0F * kSqrtPi);
    const float k1 = kSqrt15 / (8.0F * kSqrtPi);
    const float k2 = kSqrt5 / (16.0F * kSqrtPi);
    const float k3 = kSqrt15 / (16.0F * kSqrtPi);
    for (int k = 0; k < 3; ++k)
    {
        auto c = [&](int i) { return sh[i * 3 + k]; };
        // Coefficient 6 belongs to 3z² - 1. Its constant part, -k2 * c(6), is folded into the w
        // component here, and its z² part goes into shB below.
        SetBuiltinVector(device, b.shA[k], -k0 * c(3), -k0 * c(1), k0 * c(2), c(0) / (2.0F * kSqrtPi) - k2 * c(6));
        SetBuiltinVector(device, b.shB[k], k1 * c(4), -k1 * c(5), 3.0F * k2 * c(6), -k1 * c(7));
    }
    SetBuiltinVector(device, b.shC, k3 * sh[24], k3 * sh[25], k3 * sh[26], 1.0F);
}

namespace
{
void SetLightPositionAndMatrix(GfxDevice& device, const Light& light)
{
    if (light.GetType() == kLightDirectional)
    {
        const Vector3f d = DirectionTowardsLight(light);
        SetBuiltinVector(device, kShaderVecWorldSpaceLightPos0, d.x, d.y, d.z, 0.0F);
    }
    else
    {
        const Vector3f& p = light.GetWorldPosition();
        SetBuiltinVector(device, kShaderVecWorldSpaceLightPos0, p.x, p.y, p.z, 1.0F);
    }
    float* matrix = device.GetBuiltinParamValues().Mat(kShaderMatLightMatrix);
    // The result starts from the current built-in matrix, so whatever GetMatrix leaves alone is
    // written back unchanged.
    Matrix4x4f result(matrix);
    light.GetMatrix(light.GetWorldToLocalMatrix(), result);
    std::copy(result.GetPtr(), result.GetPtr() + 16, matrix);
}
} // namespace

void SetupForwardBaseLights(const ForwardLightsBlock& block)
{
    GfxDevice& device = GetGfxDevice();
    const LightBuiltins& b = Builtins();
    SetSHConstants(block.sh, device);
    const int count = block.vertexLightCount;
    const ActiveLight* const* vertexLights = block.GetLights() + block.addLightCount;
    float x[4] = {}, y[4] = {}, z[4] = {}, atten[4] = {1.0F, 1.0F, 1.0F, 1.0F};
    ColorRGBAf colors[4];
    const bool linear = GetActiveColorSpace() == kColorSpaceLinear;
    for (int i = 0; i < count && i < 4; ++i)
    {
        const Light& light = *vertexLights[i]->light;
        x[i] = light.GetWorldPosition().x;
        y[i] = light.GetWorldPosition().y;
        z[i] = light.GetWorldPosition().z;
        float w = 1.0F;
        // A local pixel light that is fading sits in slot 0 and gets the share its additive pass
        // leaves out. This test comes first, so it also wins when slot 0 is the only slot in use.
        if (i == 0 && block.lastAddLightBlend != 1.0F)
            w = 1.0F - block.lastAddLightBlend;
        else if (i == count - 1)
            w = block.lastVertexLightBlend;
        const ColorRGBAf color = linear ? ToLinear(light.GetColor()) : light.GetColor();
        const float s = 2.0F * light.GetIntensity() * w;
        colors[i] = ColorRGBAf(color.r * s, color.g * s, color.b * s, color.a * s);
        // The factor for the falloff 1 / (1 + d² * factor): range 10 gives 0.25, so the light is
        // down to 1 / 26 at its range.
        atten[i] = 25.0F / (light.GetRange() * light.GetRange());
    }
    if (count > 0)
    {
        // All four slots are written even for fewer lights, so nothing remains from the previous
        // object.
        SetBuiltinVector(device, b.posX, x[0], x[1], x[2], x[3]);
        SetBuiltinVector(device, b.posY, y[0], y[1], y[2], y[3]);
        SetBuiltinVector(device, b.posZ, z[0], z[1], z[2], z[3]);
        SetBuiltinVector(device, b.atten, atten[0], atten[1], atten[2], atten[3]);
        for (int i = 0; i < 4; ++i)
            SetBuiltinVector(device, kShaderVecLight0Diffuse + i, colors[i].r, colors[i].g, colors[i].b, colors[i].a);
        GlobalShaderKeywords().Enable(b.vertexLightOn);
    }
    else
        GlobalShaderKeywords().Disable(b.vertexLightOn);
    if (block.mainLight == nullptr)
    {
        // The base pass still runs without a main light, so a black colour has to replace the one
        // left by the object before.
        SetBuiltinVector(device, kShaderVecLightColor0, 0.0F, 0.0F, 0.0F, 0.0F);
        return;
    }
    const Light& main = *block.mainLight->light;
    SetLightPositionAndMatrix(device, main);
    main.SetLightKeyword();
    main.SetPropsToShaderLang(1.0F);
}

void SetupForwardAddLight(const Light& light, float fade)
{
    GfxDevice& device = GetGfxDevice();
    SetLightPositionAndMatrix(device, light);
    light.SetLightKeyword();
    light.SetPropsToShaderLang(fade);
}

void SetupObjectLightsVertexLit(std::vector<uint8_t>& out, const int32_t* lightIndices, int count,
                                const ActiveLights& lights, const Vector3f& objectCenter)
{
    thread_local std::vector<LightImportance> sorted;
    SortLightsByImportance(sorted, lightIndices, count, lights, objectCenter);
    // The clamp to 0 keeps the resize below valid. With no lights, a header with count 0 is still
    // appended.
    const int n = std::max(0, std::min({GetGraphicsCaps().maxLights, 8, count}));
    const size_t offset = out.size();
    out.resize(offset + sizeof(VertexLightsBlock) + sizeof(const ActiveLight*) * size_t(n));
    VertexLightsBlock header{n};
    std::memcpy(out.data() + offset, &header, sizeof(header));
    for (int i = 0; i < n; ++i)
    {
        const ActiveLight* light = &lights.lights[size_t(sorted[size_t(i)].index)];
        std::memcpy(out.data() + offset + sizeof(header) + sizeof(light) * size_t(i), &light, sizeof(light));
    }
}

void SetupVertexLights(int count, const ActiveLight* const* lights)
{
    const int n = std::min(GetGraphicsCaps().maxLights, count);
    for (int i = 0; i < n; ++i)
        lights[i]->light->SetupVertexLight(i, lights[i]->fade);
    // The clamp turns a negative count into 0, which leaves no vertex light on.
    GetGfxDevice().DisableLights(std::max(n, 0));
}

void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool viewportIsOrigin, GfxDevice& device)
{
    // The light's rectangle is a fraction of the viewport. In an 800 by 600 viewport at (100, 50),
    // the rectangle (0.25, 0.5, 0.5, 0.25) becomes (200, 300, 400, 150), and adding the origin
    // moves it to (300, 350).
    Rectf pixels(lightRect.x * viewport.width, lightRect.y * viewport.height, lightRect.width * viewport.width,
                 lightRect.height * viewport.height);
    if (!viewportIsOrigin)
    {
        pixels.x += viewport.x;
        pixels.y += viewport.y;
    }
    RectInt rect = RoundRectToPixels(pixels);
    FlipViewportForDevice(rect);
    device.SetScissorRect(rect.x, rect.y, rect.width, rect.height);
}

void SetScissorRectOrDisable(bool enable, const int32_t rect[4], GfxDevice& device)
{
    // The rectangle is used as given, without rounding or flipping, so it has to be in device
    // pixels already, as GetScissorRect returns it.
    if (enable)
        device.SetScissorRect(rect[0], rect[1], rect[2], rect[3]);
    else
        device.DisableScissor();
}
