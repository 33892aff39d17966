/*
 * Vertex buffer operations become records in a command stream while the client serializes, and
 * plain calls on the real buffer otherwise. A record for an existing buffer starts with the
 * command id and the pointer to the shared cell, followed by its arguments and then its payload,
 * so whoever reads it must take the parts in that order. Creation and destruction are decided by
 * IsThreaded and use the main stream, while the other commands go to the client's current command
 * queue. The dynamic buffer works in three steps, GetChunk, ReleaseChunk and DrawChunk, with
 * m_Drawable carrying the result of the second to the third.
 */
#include "Runtime/GfxDevice/threaded/ThreadedVBO.h"

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

// The cell is allocated separately because it has to outlive this object: records already queued
// still point to it when the destructor runs. With a render thread m_RealVBO stays null for good,
// and the lost-buffer queries rely on that.
ThreadedVBO::ThreadedVBO(GfxDeviceClient& client) : m_Client(client), m_RealCell(new std::atomic<VBO*>(nullptr))
{
    // The test is IsThreaded and not Serializing: without a render thread the real buffer is
    // created at once, even if commands are being recorded at that moment.
    if (m_Client.IsThreaded())
    {
        CommandStreamBuffer& stream = m_Client.GetMainStream();
        stream.WriteValueType<int32_t>(kGfxCmd_VBO_Create);
        stream.WriteValueType(m_RealCell);
        stream.SubmitWrite();
        return;
    }
    m_RealVBO = m_Client.GetRealDevice()->CreateVBO();
    // Relaxed order is enough here, because without a render thread the cell is written and read
    // by the same thread.
    m_RealCell->store(m_RealVBO, std::memory_order_relaxed);
}

ThreadedVBO::~ThreadedVBO()
{
    if (m_Client.IsThreaded())
    {
        CommandStreamBuffer& stream = m_Client.GetMainStream();
        stream.WriteValueType<int32_t>(kGfxCmd_VBO_Destroy);
        stream.WriteValueType(m_RealCell);
        stream.SubmitWrite();
        return; // the worker deletes the real buffer and the cell
    }
    // Without a render thread nobody else frees these two, so the real buffer and its cell both
    // end here.
    m_Client.GetRealDevice()->DeleteVBO(m_RealVBO);
    delete m_RealCell;
}

// Asked anew for every operation, since the answer can change during the buffer's life as a
// recording begins or ends.
bool ThreadedVBO::Serializing() const
{
    return m_Client.IsSerializing();
}

// Sends the description first and the bytes after it, then settles what the main thread keeps. The
// direct path leaves this object's source copy alone, because mapping then goes to the real
// buffer.
void ThreadedVBO::UpdateVertexData(const VertexBufferData& data)
{
    m_VertexDataSize = data.bufferSize;
    m_VertexBufferLost = false;
    if (!Serializing())
    {
        // The cell reads null until the real buffer has been created, and the update is then
        // dropped.
        if (VBO* real = Real())
            real->UpdateVertexData(data);
        return;
    }
    CommandStreamBuffer& stream = m_Client.GetCommandQueue();
    stream.WriteValueType<int32_t>(kGfxCmd_VBO_UpdateVertexData);
    stream.WriteValueType(m_RealCell);
    // A copy is adjusted so that the caller's data stays as it is. With a null buffer the size
    // goes out as 0, which matches the payload left out below.
    VertexBufferData record = data;
    if (record.buffer == nullptr)
        record.bufferSize = 0;
    stream.WriteValueType(record);
    if (record.buffer != nullptr)
        m_Client.WriteBufferData(record.buffer, record.bufferSize);
    m_Client.SubmitCommands();
    // The source vertices are either dropped or refreshed. Keeping the dynamic streams is what
    // lets MapVertexStream hand out memory without asking the worker.
    if (m_DiscardSourceData)
        UnloadSourceVertices();
    else
        CopyDynamicVertexData(data);
}

void ThreadedVBO::UpdateIndexData(const IndexBufferData& data)
{
    // Null indices or a negative count become 0, so the stored size and the record agree with an
    // empty payload. Six indices give 12 bytes at two bytes each.
    const int32_t count = data.indices != nullptr ? std::max(data.count, 0) : 0;
    m_IndexDataSize = count * 2;
    m_IndexBufferLost = false;
    if (!Serializing())
    {
        if (VBO* real = Real())
            real->UpdateIndexData(data);
        return;
    }
    CommandStreamBuffer& stream = m_Client.GetCommandQueue();
    stream.WriteValueType<int32_t>(kGfxCmd_VBO_UpdateIndexData);
    stream.WriteValueType(m_RealCell);
    stream.WriteValueType(count);
    stream.WriteValueType<int32_t>(0);
    m_Client.WriteBufferData(data.indices, count * 2);
    m_Client.SubmitCommands();
}

// BeforeDrawCall comes first on both paths, so whatever it writes stands in the stream ahead of
// the draw record.
void ThreadedVBO::DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                          uint32_t firstVertex, uint32_t vertexCount)
{
    m_Client.BeforeDrawCall(false);
    if (!Serializing())
    {
        if (VBO* real = Real())
            real->DrawVBO(channels, firstIndexByte, indexCount, topology, firstVertex, vertexCount);
        return;
    }
    CommandStreamBuffer& stream = m_Client.GetCommandQueue();
    stream.WriteValueType<int32_t>(kGfxCmd_VBO_Draw);
    stream.WriteValueType(m_RealCell);
    stream.WriteValueType(channels);
    // The topology is cast so that all five arguments travel as one array of 32-bit words; the
    // reader has to unpack them in this order.
    const uint32_t args[5] = {firstIndexByte, indexCount, uint32_t(topology), firstVertex, vertexCount};
    stream.WriteValueType(args);
    m_Client.SubmitCommands();
}

void ThreadedVBO::DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                                    int topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                    uint32_t drawVertexCount)
{
    m_Client.BeforeDrawCall(false);
    if (!Serializing())
    {
        if (VBO* real = Real())
            real->DrawCustomIndexed(channels, indices, indexCount, topology, vertexRangeBegin, vertexRangeEnd,
                                    drawVertexCount);
        return;
    }
    // The count is cleared before it is written: the record then announces no indices and the
    // streamed payload is empty as well. The draw record itself is still sent.
    if (indices == nullptr)
        indexCount = 0;
    CommandStreamBuffer& stream = m_Client.GetCommandQueue();
    stream.WriteValueType<int32_t>(kGfxCmd_VBO_DrawCustomIndexed);
    stream.WriteValueType(m_RealCell);
    stream.WriteValueType(channels);
    stream.WriteValueType(indexCount);
    const uint32_t args[4] = {uint32_t(topology), vertexRangeBegin, vertexRangeEnd, drawVertexCount};
    stream.WriteValueType(args);
    stream.WriteStreamed(indices, indexCount * 2, 4, kGfxStreamedChunkSize);
}

void ThreadedVBO::Recreate()
{
    if (!Serializing())
    {
        if (VBO* real = Real())
            real->Recreate();
        return;
    }
    CommandStreamBuffer& stream = m_Client.GetCommandQueue();
    stream.WriteValueType<int32_t>(kGfxCmd_VBO_Recreate);
    stream.WriteValueType(m_RealCell);
}

// While serializing, this maps the main thread's own copy and writes no command; the new contents
// travel only when UnmapVertexStream is called. On the direct path the mapped flag follows the
// real buffer's answer, so a failed map leaves it false.
bool ThreadedVBO::MapVertexStream(VertexStreamData& out, unsigned stream)
{
    // Checked before either path, because the direct one uses the number to index
    // m_IsStreamMapped.
    if (stream >= kMaxVertexStreams)
        return false;
    if (!Serializing())
    {
        VBO* real = Real();
        m_IsStreamMapped[stream] = real != nullptr && real->MapVertexStream(out, stream);
        return m_IsStreamMapped[stream];
    }
    return BufferedVBO::MapVertexStream(out, stream);
}

// Sends the complete stream, however little of it was changed: 100 vertices with a stride of 32
// make a payload of 3200 bytes.
void ThreadedVBO::UnmapVertexStream(unsigned streamIndex)
{
    if (streamIndex >= kMaxVertexStreams)
        return;
    if (!Serializing())
    {
        if (VBO* real = Real())
            real->UnmapVertexStream(streamIndex);
        m_IsStreamMapped[streamIndex] = false;
        return;
    }
    BufferedVBO::UnmapVertexStream(streamIndex);
    const uint32_t size = uint32_t(GetVertexCount()) * GetSourceStream(streamIndex).stride;
    const uint8_t* bytes = GetSourceStreamPointer(streamIndex);
    CommandStreamBuffer& stream = m_Client.GetCommandQueue();
    stream.WriteValueType<int32_t>(kGfxCmd_VBO_UnmapVertexStream);
    stream.WriteValueType(m_RealCell);
    stream.WriteValueType<int32_t>(int32_t(streamIndex));
    // Without source memory the announced size is 0, so the record and the payload still match.
    const uint32_t sent = bytes != nullptr ? size : 0u;
    stream.WriteValueType<int32_t>(int32_t(sent));
    stream.WriteStreamed(bytes, sent, 4, kGfxStreamedChunkSize);
}

// A real buffer known to this side answers for itself. Otherwise the local flag decides:
// MarkBuffersLost and ReleaseDynamicBuffers raise it, and the next UpdateVertexData clears it.
bool ThreadedVBO::IsVertexBufferLost() const
{
    return m_RealVBO != nullptr ? m_RealVBO->IsVertexBufferLost() : m_VertexBufferLost;
}

bool ThreadedVBO::IsIndexBufferLost() const
{
    return m_RealVBO != nullptr ? m_RealVBO->IsIndexBufferLost() : m_IndexBufferLost;
}

void ThreadedVBO::SetVertexStreamMode(unsigned streamIndex, int mode)
{
    // Setting the mode a stream already has costs no command.
    if (streamIndex >= kMaxVertexStreams || GetStreamMode(streamIndex) == mode)
        return;
    // This side's value changes before the paths part, so the comparison above works without
    // waiting for the worker.
    VBO::SetVertexStreamMode(streamIndex, mode);
    if (!Serializing())
    {
        if (VBO* real = Real())
            real->SetVertexStreamMode(streamIndex, mode);
        return;
    }
    CommandStreamBuffer& stream = m_Client.GetCommandQueue();
    stream.WriteValueType<int32_t>(kGfxCmd_VBO_SetVertexStreamMode);
    stream.WriteValueType(m_RealCell);
    stream.WriteValueType<int32_t>(int32_t(streamIndex));
    stream.WriteValueType<int32_t>(mode);
}

void ThreadedVBO::SetIndicesDynamic(bool dynamic)
{
    if (AreIndicesDynamic() == dynamic)
        return;
    VBO::SetIndicesDynamic(dynamic);
    if (!Serializing())
    {
        if (VBO* real = Real())
            real->SetIndicesDynamic(dynamic);
        return;
    }
    CommandStreamBuffer& stream = m_Client.GetCommandQueue();
    stream.WriteValueType<int32_t>(kGfxCmd_VBO_SetIndicesDynamic);
    stream.WriteValueType(m_RealCell);
    stream.WriteValueType<int32_t>(dynamic ? 1 : 0);
}

// With a render thread the result is the sum of the last vertex and index updates: 3200 bytes of
// vertices and six indices give 3212.
int ThreadedVBO::GetRuntimeMemorySize() const
{
    const VBO* real = m_RealVBO != nullptr ? m_RealVBO : m_RealCell->load(std::memory_order_acquire);
    // Threaded, the real buffer belongs to the render thread: count what was sent instead.
    if (m_Client.IsThreaded())
        return m_VertexDataSize + m_IndexDataSize;
    return real != nullptr ? real->GetRuntimeMemorySize() : 0;
}

void ThreadedVBO::MarkBuffersLost()
{
    m_VertexBufferLost = true;
    m_IndexBufferLost = true;
}

void ThreadedVBO::Notify()
{
    if (!Serializing())
    {
        if (VBO* real = Real())
            real->Notify();
        return;
    }
    CommandStreamBuffer& stream = m_Client.GetCommandQueue();
    stream.WriteValueType<int32_t>(kGfxCmd_VBO_Notify);
    stream.WriteValueType(m_RealCell);
}

// Only vertex data can be lost this way, and only if at least one stream is in streamed mode; the
// index flag is left alone.
void ThreadedVBO::ReleaseDynamicBuffers()
{
    if (HasStreamWithMode(kStreamModeStreamed))
        m_VertexBufferLost = true;
}

// --- ThreadedDynamicVBO -------------------------------------------------------------------

bool ThreadedDynamicVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int topology,
                                  void** outVertices, uint16_t** outIndices)
{
    // The choice is stored because ReleaseChunk must return the chunk to the place its memory came
    // from, even if serializing starts or stops in between.
    m_DirectChunk = !m_Client.IsSerializing();
    if (m_DirectChunk)
    {
        const bool ok = m_Client.GetRealDevice()->GetDynamicVBO().GetChunk(channelMask, maxVertices, maxIndices,
                                                                           topology, outVertices, outIndices);
        // A failed request leaves no chunk in use, which turns the matching ReleaseChunk into a
        // no-op.
        m_ChunkInUse = ok ? 1 : 0;
        return ok;
    }
    m_ChunkInUse = 1;
    m_ChannelMask = channelMask;
    m_Topology = topology;
    m_VertexCount = maxVertices;
    m_IndexCount = maxIndices;
    m_Stride = GetDefaultVertexStride(channelMask);
    // Resizing may move the storage, so pointers from an earlier chunk must not be used after
    // this. The product is formed in size_t to keep large chunks from wrapping at 32 bits.
    m_VertexScratch.resize(size_t(maxVertices) * m_Stride);
    m_IndexScratch.resize(maxIndices);
    if (outVertices != nullptr)
        *outVertices = m_VertexScratch.data();
    if (outIndices != nullptr)
        *outIndices = maxIndices > 0 ? m_IndexScratch.data() : nullptr;
    return true;
}

// Only the part actually filled is sent. A second release without a new GetChunk returns at once.
void ThreadedDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    if (m_ChunkInUse == 0)
        return;
    m_ChunkInUse = 0;
    if (m_DirectChunk)
    {
        m_Drawable = actualVertices != 0 && (actualIndices != 0 || m_IndexCount == 0);
        return m_Client.GetRealDevice()->GetDynamicVBO().ReleaseChunk(actualVertices, actualIndices);
    }
    // The counts are held to what GetChunk reserved, so the copies below stay inside the scratch
    // arrays: with 100 vertices reserved, a claim of 120 sends 100.
    actualVertices = std::min(actualVertices, m_VertexCount);
    actualIndices = std::min(actualIndices, m_IndexCount);
    if (actualVertices == 0)
    {
        m_Drawable = false;
        return;
    }
    // A chunk that reserved indices needs at least one to be drawable, while a chunk that reserved
    // none is drawn from its vertices alone. An undrawable chunk sends nothing.
    if (m_IndexCount != 0)
    {
        m_Drawable = actualIndices != 0;
        if (!m_Drawable)
            return;
    }
    else
        m_Drawable = true;
    CommandStreamBuffer& stream = m_Client.GetCommandQueue();
    stream.WriteValueType<int32_t>(kGfxCmd_DynamicVBO_Chunk);
    const uint32_t record[5] = {m_ChannelMask, m_Stride, actualVertices, actualIndices, uint32_t(m_Topology)};
    stream.WriteValueType(record);
    // Vertices precede indices, and the counts in the record tell the reader how much follows.
    // Four vertices of 24 bytes and six indices give 96 bytes and then 12.
    stream.WriteStreamed(m_VertexScratch.data(), actualVertices * m_Stride, 4, kGfxStreamedChunkSize);
    if (actualIndices != 0)
        stream.WriteStreamed(m_IndexScratch.data(), actualIndices * 2, 4, kGfxStreamedChunkSize);
    m_Client.SubmitCommands();
}

// m_Drawable is not cleared here, so one released chunk can be drawn several times with different
// channels. An empty chunk is skipped without a record.
void ThreadedDynamicVBO::DrawChunk(const ChannelAssigns& channels)
{
    if (!m_Drawable)
        return;
    if (!m_Client.IsSerializing())
        return m_Client.GetRealDevice()->GetDynamicVBO().DrawChunk(channels);
    m_Client.BeforeDrawCall(false);
    CommandStreamBuffer& stream = m_Client.GetCommandQueue();
    stream.WriteValueType<int32_t>(kGfxCmd_DynamicVBO_DrawChunk);
    stream.WriteValueType(channels);
    m_Client.SubmitCommands();
}
