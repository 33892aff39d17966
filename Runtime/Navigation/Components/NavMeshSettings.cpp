/*
 * Holds the scene's reference to its navigation asset and passes the asset's run-time mesh to the
 * manager. AwakeFromLoad does the handover, and the destructor tells the manager to unload. The
 * three connector setters look the mesh up through the asset on each call, so they do nothing
 * while there is no asset or mesh.
 */
#include "Runtime/Navigation/Components/NavMeshSettings.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/NavConnectors.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(NavMeshSettings, false)

template <class TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

NavMeshSettings* GetNavMeshSettings()
{
    return static_cast<NavMeshSettings*>(GetManagerFromContext(ManagerContext::kNavMeshSettings));
}

NavMeshSettings::NavMeshSettings(MemoryLabel label) : LevelGameManager(label) {}

NavMeshSettings::~NavMeshSettings()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnloadNavMesh();
}

void NavMeshSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (NavMesh* asset = m_NavMesh.Get())
    {
        // Create must run before the mesh and height query are fetched for the manager. It runs
        // without a manager too, so GetRuntimeNavMesh can still serve callers.
        asset->Create();
        if (manager)
            manager->LoadNavMesh(asset->GetMesh(), asset->GetHeightQuery());
    }
    else if (manager)
    {
        // With no asset, the manager drops the old mesh and is then loaded with nulls, so it does
        // not go on using the previous one.
        manager->UnloadNavMesh();
        manager->LoadNavMesh(nullptr, nullptr);
    }
}

NavMesh* NavMeshSettings::GetNavMesh() const
{
    return m_NavMesh.Get();
}

void NavMeshSettings::SetNavMesh(NavMesh* mesh)
{
    // Only the reference changes; the manager keeps its current mesh until the next AwakeFromLoad.
    m_NavMesh = mesh;
}

dtNavMesh* NavMeshSettings::GetRuntimeNavMesh() const
{
    NavMesh* asset = m_NavMesh.Get();
    return asset ? asset->GetMesh() : nullptr;
}

bool NavMeshSettings::SetOffMeshUserValue(dtPolyHandle handle, uint32_t value)
{
    dtNavMesh* mesh = GetRuntimeNavMesh();
    // A null mesh stops the test before the connector call and yields false, which OffMeshLink
    // takes as a sign to leave cost and activation unwritten.
    return mesh && setConnectorUserValue(mesh, handle, value) == kResultSuccess;
}

void NavMeshSettings::SetOffMeshCost(dtPolyHandle handle, float cost)
{
    if (dtNavMesh* mesh = GetRuntimeNavMesh())
        setConnectorCost(mesh, handle, cost);
}

void NavMeshSettings::SetOffMeshActive(dtPolyHandle handle, bool active)
{
    if (dtNavMesh* mesh = GetRuntimeNavMesh())
        setConnectorActive(mesh, handle, active);
}
