// Per-draw built-in constants, material properties, the fog ring and immediate mode of
// the Metal device.

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/VBOMetal.h"
#include "Runtime/GfxDevice/opengles/BuiltinMatricesGLES.h"
#include "Runtime/Image/HalfConversion.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// 32768 / 32 gives 1024 fog entries before the ring wraps.
constexpr int kFogRingSize = 32768;
constexpr int kFogEntrySize = 32;


// Maps 0..1 to 0..255 with rounding: 0.5 gives 127.5 + 0.5 = 128. The negated test also sends NaN
// to 0, which a plain "value <= 0" would let through to the cast.
uint8_t ColorByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    return uint8_t(std::min(value, 1.0f) * 255.0f + 0.5f);
}
} // namespace

// Fills the current uniform block for one draw, binds it, then steps to a copy. The world-view
// product must be computed before it is read into transforms, and the pass begun before its
// encoder is fetched.
void GfxDeviceMetal::BeforeDrawCall(bool)
{
    ComputeWorldView();
    EnsurePassBegun();
    MTLRenderCommandEncoder* encoder = GetEncoder();
    TransformStateGLES transforms;
    transforms.world = m_World;
    transforms.view = m_BuiltinValues.Mat(kShaderMatView);
    transforms.projection = m_BuiltinValues.Mat(kShaderMatProj);
    transforms.worldView = m_WorldView;
    transforms.transformType = m_NormalizationMode == 1 ? 1 : 0;
    transforms.inverseScale = m_BuiltinValues.instanceScale.w;
    for (int type = 1; type < kShaderTypeCount; ++type)
    {
        if (m_Programs[type] == nullptr || m_ProgramParams[type] == nullptr)
            continue;
        const BuiltinShaderParamIndices& table = m_ProgramParams[type]->GetBuiltinParams();
        m_ActiveBuiltinTables[type] = &table;
        // Null when the pool has no buffer; the built-in values are then skipped.
        uint8_t* block = m_ConstantBufferPool.StageData(type);
        if (block != nullptr)
        {
            for (int index = 0; index < kShaderInstanceMatCount; ++index)
            {
                const int location = table.mat[index].location;
                if (location < 0)
                    continue;
                Matrix4x4f m = ComputeBuiltinInstanceMatrix(index, transforms, m_FF);
                // Elements 12 to 14 are the translation column, which must not move a normal.
                if (index == kShaderInstanceMatNormalMatrix)
                    m[12] = m[13] = m[14] = 0.0f;
                std::memcpy(block + location, m.GetPtr(), 64);
            }
            // Copies as many floats as the shader declares, four at most: 3 rows copy 12 bytes.
            const BuiltinParamIndex& scale = table.vec[kShaderInstanceVecScale];
            if (scale.location >= 0)
                std::memcpy(block + scale.location, &m_BuiltinValues.instanceScale,
                            size_t(std::clamp<int>(scale.rows, 0, 4)) * 4);
        }
        // Binding records the buffer and an offset, not the contents, so material values written
        // into the block afterwards still reach this draw.
        if (encoder != nullptr)
            m_ConstantBufferPool.Bind(type, *encoder);
    }
    ApplyMaterialProperties();
    // Has to come last: it moves the block start, so a later StageData would address the next
    // draw's copy.
    m_ConstantBufferPool.CopyForward();
}

// Writes the queued material properties over the uniforms of each active stage. An entry is three
// ints: name, kind and an index counted in groups of four floats. Both queues are cleared at the
// end, matched or not, so a property lasts for one draw.
void GfxDeviceMetal::ApplyMaterialProperties()
{
    const size_t vectorCount = m_MaterialVectors.size() / 4;
    for (int type = 1; type < kShaderTypeCount && !m_MaterialInts.empty(); ++type)
    {
        const GpuProgramParameters* params = m_ProgramParams[type];
        if (m_Programs[type] == nullptr || params == nullptr)
            continue;
        uint8_t* block = m_ConstantBufferPool.StageData(type);
        for (size_t e = 0; e + 2 < m_MaterialInts.size(); e += 3)
        {
            const int nameID = m_MaterialInts[e];
            const int kind = m_MaterialInts[e + 1];
            const int index = m_MaterialInts[e + 2];
            // A matrix spans four vectors. With 5 vectors queued, a matrix at index 2 needs 2 + 4
            // = 6 and is skipped.
            const size_t needed = kind == kMaterialPropertyEntryMatrix ? 4 : 1;
            if (index < 0 || size_t(index) + needed > vectorCount)
                continue;
            const float* value = &m_MaterialVectors[size_t(index) * 4];
            // A texture entry carries its texture ID in the first float and sets every texture
            // parameter of that name.
            if (kind == kMaterialPropertyEntryTexture)
            {
                for (const GpuProgramParameters::TextureParameter& t : params->GetTextureParams())
                    if (t.nameID == nameID)
                        SetTexture(type, t.index, t.samplerIndex, TextureID(value[0]), t.dimension,
                                   std::numeric_limits<float>::infinity());
                continue;
            }
            int cbIndex = -1;
            const GpuProgramParameters::ValueParameter* param = params->FindParam(nameID, &cbIndex);
            if (param == nullptr || block == nullptr || param->index < 0)
                continue;
            // A parameter with several rows takes only a matrix entry; other kinds are ignored
            // rather than read past their single vector.
            if (param->rowCount > 1)
            {
                if (kind == kMaterialPropertyEntryMatrix)
                    std::memcpy(block + param->index, value, 64);
                continue;
            }
            // Kinds other than vector supply just their first float, so the remaining columns
            // become zero.
            const float vector[4] = {value[0], 0.0f, 0.0f, 0.0f};
            const float* source = kind == kMaterialPropertyEntryVector ? value : vector;
            std::memcpy(block + param->index, source, size_t(std::clamp<int>(param->colCount, 1, 4)) * 4);
        }
    }
    m_MaterialInts.clear();
    m_MaterialVectors.clear();
}

// --- Fog -------------------------------------------------------------------------------------------

void GfxDeviceMetal::EnableFog(const GfxFogParams& fog)
{
    // Derives four fog parameters, stores them with the colour as built-in values, and adds a ring
    // entry if either has changed.
    m_FogCache = fog;
    m_BuiltinValues.Vec(kShaderVecFFFogColor) = BuiltinVector{fog.color[0], fog.color[1], fog.color[2], fog.color[3]};
    float params[4];
    const float range = fog.end - fog.start;
    // A start of 10 and end of 60 give scale 0.02, so z is -0.02 and w is 1.2: the factor z *
    // depth + w is 1 at depth 10 and 0 at depth 60. A range near zero gives scale 0 instead of a
    // division by zero.
    const float scale = fog.mode == kFogLinear && std::abs(range) > 0.0001f ? 1.0f / range : 0.0f;
    // The factors are 1/sqrt(ln 2) and 1/ln 2. They let a shader use exp2 for a falloff defined
    // with base e.
    params[0] = fog.density * 1.2011224f;
    params[1] = fog.density * 1.442695f;
    params[2] = fog.mode == kFogLinear ? -scale : 0.0f;
    params[3] = fog.mode == kFogLinear ? scale * fog.end : 0.0f;
    m_BuiltinValues.Vec(kShaderVecFFFogParams) = BuiltinVector{params[0], params[1], params[2], params[3]};
    const float values[8] = {params[0],    params[1],    params[2],    params[3],
                             fog.color[0], fog.color[1], fog.color[2], fog.color[3]};
    // Compares bytes, so setting the same fog again uses up no ring entry.
    if (std::memcmp(values, m_FogCached, sizeof(values)) == 0)
        return;
    std::memcpy(m_FogCached, values, sizeof(values));
    // A new entry for every change: entries of earlier draws stay intact while queued.
    m_FogWriteOffset += kFogEntrySize;
    if (m_FogWriteOffset >= kFogRingSize)
    {
        m_FogWriteOffset = 0;
        // Entries of frames the GPU has not finished are still read: wrap into a new buffer then.
        const MetalContext& c = GetMetalContext();
        if (c.currentFrame > c.completedFrame.load(std::memory_order_relaxed))
        {
            m_FogBuffer = c.device ? c.device->newBufferWithLength(kFogRingSize, 0) : nullptr;
            if (m_FogBuffer)
                m_FogBuffer->setLabel("FogConstantBuffer");
        }
    }
    if (!m_FogBuffer)
        return;
    uint8_t* entry = static_cast<uint8_t*>(m_FogBuffer->contents()) + m_FogWriteOffset;
    // An entry holds the four parameters in bytes 0 to 15 and the colour as four half floats in
    // bytes 16 to 23.
    std::memcpy(entry, params, 16);
    uint16_t half[4];
    for (int i = 0; i < 4; ++i)
        half[i] = ConvertFloatToHalf(fog.color[i]);
    std::memcpy(entry + 16, half, 8);
}

// Changes the cached mode and density only. The ring entry and the values in m_FogCached stay, so
// enabling the same fog again writes nothing new to the ring.
void GfxDeviceMetal::DisableFog()
{
    m_FogCache.mode = kFogDisabled;
    m_FogCache.density = 0.0f;
}

// --- Immediate mode ----------------------------------------------------------------------------------

void GfxDeviceMetal::ImmediateBegin(int32_t primitiveType)
{
    m_ImmediateType = primitiveType;
    // Only the vertex list is emptied; the normal, colour and texture coordinates set last carry
    // over into the new primitive.
    m_ImmediateVertices.clear();
}

void GfxDeviceMetal::ImmediateVertex(float x, float y, float z)
{
    const size_t count = m_ImmediateVertices.size();
    const size_t group = m_ImmediateType == kPrimitiveTriangles ? 3 : 4;
    // Splits a long run into several draws, on a whole-primitive boundary. Triangles flush at 2046
    // vertices, as 2044 is not divisible by 3; the other types, counted in fours, flush at 2044.
    if (count > 2043 && count % group == 0)
    {
        const int32_t type = m_ImmediateType;
        ImmediateEnd();
        ImmediateBegin(type);
    }
    m_ImmediateVertex.position[0] = x;
    m_ImmediateVertex.position[1] = y;
    m_ImmediateVertex.position[2] = z;
    // Setting the position is what emits a vertex: the whole pending vertex is copied, so its
    // other attributes must be set before this call.
    m_ImmediateVertices.push_back(m_ImmediateVertex);
}

void GfxDeviceMetal::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateVertex.normal[0] = x;
    m_ImmediateVertex.normal[1] = y;
    m_ImmediateVertex.normal[2] = z;
}

void GfxDeviceMetal::ImmediateColor(float r, float g, float b, float a)
{
    m_ImmediateVertex.color[0] = ColorByte(r);
    m_ImmediateVertex.color[1] = ColorByte(g);
    m_ImmediateVertex.color[2] = ColorByte(b);
    m_ImmediateVertex.color[3] = ColorByte(a);
}

void GfxDeviceMetal::ImmediateTexCoordAll(float x, float y, float z)
{
    for (auto& coords : m_ImmediateVertex.texCoords)
    {
        coords[0] = x;
        coords[1] = y;
        coords[2] = z;
    }
}

// Units 0 to 3 are accepted; any other is logged and leaves the pending vertex unchanged.
void GfxDeviceMetal::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Invalid unit for GL texcoord (got %i but only 0..%i valid)", unit, 3);
        LogToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0);
        return;
    }
    m_ImmediateVertex.texCoords[unit][0] = x;
    m_ImmediateVertex.texCoords[unit][1] = y;
    m_ImmediateVertex.texCoords[unit][2] = z;
}

void GfxDeviceMetal::ImmediateEnd()
{
    if (m_ImmediateVertices.empty())
        return;
    auto& dynamic = static_cast<DynamicMetalVBO&>(GetDynamicVBO());
    // With a vertex shader active, m_ImmediateChannels and a stage count of 0 are passed.
    // Otherwise the fixed-function path binds the position explicitly and passes the number of
    // texture stages.
    if (IsShaderActive(1))
        dynamic.DrawImmediate(m_ImmediateType, 0, m_ImmediateChannels, int(m_ImmediateVertices.size()),
                              m_ImmediateVertices.data());
    else
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        dynamic.DrawImmediate(m_ImmediateType, GetStageCount(), channels, int(m_ImmediateVertices.size()),
                              m_ImmediateVertices.data());
    }
    // Emptying the list makes a second call without new vertices draw nothing.
    m_ImmediateVertices.clear();
}
