#pragma once
// OffMeshLink (class 191): connects two points of the navigation mesh agents cannot walk
// between. A link naming a baked connector only sets its cost, activation and owner;
// any other link keeps a run-time connection between its two end transforms, rebuilt
// when flagged or, with automatic updating, when an end moved too far. Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Navigation/NavMesh.h"

class Transform;

class OffMeshLink : public Behaviour
{
    ZZ_OBJECT_CLASS(OffMeshLink, Behaviour)
public:
    explicit OffMeshLink(MemoryLabel label);
    ~OffMeshLink() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override {}
    void SmartReset() {}
    void AddToManager() override;
    void RemoveFromManager() override;

    void UpdateOffMeshLink();
    void Rebuild();

    // Manager notifications.
    void ResetConnection(bool rebuild)
    {
        m_ConnectionHandle = 0;
        if (rebuild)
            m_NeedsRebuild = true;
    }
    dtPolyHandle GetConnectionHandle() const { return m_ConnectionHandle; }
    int& ManagerIndex() { return m_ManagerIndex; }

    void SetStart(Transform* start);
    void SetEnd(Transform* end);
    // A setting written from outside (scripts): stored, then ApplySettings.
    template <class T>
    void SetSetting(T OffMeshLink::*field, T value)
    {
        this->*field = value;
        ApplySettings();
    }
    // A run-time link rebuilds its connection at the next update; a fixed link over a baked
    // connector writes its cost and activation into the mesh.
    void ApplySettings();

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void RemoveConnection(bool leaveManager);
    void CreateConnection();
    bool EndsMoved() const;

public:
    // Fields in the class's layout order.
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_NavMeshLayer;
    bool m_AutoUpdatePositions;
    bool m_NeedsRebuild;
    uint32_t m_DtPolyRef;
    dtPolyHandle m_ConnectionHandle;
    int32_t m_ManagerIndex;
    float m_CostOverride;
    bool m_BiDirectional;
    bool m_Activated;
};
