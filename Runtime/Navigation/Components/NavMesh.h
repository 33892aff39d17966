#pragma once
// NavMesh (class 194): the baked walkable surface of a scene, a mesh-set blob and the
// terrains that give exact heights. Loading builds the run-time mesh, its query and,
// when heights must be exact, a HeightMeshQuery. Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Navigation/Components/HeightMeshQuery.h"

#include <cstdint>
#include <vector>

struct dtNavMesh;
struct dtNavMeshQuery;

class NavMesh : public NamedObject
{
    ZZ_OBJECT_CLASS(NavMesh, NamedObject)
public:
    explicit NavMesh(MemoryLabel label);
    ~NavMesh() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Release, then the run-time objects from the blob; "Creating NavMesh failed" on errors.
    void Create();
    // Lets the manager drop a crowd on this mesh, then frees the run-time objects.
    void Release();

    dtNavMesh* GetMesh() const { return m_Mesh; }
    dtNavMeshQuery* GetQuery() const { return m_Query; }
    HeightMeshQuery* GetHeightQuery() const { return m_HeightQuery; }
    const std::vector<uint8_t>& GetMeshData() const { return m_MeshData; }
    void SetMeshData(std::vector<uint8_t> data) { m_MeshData = std::move(data); }
    std::vector<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_MeshData" (aligned after), "m_Heightmaps".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    std::vector<uint8_t> m_MeshData;
    std::vector<HeightmapData> m_Heightmaps;
    dtNavMesh* m_Mesh = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    HeightMeshQuery* m_HeightQuery = nullptr;
};
