#pragma once
// NavMeshSettings (class 196, context slot 21): the scene's navigation asset. When it
// finishes loading, the asset builds its run-time mesh and the manager its crowd.
// Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Navigation/NavMesh.h"

class NavMesh;

class NavMeshSettings : public LevelGameManager
{
    ZZ_OBJECT_CLASS(NavMeshSettings, LevelGameManager)
public:
    explicit NavMeshSettings(MemoryLabel label);
    // The manager's crowd goes with the scene.
    ~NavMeshSettings() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override {}

    NavMesh* GetNavMesh() const;
    void SetNavMesh(NavMesh* mesh);
    // The asset's run-time mesh, or null.
    dtNavMesh* GetRuntimeNavMesh() const;
    // True when the connector took the value; false without an asset or mesh.
    bool SetOffMeshUserValue(dtPolyHandle handle, uint32_t value);
    void SetOffMeshCost(dtPolyHandle handle, float cost);
    void SetOffMeshActive(dtPolyHandle handle, bool active);

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_NavMesh".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    PPtr<NavMesh> m_NavMesh;
};

// The settings in context slot 21, or null.
NavMeshSettings* GetNavMeshSettings();
