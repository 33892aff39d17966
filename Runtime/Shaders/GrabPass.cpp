/*
 * Runs grab passes by asking the rendering code, through a table of function pointers, for the
 * current camera, a temporary texture and the pixel copy. The result is then bound in the global
 * property sheet with a matrix that projects eye-space positions onto the grabbed image. Textures
 * taken from the pool stay listed in file-level variables until they are released or forgotten,
 * and those lists decide whether a named grab copies again or only rebinds.
 */
#include "Runtime/Shaders/GrabPass.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <utility>
#include <vector>

namespace ShaderLang
{
namespace
{
constexpr int kGrabFilterMode = 1; // bilinear
constexpr int kTexGenEyeLinear = 3;

GrabPassHooks g_GrabHooks;
// -1 means the name has not been looked up yet.
int g_GrabTextureNameID = -1;
Texture* g_UnnamedGrabTexture = nullptr;
std::vector<std::pair<int, Texture*>> g_NamedGrabTextures;

// Maps clip space to texture space: (x, y, z) * 0.5 + 0.5, with y mirrored when the
// device's render textures start at the top.
void ComputeGrabTextureMatrix(const float projection[16], float out[16])
{
    bool upward = false;
    if (IsGfxDevice())
    {
        const GfxDevice& device = GetGfxDevice();
        upward = device.GetInvertProjectionMatrix() || device.UsesOpenGLClipSpace();
    }
    // Clip y = 1 with w = 1 lands at 0.5 + 0.5 = 1 when upward, and at -0.5 + 0.5 = 0 otherwise.
    const float s = upward ? 0.5f : -0.5f;
    const float bias[16] = {0.5f, 0, 0, 0, 0, s, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
    // Column-major bias * projection.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += bias[k * 4 + row] * projection[column * 4 + k];
            out[column * 4 + row] = sum;
        }
}

void BindGrabTexture(int nameID, Texture& texture, const GrabPassCamera& camera)
{
    PropertySheet* globals = GetGlobalProperties();
    if (globals == nullptr)
        return;
    texture.SetFilterMode(kGrabFilterMode);
    // The texture is set before the lookup below, so the matrix and texgen mode go to the entry
    // that now holds it.
    globals->SetTextureWithPlacement(nameID, &texture, 1.0f, 1.0f, 0.0f, 0.0f);
    if (TexEnv* env = globals->FindTexEnv(nameID))
    {
        float matrix[16];
        ComputeGrabTextureMatrix(camera.projection, matrix);
        env->SetMatrix(matrix);
        env->SetTexGenMode(kTexGenEyeLinear);
    }
}
} // namespace

GrabPassHooks& GetGrabPassHooks()
{
    return g_GrabHooks;
}

int GetGrabTextureNameID()
{
    if (g_GrabTextureNameID == -1)
        g_GrabTextureNameID = PropertyNameToID("_GrabTexture");
    return g_GrabTextureNameID;
}

void ApplyGrabPass(int32_t textureName)
{
    GrabPassCamera camera;
    if (g_GrabHooks.currentCamera == nullptr || !g_GrabHooks.currentCamera(camera))
        return;
    if (g_GrabHooks.getTempTexture == nullptr)
        return;
    const int colorFormat = camera.hdr ? kRTFormatDefaultHDR : kRTFormatDefault;
    Texture* texture = nullptr;
    bool fill = true;
    if (textureName == -1)
    {
        // The previous unnamed texture goes back first, so at most one is held at a time and the
        // pool can hand the same one out again.
        if (g_UnnamedGrabTexture != nullptr && g_GrabHooks.releaseTempTexture != nullptr)
            g_GrabHooks.releaseTempTexture(g_UnnamedGrabTexture);
        // A failed request stores null here, so the texture just given back cannot be released a
        // second time.
        g_UnnamedGrabTexture = g_GrabHooks.getTempTexture(camera.width, camera.height, colorFormat);
        texture = g_UnnamedGrabTexture;
    }
    else
    {
        texture = FindNamedGrabTexture(textureName);
        // The pixels from the first grab are kept, but the binding below still runs because the
        // projection may differ from the earlier one.
        if (texture != nullptr)
            fill = false;
        else
        {
            // Only textures that exist are listed, so a failed creation is retried by the next grab.
            texture = g_GrabHooks.getTempTexture(camera.width, camera.height, colorFormat);
            if (texture != nullptr)
                g_NamedGrabTextures.emplace_back(textureName, texture);
        }
    }
    if (texture == nullptr)
        return;
    if (fill && g_GrabHooks.grabPixels != nullptr)
        g_GrabHooks.grabPixels(texture, camera.pixelRect[0], camera.pixelRect[1], camera.pixelRect[2],
                               camera.pixelRect[3]);
    BindGrabTexture(textureName == -1 ? GetGrabTextureNameID() : textureName, *texture, camera);
}

void ReleaseGrabTextures()
{
    // Without a release hook the pointers are only dropped.
    if (g_GrabHooks.releaseTempTexture != nullptr)
    {
        if (g_UnnamedGrabTexture != nullptr)
            g_GrabHooks.releaseTempTexture(g_UnnamedGrabTexture);
        for (const auto& entry : g_NamedGrabTextures)
            g_GrabHooks.releaseTempTexture(entry.second);
    }
    g_UnnamedGrabTexture = nullptr;
    // clear() keeps the vector's storage for the next camera, whereas ResetGrabTextures swaps it
    // away to free the memory too.
    g_NamedGrabTextures.clear();
}

void ResetGrabTextures()
{
    g_GrabTextureNameID = -1;
    g_UnnamedGrabTexture = nullptr;
    std::vector<std::pair<int, Texture*>>().swap(g_NamedGrabTextures);
}

Texture* GetUnnamedGrabTexture()
{
    return g_UnnamedGrabTexture;
}

Texture* FindNamedGrabTexture(int nameID)
{
    // A linear search, in the order the textures were first grabbed.
    for (const auto& entry : g_NamedGrabTextures)
        if (entry.first == nameID)
            return entry.second;
    return nullptr;
}
} // namespace ShaderLang
