#pragma once
// A Metal device over the recording Metal layer for a test: the platform hooks answer
// with a recording device, one command queue and a 64 x 32 screen; the back buffer is a
// BGRA colour texture with a depth and a stencil texture, and frame 1 has begun. The
// device is the process-wide device for the test's lifetime.

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Translated programmes in the shape the shader translator writes.
extern const char* const kTestVertexProgram;
extern const char* const kTestFragmentProgram;

class MetalDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GfxDeviceMetal& Device() { return *m_Device; }
    // Log lines since the last ClearLog that start with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const;
    int CountCalls(const std::string& prefix) const { return int(Calls(prefix).size()); }
    void ClearLog();
    // The open encoder (null when no pass is open).
    MTLRenderCommandEncoder* Encoder() { return GetMetalContext().encoder.get(); }
    // Ends the frame like the platform: present, take the command buffer and commit it.
    void FinishFrame();
    // Begins a frame with the back buffer.
    void BeginFrame(int frame);

    // A render surface made through the device.
    RenderSurfaceMetal* MakeColor(int width, int height, int samples = 1, int format = 0, uint32_t flags = 0);
    RenderSurfaceMetal* MakeDepth(int width, int height, int samples = 1, int depthFormat = 2);

    static int s_ClearDraws;
    GfxDeviceMetal* m_Device = nullptr;
    RenderSurfaceMetal m_Color;
    RenderSurfaceMetal m_Depth;
    std::vector<RenderSurfaceHandle> m_Surfaces;
    GfxDevice* m_PreviousDevice = nullptr;
};
