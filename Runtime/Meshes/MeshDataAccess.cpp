// Reading and replacing a mesh's contents: positions, normals, texture coordinates,
// colours, skin, bind poses, triangles per submesh, the submesh count, normals and clearing.
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/TriangleStrips.h"

#include <algorithm>
#include <cstring>

namespace
{
// Reads `dimension` floats a vertex of one channel, whatever its stored format; missing
// components are 0. False when the mesh lacks the channel.
bool ReadChannelAsFloats(const VertexData& data, int channel, int dimension, float* out)
{
    const ChannelInfo& info = data.GetChannel(channel);
    // On false nothing has been written to out, so the Extract methods below fill in their own
    // default.
    if (info.dimension == 0 || data.GetDataPtr() == nullptr)
        return false;
    const uint32_t count = data.GetVertexCount();
    std::fill(out, out + size_t(count) * size_t(dimension), 0.0F);
    // The destination is described as a single tightly packed stream holding just this channel.
    // With dimension 3 the stride is 12 bytes, so vertex 5 starts at out[15].
    ChannelInfo floats[kShaderChannelCount];
    floats[channel].format = kChannelFormatFloat;
    floats[channel].dimension = uint8_t(dimension);
    StreamInfo packed[kMaxVertexStreams];
    packed[0].stride = uint8_t(dimension * 4);
    CopyChannels(count, 1u << channel, data.GetChannels(), data.GetStreams(), data.GetDataPtr(), floats, packed,
                 reinterpret_cast<uint8_t*>(out));
    return true;
}

// Goes through memcpy because the index bytes need not be aligned for T. The position i counts
// indices, not bytes, and is not checked here; callers keep it inside the array.
template <class T> T ReadIndex(const void* indices, uint32_t i)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(indices) + size_t(i) * sizeof(T), sizeof(T));
    return value;
}
} // namespace

// The caller provides room for GetVertexCount() elements. The array is filled as one run of floats
// starting at the first x, which relies on Vector3f being exactly three packed floats. A mesh
// without positions yields zeros.
void Mesh::ExtractVertexArray(Vector3f* out) const
{
    if (!ReadChannelAsFloats(m_VertexData, kShaderChannelVertex, 3, &out->x))
        std::fill(out, out + GetVertexCount(), Vector3f(0, 0, 0));
}

void Mesh::ExtractNormalArray(Vector3f* out) const
{
    if (!ReadChannelAsFloats(m_VertexData, kShaderChannelNormal, 3, &out->x))
        std::fill(out, out + GetVertexCount(), Vector3f(0, 0, 0));
}

void Mesh::ExtractUVArray(int set, Vector2f* out) const
{
    // Set 0 is the first coordinate set; any other number reads the second.
    if (!ReadChannelAsFloats(m_VertexData, set == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1, 2, &out->x))
        std::fill(out, out + GetVertexCount(), Vector2f(0, 0));
}

void Mesh::ExtractColorArray(ColorRGBA32* out) const
{
    StrideIterator<ColorRGBA32> it = GetColorBegin();
    // A mesh without colours reads as opaque white, which leaves a multiplied tint unchanged.
    for (uint32_t v = 0; v < GetVertexCount(); ++v)
        out[v] = it.IsNull() ? ColorRGBA32(255, 255, 255, 255) : it[v];
}

// Replaces the positions and, with them, the vertex count. The checks come before the first
// change, so a refused call leaves the mesh as it was. Meshes with stream compression are left
// alone without a message.
void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    if (count > kMaxVertexCount)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    if (count > 0 && positions == nullptr)
        return;
    const uint32_t oldCount = GetVertexCount();
    // Growing cannot invalidate an index, so the index buffer is scanned only when shrinking. If
    // the highest index in use is 7, a count of 8 passes and a count of 7 is refused.
    if (count < oldCount)
    {
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
        for (size_t i = 0; i < m_IndexBuffer.size() / 2; ++i)
            if (ReadIndex<uint16_t>(indices, uint32_t(i)) >= count)
            {
                ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Mesh.vertices is too small. The supplied vertex array has less "
                                                     "vertices than are referenced by the triangles array.");
                return;
            }
    }
    // The render thread may still be reading the buffers, so the wait has to come before they are
    // resized or written.
    WaitOnRenderThreadUse();
    // Channels the mesh already has survive the resize; positions are added if they were missing.
    const uint32_t mask = GetAvailableChannels() | kChannelMaskVertex;
    ResizeVerticesForCurrentLayout(count, mask);
    // Only the added tail needs defaults: going from 4 to 6 vertices initialises vertices 4 and 5.
    // Positions are left out of the mask because the loop below writes them for the whole mesh.
    if (count != oldCount && oldCount != 0 && count > oldCount && (mask & ~kChannelMaskVertex) != 0)
        InitChannelsToDefault(oldCount, count - oldCount, mask & ~kChannelMaskVertex);
    // Fetched after the resize, since that can move the vertex storage.
    StrideIterator<Vector3f> it = GetVertexBegin();
    if (!it.IsNull())
        for (uint32_t v = 0; v < count; ++v)
            it[v] = positions[v];
    SetChannelsDirty(kChannelMaskVertex, false);
    // Writing the same number of positions leaves the stored bounds as they were; only a changed
    // count recomputes them here.
    if (count != oldCount)
        RecalculateBounds();
}

// Null or an empty array removes the normal channel; otherwise the count must equal the vertex
// count, and a mismatch is logged with the normals unchanged. SetColorsConverted and SetUv follow
// the same contract.
void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    WaitOnRenderThreadUse();
    if (normals == nullptr || count == 0)
    {
        ResizeVerticesForCurrentLayout(GetVertexCount(), GetAvailableChannels() & ~kChannelMaskNormal);
    }
    else
    {
        if (count != GetVertexCount())
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                                "Mesh.%s is out of bounds. The supplied array needs to be the same size "
                                "as the Mesh.vertices array.",
                                "normals");
            return;
        }
        // The channel has to exist before GetNormalBegin can give a place to write to.
        ResizeVerticesForCurrentLayout(GetVertexCount(), GetAvailableChannels() | kChannelMaskNormal);
        StrideIterator<Vector3f> it = GetNormalBegin();
        if (!it.IsNull())
            for (uint32_t v = 0; v < count; ++v)
                it[v] = normals[v];
    }
    m_VerticesDirty = true;
    // Reaches the mesh's users, among them MeshRenderer, which then marks its scaled copy as out
    // of date.
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetColors(const ColorRGBAf* colors, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    if (colors == nullptr || count == 0)
    {
        SetColorsConverted(nullptr, 0);
        return;
    }
    // Packed in a buffer the thread keeps for up to 16,384 colours: the backdrops upload their
    // colours at every level change.
    constexpr uint32_t kMostKeptColors = 16384;
    thread_local std::vector<ColorRGBA32> kept;
    std::vector<ColorRGBA32> own;
    // Up to 16,384 colours reuse the thread's buffer; 16,385 or more go into a local one that is
    // freed on return, so a single huge mesh does not keep its memory for the thread's lifetime.
    std::vector<ColorRGBA32>& packed = count <= kMostKeptColors ? kept : own;
    packed.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        packed[i] = ConvertToColorRGBA32(colors[i]);
    SetColorsConverted(packed.data(), count);
}

void Mesh::SetColorsConverted(const ColorRGBA32* colors, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    WaitOnRenderThreadUse();
    if (colors == nullptr || count == 0)
    {
        ResizeVerticesForCurrentLayout(GetVertexCount(), GetAvailableChannels() & ~kChannelMaskColor);
    }
    else
    {
        if (count != GetVertexCount())
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                                "Mesh.%s is out of bounds. The supplied array needs to be the same size "
                                "as the Mesh.vertices array.",
                                "colors");
            return;
        }
        ResizeVerticesForCurrentLayout(GetVertexCount(), GetAvailableChannels() | kChannelMaskColor);
        m_VertexColorsSwizzled = DeviceWantsSwizzledVertexColors();
        StrideIterator<ColorRGBA32> it = GetColorBegin();
        if (!it.IsNull())
            for (uint32_t v = 0; v < count; ++v)
                it[v] = colors[v];
    }
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetUv(int set, const Vector2f* uvs, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    WaitOnRenderThreadUse();
    const int channel = set == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1;
    // Channel masks carry one bit per channel number, so the same bit serves to add, drop and mark
    // this set.
    const uint32_t bit = 1u << channel;
    if (uvs == nullptr || count == 0)
    {
        ResizeVerticesForCurrentLayout(GetVertexCount(), GetAvailableChannels() & ~bit);
        SetChannelsDirty(bit, false);
        return;
    }
    if (count != GetVertexCount())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "Mesh.%s is out of bounds. The supplied array needs to be the same size as "
                            "the Mesh.vertices array.",
                            set == 0 ? "uv" : "uv2");
        return;
    }
    ResizeVerticesForCurrentLayout(GetVertexCount(), GetAvailableChannels() | bit);
    StrideIterator<Vector2f> it = GetUvBegin(set);
    if (!it.IsNull())
        for (uint32_t v = 0; v < count; ++v)
            it[v] = uvs[v];
    SetChannelsDirty(bit, false);
}

// Replaces the skin weights, one influence record per vertex; null or zero clears them. Returns
// false only when the count differs from the vertex count, and the old weights then stay.
bool Mesh::SetBoneWeights(const BoneInfluence* influences, uint32_t count)
{
    WaitOnRenderThreadUse();
    // The caches depend on the weights, so they go before the weights change.
    FreeSkinCaches();
    if (count == 0 || influences == nullptr)
    {
        m_Skin.clear();
    }
    else
    {
        if (count != GetVertexCount())
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                                "Mesh.boneWeights is out of bounds. The supplied array needs to be the "
                                "same size as the Mesh.vertices array.");
            return false;
        }
        m_Skin.assign(influences, influences + count);
        NotifyObjectUsers(kOnDidModifyMesh);
    }
    // Runs after clearing as well as after setting, because either can change whether the mesh is
    // skinned.
    UpdateVertexFormat();
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* matrices, uint32_t count)
{
    // Makes the range below empty for a null pointer, whatever count was passed, so null clears
    // the bind poses.
    if (matrices == nullptr)
        count = 0;
    m_BindPose.assign(matrices, matrices + count);
}

// Builds smooth normals: each triangle adds its face vector to its three corners, and the sums are
// then normalised. Vertices that share a position but not an index are not joined, so a seam stays
// a hard edge.
void Mesh::RecalculateNormals()
{
    if (m_StreamCompression != 0)
        return;
    WaitOnRenderThreadUse();
    const uint32_t count = GetVertexCount();
    if (count != 0)
    {
        ResizeVerticesForCurrentLayout(count, GetAvailableChannels() | kChannelMaskNormal);
        // Buffers kept per thread: interface quads recompute their normals as they appear.
        thread_local std::vector<uint32_t> triangles;
        thread_local std::vector<Vector3f> positions;
        thread_local std::vector<Vector3f> normals;
        triangles.clear();
        GetTriangles(triangles);
        positions.resize(count);
        ExtractVertexArray(positions.data());
        normals.assign(count, Vector3f(0, 0, 0));
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
            // Submesh data can name vertices the mesh does not have; such a triangle is skipped
            // rather than read out of range.
            if (i0 >= count || i1 >= count || i2 >= count)
                continue;
            // Left unnormalised on purpose of weighting: the cross product is twice the triangle's
            // area long, so larger faces count for more. Legs of 2 and 3 along x and y give (0, 0,
            // 6), legs of 1 and 1 give (0, 0, 1).
            const Vector3f face = Cross(positions[i1] - positions[i0], positions[i2] - positions[i0]);
            normals[i0] += face;
            normals[i1] += face;
            normals[i2] += face;
        }
        StrideIterator<Vector3f> it = GetNormalBegin();
        if (!it.IsNull())
            for (uint32_t v = 0; v < count; ++v)
            {
                const float sqr = SqrMagnitude(normals[v]);
                // A vertex no triangle uses, or whose faces cancel out, has a zero sum and keeps a
                // zero normal instead of dividing by zero.
                it[v] = sqr != 0.0F ? normals[v] / std::sqrt(sqr) : Vector3f(0, 0, 0);
            }
    }
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

// Appends to out without clearing it, which lets GetTriangles gather several submeshes in one
// list. Strips and quads are converted to separate triangles; a bad submesh number logs an error
// and adds nothing.
void Mesh::GetTrianglesForSubmesh(std::vector<uint32_t>& out, int submesh) const
{
    if (submesh < 0 || submesh >= GetSubMeshCount())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& sub = m_SubMeshes[size_t(submesh)];
    const uint16_t* indices = GetSubMeshIndexPointer(submesh);
    // The record's count is cut to what the buffer holds. In a 100-byte buffer a submesh starting
    // at byte 80 has 10 indices available, so a recorded count of 12 is read as 10.
    const uint32_t available = indices != nullptr ? uint32_t((m_IndexBuffer.size() - sub.firstByte) / 2) : 0;
    const uint32_t n = std::min(sub.indexCount, available);
    switch (sub.topology)
    {
    case kPrimitiveTriangles:
        for (uint32_t i = 0; i < n; ++i)
            out.push_back(ReadIndex<uint16_t>(indices, i));
        break;
    case kPrimitiveTriangleStrip:
        if (n != 0)
        {
            // The buffer may be unaligned for 16-bit reads after a file load; copy first.
            std::vector<uint16_t> strip(n);
            std::memcpy(strip.data(), indices, size_t(n) * 2);
            AppendStripAsTriangles(strip.data(), int(n), out);
        }
        break;
    case kPrimitiveQuads:
        // Each quad is split along its first and third corner: 0 1 2 3 becomes 0 1 2 and 0 2 3.
        // One to three left-over indices are ignored.
        for (uint32_t q = 0; q + 3 < n; q += 4)
        {
            const uint32_t a = ReadIndex<uint16_t>(indices, q), b = ReadIndex<uint16_t>(indices, q + 1),
                           c = ReadIndex<uint16_t>(indices, q + 2), d = ReadIndex<uint16_t>(indices, q + 3);
            out.insert(out.end(), {a, b, c, a, c, d});
        }
        break;
    default:
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Failed getting triangles. Submesh topology is lines or points.");
        break;
    }
}

void Mesh::GetTrianglesForSubmeshCleared(std::vector<uint32_t>& out, int submesh) const
{
    out.clear();
    GetTrianglesForSubmesh(out, submesh);
}

// A submesh of lines or points logs an error and adds nothing, while the others are still
// collected.
void Mesh::GetTriangles(std::vector<uint32_t>& out) const
{
    out.clear();
    for (int i = 0; i < GetSubMeshCount(); ++i)
        GetTrianglesForSubmesh(out, i);
}

// Changes the room one submesh has in the shared index buffer and moves the later submeshes along.
// The caller has checked the submesh number. With submeshes of 6 and 3 indices, resizing the first
// to 9 inserts 6 zero bytes at byte 12 and moves the second's start from 12 to 18.
void Mesh::ResizeSubMeshSlice(int submesh, uint32_t newIndexCount)
{
    SubMesh& sub = m_SubMeshes[size_t(submesh)];
    // Start and length are clamped to the buffer, so a record pointing past its end cannot produce
    // an invalid iterator.
    const size_t start = std::min<size_t>(sub.firstByte, m_IndexBuffer.size());
    const size_t oldBytes = std::min<size_t>(size_t(sub.indexCount) * 2, m_IndexBuffer.size() - start);
    const size_t newBytes = size_t(newIndexCount) * 2;
    if (newBytes > oldBytes)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + std::ptrdiff_t(start + oldBytes), newBytes - oldBytes, 0);
    else if (newBytes < oldBytes)
        m_IndexBuffer.erase(m_IndexBuffer.begin() + std::ptrdiff_t(start),
                            m_IndexBuffer.begin() + std::ptrdiff_t(start + oldBytes - newBytes));
    sub.indexCount = newIndexCount;
    // Every later start is derived from its predecessor, which assumes that slices lie in submesh
    // order without gaps. The new indexCount must be stored before this loop.
    for (size_t i = size_t(submesh) + 1; i < m_SubMeshes.size(); ++i)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + 2 * m_SubMeshes[i - 1].indexCount;
}

// Replaces one submesh's indices, given as 16 or 32 bits and stored as 16. Arguments and indices
// are checked before the buffer is touched, so false means the mesh was not changed. The
// resize-only flag sets size and topology without reading indices, which is why null is accepted
// with it.
bool Mesh::SetTriangles(const void* indices, uint32_t count, int submesh, int topology, uint32_t flags)
{
    WaitOnRenderThreadUse();
    const bool onlyResize = (flags & kSetTrianglesOnlyResize) != 0;
    const bool indices16 = (flags & kSetTrianglesIndices16) != 0;
    if (indices == nullptr && count != 0 && !onlyResize)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "failed setting triangles. triangles is NULL");
        return false;
    }
    if (submesh < 0 || submesh >= GetSubMeshCount())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    // Only plain triangle lists are held to a multiple; strips, quads and lines pass with any
    // count.
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "Failed setting triangles. The number of supplied triangle indices must be "
                            "a multiple of 3.");
        return false;
    }
    if (!onlyResize)
    {
        const uint32_t vertexCount = GetVertexCount();
        // A separate pass ahead of the write, so that one bad index near the end does not leave a
        // half-written submesh.
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t index = indices16 ? ReadIndex<uint16_t>(indices, i) : ReadIndex<uint32_t>(indices, i);
            if (index >= vertexCount)
            {
                ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Failed setting triangles. Some indices are referencing out of "
                                                     "bounds vertices.");
                return false;
            }
        }
    }
    ResizeSubMeshSlice(submesh, count);
    SubMesh& sub = m_SubMeshes[size_t(submesh)];
    sub.topology = topology;
    if (!onlyResize)
    {
        // Taken after ResizeSubMeshSlice, whose insert may reallocate the buffer.
        uint8_t* dest = m_IndexBuffer.data() + sub.firstByte;
        for (uint32_t i = 0; i < count; ++i)
        {
            // Narrowing loses nothing: the index was found to be below the vertex count, and
            // SetVertices keeps that count within 16 bits.
            const uint16_t value =
                indices16 ? ReadIndex<uint16_t>(indices, i) : uint16_t(ReadIndex<uint32_t>(indices, i));
            std::memcpy(dest + size_t(i) * 2, &value, 2);
        }
    }
    // Shortcut for a first submesh that spans the whole mesh: range and bounds are taken over
    // without scanning the indices, so m_LocalAABB must already be current.
    if ((flags & kSetTrianglesWholeMeshRange) != 0 && submesh == 0)
    {
        sub.firstVertex = 0;
        sub.vertexCount = GetVertexCount();
        sub.localAABB = m_LocalAABB;
    }
    else
    {
        UpdateSubMeshVertexRange(submesh);
        // With the no-bounds flag the submesh keeps its old box and nobody is told; the caller
        // then has to bring the bounds up to date.
        if ((flags & kSetTrianglesNoBounds) == 0)
        {
            RecalculateSubmeshBounds(submesh);
            NotifyBoundsChanged();
        }
    }
    // There is something to rebuild only if a collision mesh was already made.
    if ((flags & kSetTrianglesDirtyCollision) != 0 &&
        (m_CollisionMesh.triangleMesh != nullptr || m_CollisionMesh.convexMesh != nullptr))
        m_CollisionMesh.dirty = true;
    // No vertex channel changed, hence the zero mask; only the index side is marked.
    SetChannelsDirty(0, true);
    return true;
}

bool Mesh::SetSubMeshCount(int count, bool notify)
{
    WaitOnRenderThreadUse();
    if (count < 0)
        return false;
    const size_t current = m_SubMeshes.size();
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (size_t(count) < current)
    {
        // The buffer is cut where the first dropped submesh begins. Keeping 1 of 2 submeshes whose
        // second starts at byte 12 leaves 12 bytes.
        m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[size_t(count)].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(size_t(count));
    }
    else if (size_t(count) > current)
    {
        SubMesh fresh;
        // New submeshes start at the end of the buffer, which keeps the slices in order and free
        // of gaps as ResizeSubMeshSlice needs.
        fresh.firstByte = uint32_t(m_IndexBuffer.size());
        m_SubMeshes.resize(size_t(count), fresh);
        if (notify)
            RecalculateBounds();
    }
    return true;
}

// Empties the mesh but leaves one default submesh, so triangles can be set again without first
// raising the submesh count.
void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnRenderThreadUse();
    // Remembered before the data goes, because the dirty call at the end has to name the channels
    // that were there.
    const uint32_t hadChannels = GetAvailableChannels();
    m_SubMeshes.assign(1, SubMesh());
    m_Shapes.Clear();
    m_IndexBuffer.clear();
    if (GetVertexCount() != 0 || HasVertexData())
    {
        if (keepVertexLayout)
        {
            // Zero vertices with the same channels, so a refill finds the old layout.
            ResizeVerticesForCurrentLayout(0, hadChannels);
        }
        else
        {
            // The swap moves the old data into the local object, which releases it at the end of
            // this block.
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    m_Skin.clear();
    m_VertexColorsSwizzled = false;
    FreeSkinCaches();
    SetChannelsDirty(hadChannels, true);
}
