#pragma once
// The process-wide record of what the graphics device can do. Each back end fills it at
// creation (before the device is constructed); rendering code reads its flags and
// limits. Written on the main thread at start-up, read-only afterwards.

#include "Runtime/Image/TextureFormat.h"

#include <cstdint>
#include <string>

constexpr int kRTFormatCount = 17;

enum NPOTSupport : int32_t
{
    kNPOTNone = 0,
    kNPOTRestricted = 1,
    kNPOTFull = 2,
};

// Render-texture formats.
enum RenderTextureFormat : int32_t
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatA2R10G10B10 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGB64 = 10,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
};

// What the OpenGL ES back ends learn about their context.
struct GraphicsCapsGLES
{
    int32_t maxVertexAttribs = 16;
    int32_t maxVaryingVectors = 8;
    int32_t maxVertexTextureUnits = 0;
    int32_t maxSamples = 1;
    int32_t samplesQuery = 0;
    int32_t halfFloatType = 0;
    int32_t maxRenderBufferSize = 128;
    bool isPvrGpu = false;
    bool isMaliGpu = false;
    bool isAdrenoGpu = false;
    bool isTegraGpu = false;
    bool isIntelGpu = false;
    bool isVivanteGpu = false;
    bool hasBinaryProgramCache = false;
    bool useUniformBlocks = false;
    bool hasDebugMarkers = false;
    bool useHighpDefaultFSPrec = false;
    bool hasAlphaTestQCOM = false;
    bool hasDebugOutput = false;
    bool dropTrivialAlphaTest = false;
    bool useClientMemoryForDynamicGeometry = false;
    bool noGLBuffersForDynamicGeometry = false;
    bool has24DepthFormat = false;
    bool hasMapbuffer = false;
    bool hasMapbufferRange = false;
    bool hasDiscardFramebuffer = false;
    bool hasHalfLinearFilter = false;
    bool hasAppleMSAA = false;
    bool hasImgMSAA = false;
    bool hasMSAARenderToTexture = false;
    bool needsColorMaskWorkaround = false;
    bool maliQuirks = false;
    bool oldDriver = false;
    bool hasNLZ = false;
    bool hasDrawBuffers = false;
    bool hasPackedDepthStencilTextures = false;
    bool hasBlendMinMax = false;
    bool hasHalfFloatVertices = false;
    bool hasTwoSidedStencil = false;
};

struct GraphicsCaps
{
    GraphicsCaps();

    std::string rendererString;
    std::string vendorString;
    std::string driverVersionString;
    std::string fixedVersionString;
    std::string driverLibraryString;

    int32_t shaderCaps = 20; // shader level: 20, 30, ...
    float videoMemoryMB = 16.0f;
    int32_t maxLights = 8;
    int32_t maxAnisoLevel = 1;
    int32_t maxTexUnits = 8;
    int32_t maxTexCoords = 1;
    int32_t maxTexImageUnits = 1;
    int32_t maxTextureSize = 256;
    int32_t maxCubeMapSize = 64;
    int32_t maxRenderTextureSize = 128;
    int32_t maxMRTs = 1;
    bool supportsTextureFormat[kTexFormatCount] = {};
    bool supportsRenderTextureFormat[kRTFormatCount] = {};
    int32_t npot = kNPOTNone;
    int32_t npotRT = kNPOTNone;
    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasMultiSample = false;
    bool hasMultiSampleAutoResolve = false;
    bool hasSRGBReadWrite = false;
    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool has3DTexture = false;
    bool hasRenderTo3D = false;
    bool hasNativeDepthTexture = false;
    bool hasNativeShadowMap = false;
    bool hasStencil = false;
    bool hasStencilInDepthTexture = false;
    bool hasTwoSidedStencil = false;
    bool hasAutoMipMapGeneration = false;
    bool noMipMappedCubeRT = false;
    bool noMipMappedVolumeRT = false;
    bool canSampleRenderTargetDepth = false;
    bool noRenderTargetDepthSampling = false;
    bool canFilterHalfAndDepthRT = false;
    bool hasRGBMLightmaps = true;
    bool hasScreenSpaceShadows = true;
    bool hasShaderFeatureA = true;
    bool hasShaderFeatureB = true;
    bool hasShaderFeatureC = true;
    bool hasInstancingFeatures = false; // the derived flag (FinalizeGraphicsCaps)
    // Shadow restrictions: no soft shadows, and no native shadow-map comparison for
    // screen-space shadows or for spot lights.
    bool noSoftShadows = false;
    bool noNativeShadowMapScreenSpace = false;
    bool noNativeShadowMapSpot = false;
    // Directional shadows may be split into cascades; filtered (bilinear) shadow-map
    // comparison is not available.
    bool hasShadowCascades = false;
    bool noFilteredShadowMaps = false;
    GraphicsCapsGLES gles;
};

GraphicsCaps& GetGraphicsCaps();
// Back to the construction defaults (tests, device re-creation).
void ResetGraphicsCaps();

// The message start-up prints when the device is not supported; always empty here.
std::string CheckGraphicsCapsSupported(const GraphicsCaps& caps);
// Computes the derived flag from the shader level, render format 1, three feature flags
// and the physical memory.
void FinalizeGraphicsCaps(GraphicsCaps& caps);

// Whether name is a whole word of the current GL context's extension string (fetched
// once through the slot below and kept for the process).
bool QueryGLExtension(const char* name);
// The OpenGL ES back end installs the query of the extension string (null: none).
using GLExtensionStringQuery = const char* (*)();
void SetGLExtensionStringQuery(GLExtensionStringQuery query);
// Forgets the kept string (a new context, tests).
void ResetGLExtensionCache();
// The whole-word search on a given string.
bool FindExtensionWord(const char* extensions, const char* name);
