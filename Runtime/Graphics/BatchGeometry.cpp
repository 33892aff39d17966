/*
 * Geometry is merged by writing meshes and sprites one after another into shared arrays, with the
 * transform baked into the vertices and the indices moved to their new place. The vertex writers
 * pass one output pointer through the Put helpers, each of which moves it past what it wrote. No
 * capacity is checked, so the caller must allow for the extra indices of joined strips. Strips are
 * joined by repeated indices, which form triangles without area, and are padded to even length so
 * that the next strip keeps its winding.
 */
#include "Runtime/Graphics/BatchGeometry.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cstring>

namespace
{
void PutFloats(uint8_t*& out, const float* values, int count)
{
    std::memcpy(out, values, size_t(count) * sizeof(float));
    out += size_t(count) * sizeof(float);
}

void PutPoint(uint8_t*& out, const Matrix4x4f& m, const float* p)
{
    const Vector3f r = m.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
    const float values[3] = {r.x, r.y, r.z};
    PutFloats(out, values, 3);
}

// Only the first three components are transformed. A fourth one, such as the sign stored in a
// tangent's w, passes through unchanged.
void PutDirection(uint8_t*& out, const Matrix4x4f& m, const float* v, int count)
{
    const Vector3f r = m.MultiplyVector3(Vector3f(v[0], v[1], v[2]));
    const float values[4] = {r.x, r.y, r.z, count > 3 ? v[3] : 0.0F};
    PutFloats(out, values, count);
}
} // namespace

// Joins strips whose indices already refer to the merged vertices. With 0 1 2 3 in the
// destination, appending 4 5 6 gives 0 1 2 3 3 4 4 5 6 6 and moves indexCount from 4 to 10.
void AppendStripIndices(uint16_t* destination, int& indexCount, const uint16_t* source, int count, bool isStrip)
{
    if (count <= 0)
        return;
    uint16_t* out = destination + indexCount;
    if (isStrip && indexCount > 0)
    {
        *out++ = destination[indexCount - 1];
        *out++ = source[0];
    }
    std::memcpy(out, source, size_t(count) * sizeof(uint16_t));
    out += count;
    // An odd length would make the next strip begin on an odd position, which flips the facing of
    // its triangles.
    if (isStrip && (count & 1) != 0)
    {
        *out = out[-1];
        ++out;
    }
    indexCount = int(out - destination);
}

int AppendBatchIndices(uint16_t* destination, const void* sourceBase, uint32_t byteOffset, int count, int firstVertex,
                       int batchVertexCount, bool isStrip)
{
    if (count <= 0)
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(sourceBase) + byteOffset;
    // The offset may be negative: with firstVertex 100 and 40 vertices in the batch it is -60, so
    // source index 103 becomes 43.
    const int offset = batchVertexCount - firstVertex;
    // Copying the two bytes means byteOffset does not have to be aligned for a 16-bit read.
    auto sourceIndex = [bytes](int i)
    {
        uint16_t value;
        std::memcpy(&value, bytes + size_t(i) * 2, 2);
        return value;
    };
    uint16_t* out = destination;
    // The join reads the element just before destination, so a batch that already holds vertices
    // must also have its last index there.
    if (isStrip && batchVertexCount > 0)
    {
        *out = destination[-1];
        ++out;
        *out++ = uint16_t(sourceIndex(0) + offset);
    }
    for (int i = 0; i < count; ++i)
        *out++ = uint16_t(sourceIndex(i) + offset);
    if (isStrip && (count & 1) != 0)
    {
        *out = out[-1];
        ++out;
    }
    return int(out - destination);
}

int AppendMeshBatchVertices(uint8_t* destination, const Matrix4x4f& transform, const VertexBufferData& vertices,
                            int firstVertex, int vertexCount, uint32_t channelMask)
{
    // A null address marks a channel that was asked for but cannot be read from the mesh.
    const uint8_t* addresses[kShaderChannelCount] = {};
    uint32_t strides[kShaderChannelCount] = {};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = vertices.channels[c];
        if ((channelMask & (1u << c)) == 0 || !info.IsValid() || vertices.buffer == nullptr)
            continue;
        const StreamInfo& stream = vertices.streams[info.stream];
        // Points at the channel in the first wanted vertex. With stream offset 0, firstVertex 10,
        // stride 32 and channel offset 12 that is byte 332.
        addresses[c] = vertices.buffer + stream.offset + size_t(firstVertex) * stream.stride + info.offset;
        strides[c] = stream.stride;
    }
    uint8_t* out = destination;
    for (int v = 0; v < vertexCount; ++v)
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            // A channel outside the mask takes no room in the output, whereas a missing one is
            // zero-filled below to keep the vertex size constant.
            if ((channelMask & (1u << c)) == 0)
                continue;
            const int size = GetDefaultChannelSize(c);
            if (addresses[c] == nullptr)
            {
                std::memset(out, 0, size_t(size));
                out += size;
                continue;
            }
            const uint8_t* src = addresses[c] + size_t(v) * strides[c];
            // Components the mesh does not supply stay 0, so a two-component position gets z = 0.
            // The limit of 4 on the dimension keeps the copy inside this array.
            float in[4] = {0, 0, 0, 0};
            const int dimension = std::min<int>(vertices.channels[c].dimension, 4);
            switch (c)
            {
            case kShaderChannelVertex:
                std::memcpy(in, src, size_t(dimension) * 4);
                PutPoint(out, transform, in);
                break;
            case kShaderChannelNormal:
                std::memcpy(in, src, size_t(dimension) * 4);
                PutDirection(out, transform, in, 3);
                break;
            case kShaderChannelTangent:
                std::memcpy(in, src, size_t(dimension) * 4);
                PutDirection(out, transform, in, 4);
                break;
            default:
                std::memcpy(out, src, size_t(size));
                out += size;
                break;
            }
        }
    }
    return vertexCount;
}

int AppendSpriteBatchGeometry(uint8_t* destinationVertices, uint16_t* destinationIndices, uint32_t channelMask,
                              const SpriteBatchVertex* sourceVertices, const Matrix4x4f& transform, int vertexCount,
                              const uint16_t* sourceIndices, int indexCount, uint32_t option, int indexOffset)
{
    const bool normals = (channelMask & (1u << kShaderChannelNormal)) != 0;
    const bool tangents = (channelMask & (1u << kShaderChannelTangent)) != 0;
    static const float kNormal[3] = {0.0F, 0.0F, -1.0F};
    static const float kTangent[4] = {1.0F, 0.0F, 0.0F, -1.0F};
    uint8_t* out = destinationVertices;
    for (int v = 0; v < vertexCount; ++v)
    {
        PutPoint(out, transform, sourceVertices[v].position);
        if (normals)
            PutDirection(out, transform, kNormal, 3);
        std::memcpy(out, &option, 4);
        out += 4;
        PutFloats(out, sourceVertices[v].uv, 2);
        if (tangents)
            PutDirection(out, transform, kTangent, 4);
    }
    // Without an offset the indices can be copied as a block. A negative count is raised to 0
    // first, as it would turn into a huge size_t.
    if (indexOffset == 0)
        std::memcpy(destinationIndices, sourceIndices, size_t(std::max(indexCount, 0)) * sizeof(uint16_t));
    else
        for (int i = 0; i < indexCount; ++i)
            destinationIndices[i] = uint16_t(sourceIndices[i] + indexOffset);
    // The smallest vertex has 12 + 4 + 8 = 24 bytes; a normal and a tangent bring it to 52.
    return 12 + (normals ? 12 : 0) + 4 + 8 + (tangents ? 16 : 0);
}
