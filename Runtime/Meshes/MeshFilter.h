#pragma once
// MeshFilter (class 33): the component naming the mesh its game object shows. It keeps
// the game object's MeshRenderer, and the first component of a class that takes a mesh
// from its filter, pointing at the same mesh. Those classes live above this library and
// register their accessors here (RegisterMeshFilterTarget). Main thread.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>

class Mesh;

class MeshFilter : public Zozez::Component
{
    ZZ_OBJECT_CLASS(MeshFilter, Zozez::Component)
public:
    explicit MeshFilter(MemoryLabel label) : Zozez::Component(label) {}
    ~MeshFilter() override = default;

    // The class's message handler and field rename (run after registration).
    static void InitializeClass() { RegisterMessages(); }
    static void RegisterMessages();
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Stores the mesh and hands it to the renderer and mesh-taking component unconditionally.
    void SetSharedMesh(PPtr<Mesh> mesh);
    // The same hand-over, each target only when it holds another mesh.
    void AssignMeshToRenderer();
    // The mesh owned by this filter (made from the shared mesh on first use).
    Mesh* GetInstantiatedMesh();
    void SetInstantiatedMesh(Mesh* mesh);

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    PPtr<Mesh> m_Mesh;
};

// A class whose components take their mesh from the game object's filter: exact=true
// matches only that class, false the first component derived from it.
using MeshFilterTargetGet = int32_t (*)(Object& component);
using MeshFilterTargetSet = void (*)(Object& component, int32_t meshInstanceID);
void RegisterMeshFilterTarget(int32_t classID, bool exact, MeshFilterTargetGet get, MeshFilterTargetSet set);
void ClearMeshFilterTargets();
