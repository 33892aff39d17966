/*
 * Fills the builtin resource registry with volume meshes and takes them down again. The
 * constructor first picks the table rows for which a shape can be made, then builds a mesh for
 * each under the instance id the registry gave it. The registry is shared and cleared at both
 * ends, so the lifetimes of two such objects must not overlap.
 */
#include "tests/support/LightVolumeResources.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "tools/DataBuilder/VolumeMeshes.h"

#include <string>

LightVolumeResources::LightVolumeResources()
{
    if (GetPersistentManager() == nullptr)
    {
        CreatePersistentManager();
        m_OwnsManager = true;
    }
    BuiltinResourceRegistry& registry = GetBuiltinResourceRegistry();
    registry.Clear();
    size_t rowCount = 0;
    const BuiltinResourceRow* rows = GetBuiltinResourceRows(&rowCount);
    std::vector<VolumeMesh> volumes;
    for (size_t i = 0; i < rowCount; ++i)
    {
        std::string shape = rows[i].name;
        VolumeMesh volume;
        // The shape is the name without its last four characters, while the registry keeps the
        // full name. The size check runs first, so the subtraction cannot wrap around.
        if (std::string(rows[i].className) == "Mesh" && shape.size() > 4 &&
            MakeVolumeMesh(shape.erase(shape.size() - 4), volume))
        {
            registry.RegisterResource(rows[i].localIdentifier, rows[i].name, rows[i].className);
            volumes.push_back(volume);
        }
    }
    for (size_t i = 0; i < volumes.size(); ++i)
    {
        const VolumeMesh& volume = volumes[i];
        // Entry i belongs to volume i only while the entries stand in the order of registration,
        // hence Sort waits until the end.
        const int32_t instanceID = registry.GetEntries()[i].instanceID;
        auto* mesh = static_cast<Mesh*>(Produce(kClassIDMesh, instanceID, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeFromLoad(kAwakeCreatedFromCode);
        std::vector<Vector3f> positions;
        for (size_t p = 0; p + 2 < volume.positions.size(); p += 3)
            positions.emplace_back(volume.positions[p], volume.positions[p + 1], volume.positions[p + 2]);
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        const bool triangles = mesh->SetTriangles(volume.indices.data(), uint32_t(volume.indices.size()), 0,
                                                  kPrimitiveTriangles, kSetTrianglesIndices16);
        mesh->RecalculateBounds();
        // The destructor destroys only what is in m_Meshes, so a mesh left out of it has to go
        // here.
        if (!triangles)
        {
            DestroyObjectHighLevel(mesh, true);
            continue;
        }
        m_Meshes.push_back(mesh);
    }
    registry.Sort();
}

LightVolumeResources::~LightVolumeResources()
{
    for (Mesh* mesh : m_Meshes)
        DestroyObjectHighLevel(mesh, true);
    GetBuiltinResourceRegistry().Clear();
    if (m_OwnsManager)
        DestroyPersistentManager();
}
