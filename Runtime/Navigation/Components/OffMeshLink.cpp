/*
 * Manages a link between two transforms, either by adjusting a connector baked into the mesh or by
 * owning a run-time connection. A nonzero m_DtPolyRef without automatic updating selects the baked
 * path, where settings are written directly to the mesh. Otherwise changes set m_NeedsRebuild, and
 * UpdateOffMeshLink later calls Rebuild, which removes the old connection and creates a new one.
 * m_ConnectionHandle is 0 while no run-time connection is held.
 */
#include "Runtime/Navigation/Components/OffMeshLink.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/NavConnectors.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavRuntimeLinks.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(OffMeshLink, false)

template <class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", kMetaFlagStored1);
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

namespace
{
NavMeshSettings* Settings()
{
    return GetNavMeshSettings();
}

dtNavMesh* SceneMesh()
{
    NavMeshSettings* settings = Settings();
    return settings ? settings->GetRuntimeNavMesh() : nullptr;
}
} // namespace

OffMeshLink::OffMeshLink(MemoryLabel label)
    : Behaviour(label), m_NavMeshLayer(0), m_AutoUpdatePositions(false), m_NeedsRebuild(false), m_DtPolyRef(0),
      m_ConnectionHandle(0), m_ManagerIndex(-1), m_CostOverride(-1.0f), m_BiDirectional(true), m_Activated(true)
{
}

OffMeshLink::~OffMeshLink()
{
    RemoveConnection(true);
}

void OffMeshLink::SetStart(Transform* start)
{
    // Stores the reference only. With automatic updating EndsMoved notices the new end; without it
    // the old connection stays until a rebuild is flagged.
    m_Start = start;
}

void OffMeshLink::SetEnd(Transform* end)
{
    m_End = end;
}

void OffMeshLink::ApplySettings()
{
    // Automatic updating takes the rebuild path even for a link that names a baked connector,
    // because only a run-time connection can follow its ends.
    if (m_DtPolyRef == 0 || m_AutoUpdatePositions)
    {
        m_NeedsRebuild = true;
        return;
    }
    if (NavMeshSettings* settings = Settings())
    {
        settings->SetOffMeshCost(m_DtPolyRef, m_CostOverride);
        settings->SetOffMeshActive(m_DtPolyRef, m_Activated);
    }
}

void OffMeshLink::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_DtPolyRef == 0 || m_AutoUpdatePositions)
    {
        m_NeedsRebuild = true;
        if (m_ManagerIndex == -1)
            if (NavMeshManager* manager = GetNavMeshManagerPtr())
                manager->RegisterOffMeshLink(this, m_ManagerIndex);
        return;
    }
    // Drops a run-time connection and manager entry left from a time when the link was not fixed,
    // before the baked connector takes over.
    RemoveConnection(true);
    NavMeshSettings* settings = Settings();
    // The instance ID marks the connector as belonging to this link. If the connector does not
    // accept it, its cost and activation are left untouched.
    if (settings && settings->SetOffMeshUserValue(m_DtPolyRef, uint32_t(GetInstanceID())))
    {
        settings->SetOffMeshCost(m_DtPolyRef, m_CostOverride);
        settings->SetOffMeshActive(m_DtPolyRef, m_Activated);
    }
}

void OffMeshLink::AddToManager()
{
    // Builds the connection at once instead of waiting for the next update.
    if (m_DtPolyRef == 0)
        Rebuild();
    else if (NavMeshSettings* settings = Settings())
        settings->SetOffMeshActive(m_DtPolyRef, m_Activated);
}

void OffMeshLink::RemoveFromManager()
{
    if (m_DtPolyRef != 0)
        if (NavMeshSettings* settings = Settings())
            settings->SetOffMeshActive(m_DtPolyRef, m_Activated);
    RemoveConnection(true);
}

void OffMeshLink::RemoveConnection(bool leaveManager)
{
    // Rebuild passes false to keep its manager entry, since the link is about to connect again.
    if (leaveManager && m_ManagerIndex != -1)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->UnregisterOffMeshLink(m_ManagerIndex);
    if (m_ConnectionHandle != 0)
    {
        if (dtNavMesh* mesh = SceneMesh())
            removeRuntimeConnection(mesh, m_ConnectionHandle);
        // Cleared even when the mesh is gone, because CreateConnection refuses to run while a
        // handle is held.
        m_ConnectionHandle = 0;
    }
}

void OffMeshLink::Rebuild()
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    // Returning before the flag is cleared keeps m_NeedsRebuild set, so a later update tries again
    // once the owner is active.
    if (!owner || !owner->IsActive())
        return;
    // For an automatically updated link over a baked connector, this switches the baked one off so
    // that the run-time connection replaces it.
    if (NavMeshSettings* settings = Settings())
        settings->SetOffMeshActive(m_DtPolyRef, false);
    RemoveConnection(false);
    CreateConnection();
    // Cleared even if no connection came about, for instance because an end is missing. A link
    // without automatic updating then waits until it is flagged again.
    m_NeedsRebuild = false;
}

void OffMeshLink::CreateConnection()
{
    // Registration precedes the checks below, so a link that is deactivated or lacks an end still
    // has its manager entry.
    if (m_ManagerIndex == -1)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->RegisterOffMeshLink(this, m_ManagerIndex);
    Transform* start = m_Start.Get();
    Transform* end = m_End.Get();
    if (m_ConnectionHandle != 0 || !m_Activated || !start || !end || m_NavMeshLayer == NavMeshLayers::kNotWalkable)
        return;
    dtNavMesh* mesh = SceneMesh();
    if (!mesh)
        return;
    const Vector3f a = start->GetPosition();
    const Vector3f b = end->GetPosition();
    // Only the low 8 bits of the layer are passed on: 259 would arrive as 3.
    m_ConnectionHandle =
        addRuntimeConnection(mesh, &a.x, &b.x, uint32_t(GetInstanceID()), m_BiDirectional, int(m_NavMeshLayer & 0xFF));
    if (m_ConnectionHandle != 0)
        if (NavMeshSettings* settings = Settings())
            settings->SetOffMeshCost(m_ConnectionHandle, m_CostOverride);
}

bool OffMeshLink::EndsMoved() const
{
    Transform* start = m_Start.Get();
    Transform* end = m_End.Get();
    dtNavMesh* mesh = SceneMesh();
    if (!start || !end || !mesh)
        return false;
    const dtRuntimeConnection* connection = m_ConnectionHandle ? runtimeConnectionOf(mesh, m_ConnectionHandle) : nullptr;
    // Both ends and a mesh exist but no connection does, so the link counts as moved and each
    // update tries to build one.
    if (!connection)
        return true;
    // Squared distances avoid a root. With radius 0.5 the limit is 0.25: an end shifted by 0.3
    // (0.09) keeps the connection, one shifted by 0.5 reaches the limit and causes a rebuild.
    const float r2 = connection->radius * connection->radius;
    const Vector3f a = start->GetPosition();
    const Vector3f b = end->GetPosition();
    return dtDistSq3(&a.x, connection->start) >= r2 || dtDistSq3(&b.x, connection->end) >= r2;
}

void OffMeshLink::UpdateOffMeshLink()
{
    // A flagged link skips the distance test; an unflagged one is measured only if it updates
    // automatically.
    if (!m_NeedsRebuild)
    {
        if (!m_AutoUpdatePositions)
            return;
        m_NeedsRebuild = EndsMoved();
        if (!m_NeedsRebuild)
            return;
    }
    Rebuild();
}
