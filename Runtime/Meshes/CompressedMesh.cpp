/*
 * Converts a mesh to and from bit-packed vectors. Compress reads the vertex block, index buffer
 * and skin, and packs one vector per kind of data; the level affects just the bit counts of
 * positions, texture coordinates, normals and tangents. Decompress first runs IsConsistent, then
 * sizes the mesh from the item counts and unpacks into it, rebuilding what was left out: z of unit
 * vectors and the last weight of a four-bone vertex. Both directions share unwritten layouts, such
 * as the second UV set following the first and the rule that ends a vertex's weight list, so a
 * change on one side needs the same change on the other and in the checks.
 */
#include "Runtime/Meshes/CompressedMesh.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/detail/MeshTransferHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Bits per component, indexed by compression level: a higher level never has more bits, so it
// stores less and loses more. Entry 0 is a filler, as BitsFor answers 0 for level 0 without
// reading the table.
constexpr int kPositionBits[4] = {0, 20, 16, 10};
constexpr int kUVBits[4] = {0, 16, 10, 8};
constexpr int kNormalBits[4] = {0, 8, 8, 6};

// A level outside 1 to 3 gives 0 bits instead of an index past the table.
int BitsFor(const int (&table)[4], int level)
{
    return level >= 1 && level <= 3 ? table[level] : 0;
}

// Rebuilds z of a unit vector from x, y; a pair outside the unit circle is renormalised.
void ReconstructUnitVector(float& x, float& y, float& z, bool positiveZ)
{
    // For a unit vector z squared is what x and y leave of 1: x = 0.6, y = 0 gives s = 0.64 and z
    // = 0.8.
    const float s = (1.0F - x * x) - y * y;
    if (s >= 0.0F)
    {
        z = std::sqrt(s);
    }
    else
    {
        // Rounding in the packed values can push a vector that lay almost flat just outside the
        // circle, where the root would be NaN. With x = 0.8 and y = 0.61 the squares add up to
        // 1.0121, so both are divided by about 1.006 and z becomes 0.
        const float length = std::sqrt(x * x + y * y + 0.0F);
        x = x / length;
        y = y / length;
        z = 0.0F / length;
    }
    // The root is never negative, so the side of the xy plane has to come from the separately
    // stored sign bit.
    if (!positiveZ)
        z = -z;
}

// Walks the weight list as Decompress does; false when it does not end exactly on
// vertexCount vertices or runs out of bone indices.
bool CheckWeightWalk(const std::vector<uint32_t>& weights, size_t boneCount, uint32_t vertexCount)
{
    // A vertex ends when its weights reach 31, or after three stored weights, when the rest goes
    // to a fourth bone. So 15, 16 is one vertex with two bone indices, and 10, 10, 5 is one vertex
    // with four, the last weighing 6.
    size_t cursor = 0;
    uint32_t vertex = 0;
    int slot = 0;
    uint32_t sum = 0;
    for (uint32_t q : weights)
    {
        // Tested before each weight is used, because Decompress indexes its skin array and bone
        // list at this point without a check of its own.
        if (vertex >= vertexCount || cursor >= boneCount)
            return false;
        sum += q;
        ++cursor;
        if (sum >= 31)
        {
            ++vertex, slot = 0, sum = 0;
        }
        else if (slot + 1 == 3)
        {
            // The fourth bone has an index but no weight in the list, so this step uses up a
            // second index for the same weight.
            if (cursor >= boneCount)
                return false;
            ++cursor;
            ++vertex, slot = 0, sum = 0;
        }
        else
        {
            ++slot;
        }
    }
    // A nonzero slot means the list stops in the middle of a vertex; a cursor short of boneCount
    // means bone indices are left over.
    return vertex == vertexCount && slot == 0 && cursor == boneCount;
}
} // namespace

// Channels the mesh lacks are skipped and their vectors left as they were, so start from an empty
// object: an item count of 0 is how Decompress recognises an absent channel.
void CompressedMesh::Compress(Mesh& mesh, int level)
{
    const VertexData& data = mesh.GetVertexData();
    const int n = int(data.GetVertexCount());
    const uint8_t* block = data.GetDataPtr();
    // Channels may be interleaved, so an element's address is block start plus stream offset plus
    // channel offset, and the next one lies a whole stream stride further. Use these helpers only
    // after the hasBlock and HasChannel tests.
    auto channelPointer = [&](int channel) -> const float*
    {
        const ChannelInfo& info = data.GetChannel(channel);
        return reinterpret_cast<const float*>(block + data.GetStream(info.stream).offset + info.offset);
    };
    auto channelStride = [&](int channel) { return int(data.GetStream(data.GetChannel(channel).stream).stride); };
    auto isFloat = [&](int channel) { return data.GetChannel(channel).format == kChannelFormatFloat; };
    const bool hasBlock = block != nullptr;

    if (hasBlock && data.HasChannel(kShaderChannelVertex))
        m_Vertices.PackFloats(channelPointer(kShaderChannelVertex), 3, channelStride(kShaderChannelVertex), n,
                              BitsFor(kPositionBits, level), false);

    const std::vector<uint8_t>& indexBuffer = mesh.GetIndexBuffer();
    // The index buffer is kept as raw bytes, two per index; copying them into 16-bit values avoids
    // reading the byte array through a pointer of another type.
    std::vector<uint16_t> indices(indexBuffer.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), indexBuffer.data(), indices.size() * 2);
    m_Triangles.PackInts(indices.data(), int(indices.size()));

    const bool hasUV0 = hasBlock && data.HasChannel(kShaderChannelTexCoord0);
    const bool hasUV1 = hasBlock && data.HasChannel(kShaderChannelTexCoord1);
    if (hasUV0)
    {
        // Two UV sets share one vector, so they are first laid end to end: all of set 0, then all
        // of set 1 from element n. Data that is not float takes the same way through
        // ExtractUVArray. A lone float set can be packed straight from the vertex block.
        if (hasUV1 || !isFloat(kShaderChannelTexCoord0))
        {
            std::vector<Vector2f> uvs(size_t(n) * (hasUV1 ? 2 : 1));
            mesh.ExtractUVArray(0, uvs.data());
            if (hasUV1)
                mesh.ExtractUVArray(1, uvs.data() + n);
            m_UV.PackFloats(&uvs[0].x, 2, 8, int(uvs.size()), BitsFor(kUVBits, level), true);
        }
        else
        {
            m_UV.PackFloats(channelPointer(kShaderChannelTexCoord0), 2, channelStride(kShaderChannelTexCoord0), n,
                            BitsFor(kUVBits, level), true);
        }
    }
    else if (hasUV1)
    {
        ZZ_LOG_ERROR("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs "
                     "will be dropped.");
    }

    if (hasBlock && data.HasChannel(kShaderChannelNormal))
    {
        std::vector<Vector3f> normals(static_cast<size_t>(n));
        mesh.ExtractNormalArray(normals.data());
        // Two components and a sign bit replace three components; ReconstructUnitVector restores
        // z. This assumes normals of unit length, as any other length is lost.
        std::vector<float> xy(static_cast<size_t>(n) * 2);
        std::vector<uint32_t> signs(static_cast<size_t>(n));
        for (int v = 0; v < n; ++v)
        {
            xy[size_t(v) * 2] = normals[size_t(v)].x;
            xy[size_t(v) * 2 + 1] = normals[size_t(v)].y;
            signs[size_t(v)] = normals[size_t(v)].z > 0.0F ? 1 : 0;
        }
        m_Normals.PackFloats(xy.data(), 2, 8, n, BitsFor(kNormalBits, level), false);
        m_NormalSigns.PackInts(signs.data(), n);
    }

    if (hasBlock && data.HasChannel(kShaderChannelTangent))
    {
        std::vector<float> xy(static_cast<size_t>(n) * 2);
        // Two sign bits per vertex, z first and then w, so vertex v owns entries 2v and 2v + 1.
        // Decompress reads them in that order.
        std::vector<uint32_t> signs(static_cast<size_t>(n) * 2);
        std::vector<float> tangents(size_t(n) * 4);
        const ChannelInfo& info = data.GetChannel(kShaderChannelTangent);
        const StreamInfo& stream = data.GetStream(info.stream);
        for (int v = 0; v < n; ++v)
        {
            float t[4] = {0, 0, 0, 0};
            // The copy is limited to the components the channel really has, so a narrower one does
            // not pull in bytes of its neighbour; the missing components stay 0.
            if (info.format == kChannelFormatFloat)
                std::memcpy(t, block + stream.offset + info.offset + size_t(v) * stream.stride,
                            size_t(std::min<int>(info.dimension, 4)) * 4);
            xy[size_t(v) * 2] = t[0];
            xy[size_t(v) * 2 + 1] = t[1];
            signs[size_t(v) * 2] = t[2] > 0.0F ? 1 : 0;
            signs[size_t(v) * 2 + 1] = t[3] > 0.0F ? 1 : 0;
        }
        m_Tangents.PackFloats(xy.data(), 2, 8, n, BitsFor(kNormalBits, level), false);
        m_TangentSigns.PackInts(signs.data(), n * 2);
    }

    if (hasBlock && data.HasChannel(kShaderChannelColor))
    {
        std::vector<ColorRGBA32> colors(static_cast<size_t>(n));
        mesh.ExtractColorArray(colors.data());
        std::vector<uint32_t> words(static_cast<size_t>(n));
        // Colours go in as whole 32-bit words and are not quantised by level.
        for (int v = 0; v < n; ++v)
            words[size_t(v)] = colors[size_t(v)].GetUInt32();
        m_Colors.PackInts(words.data(), n);
    }

    const std::vector<BoneInfluence>& skin = mesh.GetSkin();
    if (!skin.empty())
    {
        std::vector<uint32_t> weights, bones;
        for (const BoneInfluence& influence : skin)
        {
            // Finds the last slot with a nonzero weight. Zeros before it must still be stored,
            // because a weight's slot follows from its place in the list. If all four are zero,
            // last stays 0 and the first bone is stored.
            int last = 0;
            for (int j = 3; j >= 1; --j)
                if (influence.weight[j] != 0.0F)
                {
                    last = j;
                    break;
                }
            uint32_t sum = 0;
            int stored = 0;
            // Stores at most three weights and stops once they add up to 31, since the reader
            // takes that sum as the end of the vertex.
            for (int j = 0; j < 3 && j <= last && sum <= 30; ++j)
            {
                const float scaled = influence.weight[j] * 31.0F;
                // The conversion truncates, so the sum tends to fall short of 31. Negative and NaN
                // weights fail the comparison and become 0, which avoids an undefined conversion
                // to unsigned.
                const uint32_t q = scaled > 0.0F ? uint32_t(scaled) : 0u;
                weights.push_back(q);
                bones.push_back(uint32_t(influence.boneIndex[j]));
                sum += q;
                ++stored;
            }
            // With three bones or fewer the shortfall goes to the last stored weight, so that the
            // vertex ends at exactly 31: weights 0.5 and 0.5 give 15 and 15, then 15 and 16. A
            // vertex without any weight ends up with 31 on its first bone.
            if (last <= 2 && sum <= 30)
                weights.back() += 31 - sum;
            else if (last == 3 && sum <= 30 && stored == 3)
                bones.push_back(uint32_t(influence.boneIndex[3]));
        }
        m_Weights.PackInts(weights.data(), int(weights.size()));
        m_BoneIndices.PackInts(bones.data(), int(bones.size()));
    }
}

// Decompress indexes its arrays on the strength of these checks, so a new assumption there needs a
// test here. An item count of 0 passes for the optional vectors and means the data is absent.
bool CompressedMesh::IsConsistent(std::string& problem) const
{
    const PackedBitVector* all[] = {&m_Vertices,    &m_UV,        &m_BindPoses,   &m_Normals,
                                    &m_Tangents,    &m_Weights,   &m_NormalSigns, &m_TangentSigns,
                                    &m_BoneIndices, &m_Triangles, &m_Colors};
    // This has to come first: the index and weight checks below unpack whole vectors and would
    // otherwise read past the stored bytes.
    for (const PackedBitVector* v : all)
        if (!v->IsConsistent())
        {
            problem = "a packed vector holds fewer bytes than its item count needs";
            return false;
        }
    const uint32_t n = m_Vertices.m_NumItems / 3;
    // The comma expression sets the message and then returns false; the checks below use the same
    // form.
    if (n > Mesh::kMaxVertexCount + 1)
        return problem = "too many vertices", false;
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return problem = "normal count does not match the vertex count", false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != 2 * n))
        return problem = "tangent count does not match the vertex count", false;
    if (m_Colors.m_NumItems != 0 && m_Colors.m_NumItems != n)
        return problem = "colour count does not match the vertex count", false;
    // Two floats per vertex for one UV set, four for two sets. With 100 vertices that is 200 or
    // 400 items.
    if (m_UV.m_NumItems != 0 && m_UV.m_NumItems != 2 * n && m_UV.m_NumItems != 4 * n)
        return problem = "texture coordinate count does not match the vertex count", false;
    if (m_BindPoses.m_NumItems % 16 != 0)
        return problem = "bind pose values are not whole matrices", false;
    if (m_Triangles.m_NumItems != 0)
    {
        // Indices are unpacked to 32 bits here, so that a large value is compared in full and not
        // after the narrowing to 16 bits that Decompress does.
        std::vector<uint32_t> indices(m_Triangles.m_NumItems);
        m_Triangles.UnpackInts(indices.data());
        for (uint32_t index : indices)
            if (index >= n)
                return problem = "an index refers past the last vertex", false;
    }
    if (m_Weights.m_NumItems != 0)
    {
        std::vector<uint32_t> weights(m_Weights.m_NumItems);
        m_Weights.UnpackInts(weights.data());
        if (!CheckWeightWalk(weights, m_BoneIndices.m_NumItems, n))
            return problem = "skin weights do not match the vertex count", false;
    }
    return true;
}

bool CompressedMesh::Decompress(Mesh& mesh, std::string& problem) const
{
    // Nothing in the mesh may change before this point, as callers are promised an untouched mesh
    // on failure.
    if (!IsConsistent(problem))
        return false;

    std::vector<uint8_t>& indexBuffer = mesh.m_IndexBuffer;
    indexBuffer.assign(size_t(m_Triangles.m_NumItems) * 2, 0);
    if (m_Triangles.m_NumItems != 0)
    {
        std::vector<uint16_t> indices(m_Triangles.m_NumItems);
        m_Triangles.UnpackInts(indices.data());
        std::memcpy(indexBuffer.data(), indices.data(), indices.size() * 2);
    }

    const uint32_t n = m_Vertices.m_NumItems / 3;
    // The channels to create follow from which vectors hold items. A second UV set has no vector
    // of its own and shows only in the count of four floats per vertex.
    uint32_t mask = 0;
    if (m_Vertices.m_NumItems != 0)
        mask |= kChannelMaskVertex;
    if (m_Normals.m_NumItems != 0)
        mask |= kChannelMaskNormal;
    if (m_Colors.m_NumItems != 0)
        mask |= kChannelMaskColor;
    if (m_UV.m_NumItems != 0)
        mask |= kChannelMaskTexCoord0;
    if (m_UV.m_NumItems != 0 && m_UV.m_NumItems == 4 * n)
        mask |= kChannelMaskTexCoord1;
    if (m_Tangents.m_NumItems != 0)
        mask |= kChannelMaskTangent;
    // The packed values are floats: lay the block out as floats first; the mesh's own
    // layout is applied when it is uploaded.
    mesh.m_VertexData.Deallocate();
    mesh.ResizeVertices(n, mask, mesh.GetStreamsLayout(), GetChannelsLayoutForMode(0));
    VertexData& data = mesh.m_VertexData;
    // Fetched after ResizeVertices, since a pointer taken earlier would refer to the deallocated
    // block. With a null block the vertex channels are skipped, while bind poses and skin are
    // still restored.
    uint8_t* block = data.GetDataPtr();
    auto channelPointer = [&](int channel) -> float*
    {
        const ChannelInfo& info = data.GetChannel(channel);
        return reinterpret_cast<float*>(block + data.GetStream(info.stream).offset + info.offset);
    };
    auto channelStride = [&](int channel) { return int(data.GetStream(data.GetChannel(channel).stream).stride); };

    if (block != nullptr && (mask & kChannelMaskVertex) != 0)
        m_Vertices.UnpackFloats(channelPointer(kShaderChannelVertex), 3, channelStride(kShaderChannelVertex), 0,
                                int(n));
    if (block != nullptr && (mask & kChannelMaskTexCoord0) != 0)
    {
        m_UV.UnpackFloats(channelPointer(kShaderChannelTexCoord0), 2, channelStride(kShaderChannelTexCoord0), 0,
                          int(n));
        // Set 1 starts behind the 2n floats of set 0: with 100 vertices at item 200.
        if ((mask & kChannelMaskTexCoord1) != 0)
            m_UV.UnpackFloats(channelPointer(kShaderChannelTexCoord1), 2, channelStride(kShaderChannelTexCoord1),
                              int(2 * n), int(n));
    }
    if (m_BindPoses.m_NumItems != 0)
    {
        // Each matrix is 16 floats, hence 64 bytes from one to the next; the count was checked to
        // be a multiple of 16.
        mesh.m_BindPose.assign(m_BindPoses.m_NumItems / 16, Matrix4x4f());
        m_BindPoses.UnpackFloats(mesh.m_BindPose[0].m_Data, 16, 64);
    }
    if (block != nullptr && m_Normals.m_NumItems >= 2)
    {
        std::vector<float> xy(m_Normals.m_NumItems);
        std::vector<uint32_t> signs(m_NormalSigns.m_NumItems);
        // Unpacked into a temporary array of pairs, because the mesh holds three floats per normal
        // and z must be computed before anything is written there.
        m_Normals.UnpackFloats(xy.data(), 2, 8);
        m_NormalSigns.UnpackInts(signs.data());
        StrideIterator<Vector3f> out = mesh.GetNormalBegin();
        for (uint32_t v = 0; v < m_Normals.m_NumItems / 2 && v < n; ++v)
        {
            float x = xy[v * 2], y = xy[v * 2 + 1], z = 0.0F;
            ReconstructUnitVector(x, y, z, signs[v] != 0);
            out[v] = Vector3f(x, y, z);
        }
    }
    if (block != nullptr && m_Tangents.m_NumItems >= 2)
    {
        std::vector<float> xy(m_Tangents.m_NumItems);
        std::vector<uint32_t> signs(m_TangentSigns.m_NumItems);
        m_Tangents.UnpackFloats(xy.data(), 2, 8);
        m_TangentSigns.UnpackInts(signs.data());
        StrideIterator<Vector4f> out = mesh.GetTangentBegin();
        for (uint32_t v = 0; v < m_Tangents.m_NumItems / 2 && v < n; ++v)
        {
            float x = xy[v * 2], y = xy[v * 2 + 1], z = 0.0F;
            ReconstructUnitVector(x, y, z, signs[v * 2] != 0);
            // Only the sign of w was kept, so it comes back as exactly 1 or -1.
            out[v] = Vector4f(x, y, z, signs[v * 2 + 1] != 0 ? 1.0F : -1.0F);
        }
    }
    if (block != nullptr && m_Colors.m_NumItems != 0)
    {
        std::vector<uint32_t> words(m_Colors.m_NumItems);
        m_Colors.UnpackInts(words.data());
        StrideIterator<ColorRGBA32> out = mesh.GetColorBegin();
        for (uint32_t v = 0; v < n; ++v)
            out[v] = ColorRGBA32::FromUInt32(words[v]);
    }
    if (m_Weights.m_NumItems != 0)
    {
        std::vector<uint32_t> weights(m_Weights.m_NumItems), bones(m_BoneIndices.m_NumItems);
        m_Weights.UnpackInts(weights.data());
        m_BoneIndices.UnpackInts(bones.data());
        std::vector<BoneInfluence>& skin = mesh.m_Skin;
        skin.assign(n, BoneInfluence{});
        // The same walk as in CheckWeightWalk, which has already proved that vertex and cursor
        // stay in range. Keep both in step.
        size_t cursor = 0;
        uint32_t vertex = 0;
        int slot = 0;
        uint32_t sum = 0;
        for (uint32_t q : weights)
        {
            BoneInfluence& influence = skin[vertex];
            influence.weight[slot] = float(double(q) / 31.0);
            influence.boneIndex[slot] = int32_t(bones[cursor++]);
            sum += q;
            if (sum >= 31)
            {
                // The vertex ended early, so its unused slots are cleared.
                for (int s = slot + 1; s < 4; ++s)
                    influence.weight[s] = 0.0F, influence.boneIndex[s] = 0;
                ++vertex, slot = 0, sum = 0;
            }
            else if (slot + 1 == 3)
            {
                // The sum is at most 30 in this branch, so the subtraction cannot wrap and the
                // fourth weight is at least 1/31.
                influence.weight[3] = float(double(31 - sum) / 31.0);
                influence.boneIndex[3] = int32_t(bones[cursor++]);
                ++vertex, slot = 0, sum = 0;
            }
            else
            {
                ++slot;
            }
        }
    }
    return true;
}

// Readers and writers share this body, so the order and names of the calls define the stored
// layout. The two wrapper kinds separate quantised floats from plain integers.
template <class TransferFunction> void CompressedMesh::Transfer(TransferFunction& transfer)
{
    constexpr uint32_t kFlags = kMetaFlagStored1;
    PackedFloatVectorTransfer vertices{m_Vertices}, uv{m_UV}, bindPoses{m_BindPoses}, normals{m_Normals},
        tangents{m_Tangents};
    PackedIntVectorTransfer weights{m_Weights}, normalSigns{m_NormalSigns}, tangentSigns{m_TangentSigns},
        boneIndices{m_BoneIndices}, triangles{m_Triangles}, colors{m_Colors};
    transfer.Transfer(vertices, "m_Vertices", kFlags);
    transfer.Transfer(uv, "m_UV", kFlags);
    transfer.Transfer(bindPoses, "m_BindPoses", kFlags);
    transfer.Transfer(normals, "m_Normals", kFlags);
    transfer.Transfer(tangents, "m_Tangents", kFlags);
    transfer.Transfer(weights, "m_Weights", kFlags);
    transfer.Transfer(normalSigns, "m_NormalSigns", kFlags);
    transfer.Transfer(tangentSigns, "m_TangentSigns", kFlags);
    transfer.Transfer(boneIndices, "m_BoneIndices", kFlags);
    transfer.Transfer(triangles, "m_Triangles", kFlags);
    transfer.Transfer(colors, "m_Colors", kFlags);
}

// The template body is visible in this source file alone, so each transfer type used elsewhere
// needs an instantiation here or it will not link.
template void CompressedMesh::Transfer(StreamedBinaryRead&);
template void CompressedMesh::Transfer(StreamedBinaryWrite&);
template void CompressedMesh::Transfer(RemapPPtrTransfer&);
template void CompressedMesh::Transfer(TypeTreeGenerator&);
