/*
 * Collects counters and timings in two halves, one for the device and one for the client, and each
 * copy call moves one half without touching the other. BeginFrameTiming must run before either end
 * call, because both measure from the start time it stores. The end calls add to a running total;
 * ResetFrame does not clear it.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Platform/PlatformClock.h"

#include <algorithm>

void GfxDeviceStats::SetScreenParams(int width, int height, int backBpp, int frontBpp, int depthBpp, int aa)
{
    screenWidth = width;
    screenHeight = height;
    if (backBpp >= 0)
        backBufferBPP = backBpp;
    if (frontBpp >= 0)
        frontBufferBPP = frontBpp;
    if (depthBpp >= 0)
        depthBufferBPP = depthBpp;
    if (aa >= 0)
        antiAliasing = aa;
    // The front buffer counts once, back and depth once per sample, and antiAliasing 0 counts as
    // one sample. At 64 by 64 with 4 bytes each, that is 4096 * 12 = 49152; with 4 samples, 4096 *
    // 36 = 147456.
    screenBytes = width * height * (frontBufferBPP + std::max(antiAliasing, 1) * (backBufferBPP + depthBufferBPP));
}

void GfxDeviceStats::ResetFrame()
{
    draw = DrawCounters();
    state = StateCounters();
    drawTimeTicks = 0;
    client = ClientCounters();
}

void GfxDeviceStats::ResetClientCounters()
{
    client = ClientCounters();
    clientFrameTime = 0.0f;
}

void GfxDeviceStats::BeginFrameTiming()
{
    inFrame = true;
    frameStartTime = GetTimeSinceStartup();
}

void GfxDeviceStats::EndClientFrameTiming()
{
    inFrame = false;
    clientFrameTime = float(double(clientFrameTime) + (GetTimeSinceStartup() - frameStartTime));
}

void GfxDeviceStats::EndRenderFrameTiming()
{
    inFrame = false;
    renderFrameTime = float(double(renderFrameTime) + (GetTimeSinceStartup() - frameStartTime));
}

void GfxDeviceStats::CopyDeviceStats(const GfxDeviceStats& from)
{
    draw = from.draw;
    state = from.state;
    drawTimeTicks = from.drawTimeTicks;
    renderFrameTime = from.renderFrameTime;
}

void GfxDeviceStats::CopyClientStats(const GfxDeviceStats& from)
{
    client = from.client;
    clientFrameTime = from.clientFrameTime;
}

void GfxDeviceStats::AddBatch(int batchedObjects, int primitiveCount, int vertexCount, double seconds)
{
    ++draw.batchedCalls;
    draw.batchedObjects += batchedObjects;
    state.batchedTriangles += primitiveCount;
    state.batchedVertices += vertexCount;
    // Converts seconds to whole nanoseconds: 0.002 adds 2000000.
    drawTimeTicks += int64_t(seconds * 1e9);
}

