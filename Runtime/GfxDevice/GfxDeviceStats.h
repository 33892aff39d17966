#pragma once
// Per-frame drawing statistics of a device: counters the device increments, counters
// the main thread keeps, the screen's memory estimate and the frame timing. Owned by
// its device; device thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

struct GfxDeviceStats
{
    // Counters the device writes while drawing.
    struct DrawCounters
    {
        int32_t calls = 0;
        int32_t triangles = 0;
        int32_t vertices = 0;
        int32_t batchedCalls = 0;
        int32_t batchedObjects = 0;
    };
    struct StateCounters
    {
        int32_t batchedTriangles = 0;
        int32_t batchedVertices = 0;
        int32_t renderTargetChanges = 0;
        int32_t vboUploads = 0;
        int32_t vboUploadBytes = 0;
        int32_t ibUploads = 0;
        int32_t ibUploadBytes = 0;
        int32_t primitives = 0; // second primitive counter (GL primitives issued)
        int32_t shaderChanges = 0;
        int32_t textureBinds = 0;
        int32_t reserved0 = 0;
        int32_t reserved1 = 0;
    };
    struct ClientCounters
    {
        int32_t shadowCasters = 0;
        int32_t usedTextureCount = 0;
        int32_t usedTextureBytes = 0;
        int32_t renderTextureCount = 0;
        int32_t renderTextureBytes = 0;
    };

    GfxDeviceStats() = default;
    virtual ~GfxDeviceStats() = default;
    GfxDeviceStats(const GfxDeviceStats&) = default;
    GfxDeviceStats& operator=(const GfxDeviceStats&) = default;

    // Stores width and height, each of the others only when not negative, and recomputes
    // screenBytes.
    virtual void SetScreenParams(int width, int height, int backBufferBPP, int frontBufferBPP, int depthBufferBPP,
                                 int antiAliasing);
    // Called before a snapshot is taken; nothing by default.
    virtual void OnStatsSynchronize() {}

    void ResetFrame();
    void ResetClientCounters();
    void BeginFrameTiming();
    void EndClientFrameTiming();
    void EndRenderFrameTiming();
    void CopyDeviceStats(const GfxDeviceStats& from);
    void CopyClientStats(const GfxDeviceStats& from);

    // Adds one draw of primitiveCount primitives, vertexCount vertices, seconds spent.
    // Inline: every draw of every device ends here.
    void AddDrawCall(int primitiveCount, int vertexCount, double seconds)
    {
        ++draw.calls;
        draw.triangles += primitiveCount;
        draw.vertices += vertexCount;
        state.primitives += primitiveCount;
        drawTimeTicks += int64_t(seconds * 1e9);
    }
    void AddBatch(int batchedObjects, int primitiveCount, int vertexCount, double seconds);

    DrawCounters draw;
    StateCounters state;
    int64_t drawTimeTicks = 0; // device total: nanoseconds spent in draw calls
    ClientCounters client;
    int32_t screenWidth = 64;
    int32_t screenHeight = 64;
    int32_t frontBufferBPP = 4;
    int32_t backBufferBPP = 4;
    int32_t depthBufferBPP = 4;
    int32_t antiAliasing = 0;
    int32_t screenBytes = 64 * 64 * (4 + 1 * (4 + 4));
    int32_t extra0 = 0;
    int32_t extra1 = 0;
    double frameStartTime = 0.0;
    float clientFrameTime = 0.0f;
    float renderFrameTime = 0.0f;
    bool inFrame = false;
};

// The number of primitives n indices of a topology make (0 for unknown topologies).
inline int GetPrimitiveCount(int n, int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return n / 3;
    case kPrimitiveTriangleStrip: return n - 2;
    case kPrimitiveQuads: return n / 4 * 2;
    case kPrimitiveLines: return n / 2;
    case kPrimitiveLineStrip: return n - 1;
    case kPrimitivePoints: return n;
    default: return 0;
    }
}
