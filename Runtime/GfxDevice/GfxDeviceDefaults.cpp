// Shared implementations of the device base: skinning jobs, static and dynamic
// batching, fixed-function light vectors, texture environments and immediate shapes.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/detail/BatchingState.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Platform/PlatformClock.h"
#include "Runtime/Threads/JobScheduler.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Size in bytes, not entries: with 16-bit indices it holds 98304 / 2 = 49152 of them, the figure
// GetStaticBatchIndexCapacity reports and StaticBatchMesh checks against.
constexpr int kStaticBatchIndexBytes = 98304;

// State of the one static batch between BeginStaticBatching and EndStaticBatching. The index
// buffer outlives the batch: it is allocated on first use, reused by later batches and given back
// by FreeStaticBatchIndexBuffer.
struct StaticBatchState
{
    double startTime = 0.0;
    ChannelAssigns channels;
    uint16_t* indexBuffer = nullptr;
    uint32_t indexCount = 0;
    // Starts at the largest value, with maxVertexEnd at zero, so the first mesh's range replaces
    // both through min and max without a special case.
    uint32_t minFirstVertex = 0xFFFFFFFFu;
    uint32_t maxVertexEnd = 0;
    uint32_t vertexTotal = 0;
    int32_t meshCount = 0;
    int32_t topology = 0;
    bool active = false;
};

// State of the one dynamic batch. The two cursors point at the next free slot of the chunk, so a
// cursor minus its total gives the start of the chunk; totals and cursors have to advance
// together.
struct DynamicBatchState
{
    double startTime = 0.0;
    ChannelAssigns channels;
    uint32_t availableChannels = 0;
    uint32_t maxVertices = 0;
    uint32_t indexCapacity = 0;
    uint8_t* vertexCursor = nullptr;
    uint16_t* indexCursor = nullptr;
    uint32_t stride = 0;
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    int32_t meshCount = 0;
    int32_t topology = 0;
    // Set when GetChunk succeeded and returned both pointers. While it is false and the batch is
    // not skipped, added meshes are dropped and EndDynamicBatching draws nothing.
    bool chunkObtained = false;
    // The batch goes to a back buffer that is not drawn: its meshes are counted, not written.
    bool skipped = false;
};

// One skinning request, kept until EndSkinning. The job reads info through the item's address, and
// vbo, when set, stays mapped until the job has finished.
struct SkinJobItem
{
    SkinMeshInfo info;
    VBO* vbo = nullptr;
    int32_t result = 0;
};

struct SkinningState
{
    std::vector<SkinJobItem> items;
    // The scheduler group of the current skinning pass; -1 means there is none, and SkinMesh then
    // runs the work on the calling thread.
    int group = -1;
};

StaticBatchState g_StaticBatch;
DynamicBatchState g_DynamicBatch;
SkinningState g_Skinning;
SkinMeshRoutine g_SkinRoutine = nullptr;
SkinMeshRoutine g_SkinCompletion = nullptr;

// Job entry point, also called directly when no job could be submitted. It reads the global
// routine when it runs, not when it was queued, so the routine has to stay the same until
// EndSkinning has waited.
int32_t RunSkinJob(void* userData)
{
    SkinJobItem* item = static_cast<SkinJobItem*>(userData);
    if (g_SkinRoutine != nullptr)
        g_SkinRoutine(item->info);
    return 0;
}

// Appends indices, stitching triangle strips with degenerate triangles.
uint32_t AppendIndices(uint16_t* dest, uint32_t existing, const uint16_t* source, uint32_t count, int topology,
                       int offset)
{
    uint16_t* out = dest + existing;
    uint32_t written = 0;
    // The repeated indices form triangles of zero area that link the strips. An odd existing count
    // gets a third one, so the new strip starts at an even position and keeps its winding: after 4
    // indices two are added, after 3 three are added, and both times the strip starts at 6.
    if (topology == kPrimitiveTriangleStrip && existing > 0 && count > 0)
    {
        out[written++] = dest[existing - 1];
        out[written++] = uint16_t(source[0] + offset);
        if ((existing & 1u) != 0)
            out[written++] = uint16_t(source[0] + offset);
    }
    // The offset rebases the indices from the mesh's own vertices to the batch's; it can be
    // negative. Static batches pass 0, as their meshes already index one shared vertex buffer.
    for (uint32_t i = 0; i < count; ++i)
        out[written++] = uint16_t(source[i] + offset);
    // The count includes the stitching indices, so callers advance by this value and not by the
    // count they passed in.
    return written;
}

// Copies vertices into the default dynamic layout of availableChannels, transforming
// positions, normals and tangents by m. Where each written channel comes from is worked out
// once; the vertex loop then only copies.
uint32_t TransformVerticesToDynamicLayout(const float m[16], const VertexBufferData& data, uint32_t firstVertex,
                                          uint32_t vertexCount, uint32_t availableChannels, uint8_t* out)
{
    enum class Source : uint8_t
    {
        kZero,   // the mesh lacks the channel
        kCopy,   // copied as it is
        kPoint,  // transformed as a point
        kVector, // transformed as a direction
    };
    struct Channel
    {
        const uint8_t* first = nullptr; // the channel of vertex 0
        size_t stride = 0;
        size_t size = 0;      // bytes written
        size_t readBytes = 0; // bytes read of a transformed channel (at most four floats)
        Source source = Source::kZero;
    };
    Channel channels[kShaderChannelCount];
    int channelCount = 0;
    // Channels are collected in ascending number and written back to back in that order, which
    // fixes the layout of an output vertex. A requested channel the mesh lacks still takes its
    // place as zeros, so all meshes of a batch share one stride.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((availableChannels & (1u << c)) == 0)
            continue;
        Channel& channel = channels[channelCount++];
        channel.size = size_t(GetDefaultChannelSize(c));
        const ChannelInfo& info = data.channels[c];
        if (!info.IsValid() || data.buffer == nullptr)
            continue;
        const StreamInfo& stream = data.streams[info.stream];
        channel.first = data.buffer + stream.offset + info.offset;
        channel.stride = stream.stride;
        // Reading is capped at the four floats of the local input array; a channel with fewer
        // components leaves the rest at zero.
        channel.readBytes = size_t(std::min<int>(info.dimension, 4)) * 4;
        channel.source = c == kShaderChannelVertex ? Source::kPoint
                         : c == kShaderChannelNormal || c == kShaderChannelTangent ? Source::kVector
                                                                                    : Source::kCopy;
    }

    const Matrix4x4f matrix(m);
    uint32_t written = 0;
    // Stops at the end of the mesh's vertex data, so fewer vertices than asked for may be written.
    // The caller advances by the returned count for that reason.
    for (uint32_t v = firstVertex; v < firstVertex + vertexCount && int32_t(v) < data.vertexCount; ++v)
    {
        for (int i = 0; i < channelCount; ++i)
        {
            const Channel& channel = channels[i];
            const uint8_t* src = channel.first + size_t(v) * channel.stride;
            switch (channel.source)
            {
            case Source::kZero:
                std::memset(out, 0, channel.size);
                break;
            case Source::kCopy:
                std::memcpy(out, src, channel.size);
                break;
            case Source::kPoint:
            case Source::kVector:
            {
                float in[4] = {0, 0, 0, 0};
                std::memcpy(in, src, channel.readBytes);
                const Vector3f p(in[0], in[1], in[2]);
                const Vector3f r =
                    channel.source == Source::kPoint ? matrix.MultiplyPoint3(p) : matrix.MultiplyVector3(p);
                // The fourth component passes through untransformed, so a tangent keeps its w. It
                // reaches the output when the channel's size covers four floats.
                const float res[4] = {r.x, r.y, r.z, in[3]};
                std::memcpy(out, res, channel.size);
                break;
            }
            }
            out += channel.size;
        }
        ++written;
    }
    return written;
}

// Picks the draw mode handed to GetChunk along with the requested capacity. A topology not listed
// falls back to kDrawTriangles.
int TranslateDynamicTopology(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return kDrawTriangles;
    case kPrimitiveTriangleStrip: return kDrawIndexedTriangleStrip;
    case kPrimitiveQuads: return kDrawIndexedQuads;
    case kPrimitiveLines: return kDrawIndexedLines;
    case kPrimitiveLineStrip: return kDrawTriangles;
    case kPrimitivePoints: return kDrawIndexedPoints;
    default: return kDrawTriangles;
    }
}

// Shared by meshes and sprites. Checks the space left in the chunk, writes indices and then
// vertices, and moves cursors and totals at the end, so a rejected mesh leaves the batch as it
// was. Callers have already checked the index range.
void AppendDynamicBatch(const float matrix[16], const VertexBufferData& vertices, uint32_t firstVertex,
                        uint32_t vertexCount, const uint16_t* indexSource, uint32_t indexCount)
{
    DynamicBatchState& batch = g_DynamicBatch;
    if (batch.skipped)
    {
        batch.vertexTotal += vertexCount;
        // Quads are counted as the six triangle indices they would become, which matches the
        // triangle topology EndDynamicBatching uses for its figures.
        batch.indexTotal += batch.topology == kPrimitiveQuads ? indexCount / 4 * 6 : indexCount;
        ++batch.meshCount;
        return;
    }
    if (!batch.chunkObtained)
        return;
    std::vector<uint16_t> converted;
    const uint16_t* source = indexSource;
    uint32_t count = indexCount;
    if (batch.topology == kPrimitiveQuads)
    {
        // Each quad of four indices becomes two triangles of six: 8 indices give 12. Integer
        // division drops an incomplete last quad.
        converted.resize(indexCount / 4 * 6);
        ConvertQuadIndices(converted.data(), int(converted.size() * 2), indexSource, int(indexCount / 4));
        source = converted.data();
        count = uint32_t(converted.size());
    }
    // Reserves the most that AppendIndices can add when stitching; an even index count uses two of
    // the three.
    const uint32_t stitch = batch.topology == kPrimitiveTriangleStrip && batch.indexTotal > 0 ? 3u : 0u;
    if (batch.indexTotal + count + stitch > batch.indexCapacity || batch.vertexTotal + vertexCount > batch.maxVertices)
    {
        ZZ_LOG_ERROR_ONCE("Dynamic batch exceeds the chunk it reserved; mesh skipped");
        return;
    }
    // Moves the mesh's first vertex to the next free place in the batch. With 40 vertices batched
    // and firstVertex 100 the offset is -60, so index 100 becomes 40. It has to be taken before
    // vertexTotal grows.
    const int offset = int(batch.vertexTotal) - int(firstVertex);
    // AppendIndices wants the start of the chunk, since it reads the last index back to stitch
    // strips; the cursor minus the total recovers it.
    const uint32_t writtenIndices =
        AppendIndices(batch.indexCursor - batch.indexTotal, batch.indexTotal, source, count, batch.topology, offset);
    const uint32_t writtenVertices =
        TransformVerticesToDynamicLayout(matrix, vertices, firstVertex, vertexCount, batch.availableChannels,
                                         batch.vertexCursor);
    batch.indexCursor += writtenIndices;
    batch.indexTotal += writtenIndices;
    batch.vertexCursor += size_t(writtenVertices) * batch.stride;
    batch.vertexTotal += writtenVertices;
    ++batch.meshCount;
}
} // namespace

// Installs the routine that skins one mesh and the one told when a request is over. Either may be
// null and is then not called. Both are read while skinning is under way, so change them outside a
// BeginSkinning and EndSkinning pair.
void SetSkinMeshRoutines(SkinMeshRoutine skin, SkinMeshRoutine completion)
{
    g_SkinRoutine = skin;
    g_SkinCompletion = completion;
}

SkinMeshRoutine GetSkinMeshRoutine()
{
    return g_SkinRoutine;
}

SkinMeshRoutine GetSkinMeshCompletion()
{
    return g_SkinCompletion;
}

// Gives the buffer back under the label it was allocated with. Clearing the pointer makes a second
// call harmless and lets the next BeginStaticBatching allocate again. Call it between batches,
// because StaticBatchMesh writes through this pointer without checking it.
void FreeStaticBatchIndexBuffer()
{
    if (g_StaticBatch.indexBuffer != nullptr)
    {
        FreeWithLabel(g_StaticBatch.indexBuffer, kMemBatchedGeometry);
        g_StaticBatch.indexBuffer = nullptr;
    }
}

int GetStaticBatchIndexCapacity()
{
    return kStaticBatchIndexBytes / 2;
}

// Opens a skinning pass: SkinMesh queues the requests and EndSkinning waits for them. The count is
// an upper limit for the SkinMesh calls to follow; zero or less, or a missing scheduler, leaves
// the group at -1.
void GfxDevice::BeginSkinning(int32_t maxSkinCount)
{
    JobScheduler* scheduler = GetJobScheduler();
    g_Skinning.group = scheduler != nullptr && maxSkinCount > 0 ? scheduler->BeginGroup(maxSkinCount) : -1;
    g_Skinning.items.clear();
    // Items are handed to jobs by address, so the list must not move while jobs run.
    g_Skinning.items.reserve(size_t(std::max(maxSkinCount, 0)));
}

// Queues one mesh, or skins it at once when no job can be submitted. A false return means nothing
// was skinned. The completion routine, if set, runs once for each call either way: here on
// failure, in EndSkinning on success.
bool GfxDevice::SkinMesh(const SkinMeshInfo& info, VBO* vbo)
{
    SkinMeshInfo copy = info;
    if (vbo != nullptr)
    {
        VertexStreamData mapped;
        if (!vbo->MapVertexStream(mapped, 0))
        {
            if (g_SkinCompletion != nullptr)
                g_SkinCompletion(copy);
            return false;
        }
        // With a vertex buffer given, the skinned vertices go straight into its mapped stream;
        // otherwise the caller's own outVertices is used.
        copy.outVertices = mapped.buffer;
    }
    // Growing past the capacity would reallocate the list and leave running jobs with dangling
    // item addresses, so the request is refused. The stream mapped above has to be unmapped on
    // this way out.
    if (g_Skinning.items.size() >= g_Skinning.items.capacity())
    {
        ZZ_LOG_ERROR("SkinMesh called more often than BeginSkinning reserved");
        if (vbo != nullptr)
            vbo->UnmapVertexStream(0);
        if (g_SkinCompletion != nullptr)
            g_SkinCompletion(copy);
        return false;
    }
    g_Skinning.items.push_back(SkinJobItem{copy, vbo, 0});
    SkinJobItem& item = g_Skinning.items.back();
    JobScheduler* scheduler = GetJobScheduler();
    // The work runs right here when there is no scheduler, no group, or the scheduler refuses the
    // job, so an accepted request is still carried out.
    if (scheduler == nullptr || g_Skinning.group < 0 ||
        !scheduler->SubmitJob(g_Skinning.group, &RunSkinJob, &item, &item.result))
        RunSkinJob(&item);
    return true;
}

// Closes the pass. Waiting comes first: jobs may still be writing to the mapped streams and
// reading the items until the group is done. Only then are streams unmapped, completions called
// and the items dropped.
void GfxDevice::EndSkinning()
{
    JobScheduler* scheduler = GetJobScheduler();
    if (scheduler != nullptr && g_Skinning.group >= 0)
        scheduler->WaitForGroup(g_Skinning.group);
    g_Skinning.group = -1;
    for (SkinJobItem& item : g_Skinning.items)
    {
        if (item.vbo != nullptr)
            item.vbo->UnmapVertexStream(0);
        if (g_SkinCompletion != nullptr)
            g_SkinCompletion(item.info);
    }
    g_Skinning.items.clear();
}

// Starts a batch of meshes that share one vertex buffer, channels and topology. Only indices are
// gathered on the CPU; the vertices stay where they are and EndStaticBatching issues one draw.
void GfxDevice::BeginStaticBatching(const ChannelAssigns& channels, int32_t topology)
{
    StaticBatchState& batch = g_StaticBatch;
    if (batch.indexBuffer == nullptr)
        batch.indexBuffer = static_cast<uint16_t*>(
            MallocWithLabel(kStaticBatchIndexBytes, 32, kMemBatchedGeometry, 0, __FILE__, __LINE__));
    batch.startTime = GetTimeSinceStartup();
    batch.channels = channels;
    batch.indexCount = 0;
    batch.minFirstVertex = 0xFFFFFFFFu;
    batch.maxVertexEnd = 0;
    batch.vertexTotal = 0;
    batch.meshCount = 0;
    batch.topology = topology;
    batch.active = true;
}

// Adds one mesh's indices and returns the number of meshes batched so far. A mesh that is out of
// range or does not fit is skipped and the count comes back unchanged, which is how a caller can
// tell.
int32_t GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                                   uint32_t firstIndexByte, uint32_t indexCount)
{
    StaticBatchState& batch = g_StaticBatch;
    ZZ_FAIL_COND_V(!batch.active, 0, "call BeginStaticBatching first");
    const uint32_t capacity = uint32_t(GetStaticBatchIndexCapacity());
    // The start is given in bytes while the buffer holds 16-bit indices: byte 120 is index 60.
    const uint32_t firstIndex = firstIndexByte / 2;
    const uint32_t stitch = batch.topology == kPrimitiveTriangleStrip && batch.indexCount > 0 ? 3u : 0u;
    if (indices.indices == nullptr || firstIndex + indexCount > uint32_t(std::max(indices.count, 0)) ||
        batch.indexCount + indexCount + stitch > capacity)
    {
        ZZ_LOG_ERROR("Static batch index data out of range; mesh skipped");
        return batch.meshCount;
    }
    // The total and the range differ when meshes leave gaps. Vertices 0 to 99 and 200 to 299 give
    // a total of 200 but a range from 0 up to an end of 300, the end being exclusive.
    batch.vertexTotal += vertexCount;
    batch.minFirstVertex = std::min(batch.minFirstVertex, firstVertex);
    batch.maxVertexEnd = std::max(batch.maxVertexEnd, firstVertex + vertexCount);
    batch.indexCount +=
        AppendIndices(batch.indexBuffer, batch.indexCount, indices.indices + firstIndex, indexCount, batch.topology, 0);
    return ++batch.meshCount;
}

// Draws all gathered indices with a single world matrix, which therefore has to suit every mesh in
// the batch. The matrix is set before the draw; the time recorded runs from BeginStaticBatching to
// here.
void GfxDevice::EndStaticBatching(VBO& vbo, const float matrix[16], int32_t transformType, int32_t)
{
    StaticBatchState& batch = g_StaticBatch;
    ZZ_FAIL_COND(!batch.active, "call BeginStaticBatching first");
    SetWorldMatrixAndType(matrix, transformType);
    vbo.DrawCustomIndexed(batch.channels, batch.indexBuffer, batch.indexCount, batch.topology, batch.minFirstVertex,
                          batch.maxVertexEnd, batch.vertexTotal);
    m_FrameStats.AddBatch(batch.meshCount, GetPrimitiveCount(int(batch.indexCount), batch.topology),
                          int(batch.vertexTotal), GetTimeSinceStartup() - batch.startTime);
    batch.active = false;
}

// Reserves a chunk of the dynamic vertex buffer for the whole batch up front. The maxima must
// cover all meshes to come, since the chunk does not grow and a mesh that no longer fits is
// skipped.
void GfxDevice::BeginDynamicBatching(const ChannelAssigns& channels, uint32_t availableChannels, uint32_t maxVertices,
                                     uint32_t maxIndices, int32_t topology)
{
    DynamicBatchState& batch = g_DynamicBatch;
    batch.startTime = GetTimeSinceStartup();
    batch.channels = channels;
    // Bits beyond the known channels are dropped, so the chunk request and the vertex copy work
    // from the same set.
    batch.availableChannels = availableChannels & ((1u << kShaderChannelCount) - 1u);
    batch.maxVertices = maxVertices;
    // Quads are stored as triangles and need half as many indices again: a maximum of 40 reserves
    // 60.
    batch.indexCapacity = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    batch.stride = GetDefaultVertexStride(availableChannels);
    batch.vertexTotal = 0;
    batch.indexTotal = 0;
    batch.meshCount = 0;
    batch.topology = topology;
    batch.skipped = SkipsDrawing();
    if (batch.skipped)
    {
        batch.chunkObtained = false;
        return;
    }
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    batch.chunkObtained = GetDynamicVBO().GetChunk(batch.availableChannels, maxVertices, batch.indexCapacity,
                                                   TranslateDynamicTopology(topology), &vertices, &indices);
    batch.chunkObtained = batch.chunkObtained && vertices != nullptr && indices != nullptr;
    batch.vertexCursor = static_cast<uint8_t*>(vertices);
    batch.indexCursor = indices;
}

// Checks the mesh's index range, then appends it. The matrix is applied to the vertices on the
// CPU, so each mesh of the batch can have its own.
void GfxDevice::DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, uint32_t firstVertex,
                                 uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                                 uint32_t indexCount)
{
    const uint32_t firstIndex = firstIndexByte / 2;
    if (indices.indices == nullptr || firstIndex + indexCount > uint32_t(std::max(indices.count, 0)))
    {
        ZZ_LOG_ERROR("Dynamic batch index data out of range; mesh skipped");
        return;
    }
    AppendDynamicBatch(matrix, vertices, firstVertex, vertexCount, indices.indices + firstIndex, indexCount);
}

// Adds a sprite whose vertices and indices both start at zero. Missing geometry or too few indices
// adds nothing; in every case the batch's current mesh count is returned.
int32_t GfxDevice::DynamicBatchSprite(const float matrix[16], const SpriteBatchGeometry& sprite, uint32_t vertexCount,
                                      uint32_t indexCount)
{
    if (sprite.vertices == nullptr || sprite.indices == nullptr || sprite.indices->indices == nullptr ||
        indexCount > uint32_t(std::max(sprite.indices->count, 0)))
        return g_DynamicBatch.meshCount;
    AppendDynamicBatch(matrix, *sprite.vertices, 0, vertexCount, sprite.indices->indices, indexCount);
    return g_DynamicBatch.meshCount;
}

// Finishes the batch in one of three ways: a skipped batch sets the matrix and records figures, a
// batch without a chunk draws nothing, and any other is released, drawn and recorded.
void GfxDevice::EndDynamicBatching(int32_t transformType)
{
    DynamicBatchState& batch = g_DynamicBatch;
    // Quad indices were converted on the way in, so the primitives are counted as triangles: two
    // quads arrive as 8 indices and are counted from 12.
    const int topology = batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : batch.topology;
    if (batch.skipped)
    {
        // The state a drawn batch leaves, and its figures.
        batch.skipped = false;
        SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(), transformType);
        m_FrameStats.AddBatch(batch.meshCount, GetPrimitiveCount(int(batch.indexTotal), topology),
                              int(batch.vertexTotal), GetTimeSinceStartup() - batch.startTime);
        return;
    }
    DynamicVBO& dynamic = GetDynamicVBO();
    if (!batch.chunkObtained)
    {
        // GetChunk may have taken a chunk yet returned a null pointer; such a chunk is released
        // with nothing used, so that it does not stay in use.
        if (dynamic.IsChunkInUse())
            dynamic.ReleaseChunk(0, 0);
        return;
    }
    // Hands back the counts really written, which may be below the reserved maxima, before
    // DrawChunk draws them.
    dynamic.ReleaseChunk(batch.vertexTotal, batch.indexTotal);
    // The vertices already carry their mesh's transform, so the world matrix has to be identity or
    // they would be transformed twice.
    SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(), transformType);
    dynamic.DrawChunk(batch.channels);
    m_FrameStats.AddBatch(batch.meshCount, GetPrimitiveCount(int(batch.indexTotal), topology), int(batch.vertexTotal),
                          GetTimeSinceStartup() - batch.startTime);
    batch.chunkObtained = false;
}

// Adds figures for drawing done outside the batch methods, with no time. The calls value goes
// where those methods pass their mesh count.
void GfxDevice::AddBatchingStats(int32_t triangles, int32_t vertices, int32_t calls)
{
    m_FrameStats.AddBatch(calls, triangles, vertices, 0.0);
}

// Writes one light into the built-in shader values in view space, using the view matrix stored
// there now, so set the view matrix first. The index i selects consecutive entries from the Light0
// ones, eight of each kind; an index outside 0 to 7 is ignored.
void SetupVertexLightParams(GfxDevice& device, int i, const GfxVertexLight& light)
{
    if (i < 0 || i >= 8)
        return;
    BuiltinShaderValues& values = device.GetBuiltinParamValues();
    const Matrix4x4f view(values.Mat(kShaderMatView));
    values.Vec(kShaderVecLight0Diffuse + i) = BuiltinVector{light.color[0], light.color[1], light.color[2], light.color[3]};
    const Vector3f position(light.position[0], light.position[1], light.position[2]);
    if (light.type == kLightDirectional)
    {
        // For a directional light the position field holds a direction, so it is rotated without
        // translation. It is stored negated, with w = 0 to mark a direction; other lights store a
        // point with w = 1.
        const Vector3f d = view.MultiplyVector3(position);
        values.Vec(kShaderVecLight0Position + i) = BuiltinVector{-d.x, -d.y, -d.z, 0.0f};
    }
    else
    {
        const Vector3f p = view.MultiplyPoint3(position);
        values.Vec(kShaderVecLight0Position + i) = BuiltinVector{p.x, p.y, p.z, 1.0f};
    }
    if (light.spotAngle > 0.0f)
    {
        const Vector3f dir(light.spotDirection[0], light.spotDirection[1], light.spotDirection[2]);
        const Vector3f d = view.MultiplyVector3(dir);
        values.Vec(kShaderVecLight0SpotDirection + i) = BuiltinVector{-d.x, -d.y, -d.z, 0.0f};
        // The spot angle is the full cone in degrees, so the outer limit lies at half of it and
        // the inner at a quarter. For 60 degrees these are cos 30 = 0.866 and cos 15 = 0.966, and
        // the stored factor is 1 / 0.0999, about 10.
        const float radians = light.spotAngle / 360.0f * 2.0f * 3.14159265358979f;
        const float cosOuter = std::cos(radians / 2.0f);
        const float cosInner = std::cos(radians / 4.0f);
        const float difference = cosInner - cosOuter;
        // For a very narrow cone both cosines can round to the same float; the factor is then 1
        // instead of a division by zero.
        values.Vec(kShaderVecLight0Atten + i) = BuiltinVector{cosOuter, difference == 0.0f ? 1.0f : 1.0f / difference,
                                                              light.quadAtten, light.range * light.range};
    }
    else
    {
        // No spot: a fixed direction and an outer cosine of -1, the lowest a cosine can be.
        // Attenuation and squared range are stored as for a spot light.
        values.Vec(kShaderVecLight0SpotDirection + i) = BuiltinVector{0.0f, 0.0f, 1.0f, 0.0f};
        values.Vec(kShaderVecLight0Atten + i) = BuiltinVector{-1.0f, 1.0f, light.quadAtten, light.range * light.range};
    }
}

// Binds the texture for the given unit on the real device, then sets its transform. Texture
// transforms are set for units 0 to 7; higher units get just the texture.
void ApplyTextureEnvironment(int unit, int samplerUnit, const TexEnvData& data)
{
    GfxDevice& device = GetRealGfxDevice();
    device.SetTexture(kShaderTypeFragment, unit, samplerUnit, data.textureID, data.GetDimension(), data.bias);
    if (unit < 8)
        device.SetTextureTransform(unit, data.GetDimension(), data.GetTexGen(), data.IsIdentityMatrix(), data.matrix);
}

namespace
{
// Corner directions of about unit length, so the radius used in ImmediateShape is the distance
// from centre to corner. The triangle table refers to these rows by position, so their order must
// not change on its own.
const float kDodecahedronDirections[20][3] = {
    {0.607f, 0.0f, 0.795f},     {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f}, {-0.491f, -0.357f, 0.795f},
    {0.188f, -0.577f, 0.795f},  {0.982f, 0.0f, 0.188f},     {0.795f, 0.577f, -0.188f}, {0.304f, 0.934f, 0.188f},
    {-0.304f, 0.934f, -0.188f}, {-0.795f, 0.577f, 0.188f},  {-0.982f, 0.0f, -0.188f},  {-0.795f, -0.577f, 0.188f},
    {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, -0.577f, -0.188f}, {0.491f, 0.357f, -0.795f},
    {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.0f, -0.795f},   {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
};
// Each run of three triangles is a fan over one pentagon face, such as 0, 1, 2, 3, 4 for the
// first, which makes 12 faces of 3 triangles.
const uint8_t kDodecahedronTriangles[36][3] = {
    {0, 1, 2},    {0, 2, 3},    {0, 3, 4},    {0, 5, 6},    {0, 6, 7},    {0, 7, 1},    {1, 7, 8},    {1, 8, 9},
    {1, 9, 2},    {2, 9, 10},   {2, 10, 11},  {2, 11, 3},   {3, 11, 12},  {3, 12, 13},  {3, 13, 4},   {4, 13, 14},
    {4, 14, 5},   {4, 5, 0},    {15, 16, 8},  {15, 8, 7},   {15, 7, 6},   {16, 17, 10}, {16, 10, 9},  {16, 9, 8},
    {17, 18, 12}, {17, 12, 11}, {17, 11, 10}, {18, 19, 14}, {18, 14, 13}, {18, 13, 12}, {19, 15, 6},  {19, 6, 5},
    {19, 5, 14},  {15, 19, 18}, {15, 18, 17}, {15, 17, 16},
};
// Four rows make one face of the box, so corners are repeated for each face they touch and can be
// sent as quads without indices.
const int8_t kBoxCorners[24][3] = {
    {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},   {-1, -1, 1}, {1, -1, 1},  {1, 1, 1},   {-1, 1, 1},
    {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},   {1, -1, -1}, {1, 1, -1},  {1, 1, 1},   {1, -1, 1},
    {-1, -1, -1}, {1, -1, -1}, {1, -1, 1},  {-1, -1, 1},  {1, 1, -1},  {-1, 1, -1}, {-1, 1, 1},  {1, 1, 1},
};
} // namespace

// Draws a solid centred on x, y, z through the immediate calls: shape 0 is a box, shape 1 a
// dodecahedron. Any other value draws nothing and logs an error.
void GfxDevice::ImmediateShape(float x, float y, float z, float scale, int32_t shape)
{
    if (shape == 0)
    {
        ImmediateBegin(kPrimitiveQuads);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        // Corners lie at plus and minus scale, so scale is half the edge length: 2 gives a box 4
        // wide.
        for (const auto& c : kBoxCorners)
            ImmediateVertex(x + c[0] * scale, y + c[1] * scale, z + c[2] * scale);
        ImmediateEnd();
        return;
    }
    if (shape == 1)
    {
        uint32_t bits = 0x3FA11383u;
        float factor = 0.0f;
        // The factor is given by its bits, which fixes the exact float; memcpy reinterprets them
        // without breaking the aliasing rules.
        std::memcpy(&factor, &bits, 4);
        const float r = scale * factor;
        ImmediateBegin(kPrimitiveTriangles);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        for (const auto& t : kDodecahedronTriangles)
            for (int k = 0; k < 3; ++k)
            {
                const float* d = kDodecahedronDirections[t[k]];
                ImmediateVertex(x + r * d[0], y + r * d[1], z + r * d[2]);
            }
        ImmediateEnd();
        return;
    }
    LogToConsole("Unknown ImmediateShape", 0, __FILE__, __LINE__, kLogFatalReport, 0, 0);
}
