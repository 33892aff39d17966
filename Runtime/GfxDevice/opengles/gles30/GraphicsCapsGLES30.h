#pragma once
// Probing an OpenGL ES 3 context before the OpenGL ES 3 device is constructed: the core
// entry points, limits, texture and render formats of GraphicsCaps, plus the flags only
// this device reads (kept in GraphicsCapsGLES30). Runs on the context's thread; the
// records are read-only afterwards (tests may flip flags between steps).

#include <cstdint>

struct GraphicsCaps;

struct GraphicsCapsGLES30
{
    // Buffer updates go through an invalidating, unsynchronized mapping instead of
    // glBufferSubData.
    bool orphanBuffersOnUpdate = false;
    // Dynamic geometry and bone buffers are written through mappings.
    bool mapBuffersForWriting = true;
    bool gpuSkinning = true;
    // Bone matrices may travel in a uniform buffer (not on Adreno).
    bool uniformBuffersForSkinning = true;
    bool maliEmulator = false;
    // The device clears the default framebuffer at the start of every frame.
    bool clearAtFrameStart = true;
    int32_t maxUniformBlockSize = 16384;
    int32_t maxVertexUniformComponents = 1024;
};

GraphicsCapsGLES30& GetGraphicsCapsGLES30();

// Fills GraphicsCaps and GraphicsCapsGLES30 from the current OpenGL ES 3 context.
void InitGLES3Caps(GraphicsCaps& caps);

// The texture- and render-format support rules, split out so they can be checked
// without a context: extension presence decides the optional formats.
struct GLES3FormatExtensions
{
    bool bgra8888 = false;
    bool s3tc = false;
    bool dxt1 = false;
    bool dxt3 = false;
    bool dxt5 = false;
    bool pvrtc = false;
    bool atc = false;
    bool astc = false;
    bool colorBufferFloat = false;
    bool colorBufferHalfFloat = false;
};
void ApplyGLES3FormatSupport(GraphicsCaps& caps, const GLES3FormatExtensions& extensions);
