/*
 * Drives an OpenGL ES 3 context while keeping a record of what was last sent to it, so that
 * setters for blend, depth, culling and texture bindings can leave out GL calls that would change
 * nothing. In that record -1, null or a false flag means "not known", and InvalidateState puts it
 * back there at creation and after a lost context. Matrices, colours and material blocks are
 * gathered in members and reach the program in BeforeDrawCall, which has to run before the draw is
 * issued. Render targets become a setup, the setup becomes a cached framebuffer record, and a null
 * active record is treated as the default framebuffer. Code that changes GL state directly must
 * also correct or forget the matching record, or a later setter will wrongly skip its call.
 */
#include "Runtime/GfxDevice/opengles/gles30/GfxDeviceGLES30.h"

#include "Runtime/GfxDevice/opengles/TextureIdMapGLES.h"
#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BuiltinMatricesGLES.h"
#include "Runtime/GfxDevice/opengles/FixedFunctionShaderGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/gles30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/TransformFeedbackSkinningGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/VBOGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/detail/TextureUploadGLES30.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/GfxDevice/opengles/DrawTimerGLES.h"
#include "Runtime/Platform/PlatformClock.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Has to be filled before the device is created: creation runs prepareRendering from it, and the
// constructor hands the hooks to the base class.
GLES30PlatformHooks g_GLES30Hooks;

// Asks for a surface object without GL memory behind it; both surface creators answer it with a
// dummy surface.
constexpr uint32_t kSurfaceCreateNoStorage = 0x40;
// Passed to glEnable and glDisable only when the caps report the QCOM alpha test, since a context
// without that extension rejects the value.
constexpr GLenum kAlphaTestQCOM = 0x0BC0;
// Below this many bytes immediate vertices are drawn from client memory.
constexpr size_t kImmediateClientBytes = 2048;
// 512 quads are 2048 vertices, which 16-bit indices can address, so one index buffer serves every
// batch of quads.
constexpr int kImmediateQuadCount = 512;

// What a TextureCombinersHandle points to. The position of a stage in the list is also the texture
// unit it is applied to.
struct CombinersGLES30
{
    std::vector<TextureCombinerStage> stages;
};

// Returns 0 for a dimension that has no GL target here. SetTexture and SetTextureParams take 0 as
// nothing to bind.
GLenum TextureTarget(int dimension)
{
    switch (dimension)
    {
    case kTexDim2D: return GL_TEXTURE_2D;
    case kTexDim3D: return GL_TEXTURE_3D;
    case kTexDimCUBE: return GL_TEXTURE_CUBE_MAP;
    default: return 0;
    }
}


GfxDevice* CreateGLES30ForRegistry()
{
    return CreateGfxDeviceGLES30();
}

// Compares pointers and never looks inside the surface. Callers rule out a null surface first,
// because null would match an empty attachment slot.
bool SetupUsesSurface(const FramebufferGLES30* record, const RenderSurfaceGLES30* surface)
{
    // A null record is the default framebuffer, which has no surfaces to compare with.
    if (record == nullptr)
        return false;
    if (record->setup.depth == surface)
        return true;
    // The limit of 4 agrees with the clamp SetRenderTargets applies when it builds a setup.
    for (int i = 0; i < std::min(record->setup.colorCount, 4); ++i)
        if (record->setup.color[i] == surface)
            return true;
    return false;
}
} // namespace

// --- Creation ------------------------------------------------------------------------------------

void SetGLES30PlatformHooks(const GLES30PlatformHooks& hooks)
{
    g_GLES30Hooks = hooks;
}

// Returns null when no device exists or the real device is of another kind. The existence test
// comes first because GetRealGfxDevice returns a reference and so cannot report absence, and the
// renderer kind is compared because static_cast checks nothing by itself.
GfxDeviceGLES30* GetGLES30Device()
{
    if (!IsGfxDevice() && !IsRealDeviceRegistered())
        return nullptr;
    GfxDevice& device = GetRealGfxDevice();
    return device.GetRenderer() == kGfxRendererOpenGLES30 ? static_cast<GfxDeviceGLES30*>(&device) : nullptr;
}

// Needs a current context, which prepareRendering gets the chance to provide. Returns null if that
// hook fails or the context is older than ES 3, so the caller has to test the result.
GfxDevice* CreateGfxDeviceGLES30()
{
    if (g_GLES30Hooks.prepareRendering != nullptr && !g_GLES30Hooks.prepareRendering())
        return nullptr;
    // Stays 0 when no context is current, as glGetString then returns null, and also on an ES 2
    // context, which does not know GL_MAJOR_VERSION and leaves the variable alone. Both cases end
    // in the error below.
    GLint major = 0;
    if (glGetString(GL_VERSION) != nullptr)
        glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3)
    {
        ZZ_LOG_ERROR("No current OpenGL ES 3 context; the OpenGL ES 3 device cannot start");
        return nullptr;
    }
    // The device reads these caps without asking whether they are filled, so this comes before it
    // is built.
    InitGLES3Caps(GetGraphicsCaps());
    return new GfxDeviceGLES30();
}

void RegisterGfxDeviceGLES30()
{
    RegisterGfxDeviceCreator(kGfxRendererOpenGLES30, &CreateGLES30ForRegistry);
    RegisterGlslGpuProgramGLES3();
}

// Issues GL calls through InvalidateState, so the context must already be current.
GfxDeviceGLES30::GfxDeviceGLES30() : GfxDeviceGLES(g_GLES30Hooks), m_StateObjects(GL_NEVER)
{
    InitDeviceStateGLES30();
    ConsolePrintf("Creating OpenGL ES 3.0 graphics device\n");
    // Every cached value starts as unknown, which makes the first call of each caching setter
    // reach GL instead of trusting the context's defaults.
    InvalidateState();
    SetRendererKind(kGfxRendererOpenGLES30);
    m_UsesOpenGLClipSpace = true;
    m_UsesHalfTexelOffset = false;
    // The back buffer has no surface objects of its own, yet SetRenderTargets recognises it by
    // comparing handles. These two dummies supply the handles; the device owns them and deletes
    // them in its destructor.
    CreateBackBufferDummySurfaces(m_BackBufferColorDummy, m_BackBufferDepthDummy);
    SetBackBufferColorSurface(m_BackBufferColorDummy);
    SetBackBufferDepthSurface(m_BackBufferDepthDummy);
}

void GfxDeviceGLES30::InitDeviceStateGLES30()
{
    m_World = m_View = m_Projection = m_WorldView = m_ViewProjection = Matrix4x4f::identity;
    // The sink is global, so uniform values written elsewhere find this device's buffers. The
    // destructor takes it back.
    SetUniformBufferSinkGLES(&m_UniformBuffers);
}

void GfxDeviceGLES30::DestroyDeviceStateGLES30()
{
    ReleaseImmediateBuffers();
    m_ImmediateVertices.clear();
    m_StateObjects.Clear();
    m_UniformBuffers.ClearUniformBuffers();
}

// Releases GL objects explicitly, while the context and the rest of the device still exist,
// instead of leaving them to member destruction.
GfxDeviceGLES30::~GfxDeviceGLES30()
{
    ReleaseSkinningPrograms();
    ClearGeneratedShaderCachesGLES30();
    m_UniformBuffers.ClearUniformBuffers();
    // The dynamic buffer was built with a reference to this device, so it goes while the device is
    // still whole.
    m_DynamicVBO.reset();
    DeleteFrameCaptures(true);
    if (m_FramebufferCache)
        m_FramebufferCache->Clear();
    // Both pointers refer to records owned by the cache that was just cleared, and the binding
    // helper keeps the default one too, so each of them has to be dropped.
    m_ActiveFramebuffer = m_DefaultFramebuffer = nullptr;
    SetDefaultFramebufferForBinding(nullptr);
    DestroyDeviceStateGLES30();
    delete m_BackBufferColorDummy;
    delete m_BackBufferDepthDummy;
    // Another device may have installed its own sink since; that one must stay.
    if (GetUniformBufferSinkGLES() == &m_UniformBuffers)
        SetUniformBufferSinkGLES(nullptr);
    InvalidateCurrentProgramGLES();
}

// The quad index buffer came from the data buffer pool, so it is released to it and not deleted.
// DrawImmediate builds a new one at the next quad draw.
void GfxDeviceGLES30::ReleaseImmediateBuffers()
{
    if (m_ImmediateQuadBuffer != nullptr)
        m_ImmediateQuadBuffer->Release();
    m_ImmediateQuadBuffer = nullptr;
}

// --- State ---------------------------------------------------------------------------------------

void GfxDeviceGLES30::InvalidateState()
{
    // Marks the cached fog as not known, so that a comparison with the fog really wanted does not
    // find it already applied.
    m_FogCache.mode = kFogUnknown;
    m_FogCache.start = m_FogCache.end = m_FogCache.density = -1.0f;
    std::fill(std::begin(m_FogCache.color), std::end(m_FogCache.color), -1.0f);
    // Must precede SetDepthState below: with the depth cache at -1, both the test and the write
    // mask are really sent.
    ResetDeviceStateGLES30();

    // Leaves the context with depth testing and depth writes off until a caller sets a depth
    // state.
    GfxDepthStateDesc off;
    off.depthWrite = 0;
    off.depthFunc = kFuncDisabled;
    SetDepthState(CreateDepthState(off));

    const float white[4] = {1, 1, 1, 1};
    std::memcpy(m_MatAmbient, white, sizeof(white));
    std::memcpy(m_MatDiffuse, white, sizeof(white));
    std::memcpy(m_MatSpecular, white, sizeof(white));
    std::memcpy(m_MatEmissive, white, sizeof(white));
    m_AlphaRef = 0.0f;
    m_BuiltinValues.Vec(kShaderVecFFFogColor) = BuiltinVector{0, 0, 0, 0};
    m_BuiltinValues.Vec(kShaderVecFFFogParams) = BuiltinVector{0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        m_BuiltinValues.Vec(kShaderVecFFTextureEnvColor0 + i) = BuiltinVector{0, 0, 0, 0};
}

void GfxDeviceGLES30::ResetDeviceStateGLES30()
{
    // SetBlendState and SetStencilState return early on null, so null never equals a state they go
    // on to compare, and the next real state is applied.
    m_CurrentBlend = nullptr;
    m_CurrentStencil = nullptr;
    // Flags here are cached as 0 or 1 and the colour mask as a set of bits, so -1 differs from
    // each of them and the next comparison leads to a GL call.
    m_ColorMask = m_BlendEnabled = m_AlphaFunc = m_Culling = m_StencilRef = -1;
    m_DepthFunc = m_DepthWrite = m_ScissorEnabled = m_ActiveTextureUnit = -1;
    // The cached factors and equations have no value that could mean unknown. This flag makes
    // SetBlendState send both, whatever the arrays happen to hold.
    m_BlendFuncKnown = false;
    m_AlphaValue = m_OffsetFactor = m_OffsetUnits = -1.0f;
    for (UnitBinding& unit : m_Units)
        unit = UnitBinding();
    m_FF = FixedFunctionInputsGLES();
    m_PositionTexGenMask = m_NormalTexGenMask = 0;
    // Forces one glFrontFace call. The two flags it is worked out from are kept, so the winding in
    // force before the reset is sent again.
    m_FrontFaceApplied = -1;
    ApplyFrontFace();
    // The matrices themselves survive a reset, as they live in this object and not in the context.
    m_WorldViewDirty = true;
    m_ActiveParamsUploaded = false;
    InvalidateCurrentProgramGLES();
    // After a lost context ReloadResources has already dropped this buffer, so the call then finds
    // null and does nothing.
    ReleaseImmediateBuffers();
    m_ImmediateCurrent = ImmediateVertexGLES30{};
    ForgetVertexArrayBindingGLES30();
    DisableAllVertexAttributes();
    m_UniformBuffers.ForgetBoundBuffers();
}

// The object belongs to m_StateObjects and callers must neither delete nor change it; the cast
// just fits the interface's return type. The three creators below work the same way.
DeviceBlendState* GfxDeviceGLES30::CreateBlendState(const GfxBlendStateDesc& desc)
{
    return const_cast<DeviceBlendStateGLES*>(m_StateObjects.GetBlendState(desc));
}

DeviceDepthState* GfxDeviceGLES30::CreateDepthState(const GfxDepthStateDesc& desc)
{
    return const_cast<DeviceDepthStateGLES*>(m_StateObjects.GetDepthState(desc));
}

DeviceStencilState* GfxDeviceGLES30::CreateStencilState(const GfxStencilStateDesc& desc)
{
    return const_cast<DeviceStencilStateGLES*>(m_StateObjects.GetStencilState(desc));
}

DeviceRasterState* GfxDeviceGLES30::CreateRasterState(const GfxRasterStateDesc& desc)
{
    return const_cast<DeviceRasterStateGLES*>(m_StateObjects.GetRasterState(desc));
}

void GfxDeviceGLES30::SetBlendState(const DeviceBlendState* base, float alphaRef)
{
    const DeviceBlendStateGLES* state = static_cast<const DeviceBlendStateGLES*>(base);
    // A null state leaves the current one in force. The alpha reference is compared as well
    // because it is not part of the state object: one state may be set twice with different
    // references.
    if (state == nullptr || (state == m_CurrentBlend && alphaRef == m_AlphaRef))
        return;
    m_CurrentBlend = state;
    m_AlphaRef = alphaRef;

    // A depth-only target has nothing to write colour into.
    const bool noColor = m_ActiveFramebuffer != nullptr && FirstColorAttachmentIndex(*m_ActiveFramebuffer) < 0;
    const int mask = noColor ? 0 : state->colorMask;
    if (mask != m_ColorMask)
    {
        glColorMask((mask & kColorWriteR) != 0, (mask & kColorWriteG) != 0, (mask & kColorWriteB) != 0,
                    (mask & kColorWriteA) != 0);
        m_ColorMask = mask;
    }
    // With blending off the factors and equations are left alone, in GL and in the cache, so both
    // still agree when blending comes back on.
    if (state->blendDisabled)
    {
        if (m_BlendEnabled != 0)
            glDisable(GL_BLEND);
        m_BlendEnabled = 0;
    }
    else
    {
        // Factors and equations are compared separately. Going from additive to subtractive
        // blending with the same factors, for example, sends just the equation.
        if (!m_BlendFuncKnown || !std::equal(state->factors, state->factors + 4, m_BlendFactors))
            glBlendFuncSeparate(state->factors[0], state->factors[1], state->factors[2], state->factors[3]);
        if (!m_BlendFuncKnown || !std::equal(state->equations, state->equations + 2, m_BlendEquations))
            glBlendEquationSeparate(state->equations[0], state->equations[1]);
        std::copy(state->factors, state->factors + 4, m_BlendFactors);
        std::copy(state->equations, state->equations + 2, m_BlendEquations);
        m_BlendFuncKnown = true;
        // Covers both 0, blending off, and -1, not known.
        if (m_BlendEnabled != 1)
            glEnable(GL_BLEND);
        m_BlendEnabled = 1;
    }

    const int alphaFunc = state->alphaFunc;
    const GLESEntryPoints& ep = GetGLESEntryPoints();
    // The entry point is tested along with the capability flag, since calling a null function
    // pointer would crash.
    if (GetGraphicsCaps().gles.hasAlphaTestQCOM && ep.glAlphaFuncQCOM != nullptr &&
        (alphaFunc != m_AlphaFunc || alphaRef != m_AlphaValue))
    {
        // Function and reference go out together, so a change in either one sends both. A disabled
        // test needs no reference.
        if (alphaFunc != kFuncDisabled)
        {
            ep.glAlphaFuncQCOM(CompareFunctionToGL(alphaFunc, GL_NEVER), alphaRef);
            glEnable(kAlphaTestQCOM);
        }
        else
        {
            glDisable(kAlphaTestQCOM);
        }
    }
    m_AlphaFunc = alphaFunc;
    m_AlphaValue = alphaRef;
    // Recorded with or without the QCOM test, because it is also an input for the fixed-function
    // program.
    m_FF.alphaFunc = alphaFunc;
}

// Culling and polygon offset are cached apart, so a change in one leaves the other's GL state
// alone. A null state changes nothing.
void GfxDeviceGLES30::SetRasterState(const DeviceRasterState* base)
{
    if (base == nullptr)
        return;
    const GfxRasterStateDesc& desc = base->sourceState;
    if (desc.cullMode != m_Culling)
    {
        // Modes other than kCullOff and kCullFront cull back faces.
        if (desc.cullMode == kCullOff)
        {
            glDisable(GL_CULL_FACE);
        }
        else
        {
            glEnable(GL_CULL_FACE);
            glCullFace(desc.cullMode == kCullFront ? GL_FRONT : GL_BACK);
        }
        m_Culling = desc.cullMode;
    }
    // This return ends the whole method when the bias is unchanged, so new raster settings belong
    // above it.
    if (desc.slopeScaledDepthBias == m_OffsetFactor && desc.depthBias == m_OffsetUnits)
        return;
    // One non-zero value is enough to enable the offset: slope 0 with bias 1 sends
    // glPolygonOffset(0, 1). With both at 0 the feature is switched off and GL keeps its old
    // numbers, which does no harm because the next non-zero pair differs from the cached 0, 0 and
    // is sent.
    const bool offset = desc.slopeScaledDepthBias != 0.0f || desc.depthBias != 0.0f;
    if (offset)
        glPolygonOffset(desc.slopeScaledDepthBias, desc.depthBias);
    (offset ? glEnable : glDisable)(GL_POLYGON_OFFSET_FILL);
    m_OffsetFactor = desc.slopeScaledDepthBias;
    m_OffsetUnits = desc.depthBias;
}

void GfxDeviceGLES30::SetDepthState(const DeviceDepthState* base)
{
    const DeviceDepthStateGLES* state = static_cast<const DeviceDepthStateGLES*>(base);
    if (state == nullptr)
        return;
    // Test function and write mask are compared one by one, so two states that differ in the write
    // mask alone cost a single GL call.
    const int function = state->sourceState.depthFunc;
    if (function != m_DepthFunc)
    {
        if (function == kFuncDisabled)
        {
            glDisable(GL_DEPTH_TEST);
        }
        else
        {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(state->glFunc);
        }
        m_DepthFunc = function;
    }
    // Reduced to 0 or 1 to be comparable with the cache, where -1 means not known.
    const int write = state->sourceState.depthWrite != 0 ? 1 : 0;
    if (write != m_DepthWrite)
    {
        glDepthMask(write != 0 ? GL_TRUE : GL_FALSE);
        m_DepthWrite = write;
    }
}

void GfxDeviceGLES30::SetStencilState(const DeviceStencilState* base, int32_t stencilRef)
{
    const DeviceStencilStateGLES* state = static_cast<const DeviceStencilStateGLES*>(base);
    // The reference value is passed beside the state, so the same state with a new reference must
    // still go through.
    if (state == nullptr || (state == m_CurrentStencil && stencilRef == m_StencilRef))
        return;
    m_CurrentStencil = state;
    m_StencilRef = stencilRef;
    const GfxStencilStateDesc& desc = state->sourceState;
    // Functions, operations and masks are not sent for a disabled state. The next enabled state is
    // a different object, so it passes the test above and sends them in full.
    if (desc.stencilEnable == 0)
    {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    const GLenum faces[2] = {GL_FRONT, GL_BACK};
    // Each face holds four GL values: the compare function, then the operations for stencil fail,
    // depth fail and pass, in the order glStencilOpSeparate takes them.
    const uint32_t* settings[2] = {state->front, state->back};
    for (int f = 0; f < 2; ++f)
    {
        glStencilFuncSeparate(faces[f], settings[f][0], stencilRef, desc.readMask);
        glStencilOpSeparate(faces[f], settings[f][1], settings[f][2], settings[f][3]);
    }
    // Sets the write mask of both faces at once, so it stands outside the loop.
    glStencilMask(desc.writeMask);
}

// glClear obeys the colour, depth and stencil write masks. Each requested buffer therefore has its
// mask opened first, and the cached state is corrected so that later setters know about it.
void GfxDeviceGLES30::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    GLbitfield bits = 0;
    // A null active framebuffer is the default one, which has colour. A depth-only target skips
    // the colour part even if the flag asks for it.
    const bool hasColor = m_ActiveFramebuffer == nullptr || FirstColorAttachmentIndex(*m_ActiveFramebuffer) >= 0;
    if ((clearFlags & kClearColor) && hasColor)
    {
        if (m_ColorMask != kColorWriteAll)
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_ColorMask = kColorWriteAll;
        // The mask no longer matches the blend state set last. Forgetting that state makes the
        // next SetBlendState restore the mask even when it is given the same object.
        m_CurrentBlend = nullptr;
        glClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kClearDepth)
    {
        // Goes through SetDepthState so the cache follows. Depth writes stay on and the depth test
        // stays off until the next depth state is set.
        GfxDepthStateDesc writeOnly;
        writeOnly.depthWrite = 1;
        writeOnly.depthFunc = kFuncDisabled;
        SetDepthState(CreateDepthState(writeOnly));
        glClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kClearStencil)
    {
        // The full write mask set below is not the one of the last stencil state, so that state is
        // forgotten and will be sent again in full.
        m_CurrentStencil = nullptr;
        m_StencilRef = -1;
        glStencilMask(0xFF);
        glClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // Just the clear itself is held back when back buffer drawing is skipped; the state changes
    // above have happened either way.
    if (bits != 0 && !SkipsBackBufferDraw())
        glClear(bits);
}

void GfxDeviceGLES30::ApplyFrontFace()
{
    // User backface mode and a mirrored transform each reverse the winding, and two reversals
    // cancel out. Both off or both on gives clockwise; exactly one of them on gives
    // counter-clockwise.
    const int clockwise = m_UserBackface == m_Mirrored ? 1 : 0;
    if (clockwise == m_FrontFaceApplied)
        return;
    glFrontFace(clockwise != 0 ? GL_CW : GL_CCW);
    m_FrontFaceApplied = clockwise;
}

void GfxDeviceGLES30::SetUserBackfaceMode(bool enable)
{
    m_UserBackface = enable;
    ApplyFrontFace();
}

// --- Transforms ----------------------------------------------------------------------------------

void GfxDeviceGLES30::SetWorldMatrix(const float matrix[16])
{
    // Once per draw: copied in place rather than through a temporary.
    std::memcpy(m_World.m_Data, matrix, sizeof(m_World.m_Data));
    // The product with the view is left to UpdateWorldView, so several world matrices set without
    // a read in between cost no multiplication here.
    m_WorldViewDirty = true;
}

void GfxDeviceGLES30::SetViewMatrix(const float matrix[16])
{
    m_View = Matrix4x4f(matrix);
    // Setting the view resets the world matrix, so callers must set the view first and the world
    // after it.
    m_World = Matrix4x4f::identity;
    m_WorldViewDirty = true;
    std::memcpy(m_BuiltinValues.Mat(kShaderMatView), matrix, 64);
    // Projection times view is kept ready, so that a draw needs one more multiplication, by the
    // world matrix, to get its full transform.
    MultiplyMatrices4x4(&m_Projection, &m_View, &m_ViewProjection);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatViewProj), m_ViewProjection.GetPtr(), 64);
}

// Leaves world and view alone, so the world-view product stays valid and is not marked dirty.
void GfxDeviceGLES30::SetProjectionMatrix(const float matrix[16])
{
    m_Projection = Matrix4x4f(matrix);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatProj), matrix, 64);
    MultiplyMatrices4x4(&m_Projection, &m_View, &m_ViewProjection);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatViewProj), m_ViewProjection.GetPtr(), 64);
}

void GfxDeviceGLES30::UpdateWorldView()
{
    if (m_WorldViewDirty)
    {
        MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
        m_WorldViewDirty = false;
    }
}

void GfxDeviceGLES30::GetWorldViewMatrix(float out[16])
{
    UpdateWorldView();
    std::memcpy(out, m_WorldView.GetPtr(), 64);
}

void GfxDeviceGLES30::SetNormalizationBackface(int32_t normalization, bool backface)
{
    m_TransformType = normalization;
    // A mirrored transform reverses the order in which triangle corners appear on screen, so the
    // front face is worked out again here.
    m_Mirrored = backface;
    ApplyFrontFace();
}

// --- Fixed-function values, viewport ---------------------------------------------------------------

void GfxDeviceGLES30::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    // Only diffuse keeps its alpha; the others are opaque.
    const float* sources[4] = {ambient, diffuse, specular, emissive};
    float* targets[4] = {m_MatAmbient, m_MatDiffuse, m_MatSpecular, m_MatEmissive};
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(targets[i], sources[i], 16);
        if (i != 1)
            targets[i][3] = 1.0f;
    }
    // Maps the range 0 to 1 onto a specular exponent from 0 to 128: 0.5 gives 64, and 2.0 is cut
    // to 1 and gives 128.
    m_MatShininess = std::clamp(shininess, 0.0f, 1.0f) * 128.0f;
}

void GfxDeviceGLES30::SetColor(const float color[4])
{
    // The colour goes two ways: as a float vector for the built-in shader values, and as the
    // current colour that later immediate vertices copy, where it is clamped and stored in 8 bits
    // per channel.
    m_BuiltinValues.Vec(kShaderVecFFColor) = ToBuiltinVectorGLES(color);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES30::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t viewport[4] = {x, y, width, height};
    // Remembered so that BeginFrame can put the viewport back after its own clear.
    std::memcpy(m_Viewport, viewport, sizeof(viewport));
    glViewport(x, y, width, height);
}

void GfxDeviceGLES30::SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t scissor[4] = {x, y, width, height};
    std::memcpy(m_Scissor, scissor, sizeof(scissor));
    // Also true for -1, not known, so the test is enabled after a reset. The rectangle itself is
    // not cached and is sent every time.
    if (m_ScissorEnabled != 1)
        glEnable(GL_SCISSOR_TEST);
    m_ScissorEnabled = 1;
    glScissor(x, y, width, height);
}

void GfxDeviceGLES30::DisableScissor()
{
    if (m_ScissorEnabled != 0)
        glDisable(GL_SCISSOR_TEST);
    m_ScissorEnabled = 0;
}

// --- Textures ------------------------------------------------------------------------------------

TextureCombinersHandle GfxDeviceGLES30::CreateTextureCombiners(int32_t count, const TextureCombinerStage* stages,
                                                               const GfxPropertySource*, bool, bool)
{
    // Three vertex attributes are set aside beside the texture coordinates, as in DrawImmediate,
    // where position, colour and normal take slots 0 to 2. With 16 attributes, 12 stages are
    // accepted and 13 are refused. A refusal returns an empty handle, which SetTextureCombiners
    // ignores.
    if (count < 0 || count + 3 >= GetGraphicsCaps().gles.maxVertexAttribs)
        return TextureCombinersHandle{};
    CombinersGLES30* combiners = new CombinersGLES30();
    // Without a stage array the combiners stay empty, whatever the count says.
    if (stages != nullptr)
        combiners->stages.assign(stages, stages + count);
    return TextureCombinersHandle{combiners};
}

void GfxDeviceGLES30::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    // Deleting an empty handle does nothing, and clearing the pointer afterwards makes a second
    // call on the same handle harmless.
    delete static_cast<CombinersGLES30*>(combiners.object);
    combiners.object = nullptr;
}

void GfxDeviceGLES30::SetTextureCombiners(TextureCombinersHandle handle, const GfxPropertySource* props)
{
    const CombinersGLES30* combiners = static_cast<const CombinersGLES30*>(handle.object);
    if (combiners == nullptr)
        return;
    // Property names are resolved into plain arrays here, so that the threadable half below works
    // without the property source.
    std::vector<TexEnvData> environments(combiners->stages.size());
    std::vector<float> colors(combiners->stages.size() * 4);
    for (size_t i = 0; i < combiners->stages.size(); ++i)
    {
        const TextureCombinerStage& stage = combiners->stages[i];
        TexEnvData& environment = environments[i];
        // Starting values for a stage with no texture property: the dimension it declares and an
        // identity matrix.
        environment.flags = TexEnvData::MakeFlags(stage.dimension, stage.texGen, true);
        float* color = &colors[i * 4];
        // The constant colour is the default. A colour property, looked up below, is given the
        // same four floats to write to.
        std::memcpy(color, stage.constantColor, 16);
        if (props == nullptr)
            continue;
        PropertyLookup lookup;
        if (stage.textureNameID >= 0)
        {
            int matrixName = -1;
            int matrixKind = 0;
            props->GetTexture(stage.textureNameID, stage.dimension, environment, lookup, matrixName, matrixKind);
            // Built again because GetTexture was handed the environment and may have changed its
            // dimension or matrix.
            environment.flags = TexEnvData::MakeFlags(environment.GetDimension(), stage.texGen,
                                                      environment.IsIdentityMatrix());
        }
        if (stage.colorNameID >= 0)
            props->GetVector(stage.colorNameID, color, lookup);
    }
    SetTextureCombinersThreadable(handle, environments.data(), reinterpret_cast<const float(*)[4]>(colors.data()));
}

void GfxDeviceGLES30::SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                                    const float (*texColors)[4])
{
    const CombinersGLES30* combiners = static_cast<const CombinersGLES30*>(handle.object);
    if (combiners == nullptr)
        return;
    // The smallest of the three limits wins: 5 stages on a device with 4 texture coordinates use 4
    // units, and the last stage is left out.
    const int count = std::min({int(combiners->stages.size()), GetGraphicsCaps().maxTexCoords,
                                kMaxSupportedTextureUnitsGLES});
    // Assigned outright, because SetTexture can raise this count but not lower it.
    m_FF.textureCount = count;
    for (int i = 0; i < count; ++i)
    {
        ApplyTextureEnvironment(i, i, texEnvData[i]);
        TextureUnitStateGLES& unit = m_FF.units[i];
        std::memcpy(unit.envColor, texColors[i], 16);
        unit.colorCombiner = combiners->stages[size_t(i)].colorCombiner;
        unit.alphaCombiner = combiners->stages[size_t(i)].alphaCombiner;
        m_BuiltinValues.Vec(kShaderVecFFTextureEnvColor0 + i) = ToBuiltinVectorGLES(texColors[i]);
    }
    // One bit for each unit in use: a count of 3 gives binary 111. Masking with it stops units
    // left over from a longer setup from asking for positions or normals.
    const uint32_t used = (1u << count) - 1u;
    m_PositionTexGenMask &= used;
    m_NormalTexGenMask &= used;
    // Combiners and a shader program exclude each other. Without an active program the next
    // BeforeDrawCall takes the fixed-function path.
    m_ActiveProgram = nullptr;
    m_ActiveParams = nullptr;
    m_ActiveParamsUploaded = false;
    SetActiveTextureUnitGLES30(0);
}

// GL texture binds and parameter calls act on the active unit, so code making them has to come
// through here to keep the cached unit true.
void GfxDeviceGLES30::SetActiveTextureUnitGLES30(int unit)
{
    if (unit == m_ActiveTextureUnit)
        return;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    m_ActiveTextureUnit = unit;
}

void GfxDeviceGLES30::ForgetTextureUnit(int unit)
{
    // A negative unit means the active one. If that is not known either, or the index is too
    // large, there is no telling which binding changed, so the bindings of all units are
    // forgotten. The stored biases are kept.
    if (unit < 0)
        unit = m_ActiveTextureUnit;
    if (unit >= 0 && unit < kMaxTextureUnitsGLES30)
        m_Units[unit].texture = m_Units[unit].dimension = -1;
    else
        for (UnitBinding& binding : m_Units)
            binding.texture = binding.dimension = -1;
}

// Writes the unit's bit in both masks every time, so a new mode also removes what the old one
// needed. Sphere map on unit 2 sets binary 100 in the normal mask and clears the same bit in the
// position mask; a mode in neither list clears both.
void GfxDeviceGLES30::SetTexGenBits(int unit, int texGen)
{
    const uint32_t bit = 1u << unit;
    const bool position = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    const bool normal = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    m_PositionTexGenMask = position ? (m_PositionTexGenMask | bit) : (m_PositionTexGenMask & ~bit);
    m_NormalTexGenMask = normal ? (m_NormalTexGenMask | bit) : (m_NormalTexGenMask & ~bit);
}

void GfxDeviceGLES30::SetTexture(int32_t, int32_t unit, int32_t, TextureID texture, int32_t dimension, float bias)
{
    if (dimension == 1 || unit < 0 || unit >= kMaxTextureUnitsGLES30)
        return;
    const GLuint name = GetGLTextureForID(texture);
    // An ID without a GL name is ignored and the unit keeps its old texture. This method does not
    // create names.
    if (name == 0)
        return;
    // Done even if the texture turns out to be bound already, because SetTextureParams relies on
    // this unit being active for the calls it makes next.
    SetActiveTextureUnitGLES30(unit);
    UnitBinding& binding = m_Units[unit];
    const GLenum target = TextureTarget(dimension);
    // The dimension is compared too, as a GL unit has a separate binding for each target while the
    // cache remembers one.
    if (target != 0 && (binding.texture != int32_t(name) || binding.dimension != dimension))
    {
        glBindTexture(target, name);
        binding.texture = int32_t(name);
        binding.dimension = dimension;
    }
    // Infinity is the agreed value for "leave the bias as it is"; callers inside the device pass
    // it when they have no bias to set.
    if (bias != std::numeric_limits<float>::infinity())
        binding.bias = bias;
    // Higher units are bound for shaders but have no entry in the fixed-function inputs.
    if (unit < kMaxSupportedTextureUnitsGLES)
    {
        TextureUnitStateGLES& state = m_FF.units[unit];
        state.texture = name;
        state.dimension = dimension;
        m_FF.textureCount = std::max(m_FF.textureCount, unit + 1);
        SetTexGenBits(unit, state.texGen);
    }
}

void GfxDeviceGLES30::SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                                       int32_t anisoLevel, bool hasMipMap, int32_t)
{
    const GLenum target = TextureTarget(dimension);
    if (target == 0)
        return;
    // The name must exist before the next call, because SetTexture ignores IDs without one.
    GetOrCreateGLTextureForID(texture);
    // Parameters belong to the bound texture object, so the texture is bound on unit 0 and
    // replaces what was there. The cache follows, and a later SetTexture on that unit binds its
    // own texture again.
    SetTexture(kShaderTypeFragment, 0, 0, texture, dimension, std::numeric_limits<float>::infinity());
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasAnisoFilter)
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::clamp(anisoLevel, 1, caps.maxAnisoLevel)));
    const GLint wrapMode = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (target == GL_TEXTURE_3D)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapMode);
    // Rows are without and with mip levels, columns are the filter mode from 0 to 2. Mode 2 gives
    // GL_LINEAR without mips and GL_LINEAR_MIPMAP_LINEAR with them. The first row keeps to filters
    // that need no mips, since a texture lacking the levels its filter asks for is incomplete and
    // does not sample properly.
    static const GLint kMinFilters[2][3] = {{GL_NEAREST, GL_LINEAR, GL_LINEAR},
                                            {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
    const int mode = std::clamp(filter, 0, 2);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mode == kTexFilterNearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, kMinFilters[hasMipMap ? 1 : 0][mode]);
}

void GfxDeviceGLES30::SetTextureTransform(int32_t unitIndex, int32_t dimension, int32_t texGen, bool identity,
                                          const float matrix[16])
{
    if (unitIndex < 0 || unitIndex >= kMaxSupportedTextureUnitsGLES)
        return;
    TextureUnitStateGLES& unit = m_FF.units[unitIndex];
    // Matrix data is ignored when the identity flag is set, and a null pointer is accepted.
    const Matrix4x4f value = identity || matrix == nullptr ? Matrix4x4f::identity : Matrix4x4f(matrix);
    std::memcpy(unit.matrix, value.GetPtr(), 64);
    unit.identityMatrix = identity;
    unit.texGen = texGen;
    // Elements 3, 7, 11 and 15 are the bottom row of a column-major matrix. With 0, 0, 0, 1 there,
    // a coordinate whose w is 1 keeps it and needs no division. Any other row, such as one with a
    // 1 in element 11, makes w depend on the coordinate and marks a 2D lookup as projective.
    unit.projective = dimension == kTexDim2D && !identity &&
                      (value[3] != 0.0f || value[7] != 0.0f || value[11] != 0.0f || value[15] != 1.0f);
    // Comes before the two reads below, which take their answers from the masks this call updates.
    SetTexGenBits(unitIndex, texGen);
    unit.needsPosition = (m_PositionTexGenMask >> unitIndex) & 1u;
    unit.needsNormal = (m_NormalTexGenMask >> unitIndex) & 1u;
}

bool GfxDeviceGLES30::IsPositionRequiredForTexGen(int32_t unit) const
{
    // A unit at or past the texture count answers false whatever its bit says: with 2 units in
    // use, unit 2 needs nothing.
    return unit >= 0 && unit < m_FF.textureCount && (GetPositionTexGenMask() >> unit & 1u) != 0;
}

bool GfxDeviceGLES30::IsNormalRequiredForTexGen(int32_t unit) const
{
    return unit >= 0 && unit < m_FF.textureCount && (GetNormalTexGenMask() >> unit & 1u) != 0;
}

bool GfxDeviceGLES30::IsPositionRequiredForTexGenAny() const
{
    return GetPositionTexGenMask() != 0;
}

bool GfxDeviceGLES30::IsNormalRequiredForTexGenAny() const
{
    return GetNormalTexGenMask() != 0;
}

// --- Programmes, lights, fog --------------------------------------------------------------------------

void GfxDeviceGLES30::SetConstantBufferInfo(int32_t id, int32_t size)
{
    m_UniformBuffers.CreateUniformBuffer(id, size);
}

void GfxDeviceGLES30::DisableLights(int32_t startLight)
{
    // The first disabled light doubles as the number of enabled ones. With a start of 3, lights 0
    // to 2 are left alone and lights 3 to 7 are overwritten.
    m_FF.lightCount = std::clamp(startLight, 0, kMaxEmulatedVertexLights);
    for (int i = m_FF.lightCount; i < 8; ++i)
    {
        // A black light pointing along z. A shader that adds up a fixed number of lights gets
        // valid input and no brightness from it.
        m_BuiltinValues.Vec(kShaderVecLight0Position + i) = BuiltinVector{0, 0, 1, 0};
        m_BuiltinValues.Vec(kShaderVecLight0Diffuse + i) = BuiltinVector{0, 0, 0, 0};
    }
}

// --- Geometry and skinning -----------------------------------------------------------------------------

VBO* GfxDeviceGLES30::CreateVBO()
{
    VBO* vbo = new GLES3VBO(*this);
    // Registration is what lets ReloadResources find the buffer and recreate it after a lost
    // context.
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceGLES30::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // Leaves the list before the object is deleted, so ForEachVBO cannot reach a dead pointer.
    UnregisterVBO(vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceGLES30::GetDynamicVBO()
{
    // Made at the first request and kept until the destructor. ReloadResources recreates it
    // separately from the registered buffers.
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicGLES3VBO>(*this);
    return *m_DynamicVBO;
}

GPUSkinningInfo* GfxDeviceGLES30::CreateGPUSkinningInfo()
{
    // Null means skinning on the GPU is not available here. The skinning calls below accept that
    // null and do nothing.
    return GetGraphicsCapsGLES30().gpuSkinning ? new TransformFeedbackSkinningInfo() : nullptr;
}

void GfxDeviceGLES30::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    delete info;
}

void GfxDeviceGLES30::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    if (info != nullptr)
        info->SkinMesh(lastThisFrame);
}

void GfxDeviceGLES30::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* skin, bool dirty)
{
    if (info != nullptr)
        info->UpdateSourceData(vertices, skin, dirty);
}

void GfxDeviceGLES30::UpdateSkinBonePoses(GPUSkinningInfo* info, int32_t boneCount, const float (*poses)[16])
{
    if (info != nullptr)
        info->UpdateSourceBones(boneCount, poses);
}

// --- Render surfaces --------------------------------------------------------------------------------------

FramebufferCacheGLES30& GfxDeviceGLES30::GetFramebufferCache()
{
    // Made at the first request. The destructor and ReloadResources test the pointer themselves,
    // so they do not create a cache just to empty it.
    if (!m_FramebufferCache)
        m_FramebufferCache = std::make_unique<FramebufferCacheGLES30>();
    return *m_FramebufferCache;
}

void GfxDeviceGLES30::SetDefaultFramebuffer(const FramebufferGLES30* framebuffer)
{
    // The device and the binding helper each hold this pointer. Changing it in one place keeps
    // them in step.
    m_DefaultFramebuffer = framebuffer;
    SetDefaultFramebufferForBinding(framebuffer);
}

void GfxDeviceGLES30::BindDefaultAsActive()
{
    // Without a record for the default framebuffer, the binding helper decides what to bind.
    if (m_DefaultFramebuffer != nullptr)
        BindFramebufferAndDiscard(*m_DefaultFramebuffer);
    else
        BindDefaultFramebuffer();
    m_ActiveFramebuffer = m_DefaultFramebuffer;
}

void GfxDeviceGLES30::RebindActiveFramebuffer()
{
    // Binds the current target again without touching m_ActiveFramebuffer or the change count, for
    // use after something else has bound a framebuffer.
    if (m_ActiveFramebuffer != nullptr)
        BindFramebufferAndDiscard(*m_ActiveFramebuffer);
    else
        BindDefaultFramebuffer();
}

void GfxDeviceGLES30::ForgetSurface(RenderSurfaceGLES30* surface)
{
    if (surface == nullptr)
        return;
    // The pointers go first, because the records they refer to are removed from the cache at the
    // end. Nothing is bound here, so a null active record after this call does not prove that the
    // default framebuffer is bound.
    if (SetupUsesSurface(m_ActiveFramebuffer, surface))
        m_ActiveFramebuffer = nullptr;
    if (SetupUsesSurface(m_DefaultFramebuffer, surface))
        SetDefaultFramebuffer(nullptr);
    GetFramebufferCache().RemoveFramebuffersUsing(surface);
}

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                              int32_t samples, int32_t, int32_t dimension,
                                                              int32_t format, uint32_t createFlags)
{
    if (createFlags & kSurfaceCreateNoStorage)
        return new DummyRenderSurfaceGLES30(width, height, true, false);
    // The sRGB flag overrides the requested format.
    const uint32_t internal =
        (createFlags & kSurfaceCreateSRGB) ? uint32_t(GL_SRGB8_ALPHA8) : ColorRenderTextureFormatToGL(format);
    RenderSurfaceGLES30* surface = nullptr;
    // A single-sampled surface with a texture ID renders straight into that texture. Multisampled
    // surfaces, and those without a texture, get a renderbuffer.
    if (texture != 0 && samples < 2)
    {
        if (dimension == kTexDim2D)
            surface = new RenderTexture2DGLES30(texture, internal, width, height, false);
        else if (dimension == kTexDimCUBE)
            surface = new RenderTextureCubeGLES30(texture, internal, width, height);
    }
    else
    {
        // The inner max keeps the range valid if the caps report 0. With a limit of 4, a request
        // for 8 samples gets 4 and a request for 0 gets 1.
        const int clamped = std::clamp(samples, 1, std::max(GetGraphicsCaps().gles.maxSamples, 1));
        if (dimension == kTexDim2D)
            surface = new RenderBufferGLES30(internal, width, height, clamped, 0);
        else if (dimension == kTexDimCUBE)
            surface = new RenderBufferCubeGLES30(internal, width, height, clamped);
        if (surface != nullptr)
            surface->textureID = texture;
    }
    // Still null for a dimension other than 2D or cube, and the caller then receives null.
    if (surface != nullptr)
        surface->colorSurface = true;
    return surface;
}

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                              int32_t samples, int32_t dimension, int32_t depthFormat,
                                                              uint32_t createFlags)
{
    // No depth format is a valid request: the caller still gets a surface object to pass as the
    // depth target.
    if (depthFormat == 0 || (createFlags & kSurfaceCreateNoStorage))
        return new DummyRenderSurfaceGLES30(width, height, false, false);
    const bool shadowMap = (createFlags & kSurfaceCreateShadowmap) != 0;
    const uint32_t internal = shadowMap ? DepthFormatToGLTexture(depthFormat) : DepthFormatToGLRenderbuffer(depthFormat);
    // The same split as for colour surfaces: a renderbuffer unless there is a texture and a single
    // sample.
    if (texture == 0 || samples >= 2)
    {
        const int clamped = std::clamp(samples, 1, std::max(GetGraphicsCaps().gles.maxSamples, 1));
        if (dimension == kTexDim2D)
            return new RenderBufferGLES30(internal, width, height, clamped, 0);
        if (dimension == kTexDimCUBE)
            return new RenderBufferCubeGLES30(internal, width, height, clamped);
        return nullptr;
    }
    RenderSurfaceGLES30* surface = nullptr;
    if (dimension == kTexDim2D)
        surface = new RenderTexture2DGLES30(texture, internal, width, height, false);
    else if (dimension == kTexDimCUBE)
        surface = new RenderTextureCubeGLES30(texture, internal, width, height);
    if (surface != nullptr && shadowMap)
    {
        // The surface's constructor left the texture bound on unit 0.
        const GLenum target = TextureTarget(dimension);
        // Sampling now returns the result of a comparison instead of the stored depth: it passes
        // where the reference is less than or equal to the stored value, which is what shadow
        // samplers expect.
        glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return surface;
}

void GfxDeviceGLES30::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES30* surface = RenderSurfaceGLES30::FromHandle(handle);
    if (surface == nullptr)
        return;
    // Moves GL to the default framebuffer before the records that use this surface are removed, so
    // that no draw goes to a target about to disappear.
    if (SetupUsesSurface(m_ActiveFramebuffer, surface))
        BindDefaultAsActive();
    // The cache must let go of the surface before it is deleted, or its records would hold
    // dangling pointers.
    ForgetSurface(surface);
    delete surface;
    handle = nullptr;
}

void GfxDeviceGLES30::SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                       int32_t, int32_t face)
{
    // Colour and depth must both be the back buffer's. A mix with another surface is handled as an
    // ordinary setup.
    const bool backBuffer = count >= 1 && colors != nullptr && colors[0] == m_BackBufferColor && depth == m_BackBufferDepth;
    if (backBuffer)
    {
        // Skipping needs a real record to compare. When both pointers are null the bind is
        // repeated, as ForgetSurface also leaves a null active record without binding anything.
        if (m_ActiveFramebuffer == m_DefaultFramebuffer && m_DefaultFramebuffer != nullptr)
            return;
        BindDefaultAsActive();
        ++m_FrameStats.state.renderTargetChanges;
        return;
    }
    // The setup is the key for the cache lookup, so each field that tells framebuffers apart has
    // to be filled before it.
    FramebufferSetupGLES30 setup;
    setup.colorCount = std::clamp(count, 0, 4);
    for (int i = 0; i < setup.colorCount; ++i)
        setup.color[i] = RenderSurfaceGLES30::FromHandle(colors[i]);
    setup.depth = RenderSurfaceGLES30::FromHandle(depth);
    setup.face = face;
    const FramebufferGLES30* record = GetFramebufferCache().GetFramebuffer(setup);
    // The same record means the same targets, so neither a bind nor a counted change is needed.
    if (record == m_ActiveFramebuffer)
        return;
    BindFramebufferAndDiscard(*record);
    m_ActiveFramebuffer = record;
    ++m_FrameStats.state.renderTargetChanges;
}

void GfxDeviceGLES30::DiscardContents(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES30* surface = RenderSurfaceGLES30::FromHandle(handle);
    if (surface == nullptr)
        return;
    // A surface attached to the active framebuffer is invalidated at once. This relies on that
    // framebuffer really being bound, since glInvalidateFramebuffer acts on the binding.
    if (m_ActiveFramebuffer != nullptr)
    {
        // Room for four colour attachments and one for depth and stencil together.
        GLenum attachments[5];
        GLsizei count = 0;
        const FramebufferSetupGLES30& setup = m_ActiveFramebuffer->setup;
        for (int k = 0; k < std::min(setup.colorCount, 4); ++k)
            if (setup.color[k] == surface)
                attachments[count++] = GLenum(GL_COLOR_ATTACHMENT0 + k);
        if (setup.depth == surface)
            attachments[count++] = GL_DEPTH_STENCIL_ATTACHMENT;
        if (count > 0)
        {
            glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
            return;
        }
    }
    // Not attached right now, so the wish is stored on the surface itself.
    surface->SetDiscard(true);
}

RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderColorSurface(int32_t index)
{
    // Without an active record the answer is null and not the back buffer's dummy surface.
    if (m_ActiveFramebuffer == nullptr || index < 0 || index >= std::min(m_ActiveFramebuffer->setup.colorCount, 4))
        return nullptr;
    return m_ActiveFramebuffer->setup.color[index];
}

RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderDepthSurface()
{
    return m_ActiveFramebuffer != nullptr ? m_ActiveFramebuffer->setup.depth : nullptr;
}

// --- Texture uploads ------------------------------------------------------------------------------------------

void GfxDeviceGLES30::UploadTexture2D(TextureID texture, int32_t, const uint8_t* data, int32_t dataSize,
                                      int32_t width, int32_t height, int32_t format, int32_t mipCount, uint32_t,
                                      int32_t skipMipLevels, int32_t, int32_t colorSpace)
{
    // This and the three uploads below hand over to free functions. Parameters without a name are
    // ignored by this device.
    UploadTexture2DGLES30(*this, texture, data, dataSize, width, height, format, mipCount, skipMipLevels, colorSpace);
}

void GfxDeviceGLES30::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize,
                                             int32_t mipLevel, int32_t x, int32_t y, int32_t width, int32_t height,
                                             int32_t format, int32_t)
{
    UploadTextureSubData2DGLES30(*this, texture, data, dataSize, mipLevel, x, y, width, height, format);
}

void GfxDeviceGLES30::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize,
                                        int32_t faceDataSize, int32_t size, int32_t format, int32_t mipCount,
                                        uint32_t, int32_t colorSpace)
{
    UploadTextureCubeGLES30(*this, texture, data, dataSize, faceDataSize, size, format, mipCount, colorSpace);
}

void GfxDeviceGLES30::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width,
                                      int32_t height, int32_t depth, int32_t format, int32_t mipCount, uint32_t)
{
    UploadTexture3DGLES30(*this, texture, data, dataSize, width, height, depth, format, mipCount);
}

void GfxDeviceGLES30::DeleteTexture(TextureID texture)
{
    // Read before RemoveGLTextureForID drops the link between ID and name. A texture that never
    // got a name has nothing to delete.
    GLuint name = GetGLTextureForID(texture);
    if (name == 0)
        return;
    UnregisterExternalAllocation(TextureMemoryKeyGLES30(texture));
    glDeleteTextures(1, &name);
    // GL unbinds a deleted texture and may give its name to a new one. A stale entry would make
    // SetTexture believe that the new texture is already bound and skip the bind.
    for (UnitBinding& binding : m_Units)
        if (binding.texture == int32_t(name))
            binding.texture = binding.dimension = -1;
    for (TextureUnitStateGLES& unit : m_FF.units)
        if (unit.texture == name)
            unit.texture = 0;
    RemoveGLTextureForID(texture);
    if (GetGraphicsCapsGLES30().maliEmulator)
    {
        // The emulator reuses a deleted name before it is really gone; take one out of play.
        GLuint spare = 0;
        glGenTextures(1, &spare);
    }
}

// --- Frames -------------------------------------------------------------------------------------------------

void GfxDeviceGLES30::BeginFrame()
{
    m_FrameInProgress = true;
    m_InsideFrame = true;
    if (!GetGraphicsCapsGLES30().clearAtFrameStart)
        return;
    // As in SetRenderTargets, two null pointers are not taken as proof that the default
    // framebuffer is bound.
    if (m_ActiveFramebuffer != m_DefaultFramebuffer || m_DefaultFramebuffer == nullptr)
        BindDefaultAsActive();
    // The scissor rectangle would limit glClear. The cached flag is left alone because the test is
    // switched back on at the end.
    const bool scissor = m_ScissorEnabled == 1;
    if (scissor)
        glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, 4096, 4096);
    // Every buffer is cleared whole, whatever the write masks were.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_ColorMask = kColorWriteAll;
    m_CurrentBlend = nullptr;
    glDepthMask(GL_TRUE);
    // Depth writes were opened without SetDepthState, so the cache is corrected by hand.
    m_DepthWrite = 1;
    glStencilMask(0xFF);
    m_CurrentStencil = nullptr;
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClearDepthf(1.0f);
    if (!SkipsBackBufferDraw())
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // m_Viewport still holds the caller's rectangle, as the temporary one went straight to GL.
    glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
}

void GfxDeviceGLES30::EndFrame()
{
    // Depth is not needed once the frame is done. Saying so spares tile-based GPUs from writing it
    // back to memory.
    if (m_ActiveFramebuffer == nullptr)
    {
        GLint bound = 0;
        // The default framebuffer is not always name 0: where the platform supplies a framebuffer
        // object of its own, the attachment name is the right one.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        // The window-system framebuffer names its buffers differently.
        const GLenum depth = bound == 0 ? GLenum(GL_DEPTH) : GLenum(GL_DEPTH_ATTACHMENT);
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }
    GetDataBufferPool().AdvanceFrame();
    m_FrameInProgress = false;
    m_InsideFrame = false;
}

// Runs after the context was lost. Names from the old context mean nothing in the new one, or may
// already belong to other objects, so they are forgotten and not deleted.
void GfxDeviceGLES30::ReloadResources()
{
    GetDataBufferPool().ForgetAll();
    // Buffers this device holds belong to the lost context too.
    if (m_ImmediateQuadBuffer != nullptr)
    {
        // The name is dropped before the object is deleted, so its destructor has no stale name to
        // act on. Releasing it to the pool would put a dead buffer back into use.
        m_ImmediateQuadBuffer->ForgetName();
        delete m_ImmediateQuadBuffer;
        m_ImmediateQuadBuffer = nullptr;
    }
    ForEachVBO([](VBO& vbo) { vbo.Recreate(); });
    if (m_DynamicVBO)
        m_DynamicVBO->Recreate();
    ReloadGraphicsResources(kReloadTextures | kReloadShaders | kReloadRenderTextures);
    ClearGeneratedShaderCachesGLES30();
    DeleteFrameCaptures(false);
    if (m_FramebufferCache)
        m_FramebufferCache->ForgetAll();
    // The records these pointers refer to went with the cache above.
    m_ActiveFramebuffer = nullptr;
    SetDefaultFramebuffer(nullptr);
    // Comes last, because reloading textures and shaders above may itself change bindings, and the
    // cache must not keep them as known.
    InvalidateState();
}

// --- Draw preparation -------------------------------------------------------------------------------------------

void GfxDeviceGLES30::WriteBuiltinToBlock(const BuiltinParamIndex& entry, const GpuProgramParameters* params,
                                          const float* value, int bytes)
{
    if (params == nullptr)
        return;
    // For a value that lives in a uniform block, entry.count carries the name ID of the block and
    // entry.location the position inside it. If no block of the program has that name, nothing is
    // written.
    for (const GpuProgramParameters::ConstantBuffer& cb : params->GetConstantBuffers())
    {
        if (cb.nameID != entry.count)
            continue;
        // The block has to be bound first, since this call yields the buffer index the write
        // needs.
        const int buffer = m_UniformBuffers.SetUniformBufferBinding(cb.nameID, cb.bindIndex, cb.size);
        m_UniformBuffers.WriteUniformBufferValue(buffer, entry.location, value, bytes);
        return;
    }
}

TransformStateGLES GfxDeviceGLES30::CurrentTransforms()
{
    // Brings the world-view product up to date before its address is handed out. The result points
    // into this device's own matrices, so it should be used at once and not kept across a matrix
    // change.
    UpdateWorldView();
    TransformStateGLES transforms;
    transforms.world = m_World.GetPtr();
    transforms.view = m_View.GetPtr();
    transforms.projection = m_Projection.GetPtr();
    transforms.worldView = m_WorldView.GetPtr();
    transforms.transformType = m_TransformType;
    transforms.inverseScale = m_BuiltinValues.instanceScale.w;
    return transforms;
}

inline void GfxDeviceGLES30::UploadModelViewProjection(int location)
{
    Matrix4x4f mvp;
    // Computed anew for each draw from the ready view-projection product, so there is no flag to
    // keep for it.
    MultiplyMatrices4x4(&m_ViewProjection, &m_World, &mvp);
    glUniformMatrix4fv(location, 1, GL_FALSE, mvp.GetPtr());
}

void GfxDeviceGLES30::BindUniformBlocksOf(const GpuProgramParameters* params)
{
    // Bindings are reset even without parameters, so the blocks of the previous program do not
    // carry over.
    m_UniformBuffers.ResetUniformBufferBindings();
    if (params == nullptr)
        return;
    for (const GpuProgramParameters::ConstantBuffer& cb : params->GetConstantBuffers())
        m_UniformBuffers.SetUniformBufferBinding(cb.nameID, cb.bindIndex, cb.size);
}

// The integers come in threes: name, kind and index, where the index counts groups of four floats.
// A vector entry with index 2 reads floats 8 to 11, and a matrix entry with the same index reads
// floats 8 to 23. Both lists are emptied at the end even if nothing was applied, so a block counts
// for one draw.
void GfxDeviceGLES30::ApplyMaterialPropertyBlock(bool hasProgram, const GpuProgramParameters* params, int variant)
{
    if (hasProgram && params != nullptr && !m_MaterialInts.empty())
    {
        // The block writes the programme's uniforms behind the device's record of them.
        m_ActiveParamsUploaded = false;
        const size_t vectorCount = m_MaterialVectors.size() / 4;
        // The condition leaves out an incomplete group of three at the end of the list.
        for (size_t e = 0; e + 2 < m_MaterialInts.size(); e += 3)
        {
            const int nameID = m_MaterialInts[e];
            const int kind = m_MaterialInts[e + 1];
            const int index = m_MaterialInts[e + 2];
            const size_t needed = kind == kMaterialPropertyEntryMatrix ? 4 : 1;
            // Entries reaching past the stored floats are skipped: with 3 vectors present, a
            // matrix at index 0 needs 4 and is ignored.
            if (index < 0 || size_t(index) + needed > vectorCount)
                continue;
            const float* value = &m_MaterialVectors[size_t(index) * 4];
            if (kind == kMaterialPropertyEntryTexture)
            {
                // The texture ID travels as a float in the first component. Every texture
                // parameter with this name is set, as one name may be used on several units.
                for (const GpuProgramParameters::TextureParameter& t : params->GetTextureParams())
                    if (t.nameID == nameID)
                        SetTexture(kShaderTypeFragment, t.index, t.samplerIndex, TextureID(value[0]), t.dimension,
                                   std::numeric_limits<float>::infinity());
                continue;
            }
            int cbIndex = -1;
            const GpuProgramParameters::ValueParameter* param = params->FindParam(nameID, &cbIndex);
            // An index of 0 or more means that the parameter lives in a uniform block. Only plain
            // uniforms are set here.
            if (param == nullptr || cbIndex >= 0)
                continue;
            const bool isMatrix = param->rowCount == 4 && param->colCount == 4;
            // The location in the variant drawn with (fog variants map variant 0's).
            int location = param->index;
            if (variant != 0 && m_ActiveProgram != nullptr)
            {
                const std::vector<int>& map = m_ActiveProgram->GetVariant(variant).locationMap;
                // Gives -1 when the map has no entry for the location, and the uniform is then
                // skipped.
                location = location >= 0 && size_t(location) < map.size() ? map[size_t(location)] : -1;
            }
            if (location < 0)
                continue;
            // The kind of the entry has to agree with the shape of the parameter; a vector sent
            // for a matrix, or the reverse, is ignored.
            if (isMatrix && kind == kMaterialPropertyEntryMatrix)
                glUniformMatrix4fv(location, 1, GL_FALSE, value);
            else if (!isMatrix && param->rowCount == 1 && kind == kMaterialPropertyEntryVector)
            {
                // The vector goes past the programme's uniform cache, which must not keep the
                // material's value as sent: the next material upload sends it again.
                // (Matrices are not cached.)
                if (m_ActiveProgram != nullptr)
                    m_ActiveProgram->ForgetUniform(variant, location);
                SetFloatVectorUniformGLES(location, param->colCount, value);
            }
        }
    }
    m_MaterialInts.clear();
    m_MaterialVectors.clear();
}

void GfxDeviceGLES30::DrawArrays(uint32_t mode, int32_t first, int32_t count)
{
    if (!SkipsBackBufferDraw())
        glDrawArrays(GLenum(mode), first, count);
}

// Indices are 16 bits wide. With an index buffer bound, the pointer is a byte offset into it,
// which is why DrawImmediate can pass null for the start.
void GfxDeviceGLES30::DrawElements(uint32_t mode, int32_t count, const void* indices)
{
    if (!SkipsBackBufferDraw())
        glDrawElements(GLenum(mode), count, GL_UNSIGNED_SHORT, indices);
}

void GfxDeviceGLES30::SkipDrawCall()
{
    // The pending material block was meant for the draw being skipped. Left in place it would be
    // applied to the next one.
    m_MaterialInts.clear();
    m_MaterialVectors.clear();
}

void GfxDeviceGLES30::BeforeDrawCall(bool)
{
    UpdateFixedFunctionValues();
    if (m_ActiveProgram != nullptr && m_ActiveParams != nullptr)
    {
        // With no uniform blocks made, binding and flushing them does nothing.
        const bool blocks = !m_UniformBuffers.IsEmpty();
        // Binding comes before the matrices are applied, since built-in values may live in a
        // block, and flushing waits until those values and the material block have been written.
        if (blocks)
            BindUniformBlocksOf(m_ActiveParams);
        const int variant = ApplyActiveProgram();
        // The location kept for this shortcut belongs to variant 0. Other variants number their
        // uniforms differently and go through their location map, as do programs that need more
        // than this one matrix.
        if (m_ActiveMVPOnlyLocation >= 0 && variant == 0) [[likely]]
            UploadModelViewProjection(m_ActiveMVPOnlyLocation);
        else
            ApplyBuiltinMatrices(m_ActiveParams->GetBuiltinParams(), m_ActiveBuiltinMatrices,
                                 variant != 0 ? &m_ActiveProgram->GetVariant(variant).locationMap : nullptr,
                                 m_ActiveParams);
        if (!m_MaterialInts.empty() || !m_MaterialVectors.empty()) [[unlikely]]
            ApplyMaterialPropertyBlock(true, m_ActiveParams, variant);
        if (blocks)
            m_UniformBuffers.FlushUniformBuffers();
        return;
    }
    // Without a program and its parameters the fixed-function program is used. The material call
    // that follows then just empties the lists.
    ApplyFixedFunctionProgram();
    ApplyMaterialPropertyBlock(false, nullptr);
    m_UniformBuffers.FlushUniformBuffers();
}

// --- Immediate mode ---------------------------------------------------------------------------------------------

void GfxDeviceGLES30::ImmediateBegin(int32_t primitiveType)
{
    m_ImmediateMode = primitiveType;
    // Vertices are dropped, but the current normal, colour and texture coordinates carry over from
    // earlier calls.
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES30::ImmediateVertex(float x, float y, float z)
{
    // The shared quad index buffer covers 512 quads: longer quad runs are drawn in parts.
    if (m_ImmediateMode == kPrimitiveQuads && m_ImmediateVertices.size() >= size_t(kImmediateQuadCount) * 4)
    {
        // At 2048 stored vertices the batch holds whole quads, so none is split between two draws.
        // ImmediateEnd draws what is left.
        DrawImmediate();
        m_ImmediateVertices.clear();
    }
    // Each vertex copies the attributes current at this moment, so colour, normal and texture
    // coordinates have to be set before the position.
    ImmediateVertexGLES30 vertex = m_ImmediateCurrent;
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    m_ImmediateVertices.push_back(vertex);
}

void GfxDeviceGLES30::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateCurrent.normal[0] = x;
    m_ImmediateCurrent.normal[1] = y;
    m_ImmediateCurrent.normal[2] = z;
}

void GfxDeviceGLES30::ImmediateColor(float r, float g, float b, float a)
{
    const float rgba[4] = {r, g, b, a};
    // Clamped first, as a value outside 0 to 255 would not fit the byte. The fraction is cut off:
    // 0.5 becomes 127.
    for (int i = 0; i < 4; ++i)
        m_ImmediateCurrent.color[i] = uint8_t(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f);
}

void GfxDeviceGLES30::ImmediateTexCoordAll(float x, float y, float z)
{
    const int count = std::clamp(GetGraphicsCaps().maxTexCoords, 0, kMaxImmediateTexCoordsGLES30);
    for (int unit = 0; unit < count; ++unit)
    {
        m_ImmediateCurrent.texCoords[unit][0] = x;
        m_ImmediateCurrent.texCoords[unit][1] = y;
        m_ImmediateCurrent.texCoords[unit][2] = z;
    }
}

void GfxDeviceGLES30::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    // A bad unit is reported and leaves the current coordinates as they were. Units 0 to 7 are
    // accepted whatever the device supports; DrawImmediate leaves out those without an attribute
    // slot.
    if (unit < 0 || unit >= 8)
    {
        ZZ_LOG_ERROR("Invalid unit for texcoord");
        return;
    }
    m_ImmediateCurrent.texCoords[unit][0] = x;
    m_ImmediateCurrent.texCoords[unit][1] = y;
    m_ImmediateCurrent.texCoords[unit][2] = z;
}

void GfxDeviceGLES30::ImmediateEnd()
{
    DrawImmediate();
    m_ImmediateVertices.clear();
}

// Also called from ImmediateVertex in the middle of a quad run, so it leaves the vertices in place
// and its callers clear them.
void GfxDeviceGLES30::DrawImmediate()
{
    const GLsizei count = GLsizei(m_ImmediateVertices.size());
    if (count == 0)
        return;
    const size_t bytes = size_t(count) * sizeof(ImmediateVertexGLES30);
    DataBufferGLES30* vertices = nullptr;
    // Vertex attributes take either a client address or an offset into a bound buffer. The base is
    // the address for small batches and 0 once the data sits in a buffer, so the setup below is
    // the same for both.
    uintptr_t base = reinterpret_cast<uintptr_t>(m_ImmediateVertices.data());
    if (bytes >= kImmediateClientBytes)
    {
        vertices = GetDataBufferPool().AcquireBuffer(int(bytes), kDataBufferDynamicVertex);
        vertices->UploadSubData(0, int(bytes), m_ImmediateVertices.data());
        base = 0;
    }
    m_LastImmediateUsedBuffer = vertices != nullptr;
    // Name 0 means client memory. GL reads it during the draw call, so the vertex list must not
    // change before that call returns.
    const uint32_t name = vertices != nullptr ? vertices->GetName() : 0;
    // Six indices for each of 512 quads, 3072 in total, are built at the first quad draw and then
    // reused by later batches.
    if (m_ImmediateMode == kPrimitiveQuads && m_ImmediateQuadBuffer == nullptr)
    {
        std::vector<uint16_t> indices(size_t(kImmediateQuadCount) * 6);
        BuildQuadIndicesGLES(indices.data(), kImmediateQuadCount);
        m_ImmediateQuadBuffer =
            GetDataBufferPool().AcquireBuffer(int(indices.size() * 2), kDataBufferStaticIndex);
        m_ImmediateQuadBuffer->RecreateWithData(int(indices.size() * 2), indices.data());
    }

    const int stride = int(sizeof(ImmediateVertexGLES30));
    VertexAttributeSetupGLES30 setup;
    setup.Set(0, name, base + offsetof(ImmediateVertexGLES30, position), stride, kChannelFormatFloat, 3);
    setup.Set(1, name, base + offsetof(ImmediateVertexGLES30, color), stride, kChannelFormatColor, 4);
    setup.Set(2, name, base + offsetof(ImmediateVertexGLES30, normal), stride, kChannelFormatFloat, 3);
    // Texture coordinates start at slot 3, so a device with 8 attributes gets units 0 to 4. Each
    // coordinate takes three floats, 12 bytes.
    const int limit = std::min(GetGraphicsCaps().gles.maxVertexAttribs, kMaxVertexAttributesGLES30);
    for (int unit = 0; unit < 8 && 3 + unit < limit; ++unit)
        setup.Set(3 + unit, name, base + offsetof(ImmediateVertexGLES30, texCoords) + size_t(unit) * 12, stride,
                  kChannelFormatFloat, 3);

    // These inputs are set before BeforeDrawCall, because the fixed-function program is chosen
    // there. Quads are reported as triangles, which is how they are drawn.
    m_FF.hasVertexColor = true;
    m_FF.primitiveType = m_ImmediateMode == kPrimitiveQuads ? kPrimitiveTriangles : m_ImmediateMode;
    BeforeDrawCall(true);
    ApplyVertexAttributeSetup(setup);

    // Started after the preparation above, so the time reported covers the draw calls and not the
    // state setup.
    const DrawTimerGLES timer(m_FrameStats);
    int primitives = 0;
    switch (m_ImmediateMode)
    {
    case kPrimitiveTriangles:
        DrawArrays(GL_TRIANGLES, 0, count);
        primitives = count / 3;
        break;
    case kPrimitiveTriangleStrip:
        DrawArrays(GL_TRIANGLE_STRIP, 0, count);
        primitives = count - 2;
        break;
    case kPrimitiveQuads:
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ImmediateQuadBuffer->GetName());
        // The whole-number division drops an unfinished quad: 10 vertices give 2 quads and 12
        // indices.
        DrawElements(GL_TRIANGLES, count / 4 * 6, nullptr);
        // Left bound, the buffer would make a later draw with client-side indices take its pointer
        // for an offset.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_ImmediateQuadBuffer->RecordRender();
        primitives = count / 2;
        break;
    case kPrimitiveLines:
        DrawArrays(GL_LINES, 0, count);
        primitives = count / 2;
        break;
    default: break;
    }
    m_FrameStats.AddDrawCall(primitives, count, timer.Seconds());
    if (vertices != nullptr)
    {
        // The use is recorded while the buffer is still held; after the release it is no longer
        // this draw's to touch.
        vertices->RecordRender();
        vertices->Release();
    }
}
