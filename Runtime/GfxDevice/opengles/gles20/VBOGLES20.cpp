/*
 * Keeps mesh and transient geometry ready for OpenGL ES 2 draws, points the shader's attribute
 * locations at it and issues the draw calls. Mesh data arrives through UpdateVertexData and
 * UpdateIndexData, goes to GL buffers or stays in client memory depending on size and use, and is
 * drawn by DrawVBO or DrawCustomIndexed, which both end in DrawIndexedGLES2. Transient geometry
 * passes through GetChunk, ReleaseChunk and DrawChunk in that order, using arrays that are reused
 * from chunk to chunk. Both paths meet in SetupVertexAttributesGLES2, which relies on a file-wide
 * record of the enabled attributes, so that record has to be invalidated when the context changes.
 */
#include "Runtime/GfxDevice/opengles/gles20/VBOGLES20.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/gles20/GfxDeviceGLES20.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/DrawTimerGLES.h"
#include "Runtime/Platform/PlatformClock.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bit n stands for attribute location n. The mask means something only while
// g_EnabledAttributesKnown is true; otherwise EnableAttribute ignores what it says.
uint32_t g_EnabledAttributes = 0;
bool g_EnabledAttributesKnown = false;

// The limit is inclusive: with no render thread, 1024 bytes of dynamic data stay in client memory
// and 1025 bytes go to a buffer.
constexpr uint32_t kSmallDynamicBytes = 1024;

// Makes the key under which a buffer is entered in the external allocation records. The name takes
// the low 32 bits and the tag sits above them, so with 64-bit pointers name 5 gives 0x20000000005
// and no name can alter the tag.
const void* BufferMemoryKey(uint32_t name)
{
    return reinterpret_cast<const void*>((uintptr_t(2) << 40) | uintptr_t(name));
}

// For an unsupported format the result is GL_FLOAT with ok set to false, so callers have to test
// ok before using the type.
GLenum GLTypeForFormat(int format, bool& ok)
{
    ok = true;
    switch (format)
    {
    case kChannelFormatFloat: return GL_FLOAT;
    case kChannelFormatFloat16: return GL_HALF_FLOAT_OES;
    case kChannelFormatColor: return GL_UNSIGNED_BYTE;
    case kChannelFormatByte: return GL_BYTE;
    default: ok = false; return GL_FLOAT;
    }
}

// OpenGL ES has no quad mode, so quads would fall into the default case as triangles. DrawVBO
// therefore converts quad indices before it gets here.
GLenum GLModeForTopology(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip: return GL_TRIANGLE_STRIP;
    case kPrimitiveLines: return GL_LINES;
    case kPrimitiveLineStrip: return GL_LINE_STRIP;
    case kPrimitivePoints: return GL_POINTS;
    default: return GL_TRIANGLES;
    }
}

// Rounds up to a multiple of 1024 by adding 1023 and clearing the low ten bits: 1 and 1024 both
// give 1024, 1025 gives 2048, and 0 stays 0.
uint32_t RoundUp1024(uint32_t bytes)
{
    return (bytes + 1023u) & ~1023u;
}

bool RenderThreadInUse()
{
    return GetGfxThreadingMode() == kGfxThreadingThreaded;
}

// Small dynamic data drawn on the thread that made it stays in client memory.
bool ShouldUseVertexBuffer(bool dynamic, uint32_t bytes)
{
    return !(dynamic && !RenderThreadInUse() && bytes <= kSmallDynamicBytes);
}

bool ShouldUseIndexBuffer(bool dynamic, uint32_t bytes)
{
    return !(dynamic && !RenderThreadInUse() && bytes <= kSmallDynamicBytes);
}

// The shader input fed from each source channel by the canonical wiring.
uint32_t ChannelsReadByShader(const ChannelAssigns& channels)
{
    return channels.GetSourceMap();
}

// Skips the GL call when the record already shows the wanted state. While the record is unknown,
// both tests are false and the call goes through in either direction, which is how the mask
// becomes accurate again.
void EnableAttribute(uint32_t index, bool enable)
{
    const uint32_t bit = 1u << index;
    const bool enabled = g_EnabledAttributesKnown && (g_EnabledAttributes & bit) != 0;
    const bool disabled = g_EnabledAttributesKnown && (g_EnabledAttributes & bit) == 0;
    if (enable && !enabled)
    {
        glEnableVertexAttribArray(index);
        g_EnabledAttributes |= bit;
    }
    else if (!enable && !disabled)
    {
        glDisableVertexAttribArray(index);
        g_EnabledAttributes &= ~bit;
    }
}
} // namespace

// --- Attribute set-up ---------------------------------------------------------------------------

void InvalidateVertexAttributesGLES2()
{
    // The old mask bits can stay, because nothing trusts them until the next set-up or
    // DisableAllVertexAttributesGLES2 has rebuilt them.
    g_EnabledAttributesKnown = false;
}

// Calls GL for each location without asking the record, so it also works when the state is
// unknown, and leaves the record known and empty. The limit is capped at 32 because the mask has
// 32 bits.
void DisableAllVertexAttributesGLES2()
{
    const int limit = std::min(GetGraphicsCaps().gles.maxVertexAttribs, 32);
    for (int i = 0; i < limit; ++i)
        glDisableVertexAttribArray(GLuint(i));
    g_EnabledAttributes = 0;
    g_EnabledAttributesKnown = true;
}

// The buffer meant for the vertices must already be bound to GL_ARRAY_BUFFER, or 0 for client
// memory: glVertexAttribPointer captures that binding and reads the pointer as an offset or an
// address accordingly.
void SetupVertexAttributesGLES2(GfxDeviceGLES20& device, const ChannelAssigns& channels, const void* const pointers[6],
                                const int strides[6], const int components[6], const uint32_t types[6],
                                uint32_t missingChannels)
{
    // Every context has the first eight locations; the caps are read only past them.
    constexpr int kGuaranteedAttributes = 8;
    auto beyondLimit = [](int location) {
        return location >= kGuaranteedAttributes && location >= std::min(GetGraphicsCaps().gles.maxVertexAttribs, 32);
    };
    uint32_t used = 0;
    // Only the inputs the shader reads, position through the eighth texture coordinate.
    constexpr uint32_t kLocatedTargets = ((1u << (kVertexCompTexCoord7 + 1)) - 1u) & ~((1u << kVertexCompVertex) - 1u) &
                                         ~(1u << kVertexCompTexCoord);
    // Each pass handles the lowest set bit and then clears it, so 0b1010 is visited as target 1
    // and then target 3.
    for (uint32_t targets = channels.GetTargetMap() & kLocatedTargets; targets != 0; targets &= targets - 1)
    {
        const int target = __builtin_ctz(targets);
        const int source = channels.GetSourceForTarget(target);
        // An input without a usable source gets no bit in used, so its array is disabled below and
        // the shader sees GL's constant attribute value instead of stale memory.
        if (source < 0 || source >= kShaderChannelCount || (missingChannels & (1u << source)))
            continue;
        // The locations are fixed: position 0, color 1, normal 2, and texture coordinate n at 3 +
        // n, so the eighth one lands on 10. The shader programs have to bind their inputs to the
        // same numbers.
        int location = 0;
        if (target == kVertexCompColor)
            location = 1;
        else if (target == kVertexCompNormal)
            location = 2;
        else if (target >= kVertexCompTexCoord0)
            location = 3 + (target - kVertexCompTexCoord0);
        // With a limit of 8, texture coordinate 4 at location 7 still fits, while texture
        // coordinate 5 at location 8 is left out.
        if (beyondLimit(location))
            continue;
        // Colors and signed bytes are stored as integers and have to be scaled, so that a color
        // byte of 255 reaches the shader as 1.0. Float data is passed on as it is.
        const bool normalized = source == kShaderChannelColor || types[source] == GL_BYTE;
        EnableAttribute(GLuint(location), true);
        glVertexAttribPointer(GLuint(location), components[source], types[source], normalized ? GL_TRUE : GL_FALSE,
                              strides[source], pointers[source]);
        used |= 1u << location;
    }
    // Fixed-function texgen reads positions or normals through texture-coordinate inputs.
    const uint32_t positionUnits = device.GetPositionTexGenMask();
    const uint32_t normalUnits = device.GetNormalTexGenMask();
    // Runs after the loop above on purpose: a unit with texgen uses the same location as its
    // texture coordinate, so the pointer set here replaces the one set there.
    for (uint32_t units = (positionUnits | normalUnits) & 0xFFu; units != 0; units &= units - 1)
    {
        const int unit = __builtin_ctz(units);
        const int location = 3 + unit;
        // Units come in ascending order, so once one location is past the limit the remaining ones
        // are too, and the loop can stop.
        if (beyondLimit(location))
            break;
        // Position wins when a unit is in both masks. With neither source available the unit keeps
        // whatever the first loop gave it.
        int source = -1;
        if ((positionUnits & (1u << unit)) && pointers[kShaderChannelVertex] != nullptr &&
            !(missingChannels & (1u << kShaderChannelVertex)))
            source = kShaderChannelVertex;
        else if ((normalUnits & (1u << unit)) && pointers[kShaderChannelNormal] != nullptr &&
                 !(missingChannels & (1u << kShaderChannelNormal)))
            source = kShaderChannelNormal;
        if (source < 0)
            continue;
        EnableAttribute(GLuint(location), true);
        glVertexAttribPointer(GLuint(location), components[source], types[source], GL_FALSE, strides[source],
                              pointers[source]);
        used |= 1u << location;
    }
    // Disable what is no longer read: the known-enabled ones (all below the limit), or every
    // one below the limit when unknown.
    uint32_t unused = ~used;
    if (g_EnabledAttributesKnown)
        unused &= g_EnabledAttributes;
    else
    {
        const int limit = std::min(GetGraphicsCaps().gles.maxVertexAttribs, 32);
        // A shift by 32 is undefined in C++, so a limit of 32 gets the full mask directly. A limit
        // of 16 gives 0xFFFF.
        unused &= limit >= 32 ? ~0u : (1u << limit) - 1u;
    }
    for (; unused != 0; unused &= unused - 1)
        EnableAttribute(GLuint(__builtin_ctz(unused)), false);
    // Valid in both cases: if the state was unknown, each location below the limit has just been
    // enabled or disabled explicitly.
    g_EnabledAttributesKnown = true;
}

// --- GLES2VBO -------------------------------------------------------------------------------------

GLES2VBO::~GLES2VBO()
{
    DeleteBuffers();
}

// Streamed data gets three buffers so that MapVertexStream can move on to another one instead of
// rewriting the buffer drawn last.
int GLES2VBO::GetVertexBufferCount() const
{
    return HasStreamWithMode(kStreamModeStreamed) ? 3 : 1;
}

// Counts the copies held in main memory, at two bytes per index; the GL buffers are recorded
// separately through RegisterExternalAllocation.
int GLES2VBO::GetRuntimeMemorySize() const
{
    return int(GetSourceAllocatedSize() + m_Indices.size() * 2);
}

// Each allocation is unregistered while its name is still set, because the key is computed from
// the name. Zeroing the names makes a second call harmless and lets the next upload generate fresh
// buffers.
void GLES2VBO::DeleteBuffers()
{
    for (uint32_t& name : m_VertexBuffers)
        if (name != 0)
        {
            UnregisterExternalAllocation(BufferMemoryKey(name));
            glDeleteBuffers(1, &name);
            name = 0;
        }
    if (m_IndexBuffer != 0)
    {
        UnregisterExternalAllocation(BufferMemoryKey(m_IndexBuffer));
        glDeleteBuffers(1, &m_IndexBuffer);
        m_IndexBuffer = 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Makes no GL calls: after a context loss the names no longer belong to this object, and deleting
// them could hit buffers of the new context that reuse the same numbers.
void GLES2VBO::ForgetBufferNames()
{
    std::fill(std::begin(m_VertexBuffers), std::end(m_VertexBuffers), 0u);
    m_IndexBuffer = 0;
}

// The copy and the stream table must be in place before the layout is built, and the upload comes
// last because it may unload the source copy. Data that fits is written over the old storage: 3000
// bytes go into a buffer defined with 4000 without redefining it.
void GLES2VBO::UpdateVertexData(const VertexBufferData& data)
{
    std::memcpy(m_Streams, data.streams, sizeof(m_Streams));
    CopyVertexData(data);
    // A channel of a type GL cannot take is reported at each draw, from a layout built there.
    m_BufferLayoutValid = BuildAttributeLayout(true, false, m_BufferLayout);
    // Buffers are defined anew when the data outgrows them: more vertices, or wider ones.
    UploadVertexBufferGLES2(GetSourceDataSize() > m_DefinedVertexBytes);
}

void GLES2VBO::UpdateIndexData(const IndexBufferData& data)
{
    if (data.indices != nullptr && data.count > 0)
        m_Indices.assign(data.indices, data.indices + data.count);
    else
        m_Indices.clear();
    // The index array is kept after the upload, since DrawVBO checks ranges against it and
    // converts quads from it, and Recreate uploads it again.
    UploadIndexBufferGLES2();
}

// With define set, storage is allocated along with the data; otherwise the existing storage is
// overwritten from offset 0. The checks below force define when a buffer has no storage yet.
void GLES2VBO::UploadVertexBufferGLES2(bool define)
{
    const bool dynamic = HasStreamWithMode(kStreamModeStreamed);
    const int bufferCount = dynamic ? 3 : 1;
    // The mesh has just become streamed and owns one buffer. The other two are about to be
    // generated without storage, where glBufferSubData would fail.
    if (dynamic && m_VertexBuffers[0] != 0 && m_VertexBuffers[1] == 0)
        define = true;
    // Buffers 1 and 2 serve streamed data alone, so they are released when the mesh is no longer
    // streamed.
    if (!dynamic)
        for (int i = 1; i < 3; ++i)
            if (m_VertexBuffers[i] != 0)
            {
                UnregisterExternalAllocation(BufferMemoryKey(m_VertexBuffers[i]));
                glDeleteBuffers(1, &m_VertexBuffers[i]);
                m_VertexBuffers[i] = 0;
            }
    if (m_VertexBuffers[0] == 0)
        define = true;
    m_VertexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const uint32_t bytes = GetSourceDataSize();
    m_VerticesInBuffers = ShouldUseVertexBuffer(dynamic, bytes);
    if (m_VerticesInBuffers && bytes > 0)
    {
        GfxDeviceStats& stats = m_Device.GetFrameStats();
        // All three streamed buffers receive the same data, so any of them can be drawn straight
        // away. The statistics count each upload, so 2000 streamed bytes show up as 6000.
        for (int i = 0; i < bufferCount; ++i)
        {
            if (m_VertexBuffers[i] == 0)
                glGenBuffers(1, &m_VertexBuffers[i]);
            glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
            if (define)
            {
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), GetSourceData(), m_VertexUsage);
                m_DefinedVertexBytes = bytes;
                // The buffer may be registered from an earlier definition under the same key, so
                // that entry is removed before the new size is recorded.
                UnregisterExternalAllocation(BufferMemoryKey(m_VertexBuffers[i]));
                RegisterExternalAllocation(BufferMemoryKey(m_VertexBuffers[i]), bytes, nullptr, __FILE__, __LINE__);
            }
            else
            {
                glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), GetSourceData());
            }
            ++stats.state.vboUploads;
            stats.state.vboUploadBytes += int32_t(bytes);
        }
        // Purely static vertices are not needed in main memory once GL has them. The price is that
        // Recreate cannot restore them by itself, and IsVertexBufferLost then stays true until new
        // data is supplied.
        if (!dynamic && !HasStreamWithMode(kStreamModeDynamic))
            UnloadSourceVertices();
    }
    // A buffer left bound would make later client-memory pointers be read as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_CurrentBuffer = 0;
}

void GLES2VBO::UploadIndexBufferGLES2()
{
    m_IndexUsage = m_IndicesDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const uint32_t bytes = uint32_t(m_Indices.size() * 2);
    m_IndicesInBuffer = ShouldUseIndexBuffer(m_IndicesDynamic, bytes) && bytes > 0;
    // Small dynamic indices and empty index data end here. Dropping the old buffer keeps
    // IsIndexBufferMissing in step and makes DrawVBO take the client array.
    if (!m_IndicesInBuffer)
    {
        if (m_IndexBuffer != 0)
        {
            UnregisterExternalAllocation(BufferMemoryKey(m_IndexBuffer));
            glDeleteBuffers(1, &m_IndexBuffer);
            m_IndexBuffer = 0;
        }
        return;
    }
    if (m_IndexBuffer == 0)
        glGenBuffers(1, &m_IndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), m_Indices.data(), m_IndexUsage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    UnregisterExternalAllocation(BufferMemoryKey(m_IndexBuffer));
    RegisterExternalAllocation(BufferMemoryKey(m_IndexBuffer), bytes, nullptr, __FILE__, __LINE__);
    GfxDeviceStats& stats = m_Device.GetFrameStats();
    ++stats.state.ibUploads;
    stats.state.ibUploadBytes += int32_t(bytes);
    m_UploadedIndexBytes = bytes;
}

// The names are dropped first, so both uploads find zero and generate new buffers. Data whose
// main-memory copy is gone is skipped.
void GLES2VBO::Recreate()
{
    ForgetBufferNames();
    if (GetSourceData() != nullptr && GetSourceDataSize() > 0)
        UploadVertexBufferGLES2(true);
    if (!m_Indices.empty())
        UploadIndexBufferGLES2();
}

// Maps the GL buffer directly when the driver allows it, and otherwise lets the base class do the
// mapping; UnmapVertexStream then uploads the result. A stream index out of range or a failed GL
// map returns false.
bool GLES2VBO::MapVertexStream(VertexStreamData& out, unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return false;
    // Moves on in the order 0, 1, 2, 0, so the write goes to a different buffer from the one used
    // by the latest draws. DrawIndexedGLES2 then draws from the new current buffer.
    if (HasStreamWithMode(kStreamModeStreamed))
        m_CurrentBuffer = (m_CurrentBuffer + 1) % 3;
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const GLESEntryPoints& ep = GetGLESEntryPoints();
    const StreamInfo& info = GetSourceStream(stream);
    const uint32_t streamBytes = uint32_t(info.stride) * uint32_t(std::max(m_VertexCount, 0));
    // True when this stream covers all the vertex data. glMapBufferOES can map nothing smaller
    // than the whole buffer, so it is used just in that case, while glMapBufferRange can also map
    // part of it.
    const bool whole = streamBytes >= GetSourceDataSize();
    if (m_VerticesInBuffers && m_VertexBuffers[m_CurrentBuffer] != 0 &&
        (gles.hasMapbufferRange || (whole && gles.hasMapbuffer)) && m_StreamModes[stream] != kStreamModeStatic)
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
        void* pointer = nullptr;
        m_MappedWholeOES = false;
        if (gles.hasMapbufferRange)
            pointer = ep.glMapBufferRange(GL_ARRAY_BUFFER, long(info.offset), long(streamBytes), whole ? 10u : 6u);
        else
        {
            pointer = ep.glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
            m_MappedWholeOES = true;
        }
        if (pointer == nullptr)
            return false;
        // From here on the GL buffer holds the newest data and the main-memory copy would be
        // stale. Its absence also tells UnmapVertexStream that the buffer itself was mapped.
        UnloadSourceVertices();
        out.buffer = static_cast<uint8_t*>(pointer);
        out.channelMask = info.channelMask;
        out.stride = info.stride;
        out.vertexCount = m_VertexCount;
        m_IsStreamMapped[stream] = true;
        return true;
    }
    return BufferedVBO::MapVertexStream(out, stream);
}

void GLES2VBO::UnmapVertexStream(unsigned stream)
{
    BufferedVBO::UnmapVertexStream(stream);
    if (!m_VerticesInBuffers || m_VertexBuffers[m_CurrentBuffer] == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // No source copy means the caller wrote into the mapped buffer, which has to be unmapped
    // before it can be drawn. With a source copy the caller wrote there, and the whole copy is
    // uploaded to the current buffer.
    if (GetSourceData() == nullptr && (gles.hasMapbufferRange || m_MappedWholeOES))
        GetGLESEntryPoints().glUnmapBuffer(GL_ARRAY_BUFFER);
    else if (GetSourceData() != nullptr)
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(GetSourceDataSize()), GetSourceData());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GLES2VBO::DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                       uint32_t, uint32_t vertexCount)
{
    // Indices are 16 bits wide, so byte offset 12 is index 6.
    const uint32_t firstIndex = firstIndexByte / 2;
    if (firstIndex + indexCount > m_Indices.size())
    {
        ZZ_LOG_ERROR("DrawVBO: index range outside the index data; nothing drawn");
        return;
    }
    // Four quad indices become six triangle indices, so 8 turn into 12, and a remainder below four
    // is dropped. The converted list is temporary and drawn from client memory, because the index
    // buffer holds the quad form.
    if (topology == kPrimitiveQuads)
    {
        std::vector<uint16_t> triangles(indexCount / 4 * 6);
        ConvertQuadIndices(triangles.data(), int(triangles.size() * 2), m_Indices.data() + firstIndex,
                           int(indexCount / 4));
        DrawIndexedGLES2(channels, triangles.data(), uint32_t(triangles.size()), kPrimitiveTriangles, vertexCount, false);
        return;
    }
    // With an index buffer bound, GL takes the pointer argument as a byte offset into it, hence
    // the cast of firstIndexByte. Otherwise it has to be a real address.
    if (m_IndicesInBuffer && m_IndexBuffer != 0)
        DrawIndexedGLES2(channels, reinterpret_cast<const void*>(uintptr_t(firstIndexByte)), indexCount, topology,
                    vertexCount, true);
    else
        DrawIndexedGLES2(channels, m_Indices.data() + firstIndex, indexCount, topology, vertexCount, false);
}

// The caller's indices are read from client memory during the call, so they need to live no longer
// than that. The vertices still come from wherever this mesh keeps them.
void GLES2VBO::DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount, int topology,
                                 uint32_t, uint32_t, uint32_t drawVertexCount)
{
    if (indices == nullptr)
        return;
    DrawIndexedGLES2(channels, indices, indexCount, topology, drawVertexCount, false);
}

// Fills one entry per shader channel. An absent channel is merely marked missing, while a format
// GL cannot take also makes the result false, so the layout is not cached and the error is logged
// at draw time.
bool GLES2VBO::BuildAttributeLayout(bool inBuffers, bool logInvalid, AttributeLayout& out) const
{
    out = AttributeLayout();
    bool valid = true;
    const ChannelInfo* info = GetChannels();
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!info[c].IsValid())
        {
            out.missing |= 1u << c;
            continue;
        }
        bool ok = true;
        out.types[c] = GLTypeForFormat(info[c].format, ok);
        if (!ok)
        {
            if (logInvalid)
                ZZ_LOG_ERROR("Vertex channel has invalid type for GLES");
            out.missing |= 1u << c;
            valid = false;
            continue;
        }
        // A color is always four bytes for GL, whatever dimension the channel declares.
        out.components[c] = info[c].format == kChannelFormatColor ? 4 : info[c].dimension;
        const StreamInfo& stream = GetSourceStream(info[c].stream);
        out.strides[c] = stream.stride;
        // A channel 12 bytes into a stream that starts at 1200 is found at 1212, counted from the
        // start of the buffer or of the source data.
        const size_t offset = size_t(stream.offset) + info[c].offset;
        if (inBuffers)
            out.pointers[c] = reinterpret_cast<const void*>(offset);
        else if (GetSourceData() != nullptr)
            out.pointers[c] = GetSourceData() + offset;
        else
            out.missing |= 1u << c;
    }
    return valid;
}

void GLES2VBO::DrawIndexedGLES2(const ChannelAssigns& channels, const void* indices, uint32_t indexCount, int topology,
                           uint32_t vertexCount, bool indexBufferBound)
{
    // The vertex buffer is bound before the attribute set-up because each attribute pointer
    // captures the binding of that moment. Zero selects client memory, and the layout below is
    // built to match.
    const GLuint vertexBuffer = m_VerticesInBuffers ? m_VertexBuffers[m_CurrentBuffer] : 0;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBufferBound ? m_IndexBuffer : 0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    m_Device.SetVertexColorFlag(channels.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor &&
                                GetChannels()[kShaderChannelColor].IsValid());

    // Vertices in buffers keep the layout built with their data; client memory moves.
    auto setUp = [&](const AttributeLayout& layout) {
        SetupVertexAttributesGLES2(m_Device, channels, layout.pointers, layout.strides, layout.components,
                                   layout.types, layout.missing & ChannelsReadByShader(channels));
    };
    if (vertexBuffer != 0 && m_BufferLayoutValid) [[likely]]
    {
        setUp(m_BufferLayout);
    }
    else
    {
        AttributeLayout layout;
        BuildAttributeLayout(vertexBuffer != 0, true, layout);
        setUp(layout);
    }
    m_Device.SetPrimitiveType(topology);
    m_Device.BeforeDrawCall(false);
    // Created after the set-up and BeforeDrawCall, right before the draw, so their cost stays out
    // of the measured time.
    const DrawTimerGLES timer(m_Device.GetFrameStats());
    m_Device.DrawElements(GLModeForTopology(topology), GLsizei(indexCount), indices);
    m_Device.GetFrameStats().AddDrawCall(GetPrimitiveCount(int(indexCount), topology), int(vertexCount),
                                         timer.Seconds());
}

// --- DynamicGLES2VBO -------------------------------------------------------------------------------

DynamicGLES2VBO::DynamicGLES2VBO(GfxDeviceGLES20& device) : m_Device(device)
{
    // 8096, not 8192: the array size the original buffer used.
    m_VertexCapacity = 8096;
    m_Vertices = static_cast<uint8_t*>(MallocWithLabel(m_VertexCapacity, 32, kMemDynamicGeometry, 0, __FILE__, __LINE__));
    // Both capacities are in bytes, so this holds 2048 indices.
    m_IndexCapacity = 4096;
    m_IndicesArray =
        static_cast<uint16_t*>(MallocWithLabel(m_IndexCapacity, 32, kMemDynamicGeometry, 0, __FILE__, __LINE__));
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    FreeWithLabel(m_Vertices, kMemDynamicGeometry);
    FreeWithLabel(m_IndicesArray, kMemDynamicGeometry);
    // The buffer can be deleted only while a device exists. The name is also 0 when no quads were
    // drawn or Recreate has just dropped it.
    if (m_QuadIndexBuffer != 0 && GetGfxDevicePtr() != nullptr)
    {
        UnregisterExternalAllocation(BufferMemoryKey(m_QuadIndexBuffer));
        glDeleteBuffers(1, &m_QuadIndexBuffer);
    }
}

// Growing frees the old block without copying its contents, so earlier pointers, including the
// channel addresses of a released chunk, end with it. The arrays never shrink. The starting
// capacity of 8096 is no multiple of 1024, so a request for 7169 bytes rounds to 8192 and already
// reallocates.
void* DynamicGLES2VBO::AcquireDynamicStream(uint32_t target, uint32_t size)
{
    const uint32_t rounded = RoundUp1024(size);
    if (target == GL_ELEMENT_ARRAY_BUFFER)
    {
        if (m_IndexCapacity < rounded)
        {
            FreeWithLabel(m_IndicesArray, kMemDynamicGeometry);
            m_IndicesArray = static_cast<uint16_t*>(MallocWithLabel(rounded, 32, kMemDynamicGeometry, 0, __FILE__, __LINE__));
            m_IndexCapacity = rounded;
        }
        return m_IndicesArray;
    }
    if (m_VertexCapacity < rounded)
    {
        FreeWithLabel(m_Vertices, kMemDynamicGeometry);
        m_Vertices = static_cast<uint8_t*>(MallocWithLabel(rounded, 32, kMemDynamicGeometry, 0, __FILE__, __LINE__));
        m_VertexCapacity = rounded;
    }
    return m_Vertices;
}

bool DynamicGLES2VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int topology,
                               void** outVertices, uint16_t** outIndices)
{
    // There is one vertex array for all chunks, so a second chunk would overwrite the one still
    // being filled.
    ZZ_FAIL_COND_V(m_ChunkInUse != 0, false, "release the chunk in use before taking another");
    m_ChannelMask = channelMask;
    m_Stride = GetDefaultVertexStride(channelMask);
    m_Topology = topology;
    m_VertexCount = maxVertices;
    m_IndexCount = maxIndices;
    // A request for zero vertices still reserves room for eight, so the caller gets a usable
    // pointer; a 24-byte stride then asks for 192 bytes, rounded up to 1024.
    const uint32_t vertexBytes = m_Stride * (maxVertices == 0 ? 8u : maxVertices);
    *outVertices = AcquireDynamicStream(GL_ARRAY_BUFFER, vertexBytes);
    if (outIndices != nullptr)
    {
        *outIndices = nullptr;
        // Plain strips are drawn without indices and quads use the shared quad index buffer, so
        // for those the caller gets a null index pointer.
        if (maxIndices > 0 && topology != kDrawTriangleStrip && topology != kDrawQuads)
            *outIndices = static_cast<uint16_t*>(AcquireDynamicStream(GL_ELEMENT_ARRAY_BUFFER, maxIndices * 2));
    }
    m_ChunkInUse = 1;
    return true;
}

// Takes the counts really written, which replace the maximums given to GetChunk, and works out
// where each channel begins.
void DynamicGLES2VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_ChunkInUse = 0;
    m_VertexCount = actualVertices;
    m_IndexCount = actualIndices;
    uint32_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // Vertices are interleaved, with the present channels in ascending order. If the first two
        // take 12 and 4 bytes, the third starts at 16, and the caller must have written them in
        // that order.
        if (m_ChannelMask & (1u << c))
        {
            m_ChannelAddresses[c] = m_Vertices + offset;
            offset += uint32_t(GetDefaultChannelSize(c));
        }
        else
        {
            m_ChannelAddresses[c] = nullptr;
        }
    }
    const bool indexed = m_Topology != kDrawTriangleStrip && m_Topology != kDrawQuads;
    // An indexed topology needs both vertices and indices. An empty chunk is still released
    // properly, and DrawChunk then does nothing.
    m_Drawable = actualVertices > 0 && (!indexed || actualIndices > 0);
}

void DynamicGLES2VBO::DrawChunk(const ChannelAssigns& channels)
{
    if (!m_Drawable)
        return;
    if (m_Topology == kDrawQuads)
    {
        if (m_QuadIndices.empty())
        {
            // 16380 quads use 65520 vertices, so the highest index, 65519, still fits 16 bits. The
            // table is built once and kept, so after Recreate has zeroed the buffer name it is
            // simply uploaded again.
            m_QuadIndices.resize(16380 * 6);
            BuildQuadIndicesGLES(m_QuadIndices.data(), 16380);
        }
        if (m_QuadIndexBuffer == 0)
        {
            glGenBuffers(1, &m_QuadIndexBuffer);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_QuadIndices.size() * 2), m_QuadIndices.data(),
                         GL_STATIC_DRAW);
            RegisterExternalAllocation(BufferMemoryKey(m_QuadIndexBuffer), m_QuadIndices.size() * 2, nullptr, __FILE__,
                                       __LINE__);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
    }
    else
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // The channel addresses are client memory, so no vertex buffer may be bound while the
    // attribute pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_Device.SetPrimitiveType(FixedFunctionPrimitiveForTopology(m_Topology));
    m_Device.SetVertexColorFlag((m_ChannelMask & (1u << kShaderChannelColor)) != 0);
    m_Device.BeforeDrawCall(false);

    const void* pointers[6] = {};
    int strides[6] = {};
    int components[6] = {};
    uint32_t types[6] = {};
    uint32_t missing = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // Every channel shares the stride of the interleaved vertex and differs in its start
        // address. A channel outside the chunk's mask has a null address and counts as missing.
        pointers[c] = m_ChannelAddresses[c];
        strides[c] = int(m_Stride);
        components[c] = c == kShaderChannelColor ? 4 : GetDefaultChannelDimension(c);
        types[c] = c == kShaderChannelColor ? GL_UNSIGNED_BYTE : GL_FLOAT;
        if (m_ChannelAddresses[c] == nullptr)
            missing |= 1u << c;
    }
    SetupVertexAttributesGLES2(m_Device, channels, pointers, strides, components, types,
                               missing & ChannelsReadByShader(channels));
    const DrawTimerGLES timer(m_Device.GetFrameStats());
    int primitives = 0;
    const GLsizei vertices = GLsizei(m_VertexCount);
    const GLsizei indices = GLsizei(m_IndexCount);
    switch (m_Topology)
    {
    case kDrawTriangleStrip:
        m_Device.DrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        primitives = vertices - 2;
        break;
    case kDrawQuads:
        // Four vertices make six indices, so 8 vertices draw 12 indices and count as 4 triangles.
        // The null pointer is offset 0 in the bound quad index buffer.
        m_Device.DrawElements(GL_TRIANGLES, vertices / 2 * 3, nullptr);
        primitives = vertices / 2;
        break;
    case kDrawIndexedTriangleStrip:
        m_Device.DrawElements(GL_TRIANGLE_STRIP, indices, m_IndicesArray);
        primitives = indices - 2;
        break;
    case kDrawIndexedLines:
        m_Device.DrawElements(GL_LINES, indices, m_IndicesArray);
        primitives = indices / 2;
        break;
    case kDrawIndexedPoints:
        m_Device.DrawElements(GL_POINTS, indices, m_IndicesArray);
        primitives = indices;
        break;
    default:
        m_Device.DrawElements(GL_TRIANGLES, indices, m_IndicesArray);
        primitives = indices / 3;
        break;
    }
    // Draws that pass client index arrays need this binding at zero, or GL would read their
    // addresses as offsets into the quad buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_Device.GetFrameStats().AddDrawCall(primitives, int(m_VertexCount), timer.Seconds());
}
