// Render state, fixed-function state, pipeline and depth-stencil caches and the draw
// preparation of the Metal device.

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/FixedFunctionShaderMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/VBOMetal.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace
{
// What a TextureCombinersHandle points at: a copy of the caller's stages, so the caller's array
// may go away once CreateTextureCombiners returns. Created and deleted by the two functions of the
// device below, and read when the combiners are set.
struct CombinersMetal
{
    std::vector<TextureCombinerStage> stages;
    uint32_t texGenOverrides = 0xFFFFFFFFu; // 4 bits per stage, 15 = none
};

// Order of the vertex programme map. States this order treats as equal share one programme, so it
// has to tell apart any field that changes the generated vertex source; otherwise a draw would
// pick up a programme made for another state.
struct VertexKeyLess
{
    bool operator()(const FixedFunctionStateMetal& a, const FixedFunctionStateMetal& b) const
    {
        return FixedFunctionVertexLessMetal(a, b);
    }
};
// The same for the fragment map. Keeping two orders over one key type lets the two stages be found
// or missed independently, which PrepareDraw relies on when just one of them needs generating.
struct FragmentKeyLess
{
    bool operator()(const FixedFunctionStateMetal& a, const FixedFunctionStateMetal& b) const
    {
        return FixedFunctionFragmentLessMetal(a, b);
    }
};

// Process-wide fixed-function programmes and their layouts (kept until exit).
std::map<FixedFunctionStateMetal, GpuProgramMetal*, VertexKeyLess>& VertexPrograms()
{
    static std::map<FixedFunctionStateMetal, GpuProgramMetal*, VertexKeyLess> s_Programs;
    return s_Programs;
}
std::map<FixedFunctionStateMetal, GpuProgramMetal*, FragmentKeyLess>& FragmentPrograms()
{
    static std::map<FixedFunctionStateMetal, GpuProgramMetal*, FragmentKeyLess> s_Programs;
    return s_Programs;
}
// Its address matters as much as its content: PrepareDraw stores the pointer in m_ProgramParams
// and later compares against it to recognise a generated programme. A copy of the layout would not
// be recognised.
GpuProgramParameters& VertexLayout()
{
    static GpuProgramParameters s_Layout;
    return s_Layout;
}
GpuProgramParameters& FragmentLayout()
{
    static GpuProgramParameters s_Layout;
    return s_Layout;
}
// Has to run before a layout is read for its constant buffer sizes. The flag keeps the build to a
// single run, so layouts are not filled a second time by later draws.
void EnsureFixedFunctionLayouts()
{
    static bool s_Built = false;
    if (!s_Built)
    {
        BuildFixedFunctionUniformLayouts(VertexLayout(), FragmentLayout());
        s_Built = true;
    }
}

// The table is indexed by the engine's blend mode, so its order must follow that enumeration. A
// value outside the range gives One instead of reading past the table.
MTLBlendFactor BlendFactorToMetal(int factor)
{
    static constexpr MTLBlendFactor kTable[kBlendModeCount] = {
        MTLBlendFactorZero,
        MTLBlendFactorOne,
        MTLBlendFactorDestinationColor,
        MTLBlendFactorSourceColor,
        MTLBlendFactorOneMinusDestinationColor,
        MTLBlendFactorSourceAlpha,
        MTLBlendFactorOneMinusSourceColor,
        MTLBlendFactorDestinationAlpha,
        MTLBlendFactorOneMinusDestinationAlpha,
        MTLBlendFactorSourceAlphaSaturated,
        MTLBlendFactorOneMinusSourceAlpha,
    };
    // With the array bound given, missing entries would be zero-filled without tripping this
    // check; a new blend mode therefore needs its entry added by hand, in the right position.
    static_assert(sizeof(kTable) / sizeof(kTable[0]) == kBlendModeCount);
    return factor >= 0 && factor < kBlendModeCount ? kTable[factor] : MTLBlendFactorOne;
}

MTLBlendOperation BlendOpToMetal(int op)
{
    static constexpr MTLBlendOperation kTable[kBlendOpCount] = {
        MTLBlendOperationAdd, MTLBlendOperationSubtract, MTLBlendOperationReverseSubtract,
        MTLBlendOperationMin, MTLBlendOperationMax,
    };
    return op >= 0 && op < kBlendOpCount ? kTable[op] : MTLBlendOperationAdd;
}

// Index 0 and the last entry both give Always, so a comparison that is switched off passes
// everything. PrepareDraw uses that by passing 0 when no depth state is set.
MTLCompareFunction CompareToMetal(int function)
{
    static constexpr MTLCompareFunction kTable[kFuncCount] = {
        MTLCompareFunctionAlways,   MTLCompareFunctionNever,        MTLCompareFunctionLess,
        MTLCompareFunctionEqual,    MTLCompareFunctionLessEqual,    MTLCompareFunctionGreater,
        MTLCompareFunctionNotEqual, MTLCompareFunctionGreaterEqual, MTLCompareFunctionAlways,
    };
    return function >= 0 && function < kFuncCount ? kTable[function] : MTLCompareFunctionAlways;
}

// A plain cast, with no table: it holds as long as the engine's stencil operations are numbered
// like Metal's, from Keep at 0 upwards. Values outside the range become Keep, which leaves the
// stencil buffer alone.
MTLStencilOperation StencilOpToMetal(int op)
{
    return op >= 0 && op < kStencilOpCount ? MTLStencilOperation(op) : MTLStencilOperationKeep;
}

// True when the state equals what a fresh Metal colour attachment already does: source written
// unchanged, all channels enabled. The write mask belongs in the test because PrepareDraw copies
// it only for states that fail here; without it, a One/Zero/Add state that masks out alpha would
// still write alpha.
bool IsIdentityBlend(const GfxBlendStateDesc& d)
{
    return d.srcBlend == kBlendOne && d.srcBlendAlpha == kBlendOne && d.dstBlend == kBlendZero &&
           d.dstBlendAlpha == kBlendZero && d.blendOp == kBlendOpAdd && d.blendOpAlpha == kBlendOpAdd &&
           d.renderTargetWriteMask == kColorWriteAll;
}

// Builds the descriptor for one face. The compare function and the three operations are per face,
// while the read and write masks are shared by both.
std::shared_ptr<MTLStencilDescriptor> MakeStencil(const GfxStencilStateDesc& s, bool front)
{
    auto d = std::make_shared<MTLStencilDescriptor>();
    d->stencilCompareFunction = CompareToMetal(front ? s.stencilFuncFront : s.stencilFuncBack);
    d->stencilFailureOperation = StencilOpToMetal(front ? s.stencilFailOpFront : s.stencilFailOpBack);
    d->depthFailureOperation = StencilOpToMetal(front ? s.stencilZFailOpFront : s.stencilZFailOpBack);
    d->depthStencilPassOperation = StencilOpToMetal(front ? s.stencilPassOpFront : s.stencilPassOpBack);
    d->readMask = s.readMask;
    d->writeMask = s.writeMask;
    return d;
}

// Turns a key into raw bytes for the cache lookup. Padding is copied too, so the key must be
// cleared with memset before its fields are filled; otherwise two equal keys could differ in
// padding and miss each other.
template <typename Key> std::array<uint8_t, sizeof(Key)> KeyBytes(const Key& key)
{
    std::array<uint8_t, sizeof(Key)> bytes;
    std::memcpy(bytes.data(), &key, sizeof(Key));
    return bytes;
}

// Gives Invalid for a missing surface, a dummy one or one without a texture, which tells the
// pipeline that the attachment is absent. The depth surface's stencil format is not covered here,
// since it comes from secondTexture.
MTLPixelFormat SurfaceFormat(const RenderSurfaceMetal* surface)
{
    if (surface == nullptr || (surface->flags & kSurfaceFlagDummy) || !surface->texture)
        return MTLPixelFormatInvalid;
    return surface->texture->pixelFormat();
}
} // namespace

// Compares addresses, not contents, so it is true just for the two shared layouts of this module.
// Null gives false.
bool IsFixedFunctionLayoutMetal(const GpuProgramParameters* params)
{
    return params != nullptr && (params == &VertexLayout() || params == &FragmentLayout());
}

// --- State objects -----------------------------------------------------------------------------

DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendStateDesc& desc)
{
    // The cast only fits the interface's non-const return type. The object comes from
    // m_StateObjects, and the code here reads it through sourceState without writing to it.
    return const_cast<DeviceBlendStateGLES*>(m_StateObjects.GetBlendState(desc));
}

DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthStateDesc& desc)
{
    return const_cast<DeviceDepthStateGLES*>(m_StateObjects.GetDepthState(desc));
}

DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilStateDesc& desc)
{
    return const_cast<DeviceStencilStateGLES*>(m_StateObjects.GetStencilState(desc));
}

DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterStateDesc& desc)
{
    return const_cast<DeviceRasterStateGLES*>(m_StateObjects.GetRasterState(desc));
}

// No dirty flag is needed: the state pointer is part of the pipeline key that PrepareDraw builds
// for each draw, so a change selects another pipeline by itself. The reference value goes into all
// four components of the built-in vector.
void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    m_BlendState = state;
    m_BuiltinValues.Vec(kShaderVecFFAlphaTestRef) = BuiltinVector{alphaRef, alphaRef, alphaRef, alphaRef};
}

// Only records the state. The encoder sees it at the next PrepareDraw, and setting the same
// pointer again costs nothing there.
void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    if (state == m_RasterState)
        return;
    m_RasterState = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_DepthState)
        return;
    m_DepthState = state;
    m_DepthStencilDirty = true;
}

// The reference value takes part in the comparison because it is sent to the encoder separately
// from the state object; a changed reference with the same state must still mark the pair dirty.
void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    if (state == m_StencilState && stencilRef == m_StencilRef)
        return;
    m_StencilState = state;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    if ((m_InvertProjection != 0) == invert)
        return;
    // The base class goes first so that m_InvertProjection already holds the new value when the
    // projection is set again.
    GfxDevice::SetInvertProjectionMatrix(invert);
    // The device projection follows the flag.
    SetProjectionMatrix(m_Projection);
    // Both flags are needed: the winding in PrepareDraw depends on the inversion, and so does the
    // depth-stencil key, whose faces may be swapped.
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackface)
        return;
    m_UserBackface = enable;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (wire == m_Wireframe)
        return;
    m_Wireframe = wire;
    m_RasterDirty = true;
}

// The normalisation mode is stored before the early return, so it changes even when the backface
// flag does not. Only the flag affects the winding and hence the raster state.
void GfxDeviceMetal::SetNormalizationBackface(int32_t normalization, bool backface)
{
    m_NormalizationMode = normalization;
    if (backface == m_BackfaceFlag)
        return;
    m_BackfaceFlag = backface;
    m_RasterDirty = true;
}

// --- Fixed-function state ------------------------------------------------------------------------

void GfxDeviceMetal::SetFFLighting(bool on, bool separateSpecular, int32_t colorMaterial)
{
    m_FF.lighting = on;
    m_FF.separateSpecular = separateSpecular;
    m_FF.colorMaterial = colorMaterial;
}

void GfxDeviceMetal::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                 const float emissive[4], float shininess)
{
    std::memcpy(m_Material[0], ambient, 16);
    std::memcpy(m_Material[1], diffuse, 16);
    std::memcpy(m_Material[2], specular, 16);
    std::memcpy(m_Material[3], emissive, 16);
    m_Material[0][3] = 1.0f;
    m_Material[2][3] = 1.0f;
    m_Material[3][3] = 1.0f;
    m_Shininess = std::clamp(shininess, 0.0f, 1.0f) * 128.0f;
}

void GfxDeviceMetal::SetColor(const float color[4])
{
    m_BuiltinValues.Vec(kShaderVecFFColor) = BuiltinVector{color[0], color[1], color[2], color[3]};
}

void GfxDeviceMetal::SetAmbient(const float color[4])
{
    m_BuiltinValues.Vec(kShaderVecLightModelAmbient) = BuiltinVector{color[0], color[1], color[2], color[3]};
}

// Indices outside 0..7 are ignored. The type is kept apart from the light's values because it
// selects the generated programme through the key, while the values are constants written per
// draw.
void GfxDeviceMetal::SetLight(int32_t light, const GfxVertexLight& data)
{
    if (light < 0 || light >= 8)
        return;
    m_FF.lightTypes[light] = data.type;
    SetupVertexLightParams(*this, light, data);
}

// Lights from startLight on are off, so the clamped index is also the number of active lights: 3
// leaves lights 0 to 2. The rest get a black colour and a direction along z, so a programme that
// still reads them adds no diffuse light and has no zero-length direction to normalise.
void GfxDeviceMetal::DisableLights(int32_t startLight)
{
    m_FF.lightCount = std::clamp(startLight, 0, 8);
    for (int i = m_FF.lightCount; i < 8; ++i)
    {
        m_BuiltinValues.Vec(kShaderVecLight0Diffuse + i) = BuiltinVector{0, 0, 0, 0};
        m_BuiltinValues.Vec(kShaderVecLight0Position + i) = BuiltinVector{0, 0, 1, 0};
    }
}

// A negative count gives an empty handle. Zero, or a null stage array, gives a real object without
// stages, and setting that one turns texturing off by making the texture count 0.
TextureCombinersHandle GfxDeviceMetal::CreateTextureCombiners(int32_t count, const TextureCombinerStage* stages,
                                                              const GfxPropertySource*, bool, bool)
{
    if (count < 0)
        return TextureCombinersHandle{};
    auto* combiners = new CombinersMetal();
    if (count > 0 && stages != nullptr)
        combiners->stages.assign(stages, stages + count);
    return TextureCombinersHandle{combiners};
}

// Clearing the object makes a second call with the same handle do nothing. Other copies of the
// handle still hold the old pointer and must not be used afterwards.
void GfxDeviceMetal::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    delete static_cast<CombinersMetal*>(combiners.object);
    combiners.object = nullptr;
}

void GfxDeviceMetal::SetTextureCombiners(TextureCombinersHandle handle, const GfxPropertySource* props)
{
    const auto* combiners = static_cast<const CombinersMetal*>(handle.object);
    // An empty handle leaves the previous combiners in force; it does not disable them.
    if (combiners == nullptr)
        return;
    std::vector<TexEnvData> setups;
    std::vector<float> colors;
    ResolveTextureCombinerStages(combiners->stages.data(), combiners->stages.size(), props, setups, colors);
    // The resolved colours are a flat float array with four values per stage, which the cast
    // presents as rows. Both vectors live until the call returns, and the callee copies the
    // colours into the stage records.
    SetTextureCombinersThreadable(handle, setups.data(), reinterpret_cast<const float(*)[4]>(colors.data()));
}

// Fills the stage records that BuildFixedFunctionState later turns into a key. texEnvData and
// texColors need an entry for each stage that is applied. Nothing is generated here, so several
// changes between two draws cost one lookup.
void GfxDeviceMetal::SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                                   const float (*texColors)[4])
{
    const auto* combiners = static_cast<const CombinersMetal*>(handle.object);
    if (combiners == nullptr)
        return;
    // The stage records hold eight stages; the fixed-function key has no room for more.
    const int count = std::min({int(combiners->stages.size()), GetGraphicsCaps().maxTexImageUnits, 8});
    m_FF.textureCount = count;
    for (int i = 0; i < count; ++i)
    {
        ApplyTextureEnvironment(i, i, texEnvData[i]);
        TextureUnitStateGLES& stage = m_FF.units[i];
        std::memcpy(stage.envColor, texColors[i], 16);
        stage.colorCombiner = combiners->stages[size_t(i)].colorCombiner;
        stage.alphaCombiner = combiners->stages[size_t(i)].alphaCombiner;
        stage.dimension = texEnvData[i].GetDimension();
    }
    // Units beyond the new count drop their position and normal bits, or the "Any" queries would
    // go on asking for vertex data that no active stage uses.
    for (int i = count; i < 8; ++i)
    {
        m_TexGenPositionMask &= ~(1u << i);
        m_TexGenNormalMask &= ~(1u << i);
    }
}

// Records the coordinate generation and matrix of one unit. Object and eye-linear modes need the
// position, the sphere map and cube modes the normal; the two masks repeat these answers as one
// bit per unit, so the "Any" queries need no loop.
void GfxDeviceMetal::SetTextureTransform(int32_t unit, int32_t dimension, int32_t texGen, bool identity,
                                         const float matrix[16])
{
    if (unit < 0 || unit >= 8)
        return;
    TextureUnitStateGLES& stage = m_FF.units[unit];
    stage.texGen = texGen;
    stage.needsPosition = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    stage.needsNormal = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* m = identity || matrix == nullptr ? kIdentity : matrix;
    std::memcpy(stage.matrix, m, sizeof(stage.matrix));
    stage.identityMatrix = identity;
    // The elements tested are the ones that produce w in a column-major matrix. If they are 0, 0,
    // 0, 1, then w stays as it came in and no divide is needed, so a plain scale or offset is not
    // projective. Only 2D textures are considered.
    stage.projective = dimension == kTexDim2D && !identity && std::memcmp(m, kIdentity, 64) != 0 &&
                       (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f);
    const uint32_t bit = 1u << unit;
    m_TexGenPositionMask = stage.needsPosition ? (m_TexGenPositionMask | bit) : (m_TexGenPositionMask & ~bit);
    m_TexGenNormalMask = stage.needsNormal ? (m_TexGenNormalMask | bit) : (m_TexGenNormalMask & ~bit);
}

bool GfxDeviceMetal::IsPositionRequiredForTexGen(int32_t unit) const
{
    // The lower bound and textureCount keep stale records of unused units out of the answer. With
    // a vertex programme set, generated coordinates play no part, so the answer is false.
    return unit >= 0 && unit < m_FF.textureCount && unit < 8 && !m_UsingShaders && m_FF.units[unit].needsPosition;
}

bool GfxDeviceMetal::IsNormalRequiredForTexGen(int32_t unit) const
{
    return unit >= 0 && unit < m_FF.textureCount && unit < 8 && !m_UsingShaders && m_FF.units[unit].needsNormal;
}

bool GfxDeviceMetal::IsPositionRequiredForTexGenAny() const
{
    return m_TexGenPositionMask != 0 && !m_UsingShaders;
}

bool GfxDeviceMetal::IsNormalRequiredForTexGenAny() const
{
    return m_TexGenNormalMask != 0 && !m_UsingShaders;
}

// --- Programmes -----------------------------------------------------------------------------------

void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                          const GpuProgramParameters* const params[kShaderTypeCount],
                                          const uint8_t* const buffers[kShaderTypeCount])
{
    // Immediate draws with a vertex programme feed every channel they have, wired canonically.
    m_ImmediateChannels = ChannelAssigns();
    for (int source : {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelColor, kShaderChannelTexCoord0,
                       kShaderChannelTexCoord1})
        m_ImmediateChannels.Bind(source, GetCanonicalTargetForChannel(source));
    EnsurePassBegun();
    m_ConstantBufferPool.BeginBlock();
    // Forces the next draw that needs a generated programme to lay out the constant block again,
    // because the layout made here follows the caller's programmes.
    m_FixedFunctionActive = false;
    for (int type = 1; type < kShaderTypeCount; ++type)
    {
        // Slot 0 is skipped by the loop. The dynamic_cast turns a programme of another class into
        // null, so it is treated like an absent one.
        m_Programs[type] = programs != nullptr ? dynamic_cast<GpuProgramMetal*>(programs[type]) : nullptr;
        m_ProgramParams[type] = params != nullptr ? params[type] : nullptr;
        m_ProgramBuffers[type] = buffers != nullptr ? buffers[type] : nullptr;
        if (m_Programs[type] != nullptr && m_ProgramParams[type] != nullptr &&
            !m_ProgramParams[type]->GetConstantBuffers().empty())
            m_ConstantBufferPool.AddStage(type, m_ProgramParams[type]->GetConstantBuffers()[0].size);
    }
    m_ConstantBufferPool.EndLayout();
    // Only the vertex slot decides. A fragment programme alone still counts as fixed-function
    // vertex processing, so coordinate generation stays in force.
    m_UsingShaders = m_Programs[1] != nullptr;
    for (int type = 1; type < kShaderTypeCount; ++type)
        if (m_Programs[type] != nullptr && m_ProgramParams[type] != nullptr)
            m_Programs[type]->ApplyGpuProgram(*m_ProgramParams[type], m_ProgramBuffers[type]);
}

// Packs the recorded state into the key for the programme maps. Fields that cannot matter stay
// zero, for example all light fields while lighting is off, so that such changes do not lead to
// another programme being compiled.
FixedFunctionStateGLES GfxDeviceMetal::BuildFixedFunctionState(bool hasVertexColor, bool normalInput) const
{
    FixedFunctionStateMetal key;
    std::memset(&key, 0, sizeof(key));
    uint16_t flags = 0;
    if (m_FF.lighting)
    {
        flags |= FixedFunctionStateMetal::kLighting;
        key.lightCount = uint8_t(std::clamp(m_FF.lightCount, 0, 8));
        // Stays true when there are no lights at all, so lighting with a light count of 0 also
        // sets the all-directional flag.
        bool allDirectional = true;
        for (int i = 0; i < key.lightCount; ++i)
        {
            // Four bits per light, light 0 lowest: types 1 and 2 for lights 0 and 1 give 0x21.
            key.lightTypes |= uint32_t(m_FF.lightTypes[i] & 15) << (i * 4);
            allDirectional = allDirectional && m_FF.lightTypes[i] == kLightDirectional;
        }
        if (allDirectional)
            flags |= FixedFunctionStateMetal::kAllLightsDirectional;
        if (m_FF.separateSpecular)
            flags |= FixedFunctionStateMetal::kSpecular;
        if (m_FF.colorMaterial == 1)
            flags |= FixedFunctionStateMetal::kColorMaterialEmission;
        else if (m_FF.colorMaterial == 2)
            flags |= FixedFunctionStateMetal::kColorMaterialAmbientDiffuse;
        else if (m_FF.colorMaterial != 0)
            LogToConsole("Unsupported color material mode", 0, __FILE__, __LINE__, kLogModeError, 0, 0);
    }
    key.stageCount = uint8_t(std::clamp(m_FF.textureCount, 0, 8));
    for (int i = 0; i < key.stageCount; ++i)
    {
        const TextureUnitStateGLES& stage = m_FF.units[i];
        key.colorCombiners[i] = stage.colorCombiner;
        key.alphaCombiners[i] = stage.alphaCombiner;
        // The value 255 counts as no coordinate generation and shares a key with 0.
        const int texGen = stage.texGen == 255 ? 0 : stage.texGen;
        key.texGenModes[i] = uint32_t(texGen);
        if (stage.dimension == kTexDimCUBE)
            key.cubeBits |= uint8_t(1u << i);
        // Two bits per stage: the low one says that the coordinates need work (a matrix or
        // generation), the high one that they are divided by w. Stage 1 with a projective matrix
        // gives 4 + 8 = 12.
        if (!stage.identityMatrix || texGen != 0)
            key.texCoordFlags |= 1u << (i * 2);
        if (stage.projective)
            key.texCoordFlags |= 2u << (i * 2);
    }
    const int fog = m_FogCache.mode;
    key.fogMode = uint8_t(fog < 0 ? 0 : fog);
    const int alpha = m_BlendState != nullptr ? m_BlendState->sourceState.alphaTest : 0;
    // An absent test, -1 and Always all let each fragment pass, so they are folded into 0 and
    // share one programme without the test.
    key.alphaTestFunc = uint8_t(alpha == 0 || alpha == -1 || alpha == kFuncAlways ? 0 : alpha);
    if (!hasVertexColor)
        flags |= FixedFunctionStateMetal::kConstantColor;
    if (normalInput)
        flags |= kFFMetalNormalInput;
    key.flags = flags;
    return key;
}

// --- Draw preparation ------------------------------------------------------------------------------

void GfxDeviceMetal::SetVertexStream(const MTLBufferRef& buffer, int offset, int index)
{
    if (index < 0 || index >= 4)
        return;
    if (m_VertexStreams[index] == buffer && m_VertexStreamOffsets[index] == offset)
        return;
    EnsurePassBegun();
    MTLRenderCommandEncoder* encoder = GetEncoder();
    if (encoder == nullptr)
        return;
    encoder->setVertexBuffer(buffer, offset, index + 1);
    m_VertexStreams[index] = buffer;
    m_VertexStreamOffsets[index] = offset;
}

// Slot 5 follows the slots of the four vertex streams, so this binding does not disturb them.
void GfxDeviceMetal::BindDefaultColorStream()
{
    EnsurePassBegun();
    if (MTLRenderCommandEncoder* encoder = GetEncoder())
        encoder->setVertexBuffer(m_DefaultColorStream, 0, 5);
}

// Picks the programmes, finds or builds the pipeline, then sends changed state to the encoder.
// Depth, stencil and raster setters only record values and dirty flags; they reach Metal here.
// False means the caller must not draw: no layout, no encoder, a programme that could not be
// built, or a pipeline that failed.
bool GfxDeviceMetal::PrepareDraw(const VertexLayoutMetal* layout, const ChannelAssigns& channels)
{
    if (layout == nullptr)
        return false;
    EnsurePassBegun();
    MTLRenderCommandEncoder* encoder = GetEncoder();
    if (encoder == nullptr)
        return false;
    MetalContext& c = GetMetalContext();
    // False when the colour input is fed by another channel or by none; the key then asks for a
    // programme that uses a constant colour.
    const bool hasVertexColor = channels.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor;
    const int fogMode = m_UsingShaders && m_FogCache.mode != -1 ? m_FogCache.mode : 0;

    if (m_Programs[1] == nullptr || m_Programs[2] == nullptr || m_FixedFunctionActive)
    {
        bool normalInput = false;
        for (int input = kVertexCompVertex; input <= kVertexCompTexCoord7; ++input)
            if (channels.GetSourceForTarget(input) == kShaderChannelNormal)
                normalInput = true;
        const FixedFunctionStateMetal key = BuildFixedFunctionState(hasVertexColor, normalInput);
        // Generated programmes all have the same uniform sizes: once laid out, later draws
        // write into the block the previous draw copied forward.
        const bool layoutReady = m_FixedFunctionActive;
        EnsureFixedFunctionLayouts();
        // A stage is chosen anew when its slot is empty or holds a generated programme from an
        // earlier draw, since the state may have changed in between. A programme supplied by the
        // caller has another layout pointer and is left in place.
        const bool needVertex =
            m_Programs[1] == nullptr || (m_FixedFunctionActive && m_ProgramParams[1] == &VertexLayout());
        const bool needFragment =
            m_Programs[2] == nullptr || (m_FixedFunctionActive && m_ProgramParams[2] == &FragmentLayout());
        GpuProgramMetal* vertex = nullptr;
        GpuProgramMetal* fragment = nullptr;
        if (needVertex)
        {
            auto it = VertexPrograms().find(key);
            vertex = it != VertexPrograms().end() ? it->second : nullptr;
        }
        if (needFragment)
        {
            auto it = FragmentPrograms().find(key);
            fragment = it != FragmentPrograms().end() ? it->second : nullptr;
        }
        const bool missingVertex = needVertex && vertex == nullptr;
        const bool missingFragment = needFragment && fragment == nullptr;
        // With both stages missing, one library holds both entries and a single compile is enough.
        // If one stage is already cached, only the source of the other is generated.
        if (missingVertex && missingFragment)
        {
            const MTLLibraryRef library = CompileMetalLibrary(GenerateFixedFunctionSource(key));
            vertex = CreateMetalProgramFromLibrary(GpuProgramMetal::kVertex, library, "ffpMtlVProgMain");
            fragment = CreateMetalProgramFromLibrary(GpuProgramMetal::kFragment, library, "ffpMtlFShaderMain");
        }
        else if (missingVertex)
            vertex = CreateMetalProgramFromSource(GpuProgramMetal::kVertex, GenerateFixedFunctionVertexSource(key),
                                                  "ffpMtlVProgMain");
        else if (missingFragment)
            fragment = CreateMetalProgramFromSource(GpuProgramMetal::kFragment,
                                                    GenerateFixedFunctionFragmentSource(key), "ffpMtlFShaderMain");
        // Only working programmes are stored, so a failed one is tried again at the next draw. The
        // pipeline cache further down behaves differently and remembers failures.
        if (missingVertex && vertex != nullptr)
            VertexPrograms()[key] = vertex;
        if (missingFragment && fragment != nullptr)
            FragmentPrograms()[key] = fragment;
        // Leaves before the slots and m_FixedFunctionActive are touched, so a failure does not
        // leave a half-installed pair behind.
        if ((needVertex && vertex == nullptr) || (needFragment && fragment == nullptr))
            return false;
        if (needVertex)
        {
            m_Programs[1] = vertex;
            m_ProgramParams[1] = &VertexLayout();
        }
        if (needFragment)
        {
            m_Programs[2] = fragment;
            m_ProgramParams[2] = &FragmentLayout();
        }
        m_FixedFunctionActive = true;

        if (!layoutReady)
        {
            m_ConstantBufferPool.BeginBlock();
            for (int type = 1; type <= 2; ++type)
                if (!m_ProgramParams[type]->GetConstantBuffers().empty())
                    m_ConstantBufferPool.AddStage(type, m_ProgramParams[type]->GetConstantBuffers()[0].size);
            m_ConstantBufferPool.EndLayout();
        }
        for (int i = 0; i < m_FF.textureCount && i < 8; ++i)
        {
            const float* color = m_FF.units[i].envColor;
            m_BuiltinValues.Vec(kShaderVecFFTextureEnvColor0 + i) =
                BuiltinVector{color[0], color[1], color[2], color[3]};
        }
        // The material goes into the built-in values here, before WriteParameters reads them
        // below; values set after that loop would only show in the next draw.
        if (m_FF.lighting)
        {
            const auto vec = [](const float* v) { return BuiltinVector{v[0], v[1], v[2], v[3]}; };
            m_BuiltinValues.Vec(kShaderVecFFMatEmission) = vec(m_Material[3]);
            m_BuiltinValues.Vec(kShaderVecFFMatAmbient) = vec(m_Material[0]);
            m_BuiltinValues.Vec(kShaderVecFFMatDiffuse) = vec(m_Material[1]);
            m_BuiltinValues.Vec(kShaderVecFFMatSpecular) = vec(m_Material[2]);
            m_BuiltinValues.Vec(kShaderVecFFMatShininess) =
                BuiltinVector{m_Shininess, m_Shininess, m_Shininess, m_Shininess};
        }
        for (int type = 1; type <= 2; ++type)
            if (m_ProgramParams[type] == &VertexLayout() || m_ProgramParams[type] == &FragmentLayout())
                m_Programs[type]->WriteParameters(*m_ProgramParams[type], nullptr, &m_BuiltinValues);
    }

    PipelineStateKey key;
    // Clears padding and unused colour slots. Zero is MTLPixelFormatInvalid, so a single target
    // always gives the same bytes for the other three slots.
    std::memset(&key, 0, sizeof(key));
    key.vertexProgram = m_Programs[1];
    key.fragmentProgram = m_Programs[2];
    key.layout = layout;
    key.blendState = m_BlendState;
    for (int i = 0; i < c.targets.count && i < 4; ++i)
        key.colorFormats[i] = SurfaceFormat(c.targets.colors[i]);
    // The first colour target decides the sample count. A count of 0 is raised to 1, the lowest
    // Metal accepts.
    key.sampleCount = c.targets.colors[0] != nullptr ? std::max(1, c.targets.colors[0]->samples) : 1;
    const RenderSurfaceMetal* depth = c.targets.depth;
    key.depthFormat = SurfaceFormat(depth);
    key.stencilFormat = depth != nullptr && !(depth->flags & kSurfaceFlagDummy) && depth->secondTexture
                            ? depth->secondTexture->pixelFormat()
                            : MTLPixelFormatInvalid;
    // Generated programmes carry fog in their own key, so they use the unfogged entry here; other
    // programmes get the variant for the mode.
    key.fogMode = m_FixedFunctionActive ? 0 : fogMode;
    key.depthWrite = m_DepthState != nullptr ? uint8_t(m_DepthState->sourceState.depthWrite != 0) : 0;
    key.hasStencil = key.stencilFormat != MTLPixelFormatInvalid ? 1 : 0;

    const auto keyBytes = KeyBytes(key);
    auto found = m_PipelineCache.find(keyBytes);
    if (found == m_PipelineCache.end())
    {
        MTLRenderPipelineDescriptor desc;
        desc.depthAttachmentPixelFormat = MTLPixelFormat(key.depthFormat);
        desc.stencilAttachmentPixelFormat = MTLPixelFormat(key.stencilFormat);
        desc.sampleCount = key.sampleCount;
        for (int i = 0; i < c.targets.count && i < 4; ++i)
        {
            MTLRenderPipelineColorAttachmentDescriptor& a = desc.colorAttachments[i];
            a.pixelFormat = MTLPixelFormat(key.colorFormats[i]);
            if (m_BlendState != nullptr && a.pixelFormat != MTLPixelFormatInvalid &&
                !IsIdentityBlend(m_BlendState->sourceState))
            {
                const GfxBlendStateDesc& b = m_BlendState->sourceState;
                a.blendingEnabled = true;
                a.rgbBlendOperation = BlendOpToMetal(b.blendOp);
                a.alphaBlendOperation = BlendOpToMetal(b.blendOpAlpha);
                a.sourceRGBBlendFactor = BlendFactorToMetal(b.srcBlend);
                a.destinationRGBBlendFactor = BlendFactorToMetal(b.dstBlend);
                a.sourceAlphaBlendFactor = BlendFactorToMetal(b.srcBlendAlpha);
                a.destinationAlphaBlendFactor = BlendFactorToMetal(b.dstBlendAlpha);
                // Keeps the four channel bits. The same blend state is applied to each colour
                // target with a valid format.
                a.writeMask = b.renderTargetWriteMask & 15u;
            }
        }
        desc.vertexFunction = m_Programs[1]->GetFunctionForFog(key.fogMode);
        desc.fragmentFunction = m_Programs[2]->GetFunctionForFog(key.fogMode);
        desc.label = m_Programs[2]->GetLabel();
        desc.vertexDescriptor = layout->descriptor;
        MTLError error;
        MTLRenderPipelineStateRef state =
            c.device ? c.device->newRenderPipelineStateWithDescriptor(desc, &error) : nullptr;
        ++m_PipelineCreations;
        if (!state)
            ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                          error.localizedFailureReason.c_str());
        // A null state is stored as well, so a failing combination is compiled and reported once
        // instead of on each draw.
        found = m_PipelineCache.emplace(keyBytes, std::move(state)).first;
    }
    // A combination that failed to build draws nothing.
    if (!found->second)
        return false;

    // Placed after the last early return, so it runs only for draws that go ahead.
    BeforeDrawCall(false);
    if (!m_PipelineSet || found->second != m_CurrentPipeline)
    {
        encoder->setRenderPipelineState(found->second);
        m_CurrentPipeline = found->second;
        m_PipelineSet = true;
    }

    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKey dsKey;
        // Same rule as for the pipeline key: the bytes are compared, padding included.
        std::memset(&dsKey, 0, sizeof(dsKey));
        dsKey.depthState = m_DepthState;
        dsKey.stencilState = m_StencilState;
        dsKey.invert = uint8_t(m_InvertProjection != 0);
        const auto dsBytes = KeyBytes(dsKey);
        auto ds = m_DepthStencilCache.find(dsBytes);
        if (ds == m_DepthStencilCache.end())
        {
            MTLDepthStencilDescriptor desc;
            std::shared_ptr<MTLStencilDescriptor> front;
            std::shared_ptr<MTLStencilDescriptor> back;
            if (m_StencilState != nullptr)
            {
                const GfxStencilStateDesc& s = m_StencilState->sourceState;
                // Function 0 means the stencil test is off for that face; its descriptor stays
                // null and Metal then does no stencil test there.
                if (s.stencilFuncFront != 0)
                    front = MakeStencil(s, true);
                if (s.stencilFuncBack != 0)
                    back = MakeStencil(s, false);
            }
            desc.depthCompareFunction =
                CompareToMetal(m_DepthState != nullptr ? m_DepthState->sourceState.depthFunc : 0);
            desc.depthWriteEnabled = m_DepthState != nullptr && m_DepthState->sourceState.depthWrite != 0;
            // On systems below the flagged version, an inverted projection exchanges the two
            // faces. That is why the inversion is part of the key: the same depth and stencil
            // states can need two Metal objects.
            if (!GetMetalPlatformHooks().systemVersionAtLeast8_1 && dsKey.invert)
                std::swap(front, back);
            desc.frontFaceStencil = front;
            desc.backFaceStencil = back;
            char label[32];
            // Numbered by the cache size before insertion, so the first state is DepthState_#0.
            std::snprintf(label, sizeof(label), "DepthState_#%i", int(m_DepthStencilCache.size()));
            desc.label = label;
            MTLDepthStencilStateRef state = c.device ? c.device->newDepthStencilStateWithDescriptor(desc) : nullptr;
            ds = m_DepthStencilCache.emplace(dsBytes, std::move(state)).first;
        }
        encoder->setDepthStencilState(ds->second);
        // Sent along with the state on each change, because the reference value is not part of the
        // cached object. Two draws that differ only in it share one depth-stencil state.
        encoder->setStencilReferenceValue(uint32_t(m_StencilRef));
    }

    // Without a raster state the flag stays set, so the values are sent as soon as one is
    // available.
    if (m_RasterDirty && m_RasterState != nullptr)
    {
        m_RasterDirty = false;
        const GfxRasterStateDesc& r = m_RasterState->sourceState;
        const MTLCullMode cull = r.cullMode == kCullFront  ? MTLCullModeFront
                                 : r.cullMode == kCullBack ? MTLCullModeBack
                                                           : MTLCullModeNone;
        encoder->setCullMode(cull);
        // Each of the three flags flips the winding. With all of them false the two backface flags
        // are equal while the inversion is false, so front faces are clockwise; turning on the
        // inversion, or just one backface flag, makes them counter-clockwise. Without culling the
        // winding stays clockwise.
        const bool ccw = cull != MTLCullModeNone && ((m_UserBackface == m_BackfaceFlag) == (m_InvertProjection != 0));
        encoder->setFrontFacingWinding(ccw ? MTLWindingCounterClockwise : MTLWindingClockwise);
        encoder->setDepthBias(float(r.depthBias), r.slopeScaledDepthBias, 0.0f);
        encoder->setTriangleFillMode(m_Wireframe ? MTLTriangleFillModeLines : MTLTriangleFillModeFill);
    }

    // Only for the caller's programmes with fog on, whose fog variants read these slots. The
    // vertex stage reads from the current write offset, the fragment stage from 16 bytes further
    // on. Bound on each such draw, because the offset can move between draws.
    if (fogMode > 0 && !m_FixedFunctionActive)
    {
        encoder->setVertexBuffer(m_FogBuffer, m_FogWriteOffset, 6);
        encoder->setFragmentBuffer(m_FogBuffer, m_FogWriteOffset + 16, 1);
    }
    return true;
}
