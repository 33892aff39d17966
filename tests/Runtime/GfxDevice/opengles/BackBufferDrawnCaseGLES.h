#pragma once
// Shared by the OpenGL ES 2 and 3 device tests: a back buffer that is not drawn keeps its
// pixels through clears, draws and dynamic batches, a render texture bound meanwhile is
// still drawn, and once the back buffer is drawn again its draws land.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace BackBufferDrawnCaseGLES
{
inline bool Near(const uint8_t* p, int r, int g, int b)
{
    const auto close = [](int x, int y) { return x - y <= 2 && y - x <= 2; };
    return close(p[0], r) && close(p[1], g) && close(p[2], b);
}

constexpr float black[4] = {0, 0, 0, 1};
constexpr float red[4] = {1, 0, 0, 1};
constexpr float green[4] = {0, 1, 0, 1};
constexpr float yellow[4] = {1, 1, 0, 1};

// A 16 x 16 render texture with its depth.
inline void MakeTarget(GfxDevice& device, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    const TextureID texture = device.CreateTextureID();
    color = device.CreateRenderColorSurface(texture, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    depth = device.CreateRenderDepthSurface(0, 16, 16, 1, kTexDim2D, 1, 0);
}

inline void Quad(GfxDevice& device, const float color[4])
{
    device.SetColor(color);
    device.ImmediateColor(color[0], color[1], color[2], color[3]);
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateVertex(-1, -1, 0);
    device.ImmediateVertex(1, -1, 0);
    device.ImmediateVertex(1, 1, 0);
    device.ImmediateVertex(-1, 1, 0);
    device.ImmediateEnd();
}

// The device draws to its 32 x 32 back buffer, which is bound.
inline void Check(GfxDevice& device)
{
    RenderSurfaceHandle backColor = device.GetBackBufferColorSurface();
    RenderSurfaceHandle backDepth = device.GetBackBufferDepthSurface();
    uint8_t pixel[4] = {};
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);

    device.SetBackBufferDrawn(false);
    device.Clear(kClearColor | kClearDepth, red, 1.0f, 0);
    Quad(device, yellow);
    ASSERT_TRUE(device.CaptureScreenshot(8, 8, 1, 1, pixel));
    EXPECT_TRUE(Near(pixel, 0, 0, 0)) << "not drawn: " << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]);

    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    MakeTarget(device, color, depth);
    ASSERT_NE(color, nullptr);
    device.SetRenderTargets(1, &color, depth, 0, -1);
    device.SetViewport(0, 0, 16, 16);
    device.Clear(kClearColor | kClearDepth, green, 1.0f, 0);
    ASSERT_TRUE(device.CaptureScreenshot(3, 3, 1, 1, pixel));
    EXPECT_TRUE(Near(pixel, 0, 255, 0)) << "a render texture is drawn";

    device.SetRenderTargets(1, &backColor, backDepth, 0, -1);
    device.SetViewport(0, 0, 32, 32);
    device.SetBackBufferDrawn(true);
    Quad(device, yellow);
    ASSERT_TRUE(device.CaptureScreenshot(8, 8, 1, 1, pixel));
    EXPECT_TRUE(Near(pixel, 255, 255, 0)) << "drawn again";
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

// A full-screen quad in one dynamic batch, in the colour given.
inline void Batch(GfxDevice& device, const float color[4])
{
    static const float kQuad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    static const uint16_t kIndices[] = {0, 1, 2, 0, 2, 3};
    VertexBufferData quad;
    quad.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    quad.streams[0].channelMask = 1u << kShaderChannelVertex;
    quad.streams[0].stride = 12;
    quad.buffer = reinterpret_cast<uint8_t*>(const_cast<float*>(kQuad));
    quad.bufferSize = sizeof(kQuad);
    quad.vertexCount = 4;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    device.SetColor(color);
    device.BeginDynamicBatching(channels, quad.streams[0].channelMask, 4, 6, kPrimitiveTriangles);
    device.DynamicBatchMesh(Matrix4x4f::identity.GetPtr(), quad, 0, 4, IndexBufferData{kIndices, 6}, 0, 6);
    device.EndDynamicBatching(0);
}

// A batch to the back buffer that is not drawn writes nothing but is counted; one to a render
// texture is drawn, also when the texture waits to be bound by that batch; the back buffer's
// batches land again once it is drawn. The device draws to its 32 x 32 back buffer, which is bound.
inline void CheckBatches(GfxDevice& device)
{
    RenderSurfaceHandle backColor = device.GetBackBufferColorSurface();
    RenderSurfaceHandle backDepth = device.GetBackBufferDepthSurface();
    uint8_t pixel[4] = {};
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);

    device.SetBackBufferDrawn(false);
    device.ResetFrameStats();
    Batch(device, yellow);
    EXPECT_EQ(device.GetFrameStats().draw.batchedObjects, 1) << "a batch left out is counted";
    ASSERT_TRUE(device.CaptureScreenshot(8, 8, 1, 1, pixel));
    EXPECT_TRUE(Near(pixel, 0, 0, 0)) << "not drawn: " << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]);

    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    MakeTarget(device, color, depth);
    ASSERT_NE(color, nullptr);
    device.SetRenderTargets(1, &color, depth, 0, -1);
    device.SetViewport(0, 0, 16, 16);
    device.Clear(kClearColor | kClearDepth, red, 1.0f, 0);
    // The back buffer bound again by a clear, then the texture asked for and left to the batch.
    device.SetRenderTargets(1, &backColor, backDepth, 0, -1);
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    device.SetRenderTargets(1, &color, depth, 0, -1);
    Batch(device, green);
    ASSERT_TRUE(device.CaptureScreenshot(3, 3, 1, 1, pixel));
    EXPECT_TRUE(Near(pixel, 0, 255, 0)) << "a render texture's batch is drawn: " << int(pixel[0]) << " "
                                        << int(pixel[1]) << " " << int(pixel[2]);

    device.SetRenderTargets(1, &backColor, backDepth, 0, -1);
    device.SetViewport(0, 0, 32, 32);
    device.SetBackBufferDrawn(true);
    Batch(device, yellow);
    ASSERT_TRUE(device.CaptureScreenshot(8, 8, 1, 1, pixel));
    EXPECT_TRUE(Near(pixel, 255, 255, 0)) << "drawn again";
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}
} // namespace BackBufferDrawnCaseGLES
