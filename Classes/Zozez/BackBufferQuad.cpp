/*
 * Draws one textured quad over the bound buffers through the engine's own device calls, so Metal
 * and OpenGL ES displays can share it. The call remembers the render manager's window rectangle,
 * swaps in one of the texture's size, sets the fixed-function state the quad depends on, draws it
 * in immediate mode and puts the rectangle back. The rectangle is the one thing restored:
 * matrices, viewport, depth, raster and combiner state stay as the quad left them, so later
 * drawing has to set its own.
 */
#include "Classes/Zozez/BackBufferQuad.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// One stage that modulates the texture by the (white) vertex colour.
constexpr uint32_t kCombineModulateTexture = 1u << 24 | 1u << 16 | 1u << 8;
} // namespace

void DrawTextureOverBackBuffer(GfxThreadableDevice& device, TextureID texture, int systemWidth, int systemHeight,
                               int targetWidth, int targetHeight, bool rowsTopDown)
{
    // The render manager's window rectangle, through the hooks the player sets for both APIs.
    const MetalPlatformHooks& hooks = GetMetalPlatformHooks();
    // Without a getter hook, the rectangle given back at the end is the full system size at the
    // origin.
    int saved[4] = {0, 0, systemWidth, systemHeight};
    if (hooks.getWindowRect != nullptr)
        hooks.getWindowRect(&saved[0], &saved[1], &saved[2], &saved[3]);
    if (hooks.setWindowRect != nullptr)
        hooks.setWindowRect(0, 0, targetWidth, targetHeight);

    // The viewport is in system pixels while the projection below is in texture pixels, and that
    // difference does the scaling: with a 960x540 texture on 1920x1080 buffers, the corner (960,
    // 540) lands on (1920, 1080).
    device.SetViewport(0, 0, systemWidth, systemHeight);
    device.DisableScissor();
    Matrix4x4f identity;
    identity.SetIdentity();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, float(targetWidth), 0.0f, float(targetHeight), -1.0f, 1.0f);
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
    device.SetProjectionMatrix(ortho.GetPtr());
    GfxDepthStateDesc depthDesc;
    depthDesc.depthWrite = 0;
    depthDesc.depthFunc = kFuncAlways;
    GfxRasterStateDesc rasterDesc;
    // With culling off, the winding of the corners below does not matter.
    rasterDesc.cullMode = kCullOff;
    device.SetBlendState(device.CreateBlendState(GfxBlendStateDesc()), 0.0f);
    device.SetDepthState(device.CreateDepthState(depthDesc));
    device.SetRasterState(device.CreateRasterState(rasterDesc));
    device.SetStencilState(device.CreateStencilState(GfxStencilStateDesc()), 0);
    device.SetFFLighting(false, false, 0);
    device.DisableFog();

    TextureCombinerStage stage;
    stage.colorCombiner = stage.alphaCombiner = kCombineModulateTexture;
    TextureCombinersHandle combiners = device.CreateTextureCombiners(1, &stage, nullptr, true, false);
    TexEnvData env;
    env.textureID = texture;
    env.flags = TexEnvData::MakeFlags(kTexDim2D, 0, true);
    const float white[1][4] = {{1.0f, 1.0f, 1.0f, 1.0f}};
    device.SetTextureCombinersThreadable(combiners, &env, white);
    device.DeleteTextureCombiners(combiners);

    // Texel coordinates scaled by 1/width and 1/height; a texture whose rows run top down
    // (Metal) is read from 1 downwards, one whose rows run bottom up (GL) from 0 upwards.
    const float u = 1.0f / float(targetWidth);
    // For a height of 540 with rowsTopDown, the corner at y = 0 reads 1 and the one at y = 540
    // reads 1 - 540/540 = 0; otherwise the same corners read 0 and 1.
    const float v = (rowsTopDown ? -1.0f : 1.0f) / float(targetHeight);
    const float v0 = rowsTopDown ? 1.0f : 0.0f;
    const float w = float(targetWidth);
    const float h = float(targetHeight);
    const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, h}, {w, h}, {w, 0.0f}};
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (const auto& corner : corners)
    {
        device.ImmediateTexCoordAll(corner[0] * u, v0 + corner[1] * v, 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();

    if (hooks.setWindowRect != nullptr)
        hooks.setWindowRect(saved[0], saved[1], saved[2], saved[3]);
}
