/*
 * Implements the engine's graphics device on OpenGL ES 2. The state setters compare each request
 * with a cached copy of what GL was last told and issue only the differences, while matrices,
 * texture units and material values are collected in members. BeforeDrawCall then binds the
 * pending render target and readies either the active program or a fixed-function one.
 * Immediate-mode calls gather vertices that FlushImmediate streams and draws along the same path.
 * Code that changes GL state directly must update or reset the cached copies; InvalidateState
 * resets them, and ReloadResources does so after rebuilding the GL objects.
 */
#include "Runtime/GfxDevice/opengles/gles20/GfxDeviceGLES20.h"

#include "Runtime/GfxDevice/opengles/TextureIdMapGLES.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BuiltinMatricesGLES.h"
#include "Runtime/GfxDevice/opengles/FixedFunctionShaderGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/gles20/VBOGLES20.h"
#include "Runtime/GfxDevice/opengles/gles20/detail/TextureUploadGLES20.h"
#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/GfxDevice/opengles/DrawTimerGLES.h"
#include "Runtime/Platform/PlatformClock.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Entry 0 is GL_ALWAYS, so a disabled compare in a stencil descriptor lets everything pass. For
// depth, SetDepthState turns the test off instead of using the entry.
const GLenum kCompareFunctions[kFuncCount] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                              GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kStencilOps[kStencilOpCount] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
                                             GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const GLenum kBlendFactors[kBlendModeCount] = {GL_ZERO,
                                               GL_ONE,
                                               GL_DST_COLOR,
                                               GL_SRC_COLOR,
                                               GL_ONE_MINUS_DST_COLOR,
                                               GL_SRC_ALPHA,
                                               GL_ONE_MINUS_SRC_COLOR,
                                               GL_DST_ALPHA,
                                               GL_ONE_MINUS_DST_ALPHA,
                                               GL_SRC_ALPHA_SATURATE,
                                               GL_ONE_MINUS_SRC_ALPHA};
const GLenum kBlendEquations[kBlendOpCount] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT,
                                               GL_MAX_EXT};

// Read when a device is created, so SetGLES20PlatformHooks has to run before
// CreateGfxDeviceGLES20.
GLES20PlatformHooks g_PlatformHooks;

// Out-of-range values read the nearest end of the table: stencil operation 12 of 8 reads entry 7,
// GL_DECR_WRAP. The count must be at least 1.
template <typename T>
T Clamped(int value, const T* table, int count)
{
    return table[std::clamp(value, 0, count - 1)];
}

// The key is a copy of the descriptor's bytes, so descriptors share a cached object only when they
// are equal byte for byte.
template <typename Desc>
std::vector<uint8_t> DescriptorKey(const Desc& desc)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&desc);
    return std::vector<uint8_t>(bytes, bytes + sizeof(Desc));
}

// What a TextureCombinersHandle points to. It holds its own copy of the stages and lives until
// DeleteTextureCombiners.
struct CombinersGLES2
{
    std::vector<TextureCombinerStage> stages;
};

GfxDevice* CreateDeviceForRegistry()
{
    return CreateGfxDeviceGLES20();
}

// Answers 0 when the current device is not an OpenGL ES 2 one.
int32_t DefaultRTFormatForSurface(RenderSurfaceHandle color)
{
    const GfxDeviceGLES20* device = GetGLES20Device();
    return device != nullptr ? device->GetDefaultRTFormatFor(static_cast<const RenderSurfaceGLES2*>(color)) : 0;
}
} // namespace

void SetGLES20PlatformHooks(const GLES20PlatformHooks& hooks)
{
    g_PlatformHooks = hooks;
}

// The renderer kind is tested before the static_cast, because the registered device may belong to
// another back end and the cast itself checks nothing.
GfxDeviceGLES20* GetGLES20Device()
{
    GfxDevice* device = IsGfxDevice() || IsRealDeviceRegistered() ? &GetRealGfxDevice() : nullptr;
    if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES20)
        return nullptr;
    return static_cast<GfxDeviceGLES20*>(device);
}

// The order matters: the platform hook may create the context, glGetString returns null while no
// context is current, and the capabilities must be filled before the constructor and the later
// state calls consult them. Null is returned when either of the first two steps fails.
GfxDevice* CreateGfxDeviceGLES20()
{
    if (g_PlatformHooks.initContextForDevice != nullptr && !g_PlatformHooks.initContextForDevice())
        return nullptr;
    if (glGetString(GL_VERSION) == nullptr)
    {
        ZZ_LOG_ERROR("No current OpenGL ES context; the OpenGL ES 2 device cannot start");
        return nullptr;
    }
    InitGLES2Caps(GetGraphicsCaps());
    return new GfxDeviceGLES20();
}

void RegisterGfxDeviceGLES20()
{
    RegisterGfxDeviceCreator(kGfxRendererOpenGLES20, &CreateDeviceForRegistry);
    SetDefaultRTFormatQueryGLES2(&DefaultRTFormatForSurface);
    RegisterGlslGpuProgramGLES();
}

GfxDeviceGLES20::GfxDeviceGLES20() : GfxDeviceGLES(g_PlatformHooks)
{
    ConsolePrintf("Creating OpenGLES2.0 graphics device\n");
    std::memcpy(m_World, Matrix4x4f::identity.GetPtr(), 64);
    std::memcpy(m_View, Matrix4x4f::identity.GetPtr(), 64);
    std::memcpy(m_Projection, Matrix4x4f::identity.GetPtr(), 64);
    std::memcpy(m_WorldView, Matrix4x4f::identity.GetPtr(), 64);
    std::memcpy(m_ViewProjection, Matrix4x4f::identity.GetPtr(), 64);
    m_BackColor.colorSurface = true;
    m_BackColor.backBuffer = true;
    m_BackDepth.backBuffer = true;
    m_BackDepth.format = 2;
    m_BackBufferColor = &m_BackColor;
    m_BackBufferDepth = &m_BackDepth;
    // This already issues GL calls, such as the front face and the depth defaults, so the context
    // must be current by now.
    InvalidateState();
    SetRendererKind(kGfxRendererOpenGLES20);
    m_UsesOpenGLClipSpace = true;
    m_UsesHalfTexelOffset = false;
    m_ActiveSet.color[0] = &m_BackColor;
    m_ActiveSet.depth = &m_BackDepth;
    m_ActiveSet.colorCount = 1;
    // While this is false, SetViewport and SetScissorRect only store their rectangles.
    m_BoundNow = false;
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    // The dynamic VBO was built with a reference to this device, so it goes first, while the
    // device is still whole.
    m_DynamicVBO.reset();
    if (m_Immediate.quadBuffer != 0)
        glDeleteBuffers(1, &m_Immediate.quadBuffer);
    // The default framebuffer and entries that draw to the back buffer are left alone; only
    // framebuffers made for other surfaces are deleted.
    for (auto& entry : m_FramebufferCache)
        if (entry.second != m_DefaultFramebuffer && entry.first.color[0] != &m_BackColor)
            glDeleteFramebuffers(1, &entry.second);
    // Unused spare names are 0, which glDeleteFramebuffers ignores.
    glDeleteFramebuffers(2, m_SpareFramebuffers);
    ClearGeneratedShaderCaches();
    InvalidateCurrentProgramGLES();
    InvalidateVertexAttributesGLES2();
}

// --- State -------------------------------------------------------------------------------

void GfxDeviceGLES20::InvalidateState()
{
    // The cached copies go back to start values because GL's real state may be unknown here, for
    // instance after the context was rebuilt. A colour mask of -1, for example, lies outside 0 to
    // 15, so the next blend state has to send glColorMask.
    m_FogCache.mode = kFogUnknown;
    m_FogCache.start = m_FogCache.end = m_FogCache.density = -1.0f;
    std::fill(std::begin(m_FogCache.color), std::end(m_FogCache.color), -1.0f);
    m_CurrentBlend = nullptr;
    m_CurrentDepth = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;
    m_ColorMask = -1;
    m_BlendEnabled = -1;
    std::fill(std::begin(m_BlendFactors), std::end(m_BlendFactors), -1);
    std::fill(std::begin(m_BlendEquations), std::end(m_BlendEquations), -1);
    m_AlphaFunc = -1;
    m_AlphaValue = -1.0f;
    m_Culling = -1;
    m_OffsetFactor = m_OffsetUnits = -1.0f;
    m_StencilRef = -1;
    m_DepthFuncIndex = -1;
    m_DepthWrite = -1;
    m_ScissorEnabled = -1;
    m_ActiveTextureUnit = -1;
    // With a texture count of 0, SetTexture skips its redundancy test and binds again even if the
    // name happens to match.
    for (TextureUnitStateGLES& unit : m_FF.units)
        unit = TextureUnitStateGLES();
    m_FF.textureCount = 0;
    std::fill(std::begin(m_FF.lightTypes), std::end(m_FF.lightTypes), 1);
    m_FF.alphaFunc = -1;
    m_PositionTexGenMask = m_NormalTexGenMask = 0;
    // -1 is neither 0 nor 1, so the call below is sure to send glFrontFace.
    m_FrontFaceApplied = -1;
    ApplyFrontFace();
    // Bit 1 stands for the world matrix, 2 for the view and 4 for the projection; 7 marks all
    // three as changed.
    m_MatrixDirty = 7;
    m_ActiveParamsUploaded = false;
    InvalidateCurrentProgramGLES();
    // Only the registered device binds here. The constructor calls this method before m_ActiveSet
    // is filled, and nothing may be bound from it then.
    if (IsRealDeviceRegistered() && &GetRealGfxDevice() == this)
        BindPendingRenderTarget();

    // The default depth state comes out of the cache like any other, so the cache owns it and an
    // equal descriptor later yields the same pointer.
    GfxDepthStateDesc depthDesc;
    depthDesc.depthWrite = 0;
    depthDesc.depthFunc = kFuncDisabled;
    m_DefaultDepthState = static_cast<DeviceDepthStateGLES2*>(CreateDepthState(depthDesc));
    m_CurrentDepth = m_DefaultDepthState;
    // The function has no effect while the test is off, and SetDepthState sends a new one whenever
    // it turns the test on. The cached index and write flag below match these three calls.
    glDepthFunc(GL_NEVER);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    m_DepthFuncIndex = kFuncDisabled;
    m_DepthWrite = 0;

    const float white[4] = {1, 1, 1, 1};
    std::memcpy(m_MatAmbient, white, 16);
    std::memcpy(m_MatDiffuse, white, 16);
    std::memcpy(m_MatSpecular, white, 16);
    std::memcpy(m_MatEmissive, white, 16);
    BuiltinShaderValues& values = m_BuiltinValues;
    values.Vec(kShaderVecFFFogColor) = BuiltinVector{0, 0, 0, 0};
    values.Vec(kShaderVecFFFogParams) = BuiltinVector{0, 0, 0, 0};
    m_AlphaRef = 0.0f;
    for (int i = 0; i < 8; ++i)
        values.Vec(kShaderVecFFTextureEnvColor0 + i) = BuiltinVector{0, 0, 0, 0};
}

// Returns the shared object for the descriptor, made on first request and owned by the cache, so
// callers must not delete it. Factors and equations stay engine indices here and are translated in
// SetBlendState, whereas depth and stencil objects store GL enums.
DeviceBlendState* GfxDeviceGLES20::CreateBlendState(const GfxBlendStateDesc& desc)
{
    std::unique_ptr<DeviceBlendStateGLES2>& slot = m_BlendCache[DescriptorKey(desc)];
    if (!slot)
    {
        slot.reset(new DeviceBlendStateGLES2());
        slot->sourceState = desc;
        slot->colorMask = uint8_t(desc.renderTargetWriteMask & 15u);
        slot->alphaFunc = desc.alphaTest;
    }
    return slot.get();
}

DeviceDepthState* GfxDeviceGLES20::CreateDepthState(const GfxDepthStateDesc& desc)
{
    std::unique_ptr<DeviceDepthStateGLES2>& slot = m_DepthCache[DescriptorKey(desc)];
    if (!slot)
    {
        slot.reset(new DeviceDepthStateGLES2());
        slot->sourceState = desc;
        slot->depthFunc = int32_t(Clamped(desc.depthFunc, kCompareFunctions, kFuncCount));
    }
    return slot.get();
}

// Both faces are translated even if the context has no two-sided stencil; SetStencilState then
// uses the front values alone.
DeviceStencilState* GfxDeviceGLES20::CreateStencilState(const GfxStencilStateDesc& desc)
{
    std::unique_ptr<DeviceStencilStateGLES2>& slot = m_StencilCache[DescriptorKey(desc)];
    if (!slot)
    {
        slot.reset(new DeviceStencilStateGLES2());
        DeviceStencilStateGLES2& s = *slot;
        s.sourceState = desc;
        s.stencilFuncFront = Clamped(desc.stencilFuncFront, kCompareFunctions, kFuncCount);
        s.stencilFailOpFront = Clamped(desc.stencilFailOpFront, kStencilOps, kStencilOpCount);
        s.depthFailOpFront = Clamped(desc.stencilZFailOpFront, kStencilOps, kStencilOpCount);
        s.depthPassOpFront = Clamped(desc.stencilPassOpFront, kStencilOps, kStencilOpCount);
        s.stencilFuncBack = Clamped(desc.stencilFuncBack, kCompareFunctions, kFuncCount);
        s.stencilFailOpBack = Clamped(desc.stencilFailOpBack, kStencilOps, kStencilOpCount);
        s.depthFailOpBack = Clamped(desc.stencilZFailOpBack, kStencilOps, kStencilOpCount);
        s.depthPassOpBack = Clamped(desc.stencilPassOpBack, kStencilOps, kStencilOpCount);
    }
    return slot.get();
}

DeviceRasterState* GfxDeviceGLES20::CreateRasterState(const GfxRasterStateDesc& desc)
{
    std::unique_ptr<DeviceRasterStateGLES2>& slot = m_RasterCache[DescriptorKey(desc)];
    if (!slot)
    {
        slot.reset(new DeviceRasterStateGLES2());
        slot->sourceState = desc;
    }
    return slot.get();
}

// Applies colour mask, blending and alpha test in that order, each compared with its own cached
// value. A null state is ignored and leaves GL as it was.
void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* base, float alphaRef)
{
    const DeviceBlendStateGLES2* state = static_cast<const DeviceBlendStateGLES2*>(base);
    if (state == nullptr)
        return;
    // Clear sets m_CurrentBlend to null to get past this shortcut, since it may have widened the
    // colour mask.
    if (state == m_CurrentBlend && alphaRef == m_AlphaRef)
        return;
    m_CurrentBlend = state;
    m_AlphaRef = alphaRef;
    const GfxBlendStateDesc& desc = state->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();

    int mask = state->colorMask;
    const RenderSurfaceGLES2* color = m_ActiveSet.color[0];
    // Without a colour target no channel is written.
    if (color == nullptr || m_ActiveSet.colorCount == 0)
        mask = 0;
    const bool blendDisabled = desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero &&
                               desc.srcBlendAlpha == kBlendOne && desc.dstBlendAlpha == kBlendZero;
    // On GPUs with this quirk, a partial mask combined with blending on a multisampled surface is
    // widened to all channels. Mask 14 (R 8 + G 4 + B 2) with 4 samples becomes 15, so alpha is
    // written too.
    if (caps.gles.needsColorMaskWorkaround && mask != 0 && mask != 15 && !blendDisabled && color != nullptr &&
        color->samples > 1)
        mask = 15;
    if (mask != m_ColorMask)
    {
        glColorMask((mask & kColorWriteR) != 0, (mask & kColorWriteG) != 0, (mask & kColorWriteB) != 0,
                    (mask & kColorWriteA) != 0);
        m_ColorMask = mask;
    }
    if (blendDisabled)
    {
        // Factors and equations are left as they are, so turning blending on again with the same
        // ones costs a single glEnable.
        if (m_BlendEnabled != 0)
        {
            glDisable(GL_BLEND);
            m_BlendEnabled = 0;
        }
    }
    else
    {
        const int32_t factors[4] = {desc.srcBlend, desc.dstBlend, desc.srcBlendAlpha, desc.dstBlendAlpha};
        // The cache holds engine indices, not GL enums, and these are compared before any
        // translation.
        if (!std::equal(std::begin(factors), std::end(factors), std::begin(m_BlendFactors)))
        {
            glBlendFuncSeparate(Clamped(factors[0], kBlendFactors, kBlendModeCount),
                                Clamped(factors[1], kBlendFactors, kBlendModeCount),
                                Clamped(factors[2], kBlendFactors, kBlendModeCount),
                                Clamped(factors[3], kBlendFactors, kBlendModeCount));
            std::copy(std::begin(factors), std::end(factors), std::begin(m_BlendFactors));
        }
        const bool minMax = desc.blendOp >= kBlendOpMin || desc.blendOpAlpha >= kBlendOpMin;
        // When min or max is asked for without support, the previous equation stays in force. The
        // cache is not updated either, so it goes on describing what GL really has.
        if ((desc.blendOp != m_BlendEquations[0] || desc.blendOpAlpha != m_BlendEquations[1]) &&
            (!minMax || caps.gles.hasBlendMinMax))
        {
            glBlendEquationSeparate(Clamped(desc.blendOp, kBlendEquations, kBlendOpCount),
                                    Clamped(desc.blendOpAlpha, kBlendEquations, kBlendOpCount));
            m_BlendEquations[0] = desc.blendOp;
            m_BlendEquations[1] = desc.blendOpAlpha;
        }
        if (m_BlendEnabled != 1)
        {
            glEnable(GL_BLEND);
            m_BlendEnabled = 1;
        }
    }

    int alphaFunc = state->alphaFunc;
    // On flagged GPUs a test of "greater than 0.01" or less counts as no test at all, while one
    // against 0.5 stays. The capability flag decides, so other GPUs keep the exact reference.
    if (caps.gles.dropTrivialAlphaTest && alphaFunc == kFuncGreater && alphaRef <= 0.01f)
        alphaFunc = kFuncDisabled;
    const GLESEntryPoints& ep = GetGLESEntryPoints();
    if (caps.gles.hasAlphaTestQCOM && ep.glAlphaFuncQCOM != nullptr &&
        (alphaFunc != m_AlphaFunc || alphaRef != m_AlphaValue))
    {
        if (alphaFunc != kFuncDisabled)
        {
            ep.glAlphaFuncQCOM(kCompareFunctions[std::clamp(alphaFunc, 0, 8)], alphaRef);
            glEnable(0x0BC0); // GL_ALPHA_TEST_QCOM
        }
        else
        {
            glDisable(0x0BC0);
        }
    }
    // Recorded even when the extension is missing and no GL call was made; the fixed-function
    // state receives the same value.
    m_AlphaFunc = alphaFunc;
    m_AlphaValue = alphaRef;
    m_FF.alphaFunc = alphaFunc;
}

// Culling and polygon offset are compared separately, so a state that differs only in its bias
// leaves the culling calls out.
void GfxDeviceGLES20::SetRasterState(const DeviceRasterState* base)
{
    const DeviceRasterStateGLES2* state = static_cast<const DeviceRasterStateGLES2*>(base);
    if (state == nullptr)
        return;
    m_CurrentRaster = state;
    const GfxRasterStateDesc& desc = state->sourceState;
    if (desc.cullMode != m_Culling)
    {
        // The culling face is chosen before culling is enabled; any mode other than off and front
        // culls back faces.
        if (desc.cullMode == kCullOff)
            glDisable(GL_CULL_FACE);
        else
        {
            glCullFace(desc.cullMode == kCullFront ? GL_FRONT : GL_BACK);
            glEnable(GL_CULL_FACE);
        }
        m_Culling = desc.cullMode;
    }
    // Factor and units travel together in one glPolygonOffset call, so a change in either sends
    // both. Two zeros switch the offset off instead.
    if (desc.slopeScaledDepthBias != m_OffsetFactor || desc.depthBias != m_OffsetUnits)
    {
        if (desc.slopeScaledDepthBias != 0.0f || desc.depthBias != 0.0f)
        {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(desc.slopeScaledDepthBias, desc.depthBias);
        }
        else
        {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        m_OffsetFactor = desc.slopeScaledDepthBias;
        m_OffsetUnits = desc.depthBias;
    }
}

// The function index decides between switching the test off and sending a new function; the write
// mask is tracked on its own. GL writes no depth while the test is off, so a disabled function
// with writes on matters only to glClear.
void GfxDeviceGLES20::SetDepthState(const DeviceDepthState* base)
{
    const DeviceDepthStateGLES2* state = static_cast<const DeviceDepthStateGLES2*>(base);
    if (state == nullptr)
        return;
    m_CurrentDepth = state;
    const int index = state->sourceState.depthFunc;
    if (index != m_DepthFuncIndex)
    {
        if (index == kFuncDisabled)
            glDisable(GL_DEPTH_TEST);
        else
        {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GLenum(state->depthFunc));
        }
        m_DepthFuncIndex = index;
    }
    const int write = state->sourceState.depthWrite ? 1 : 0;
    if (write != m_DepthWrite)
    {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        m_DepthWrite = write;
    }
}

void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* base, int32_t stencilRef)
{
    const DeviceStencilStateGLES2* state = static_cast<const DeviceStencilStateGLES2*>(base);
    // The reference value is part of the test because it is not in the state object: the same
    // state with another reference must be sent again.
    if (state == nullptr || (state == m_CurrentStencil && stencilRef == m_StencilRef))
        return;
    m_CurrentStencil = state;
    const GfxStencilStateDesc& desc = state->sourceState;
    if (!desc.stencilEnable)
    {
        glDisable(GL_STENCIL_TEST);
    }
    else
    {
        glEnable(GL_STENCIL_TEST);
        // Without two-sided stencil the front settings apply to both faces.
        if (GetGraphicsCaps().gles.hasTwoSidedStencil)
        {
            glStencilFuncSeparate(GL_FRONT, state->stencilFuncFront, stencilRef, desc.readMask);
            glStencilOpSeparate(GL_FRONT, state->stencilFailOpFront, state->depthFailOpFront, state->depthPassOpFront);
            glStencilFuncSeparate(GL_BACK, state->stencilFuncBack, stencilRef, desc.readMask);
            glStencilOpSeparate(GL_BACK, state->stencilFailOpBack, state->depthFailOpBack, state->depthPassOpBack);
        }
        else
        {
            glStencilFunc(state->stencilFuncFront, stencilRef, desc.readMask);
            glStencilOp(state->stencilFailOpFront, state->depthFailOpFront, state->depthPassOpFront);
        }
        glStencilMask(desc.writeMask);
    }
    // Recorded for disabled states as well, so repeating the same call returns early.
    m_StencilRef = stencilRef;
}

void GfxDeviceGLES20::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    // This must come first: glClear acts on the bound framebuffer, and the colour test below reads
    // m_BoundSet.
    BindPendingRenderTarget();
    GLbitfield bits = 0;
    if ((clearFlags & kClearColor) && m_BoundSet.colorCount > 0 && m_BoundSet.color[0] != nullptr)
    {
        // glClear honours the colour mask, so a mask left by an earlier blend state would keep
        // channels from being cleared.
        if (m_ColorMask != 15)
        {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_ColorMask = 15;
        }
        // Makes the next SetBlendState run in full and put its own mask back, even for the state
        // that was current before.
        m_CurrentBlend = nullptr;
        glClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kClearDepth)
    {
        // glClear also honours the depth mask, so a state with writes on is needed. Going through
        // SetDepthState keeps the cached values right, and the state stays current afterwards.
        GfxDepthStateDesc desc;
        desc.depthWrite = 1;
        desc.depthFunc = kFuncDisabled;
        SetDepthState(CreateDepthState(desc));
        glClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kClearStencil)
    {
        // The stencil test and write mask are changed directly below, so the cached state is
        // dropped and the next SetStencilState sends everything.
        m_CurrentStencil = nullptr;
        m_StencilRef = -1;
        glDisable(GL_STENCIL_TEST);
        glStencilMask(255);
        glClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // The state changes above stay in force even if the clear itself is skipped.
    if (bits != 0 && !SkipsBackBufferDraw())
        glClear(bits);
}

// Two flags can each reverse the winding, and two reversals cancel out: if both are equal the
// front face is clockwise, if only one is set it is counter-clockwise.
void GfxDeviceGLES20::ApplyFrontFace()
{
    const int wanted = m_UserBackface == m_Mirrored ? 1 : 0;
    if (wanted == m_FrontFaceApplied)
        return;
    glFrontFace(wanted ? GL_CW : GL_CCW);
    m_FrontFaceApplied = wanted;
}

void GfxDeviceGLES20::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackface)
        return;
    m_UserBackface = enable;
    ApplyFrontFace();
}

// --- Transforms ---------------------------------------------------------------------------

void GfxDeviceGLES20::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World, matrix, 64);
    // The world-view product is not computed here; the bit makes UpdateWorldView do it on demand.
    m_MatrixDirty |= 1;
}

// Also resets the world matrix to identity, so a world matrix has to be set after the view. Bits 1
// and 2 are therefore both marked.
void GfxDeviceGLES20::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View, matrix, 64);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatView), matrix, 64);
    MultiplyMatrices4x4(m_Projection, m_View, m_ViewProjection);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatViewProj), m_ViewProjection, 64);
    std::memcpy(m_World, Matrix4x4f::identity.GetPtr(), 64);
    m_MatrixDirty |= 3;
}

// The view-projection product is refreshed at once, but the world-view product does not depend on
// the projection, so its bits stay untouched.
void GfxDeviceGLES20::SetProjectionMatrix(const float matrix[16])
{
    std::memcpy(m_Projection, matrix, 64);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatProj), matrix, 64);
    MultiplyMatrices4x4(m_Projection, m_View, m_ViewProjection);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatViewProj), m_ViewProjection, 64);
    m_MatrixDirty |= 4;
}

// Multiplies only when world or view changed since the last call; the projection bit is left for
// others.
void GfxDeviceGLES20::UpdateWorldView()
{
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrices4x4(m_View, m_World, m_WorldView);
        m_MatrixDirty &= ~3u;
    }
}

void GfxDeviceGLES20::GetWorldViewMatrix(float out[16])
{
    UpdateWorldView();
    std::memcpy(out, m_WorldView, 64);
}

// backface tells that the transform mirrors the geometry, which reverses its winding, so the front
// face is worked out again when it changes.
void GfxDeviceGLES20::SetNormalizationBackface(int32_t normalization, bool backface)
{
    m_TransformType = normalization;
    if (backface == m_Mirrored)
        return;
    m_Mirrored = backface;
    ApplyFrontFace();
}

// --- Fixed-function values ----------------------------------------------------------------

void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    // Only diffuse keeps the alpha it is given; the other three copy 12 bytes, their rgb, and get
    // alpha 1.
    std::memcpy(m_MatAmbient, ambient, 12);
    m_MatAmbient[3] = 1.0f;
    std::memcpy(m_MatDiffuse, diffuse, 16);
    std::memcpy(m_MatSpecular, specular, 12);
    m_MatSpecular[3] = 1.0f;
    std::memcpy(m_MatEmissive, emissive, 12);
    m_MatEmissive[3] = 1.0f;
    // Maps 0 to 1 onto 0 to 128: 0.5 gives 64, 2 is cut to 128 and negative values give 0.
    m_MatShininess = shininess < 0.0f ? 0.0f : std::min(shininess, 1.0f) * 128.0f;
}

// The colour goes to the fixed-function member, the built-in shader value and the current
// immediate-mode colour, so later vertices carry it as well.
void GfxDeviceGLES20::SetColor(const float color[4])
{
    std::memcpy(m_FFColor, color, 16);
    m_BuiltinValues.Vec(kShaderVecFFColor) = BuiltinVector{color[0], color[1], color[2], color[3]};
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

// Sends the stored rectangles, which may have been set while no target was bound.
void GfxDeviceGLES20::ApplyViewportAndScissor()
{
    glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
    if (m_ScissorEnabled == 1)
        glScissor(m_Scissor[0], m_Scissor[1], m_Scissor[2], m_Scissor[3]);
}

void GfxDeviceGLES20::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    if (m_BoundNow)
        glViewport(x, y, width, height);
}

void GfxDeviceGLES20::SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    // The test is enabled even while no target is bound; only the rectangle waits.
    if (m_ScissorEnabled != 1)
    {
        glEnable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 1;
    }
    if (m_BoundNow)
        glScissor(x, y, width, height);
}

void GfxDeviceGLES20::DisableScissor()
{
    if (m_ScissorEnabled != 0)
    {
        glDisable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 0;
    }
}

// --- Textures and combiners ------------------------------------------------------------------

TextureCombinersHandle GfxDeviceGLES20::CreateTextureCombiners(int32_t count, const TextureCombinerStage* stages,
                                                               const GfxPropertySource*, bool, bool)
{
    // Attributes 0 to 2 are taken by position, colour and normal, hence the 3. With 8 attributes,
    // 4 stages are accepted (7 < 8) and 5 are refused with an empty handle.
    if (count < 0 || count + 3 >= GetGraphicsCaps().gles.maxVertexAttribs)
        return TextureCombinersHandle{};
    CombinersGLES2* combiners = new CombinersGLES2();
    // No stages still yields an object, so the handle differs from the empty one that marks a
    // refusal.
    if (count > 0 && stages != nullptr)
        combiners->stages.assign(stages, stages + count);
    return TextureCombinersHandle{combiners};
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    delete static_cast<CombinersGLES2*>(combiners.object);
    combiners.object = nullptr;
}

// Resolves the stages against the property source into two local arrays, then takes the same path
// as callers that bring resolved values. The arrays last only for that call.
void GfxDeviceGLES20::SetTextureCombiners(TextureCombinersHandle handle, const GfxPropertySource* props)
{
    const CombinersGLES2* combiners = static_cast<const CombinersGLES2*>(handle.object);
    if (combiners == nullptr)
        return;
    std::vector<TexEnvData> setups;
    std::vector<float> colors;
    ResolveTextureCombinerStages(combiners->stages.data(), combiners->stages.size(), props, setups, colors);
    SetTextureCombinersThreadable(handle, setups.data(), reinterpret_cast<const float(*)[4]>(colors.data()));
}

void GfxDeviceGLES20::SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                                    const float (*texColors)[4])
{
    const CombinersGLES2* combiners = static_cast<const CombinersGLES2*>(handle.object);
    if (combiners == nullptr)
        return;
    // Stages beyond the device's texture coordinates or the unit limit are dropped. Both input
    // arrays must hold at least this many entries.
    const int count = std::min<int>(int(combiners->stages.size()),
                                    std::min(GetGraphicsCaps().maxTexCoords, kMaxSupportedTextureUnitsGLES));
    m_FF.textureCount = count;
    for (int i = 0; i < count; ++i)
    {
        ApplyTextureEnvironment(i, i, texEnvData[i]);
        TextureUnitStateGLES& unit = m_FF.units[i];
        std::memcpy(unit.envColor, texColors[i], 16);
        unit.colorCombiner = combiners->stages[size_t(i)].colorCombiner;
        unit.alphaCombiner = combiners->stages[size_t(i)].alphaCombiner;
        m_BuiltinValues.Vec(kShaderVecFFTextureEnvColor0 + i) =
            BuiltinVector{texColors[i][0], texColors[i][1], texColors[i][2], texColors[i][3]};
    }
    // Clears the bits of units past the last stage, so leftovers of an earlier setup do not make
    // the "Any" queries ask for positions or normals.
    for (int i = count; i < kMaxSupportedTextureUnitsGLES; ++i)
    {
        m_PositionTexGenMask &= ~(1u << i);
        m_NormalTexGenMask &= ~(1u << i);
    }
    // Without an active program, BeforeDrawCall takes the fixed-function path.
    m_ActiveProgram = nullptr;
    m_ActiveParams = nullptr;
    m_ActiveParamsUploaded = false;
    if (m_ActiveTextureUnit != 0)
    {
        glActiveTexture(GL_TEXTURE0);
        m_ActiveTextureUnit = 0;
    }
}

void GfxDeviceGLES20::SetTexture(int32_t, int32_t unit, int32_t, TextureID texture, int32_t dimension, float)
{
    if (unit < 0 || unit >= kMaxSupportedTextureUnitsGLES)
        return;
    if (unit != m_ActiveTextureUnit)
    {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        m_ActiveTextureUnit = unit;
    }
    const GLuint name = GetGLTextureForID(texture);
    TextureUnitStateGLES& state = m_FF.units[unit];
    // A matching name counts only for units below the current count; above it the record may be
    // stale and the texture is bound again.
    if (unit < m_FF.textureCount && state.texture == name && state.dimension == dimension)
        return;
    if (dimension == kTexDimCUBE)
        glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    else if (dimension == kTexDim2D)
        glBindTexture(GL_TEXTURE_2D, name);
    state.texture = name;
    state.dimension = dimension;
    // The count covers the highest unit used: setting unit 2 with a count of 0 gives 3.
    m_FF.textureCount = std::max(m_FF.textureCount, unit + 1);
    const bool position = state.texGen == kTexGenObject || state.texGen == kTexGenEyeLinear;
    const bool normal = state.texGen == kTexGenSphereMap || state.texGen == kTexGenCubeReflect ||
                        state.texGen == kTexGenCubeNormal;
    // The bits are rebuilt from the unit's stored mode, since a combiner setup with fewer stages
    // may have cleared them.
    m_PositionTexGenMask = position ? (m_PositionTexGenMask | (1u << unit)) : (m_PositionTexGenMask & ~(1u << unit));
    m_NormalTexGenMask = normal ? (m_NormalTexGenMask | (1u << unit)) : (m_NormalTexGenMask & ~(1u << unit));
}

// Updates the unit's record along with GL, so that SetTexture does not take the former texture for
// still bound.
void GfxDeviceGLES20::BindTextureUnit0(uint32_t glTexture, int dimension)
{
    if (m_ActiveTextureUnit != 0)
    {
        glActiveTexture(GL_TEXTURE0);
        m_ActiveTextureUnit = 0;
    }
    glBindTexture(dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, glTexture);
    m_FF.units[0].texture = glTexture;
    m_FF.units[0].dimension = dimension;
}

void GfxDeviceGLES20::SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                                       int32_t anisoLevel, bool hasMipMap, int32_t)
{
    const GLuint name = GetOrCreateGLTextureForID(texture);
    const GLenum target = dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    BindTextureUnit0(name, dimension);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Requests outside the range are clamped: level 0 becomes 1, and anything above the device's
    // limit becomes that limit.
    if (caps.hasAnisoFilter)
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::clamp(anisoLevel, 1, caps.maxAnisoLevel)));
    const GLenum wrapMode = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GLint(wrapMode));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GLint(wrapMode));
    // Trilinear blends between mip levels, so without mipmaps it falls back to bilinear.
    if (filter == kTexFilterTrilinear && !hasMipMap)
        filter = kTexFilterBilinear;
    const GLenum mag = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    // Without mipmaps the minification filter must be a plain one; a mipmap filter would make the
    // texture incomplete, and it would sample as black.
    GLenum min = mag;
    if (hasMipMap)
        min = filter == kTexFilterNearest ? GL_NEAREST_MIPMAP_NEAREST
                                          : (filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(mag));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(min));
    // Leaves unit 0 empty and recorded as such, so the next SetTexture on it binds its own texture
    // again.
    BindTextureUnit0(0, dimension);
}

void GfxDeviceGLES20::SetTextureTransform(int32_t unitIndex, int32_t dimension, int32_t texGen, bool identity,
                                          const float matrix[16])
{
    if (unitIndex < 0 || unitIndex >= kMaxSupportedTextureUnitsGLES)
        return;
    TextureUnitStateGLES& unit = m_FF.units[unitIndex];
    if (identity || matrix == nullptr)
        std::memcpy(unit.matrix, Matrix4x4f::identity.GetPtr(), 64);
    else
        std::memcpy(unit.matrix, matrix, 64);
    unit.identityMatrix = identity;
    unit.texGen = texGen;
    // Elements 3, 7, 11 and 15 are the matrix's last row. Anything but (0, 0, 0, 1) there changes
    // the fourth coordinate, so a 2D look-up needs a projective divide.
    unit.projective = dimension == kTexDim2D && !identity &&
                      (unit.matrix[3] != 0.0f || unit.matrix[7] != 0.0f || unit.matrix[11] != 0.0f ||
                       unit.matrix[15] != 1.0f);
    unit.needsPosition = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    unit.needsNormal = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    const uint32_t bit = 1u << unitIndex;
    m_PositionTexGenMask = unit.needsPosition ? (m_PositionTexGenMask | bit) : (m_PositionTexGenMask & ~bit);
    m_NormalTexGenMask = unit.needsNormal ? (m_NormalTexGenMask | bit) : (m_NormalTexGenMask & ~bit);
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGen(int32_t unit) const
{
    // Generated coordinates matter only on the fixed-function path, so an active program makes
    // this false whatever the unit holds.
    return unit >= 0 && unit < m_FF.textureCount && m_ActiveProgram == nullptr && m_FF.units[unit].needsPosition;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGen(int32_t unit) const
{
    return unit >= 0 && unit < m_FF.textureCount && m_ActiveProgram == nullptr && m_FF.units[unit].needsNormal;
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGenAny() const
{
    return m_ActiveProgram == nullptr && m_PositionTexGenMask != 0;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGenAny() const
{
    return m_ActiveProgram == nullptr && m_NormalTexGenMask != 0;
}

// --- Lights and fog ----------------------------------------------------------------------------

void GfxDeviceGLES20::DisableLights(int32_t startLight)
{
    // Lights from startLight on are switched off: a start of 2 keeps lights 0 and 1. The rest get
    // black diffuse and a harmless direction, so a shader that still reads them adds nothing
    // through diffuse.
    const int count = std::clamp(startLight, 0, kMaxEmulatedVertexLights);
    m_FF.lightCount = count;
    for (int i = count; i < 8; ++i)
    {
        m_BuiltinValues.Vec(kShaderVecLight0Position + i) = BuiltinVector{0, 0, 1, 0};
        m_BuiltinValues.Vec(kShaderVecLight0Diffuse + i) = BuiltinVector{0, 0, 0, 0};
    }
}

// --- Geometry -------------------------------------------------------------------------------

VBO* GfxDeviceGLES20::CreateVBO()
{
    VBO* vbo = new GLES2VBO(*this);
    // Registration is what lets ReloadResources reach this buffer through ForEachVBO; DeleteVBO
    // takes it out again before freeing it.
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    UnregisterVBO(vbo);
    delete vbo;
}

// Created on first use and then kept for the life of the device.
DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO.reset(new DynamicGLES2VBO(*this));
    return *m_DynamicVBO;
}

// --- Frames -----------------------------------------------------------------------------------

void GfxDeviceGLES20::BeginFrame()
{
    m_InsideFrame = true;
    MarkBackBufferForClear(true);
}

void GfxDeviceGLES20::DiscardBackBufferDepth()
{
    // Applies only while the back buffer is the bound target, because the discard below acts on
    // whatever is bound.
    if (!m_BoundNow || m_BoundSet.color[0] != &m_BackColor || !GetGraphicsCaps().gles.hasDiscardFramebuffer)
        return;
    const GLESEntryPoints& ep = GetGLESEntryPoints();
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    // The extension names the buffers of the window's own framebuffer 0 differently from the
    // attachments of a framebuffer object, and the back buffer may be either.
    const GLenum attachments[2] = {GLenum(framebuffer == 0 ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT),
                                   GLenum(framebuffer == 0 ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT)};
    ep.glDiscardFramebufferEXT(GL_FRAMEBUFFER, 2, attachments);
}

void GfxDeviceGLES20::EndFrame()
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    DiscardBackBufferDepth();
    if (gles.oldDriver)
        m_ReuploadFlag = false;
    m_InsideFrame = false;
}

void GfxDeviceGLES20::ReloadResources()
{
    // Rebuilds GL objects after their names have lost their meaning. VBOs are marked lost before
    // being recreated, and cached names are dropped rather than deleted. InvalidateState comes
    // last, because the reloading itself changes GL state.
    MarkAllVBOsLost(*this);
    ForEachVBO([](VBO& vbo) { vbo.Recreate(); });
    if (m_DynamicVBO)
        m_DynamicVBO->Recreate();
    // The zero makes the next quad batch generate and fill its index buffer again.
    m_Immediate.quadBuffer = 0;
    ReloadGraphicsResources(kReloadTextures | kReloadShaders | kReloadRenderTextures);
    ClearGeneratedShaderCaches();
    m_FramebufferCache.clear();
    m_DefaultFramebufferInitialized = false;
    m_SpareFramebuffers[0] = m_SpareFramebuffers[1] = 0;
    InvalidateVertexAttributesGLES2();
    InvalidateState();
}

// --- Draw preparation ---------------------------------------------------------------------------

inline void GfxDeviceGLES20::UploadModelViewProjection(int location)
{
    // The matrix is sent untransposed, as OpenGL ES 2 requires: glUniformMatrix4fv accepts only
    // GL_FALSE there.
    float mvp[16];
    MultiplyMatrices4x4(m_ViewProjection, m_World, mvp);
    glUniformMatrix4fv(location, 1, GL_FALSE, mvp);
}

TransformStateGLES GfxDeviceGLES20::CurrentTransforms()
{
    // Brings the world-view product up to date before it is handed over; the setters only mark it
    // as stale.
    UpdateWorldView();
    TransformStateGLES transforms;
    transforms.world = m_World;
    transforms.view = m_View;
    transforms.projection = m_Projection;
    transforms.worldView = m_WorldView;
    transforms.transformType = m_TransformType;
    transforms.inverseScale = m_BuiltinValues.instanceScale.w;
    return transforms;
}

void GfxDeviceGLES20::DrawArrays(uint32_t mode, int32_t first, int32_t count)
{
    if (!SkipsBackBufferDraw())
        glDrawArrays(GLenum(mode), first, count);
}

void GfxDeviceGLES20::DrawElements(uint32_t mode, int32_t count, const void* indices)
{
    // Indices are 16 bits wide. With an element buffer bound, the pointer is an offset into it, so
    // null means its start.
    if (!SkipsBackBufferDraw())
        glDrawElements(GLenum(mode), count, GL_UNSIGNED_SHORT, indices);
}

void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    // The target comes first, then the fixed-function values, and last the program that reads
    // them. Without both a program and its parameters, the fixed-function path at the end is
    // taken.
    BindPendingRenderTarget();
    UpdateFixedFunctionValues();
    if (m_ActiveProgram != nullptr && m_ActiveParams != nullptr)
    {
        const int variant = ApplyActiveProgram();
        // The short path serves programs whose only built-in matrix is the combined one, but the
        // location belongs to variant 0. Other variants have their own locations and go through
        // the general route with their own map.
        if (m_ActiveMVPOnlyLocation >= 0 && variant == 0) [[likely]]
            UploadModelViewProjection(m_ActiveMVPOnlyLocation);
        else
            ApplyBuiltinMatrices(m_ActiveParams->GetBuiltinParams(), m_ActiveBuiltinMatrices,
                                 variant != 0 ? &m_ActiveProgram->GetVariant(variant).locationMap : nullptr,
                                 m_ActiveParams);
        return;
    }
    ApplyFixedFunctionProgram();
}

// --- Immediate mode -------------------------------------------------------------------------------

void GfxDeviceGLES20::ImmediateBegin(int32_t primitiveType)
{
    m_Immediate.mode = primitiveType;
    // Only the vertices are dropped; the current normal, colour and texture coordinates carry over
    // from earlier calls.
    m_Immediate.vertices.clear();
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    const size_t count = m_Immediate.vertices.size();
    const size_t multiple = m_Immediate.mode == kPrimitiveTriangles ? 3 : 4;
    // Long batches are drawn in pieces, and only at a whole primitive: quads are flushed at 2044
    // vertices, triangles at 2046, the first multiple of 3 above 2043.
    if (count > 2043 && count % multiple == 0)
    {
        FlushImmediate();
        m_Immediate.vertices.clear();
    }
    // The vertex takes a copy of the current attributes, so normal, colour and coordinates must be
    // set before the position.
    ImmediateVertexGLES vertex = m_Immediate.current;
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    m_Immediate.vertices.push_back(vertex);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    m_Immediate.current.normal[0] = x;
    m_Immediate.current.normal[1] = y;
    m_Immediate.current.normal[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    const float c[4] = {r, g, b, a};
    // Components are clamped and then cut off, not rounded: 0.5 gives 127 and 2.0 gives 255.
    for (int i = 0; i < 4; ++i)
        m_Immediate.current.color[i] = uint8_t(std::clamp(c[i], 0.0f, 1.0f) * 255.0f);
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    // Fills all units, so a shader reading any of them sees the same coordinate.
    for (auto& t : m_Immediate.current.texCoords)
    {
        t[0] = x;
        t[1] = y;
        t[2] = z;
    }
}

void GfxDeviceGLES20::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    if (unit < 0 || unit >= 8)
    {
        ZZ_LOG_ERROR("Invalid unit for texcoord");
        return;
    }
    m_Immediate.current.texCoords[unit][0] = x;
    m_Immediate.current.texCoords[unit][1] = y;
    m_Immediate.current.texCoords[unit][2] = z;
}

void GfxDeviceGLES20::ImmediateEnd()
{
    FlushImmediate();
    m_Immediate.vertices.clear();
}

// Copies the gathered vertices into the dynamic stream, describes their layout to GL, readies the
// program and draws. The vertices are not cleared here, which both callers do afterwards.
void GfxDeviceGLES20::FlushImmediate()
{
    const GLsizei count = GLsizei(m_Immediate.vertices.size());
    if (count == 0)
        return;
    DisableAllVertexAttributesGLES2();
    DynamicGLES2VBO& dynamic = static_cast<DynamicGLES2VBO&>(GetDynamicVBO());
    const uint32_t bytes = uint32_t(count) * sizeof(ImmediateVertexGLES);
    uint8_t* stream = static_cast<uint8_t*>(dynamic.AcquireDynamicStream(GL_ARRAY_BUFFER, bytes));
    std::memcpy(stream, m_Immediate.vertices.data(), bytes);
    glBindBuffer(GL_ARRAY_BUFFER, dynamic.CommitDynamicStream());

    const GLsizei stride = sizeof(ImmediateVertexGLES);
    const int limit = GetGraphicsCaps().gles.maxVertexAttribs;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, stream + offsetof(ImmediateVertexGLES, position));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, stream + offsetof(ImmediateVertexGLES, normal));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, stream + offsetof(ImmediateVertexGLES, color));
    const int units = std::min(GetGraphicsCaps().maxTexCoords, 8);
    // Texture coordinates start at attribute 3. With a limit of 8 attributes, at most units 0 to 4
    // get one, as attributes 3 to 7.
    for (int unit = 0; unit < units && 3 + unit < limit; ++unit)
    {
        glEnableVertexAttribArray(GLuint(3 + unit));
        glVertexAttribPointer(GLuint(3 + unit), 3, GL_FLOAT, GL_FALSE, stride,
                              stream + offsetof(ImmediateVertexGLES, texCoords) + size_t(unit) * 12);
    }
    // The arrays were set up by direct GL calls, so the vertex attribute cache has to forget what
    // it knew.
    InvalidateVertexAttributesGLES2();
    // These two fields must be set before BeforeDrawCall, which prepares the program from the
    // fixed-function state. Quads are reported as triangles because that is how they are drawn
    // below.
    m_FF.hasVertexColor = true;
    m_FF.primitiveType = m_Immediate.mode == kPrimitiveQuads ? kPrimitiveTriangles : m_Immediate.mode;
    BeforeDrawCall(true);

    const DrawTimerGLES timer(m_FrameStats);
    int primitives = 0;
    switch (m_Immediate.mode)
    {
    case kPrimitiveTriangles:
        DrawArrays(GL_TRIANGLES, 0, count);
        primitives = count / 3;
        break;
    case kPrimitiveTriangleStrip:
        DrawArrays(GL_TRIANGLE_STRIP, 0, count);
        // Each vertex after the first two adds one triangle: 6 vertices make 4.
        primitives = count - 2;
        break;
    case kPrimitiveQuads:
    {
        if (m_Immediate.quadIndices.empty())
        {
            m_Immediate.quadIndices.resize(2048 * 6);
            BuildQuadIndicesGLES(m_Immediate.quadIndices.data(), 2048);
        }
        if (m_Immediate.quadBuffer == 0)
        {
            // Made once and reused by later batches. At 2 bytes per index, 0x3000 bytes hold 6144
            // indices, or 1024 quads; ImmediateVertex flushes at 2044 vertices, which need 511.
            glGenBuffers(1, &m_Immediate.quadBuffer);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Immediate.quadBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, 0x3000, m_Immediate.quadIndices.data(), GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Immediate.quadBuffer);
        // An unfinished quad is left out: 10 vertices give 2 quads, 12 indices and 4 triangles.
        const int quads = count / 4;
        DrawElements(GL_TRIANGLES, quads * 6, nullptr);
        // Unbound again, since a later draw with indices in client memory would have its pointer
        // taken as an offset into this buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        primitives = quads * 2;
        break;
    }
    case kPrimitiveLines:
        DrawArrays(GL_LINES, 0, count);
        primitives = count / 2;
        break;
    default: break;
    }
    m_FrameStats.AddDrawCall(primitives, count, timer.Seconds());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    DisableAllVertexAttributesGLES2();
}
