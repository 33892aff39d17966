/*
 * Turns engine render-state descriptors into objects that already hold the GL enums, and hands out
 * one shared object per distinct descriptor. A Get call uses the descriptor's raw bytes as a map
 * key: a hit returns the stored object, a miss fills the new slot through the translation
 * functions, which clamp their index into fixed tables. Nothing here calls GL; applying an object
 * is left to the caller. The returned pointers belong to the maps and stay valid until Clear or
 * the cache's destruction, since a std::map never moves its elements.
 */
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"

#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cstring>

namespace
{
// Indexed by CompareFunction from kFuncNever on; kFuncDisabled is the caller's choice.
const GLenum kGLCompare[kFuncCount] = {0,         GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                       GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kGLBlendFactor[kBlendModeCount] = {
    GL_ZERO,      GL_ONE,           GL_DST_COLOR,           GL_SRC_COLOR,           GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
    GL_ONE_MINUS_SRC_ALPHA};
const GLenum kGLBlendOp[kBlendOpCount] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
const GLenum kGLStencilOp[kStencilOpCount] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                              GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

// Every byte takes part in the comparison, padding included if a descriptor has any, so two
// descriptors share an object only when they are equal byte for byte.
template <typename Desc>
std::array<uint8_t, sizeof(Desc)> KeyOf(const Desc& desc)
{
    std::array<uint8_t, sizeof(Desc)> key;
    std::memcpy(key.data(), &desc, sizeof(Desc));
    return key;
}

// Out-of-range indices go to the nearest end: for the eight stencil operations, -1 reads entry 0
// (GL_KEEP) and 12 reads entry 7 (GL_DECR_WRAP).
template <size_t N>
GLenum FromTable(const GLenum (&table)[N], int index)
{
    return table[std::clamp(index, 0, int(N) - 1)];
}
} // namespace

// Negative values give disabledValue just as 0 does, so the placeholder at the start of the table
// is never read.
uint32_t CompareFunctionToGL(int function, uint32_t disabledValue)
{
    return function <= kFuncDisabled ? disabledValue : FromTable(kGLCompare, function);
}

uint32_t BlendFactorToGL(int factor)
{
    return FromTable(kGLBlendFactor, factor);
}

uint32_t BlendOpToGL(int op)
{
    return FromTable(kGLBlendOp, op);
}

uint32_t StencilOpToGL(int op)
{
    return FromTable(kGLStencilOp, op);
}

const DeviceBlendStateGLES* RenderStateObjectsGLES::GetBlendState(const GfxBlendStateDesc& desc)
{
    // A new key gets a null pointer here, and the reference lets the code below fill that same
    // slot without a second look-up.
    std::unique_ptr<DeviceBlendStateGLES>& object = m_Blend[KeyOf(desc)];
    if (object)
        return object.get();
    object = std::make_unique<DeviceBlendStateGLES>();
    object->sourceState = desc;
    object->colorMask = uint8_t(desc.renderTargetWriteMask & kColorWriteAll);
    // ONE and ZERO give source * 1 + destination * 0, which under addition is the plain source.
    object->blendDisabled = desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero &&
                            desc.srcBlendAlpha == kBlendOne && desc.dstBlendAlpha == kBlendZero;
    const int factors[4] = {desc.srcBlend, desc.dstBlend, desc.srcBlendAlpha, desc.dstBlendAlpha};
    for (int i = 0; i < 4; ++i)
        object->factors[i] = BlendFactorToGL(factors[i]);
    object->equations[0] = BlendOpToGL(desc.blendOp);
    object->equations[1] = BlendOpToGL(desc.blendOpAlpha);
    // Kept as the engine's compare index, unlike the depth and stencil functions, which are stored
    // as GL enums.
    object->alphaFunc = desc.alphaTest;
    return object.get();
}

const DeviceDepthStateGLES* RenderStateObjectsGLES::GetDepthState(const GfxDepthStateDesc& desc)
{
    std::unique_ptr<DeviceDepthStateGLES>& object = m_Depth[KeyOf(desc)];
    if (!object)
    {
        object = std::make_unique<DeviceDepthStateGLES>();
        object->sourceState = desc;
        object->glFunc = CompareFunctionToGL(desc.depthFunc, m_CompareDisabled);
    }
    return object.get();
}

const DeviceStencilStateGLES* RenderStateObjectsGLES::GetStencilState(const GfxStencilStateDesc& desc)
{
    std::unique_ptr<DeviceStencilStateGLES>& object = m_Stencil[KeyOf(desc)];
    if (!object)
    {
        object = std::make_unique<DeviceStencilStateGLES>();
        object->sourceState = desc;
        const int front[4] = {desc.stencilFuncFront, desc.stencilFailOpFront, desc.stencilZFailOpFront,
                              desc.stencilPassOpFront};
        const int back[4] = {desc.stencilFuncBack, desc.stencilFailOpBack, desc.stencilZFailOpBack,
                             desc.stencilPassOpBack};
        object->front[0] = CompareFunctionToGL(front[0], m_CompareDisabled);
        object->back[0] = CompareFunctionToGL(back[0], m_CompareDisabled);
        // Entry 0 is the compare function, translated above; entries 1 to 3 are operations and
        // need the other table.
        for (int i = 1; i < 4; ++i)
        {
            object->front[i] = StencilOpToGL(front[i]);
            object->back[i] = StencilOpToGL(back[i]);
        }
    }
    return object.get();
}

const DeviceRasterStateGLES* RenderStateObjectsGLES::GetRasterState(const GfxRasterStateDesc& desc)
{
    std::unique_ptr<DeviceRasterStateGLES>& object = m_Raster[KeyOf(desc)];
    if (!object)
    {
        object = std::make_unique<DeviceRasterStateGLES>();
        object->sourceState = desc;
    }
    return object.get();
}

// Destroys the objects, so pointers from earlier Get calls must be dropped first.
void RenderStateObjectsGLES::Clear()
{
    m_Blend.clear();
    m_Depth.clear();
    m_Stencil.clear();
    m_Raster.clear();
}

size_t RenderStateObjectsGLES::GetObjectCount() const
{
    return m_Blend.size() + m_Depth.size() + m_Stencil.size() + m_Raster.size();
}
