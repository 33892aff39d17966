/*
 * Turns the serialized mesh-set blob into a run-time mesh, a query and, where exact heights are
 * wanted, a height query attached to that query. Loading ends in Create, which begins with
 * Release, so objects of an earlier load are gone before new ones are made. Release is also the
 * way out on errors and in the destructor, which leaves all three pointers null.
 */
#include "Runtime/Navigation/Components/NavMesh.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <new>

ZZ_IMPLEMENT_OBJECT_CLASS(NavMesh, false)

namespace
{
constexpr int kNavMeshQueryNodes = 2048;
constexpr uint32_t kMetaFlagVector3Node = 0x200000;
constexpr float kHeightQueryClimbFactor = 1.05f;
} // namespace

template <class TransferFunction>
void HeightmapData::Transfer(TransferFunction& transfer)
{
    TransferMathField(transfer, position, "position", 0, kMetaFlagVector3Node);
    transfer.Transfer(terrainData, "terrainData");
}

template <class TransferFunction>
void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MeshData, "m_MeshData");
    transfer.Align();
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(NavMesh)

NavMesh::NavMesh(MemoryLabel label) : NamedObject(label) {}

NavMesh::~NavMesh()
{
    Release();
}

void NavMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Create();
}

void NavMesh::Create()
{
    Release();
    if (m_MeshData.empty())
        return;
    bool failed = true;
    m_Mesh = createNavMesh();
    if (m_Mesh && !dtFailed(m_Mesh->loadMeshSet(m_MeshData.data(), int(m_MeshData.size()))))
    {
        // A set without tiles is valid: no error is logged and the object simply has no mesh.
        if (m_Mesh->tileCount() == 0)
        {
            Release();
            return;
        }
        m_Query = createNavMeshQuery(m_Mesh, kNavMeshQueryNodes);
        failed = m_Query == nullptr;
    }
    if (failed)
    {
        ZZ_LOG_ERROR("Creating NavMesh failed");
        Release();
        return;
    }
    // Tile 0 speaks for the whole set: its flag and agent climb decide about the height query for
    // all tiles.
    const dtMeshTile* tile = m_Mesh->tileAtIndex(0);
    if (!tile || !tile->header)
        return;
    const dtTileHeader* header = tile->header;
    if ((header->flags & kTileHeaderFlagHeightMesh) || !m_Heightmaps.empty())
    {
        // A climb of 0.4 gives an offset of 0.42, so sampling starts just above the highest step.
        const float offset = header->agentClimb * kHeightQueryClimbFactor;
        if (!m_HeightQuery)
        {
            void* memory = navAlloc(sizeof(HeightMeshQuery));
            // The query keeps a pointer to m_Heightmaps, so it must not outlive this object. Its
            // memory comes from navAlloc, which is why it is destroyed by an explicit destructor
            // call and navFree.
            if (memory)
                m_HeightQuery = new (memory) HeightMeshQuery(&m_Heightmaps, offset);
        }
        else
            m_HeightQuery->SetVerticalOffset(offset);
        setHeightQuery(m_Query, m_HeightQuery);
    }
    else
    {
        if (m_HeightQuery)
        {
            m_HeightQuery->~HeightMeshQuery();
            navFree(m_HeightQuery);
            m_HeightQuery = nullptr;
        }
        setHeightQuery(m_Query, nullptr);
    }
}

void NavMesh::Release()
{
    // The manager goes first, while the mesh still exists for a crowd that works on it.
    if (m_Mesh)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->ReleaseMeshIfUsed(m_Mesh);
    destroyNavMesh(m_Mesh);
    destroyNavMeshQuery(m_Query);
    if (m_HeightQuery)
    {
        m_HeightQuery->~HeightMeshQuery();
        navFree(m_HeightQuery);
    }
    // Without these resets the next Create or the destructor would destroy the height query a
    // second time.
    m_Mesh = nullptr;
    m_Query = nullptr;
    m_HeightQuery = nullptr;
}
