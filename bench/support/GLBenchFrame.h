#pragma once
// One engine frame of the OpenGL ES benchmarks: renderer updates, every camera, then
// glFinish so the rasterising is inside the measured time. Main thread.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

inline void RenderGLBenchFrame(GfxDevice& device)
{
    device.BeginFrame();
    GetRendererScene().NotifyInvisible();
    UpdateAllRenderers();
    GetRenderManager().RenderCameras();
    glFinish();
    device.EndFrame();
}
