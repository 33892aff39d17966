// The stored form of a mesh (type tree version 8) and the checks a loaded mesh passes.
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/detail/MeshTransferHelpers.h"

#include <cstring>

template <class TransferFunction> void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // The offset counts bytes while indexCount counts 16-bit indices, so a submesh spans
    // indexCount * 2 bytes from firstByte.
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    mesh_transfer::TransferAABB(transfer, localAABB, "localAABB", 0);
}

namespace
{
template <class TransferFunction> void TransferSkin(TransferFunction& transfer, std::vector<BoneInfluence>& skin)
{
    // The lambda touches no skin data. It hands throwaway locals to the transfer only to describe
    // one record: four floats, then four 32-bit integers, 32 bytes together.
    mesh_transfer::TransferPlainRecords(transfer, skin, "m_Skin", kMetaFlagStored1, "BoneInfluence",
                                        [](auto& t)
                                        {
                                            float weight = 0.0F;
                                            int32_t index = 0;
                                            t.Transfer(weight, "weight[0]");
                                            t.Transfer(weight, "weight[1]");
                                            t.Transfer(weight, "weight[2]");
                                            t.Transfer(weight, "weight[3]");
                                            t.Transfer(index, "boneIndex[0]");
                                            t.Transfer(index, "boneIndex[1]");
                                            t.Transfer(index, "boneIndex[2]");
                                            t.Transfer(index, "boneIndex[3]");
                                        });
}
} // namespace

template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);

    const bool cloning = (transfer.GetFlags() & kCopyWithinMemory) != 0;
    // Colours are stored in R, G, B, A order, which is the device order here too.
    const bool wasSwizzled = m_VertexColorsSwizzled;
    // The flag is down while the vertex data is moved, packed and unpacked, and takes its former
    // value back once that is done.
    m_VertexColorsSwizzled = false;

    // A submesh table or index buffer given as a resource-image entry keeps what it held.
    if constexpr (TransferFunction::kIsReading)
    {
        if (!mesh_transfer::SkipResourceImageEntry(transfer))
            transfer.Transfer(m_SubMeshes, "m_SubMeshes", kMetaFlagStored1);
    }
    else
        transfer.Transfer(m_SubMeshes, "m_SubMeshes", kMetaFlagStored1);
    transfer.Transfer(m_Shapes, "m_Shapes", kMetaFlagStored1);
    mesh_transfer::TransferMatrices(transfer, m_BindPose, "m_BindPose", kMetaFlagStored1);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kMetaFlagStored1);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kMetaFlagStored1);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", kMetaFlagStored1);
    transfer.Transfer(m_StreamCompression, "m_StreamCompression", kMetaFlagStored1);
    transfer.Transfer(m_IsReadable, "m_IsReadable", kMetaFlagStored1);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", kMetaFlagStored1);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kMetaFlagStored1);
    transfer.Align();

    // This must come after m_MeshCompression has passed through the transfer, because on reading
    // the value comes from the stream. A copy within memory takes the plain path whatever the
    // setting is.
    const bool compressed = m_MeshCompression != 0 && !cloning;
    // Transfers that neither read nor write visit the real members even for a compressed mesh.
    if (!compressed || (!TransferFunction::kIsReading && !TransferFunction::kIsWriting))
    {
        if constexpr (TransferFunction::kIsReading)
        {
            if (mesh_transfer::SkipResourceImageEntry(transfer))
                transfer.Align();
            else
                mesh_transfer::TransferAlignedBytes(transfer, m_IndexBuffer, "m_IndexBuffer", kMetaFlagStored1);
        }
        else
            mesh_transfer::TransferAlignedBytes(transfer, m_IndexBuffer, "m_IndexBuffer", kMetaFlagStored1);
        TransferSkin(transfer, m_Skin);
        transfer.Transfer(m_VertexData, "m_VertexData", kMetaFlagStored1);
        transfer.Align();
    }
    else
    {
        // A compressed mesh stores its geometry in m_CompressedMesh, yet the plain fields keep
        // their place in the layout. Writing sends these empty locals; reading drops whatever they
        // receive, and Decompress fills the members instead.
        std::vector<uint8_t> indexBuffer;
        std::vector<BoneInfluence> skin;
        VertexData vertexData;
        mesh_transfer::TransferAlignedBytes(transfer, indexBuffer, "m_IndexBuffer", kMetaFlagStored1);
        TransferSkin(transfer, skin);
        transfer.Transfer(vertexData, "m_VertexData", kMetaFlagStored1);
        transfer.Align();
    }

    CompressedMesh packed;
    if constexpr (TransferFunction::kIsWriting)
    {
        // Packing reads the members of this mesh, so it has to run before the packed form is
        // transferred.
        if (compressed)
            packed.Compress(*this, m_MeshCompression);
    }
    // The packed form is transferred for an uncompressed mesh too, then with nothing in it, so the
    // sequence of fields does not depend on the compression setting.
    transfer.Transfer(packed, "m_CompressedMesh", kMetaFlagStored1);
    if constexpr (TransferFunction::kIsReading)
    {
        if (compressed)
        {
            std::string problem;
            if (!packed.Decompress(*this, problem))
            {
                ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Mesh '%s' has damaged compressed data: %s", GetName(),
                                    problem.c_str());
                // Decompress may have filled part of the mesh before it failed, so the geometry is
                // dropped whole. The submesh table stays: if it names a submesh of 6 indices, that
                // needs 12 bytes of a buffer now holding 0, and ValidateData below then resets the
                // rest of the mesh.
                m_IndexBuffer.clear();
                VertexData empty;
                m_VertexData.Swap(empty);
                m_Skin.clear();
            }
        }
    }

    m_VertexColorsSwizzled = wasSwizzled;
    mesh_transfer::TransferAABB(transfer, m_LocalAABB, "m_LocalAABB", kMetaFlagStored1);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMetaFlagStored1);

    if constexpr (TransferFunction::kIsReading)
    {
        // What was derived from the previous contents is stale after a read: both buffers are
        // marked dirty, and the skin caches and physics positions are discarded.
        m_VerticesDirty = m_IndicesDirty = true;
        FreeSkinCaches();
        m_PhysicsPositions.clear();
        std::string problem;
        // Validation comes last because its checks compare fields with one another, such as
        // indices with the vertex count, and need all of them loaded.
        if (!ValidateData(problem))
            ClearAfterFailedLoad(problem);
    }
}

// Stops at the first failed check. Each return uses the comma operator to store the message in
// problem and then yield false; the mesh itself is not changed.
bool Mesh::ValidateData(std::string& problem) const
{
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    if (vertexCount > kMaxVertexCount + 1)
        return problem = "the mesh has more vertices than 16-bit indices address", false;
    if (m_VertexData.GetDataPtr() != nullptr && m_VertexData.GetLayoutDataSize() > m_VertexData.GetDataSize())
        return problem = "the vertex data is smaller than its channels and vertex count need", false;
    // Missing bytes are accepted only when there are no channels or no vertices to describe.
    if (m_VertexData.GetDataPtr() == nullptr && m_VertexData.GetChannelMask() != 0 && vertexCount != 0)
        return problem = "the vertex data has channels but no bytes", false;
    if (m_IndexBuffer.size() % 2 != 0)
        return problem = "the index buffer holds an odd number of bytes", false;
    uint64_t expectedFirst = 0;
    for (const SubMesh& sub : m_SubMeshes)
    {
        if (sub.topology < kPrimitiveTriangles || sub.topology > kPrimitivePoints)
            return problem = "a submesh has an unknown topology", false;
        // The sum is taken in 64 bits: a count of 2147483648 doubled would wrap to 0 in 32 bits
        // and pass the test.
        if (sub.firstByte % 2 != 0 || uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * 2 > m_IndexBuffer.size())
            return problem = "a submesh range lies outside the index buffer", false;
        // Submeshes must be packed in table order from byte 0, without gaps or overlaps. With 6
        // and 3 indices the offsets have to be 0 and 12, and the running end becomes 18.
        if (sub.firstByte != expectedFirst)
            return problem = "submesh ranges do not follow one another", false;
        expectedFirst = uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * 2;
    }
    // A mesh whose vertex block was dropped after upload still has its vertex count.
    for (size_t i = 0; i + 1 < m_IndexBuffer.size(); i += 2)
    {
        // The buffer is an array of bytes, so each index is copied out rather than read through a
        // cast pointer. The loop covers the whole buffer, including indices that no submesh uses,
        // and its i + 1 form is also right for an empty buffer, where size() - 1 would wrap.
        uint16_t index;
        std::memcpy(&index, m_IndexBuffer.data() + i, 2);
        if (index >= vertexCount)
            return problem = "an index refers past the last vertex", false;
    }
    if (!m_Skin.empty())
    {
        // A mesh without skin is valid, but a partial skin is not, as entries are matched to
        // vertices by position.
        if (m_Skin.size() != vertexCount)
            return problem = "the skin does not have one entry per vertex", false;
        for (const BoneInfluence& influence : m_Skin)
            for (int32_t bone : influence.boneIndex)
                if (bone < 0)
                    return problem = "a skin entry has a negative bone index", false;
    }
    // The shape check writes its own message to problem.
    if (!m_Shapes.IsValid(vertexCount, problem))
        return false;
    return true;
}

// Leaves an empty but consistent mesh: one default submesh rather than none, no geometry, no bones
// and default bounds. The compression, readability and usage settings keep their loaded values.
void Mesh::ClearAfterFailedLoad(const std::string& problem)
{
    ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Mesh '%s' could not be loaded: %s", GetName(), problem.c_str());
    m_SubMeshes.assign(1, SubMesh());
    m_IndexBuffer.clear();
    VertexData empty;
    m_VertexData.Swap(empty);
    m_Skin.clear();
    m_BindPose.clear();
    m_BoneNameHashes.clear();
    m_Shapes.Clear();
    m_LocalAABB = AABB();
    FreeSkinCaches();
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(Mesh)

template void Mesh::Transfer(StreamedBinaryRead&);
// The template body lives in this source file, so a transfer class used with Mesh from elsewhere
// needs its instantiation here, or the program does not link.
template void Mesh::Transfer(StreamedBinaryWrite&);
template void Mesh::Transfer(RemapPPtrTransfer&);
template void Mesh::Transfer(TypeTreeGenerator&);
