#include "Runtime/Graphics/ViewportClear.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstring>

namespace
{
constexpr int kClearShaderPassCount = 8;
} // namespace

void ClearViewport(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    GfxDevice& device = GetGfxDevice();
    int32_t viewport[4];
    device.GetViewport(viewport);
    const bool wholeTarget = viewport[0] == 0 && viewport[1] == 0 && viewport[2] == device.GetActiveSurfaceWidth() &&
                             viewport[3] == device.GetActiveSurfaceHeight();
    if (GetGraphicsHooks().partialClearSupported || wholeTarget)
        device.Clear(clearFlags, color, depth, stencil);
    else
        ClearWithQuad(clearFlags, color);
}

void ClearWithQuad(uint32_t clearFlags, const float color[4])
{
    const GraphicsHooks& hooks = GetGraphicsHooks();
    if (hooks.clearShaderPassCount == nullptr || hooks.applyClearShaderPass == nullptr ||
        hooks.clearShaderPassCount() != kClearShaderPassCount)
        return;
    hooks.applyClearShaderPass(int(clearFlags & 7u));

    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    float savedProjection[16];
    float savedView[16];
    std::memcpy(savedProjection, device.GetProjectionMatrix(), sizeof(savedProjection));
    std::memcpy(savedView, device.GetViewMatrix(), sizeof(savedView));

    Matrix4x4f projection;
    projection.SetOrtho(0.0F, 1.0F, 0.0F, 1.0F, -1.0F, 100.0F);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(identity.GetPtr());

    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(color[0], color[1], color[2], color[3]);
    device.ImmediateVertex(0.0F, 0.0F, -100.0F);
    device.ImmediateVertex(0.0F, 1.0F, -100.0F);
    device.ImmediateVertex(1.0F, 1.0F, -100.0F);
    device.ImmediateVertex(1.0F, 0.0F, -100.0F);
    device.ImmediateEnd();

    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWireframe(wireframe);
}
