#pragma once
// Values and small records shared by every graphics device and its callers: ids,
// primitive kinds, render-state descriptors and their immutable state objects, fog and
// light records. Plain data; any thread.

#include <cstdint>
#include <cstring>

// 32-bit handles from the device's process-wide counters (first texture id 11, first
// buffer id 1); never reused.
using TextureID = uint32_t;
using BufferID = uint32_t;

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// Renderer kinds stored in the device's `renderer` field.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNone = 0,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES20Mobile = 10,
    kGfxRendererOpenGLES30 = 11,
    kGfxRendererMetal = 16,
    // What start-up maps an unknown rendering API to; no back end has it.
    kGfxRendererUnknownAPI = 4,
};

// Every programme set has six stages.
constexpr int kShaderTypeCount = 6;
constexpr int kShaderTypeVertex = 1;
constexpr int kShaderTypeFragment = 2;

// Clear flags.
enum ClearFlags : uint32_t
{
    kClearColor = 1,
    kClearDepth = 2,
    kClearStencil = 4,
    kClearAll = 7,
};

// Texture dimensions as the devices use them.
enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5,
};

enum TextureFilterMode : int32_t
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum TextureWrapMode : int32_t
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
};

// Texture-coordinate generation modes.
enum TexGenMode : int32_t
{
    kTexGenDisabled = 0,
    kTexGenSphereMap = 1,
    kTexGenObject = 2,
    kTexGenEyeLinear = 3,
    kTexGenCubeReflect = 4,
    kTexGenCubeNormal = 5,
};

// Compare functions of depth, stencil and alpha tests (0 = disabled).
enum CompareFunction : int32_t
{
    kFuncDisabled = 0,
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
    kFuncCount = 9,
};

enum BlendMode : int32_t
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
    kBlendModeCount = 11,
};

enum BlendOp : int32_t
{
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
    kBlendOpCount = 5,
};

enum StencilOp : int32_t
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
    kStencilOpCount = 8,
};

enum CullMode : int32_t
{
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

// Colour write mask bits.
enum ColorWriteMask : uint32_t
{
    kColorWriteA = 1,
    kColorWriteB = 2,
    kColorWriteG = 4,
    kColorWriteR = 8,
    kColorWriteAll = 15,
};

enum FogMode : int32_t
{
    kFogUnknown = -1,
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
    kFogModeCount = 4,
};

// Descriptors compared byte-wise as cache keys; keep them free of padding.
struct GfxBlendStateDesc
{
    int32_t srcBlend = kBlendOne;
    int32_t dstBlend = kBlendZero;
    int32_t srcBlendAlpha = kBlendOne;
    int32_t dstBlendAlpha = kBlendZero;
    int32_t blendOp = kBlendOpAdd;
    int32_t blendOpAlpha = kBlendOpAdd;
    uint32_t renderTargetWriteMask = kColorWriteAll;
    int32_t alphaTest = kFuncDisabled;
    int32_t alphaToMask = 0;
};

struct GfxDepthStateDesc
{
    int32_t depthWrite = 1;
    int32_t depthFunc = kFuncLEqual;
};

struct GfxStencilStateDesc
{
    int32_t stencilEnable = 0;
    uint32_t readMask = 255;
    uint32_t writeMask = 255;
    int32_t stencilFuncFront = kFuncAlways;
    int32_t stencilPassOpFront = kStencilOpKeep;
    int32_t stencilFailOpFront = kStencilOpKeep;
    int32_t stencilZFailOpFront = kStencilOpKeep;
    int32_t stencilFuncBack = kFuncAlways;
    int32_t stencilPassOpBack = kStencilOpKeep;
    int32_t stencilFailOpBack = kStencilOpKeep;
    int32_t stencilZFailOpBack = kStencilOpKeep;
};

struct GfxRasterStateDesc
{
    int32_t cullMode = kCullBack;
    float depthBias = 0.0f;
    float slopeScaledDepthBias = 0.0f;
};

template <typename T>
inline bool DescLess(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) < 0;
}

// Immutable state objects a device creates once per descriptor and keeps until it ends.
struct DeviceBlendState
{
    GfxBlendStateDesc sourceState;
};
struct DeviceDepthState
{
    GfxDepthStateDesc sourceState;
};
struct DeviceStencilState
{
    GfxStencilStateDesc sourceState;
};
struct DeviceRasterState
{
    GfxRasterStateDesc sourceState;
};

// Fog parameters as EnableFog receives them (32 bytes).
struct GfxFogParams
{
    int32_t mode = kFogDisabled;
    float color[4] = {0, 0, 0, 0};
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};
static_assert(sizeof(GfxFogParams) == 32, "fog parameters are 32 bytes");

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
};

// One fixed-function vertex light. Directional lights carry their direction in position.
struct GfxVertexLight
{
    float position[4] = {0, 0, 0, 1};
    float spotDirection[4] = {0, 0, 1, 0};
    float color[4] = {0, 0, 0, 0};
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = -1.0f;
    int32_t type = kLightPoint;
};

// A texture set-up handed to a texture unit: texture, flags (bits 0-3 dimension, 4-7
// texgen mode, bit 8 identity matrix), mip bias and the texture matrix.
struct TexEnvData
{
    TextureID textureID = 0;
    uint32_t flags = 0;
    float bias = 0.0f;
    int32_t samplerUnit = -1;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    int GetDimension() const { return int(flags & 15u); }
    int GetTexGen() const { return int((flags >> 4) & 15u); }
    bool IsIdentityMatrix() const { return (flags & 256u) != 0; }
    static uint32_t MakeFlags(int dimension, int texGen, bool identity)
    {
        return uint32_t(dimension & 15) | (uint32_t(texGen & 15) << 4) | (identity ? 256u : 0u);
    }
};
static_assert(sizeof(TexEnvData) == 80, "texture entries of parameter buffers are 80 bytes");

// One stage of a fixed-function texture combiner set, as a material pass declares it.
struct TextureCombinerStage
{
    int32_t textureNameID = -1;
    int32_t matrixNameID = -1;
    int32_t colorNameID = -1;   // property giving the constant colour, -1 for constantColor
    float constantColor[4] = {0, 0, 0, 0};
    uint32_t colorCombiner = 0; // combiner words, see the fixed-function generator
    uint32_t alphaCombiner = 0;
    int32_t dimension = kTexDim2D;
    int32_t texGen = kTexGenDisabled;
};

// Handles the devices give back for objects only they understand.
struct TextureCombinersHandle
{
    void* object = nullptr;
    explicit operator bool() const { return object != nullptr; }
};

// A render surface: the part every back end shares; back ends derive their own records.
struct RenderSurfaceBase
{
    TextureID textureID = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 1;
    uint32_t flags = 0;
    bool colorSurface = false;
    bool backBuffer = false;
    bool shouldDiscard = false;
    bool shouldClear = false;
};
using RenderSurfaceHandle = RenderSurfaceBase*;

// Render-surface creation flags.
enum SurfaceCreateFlags : uint32_t
{
    kSurfaceCreateMipmap = 2,
    kSurfaceCreateSRGB = 4,
    kSurfaceCreateShadowmap = 8,
    kSurfaceCreateAutoGenMips = 0x80,
};
