/*
 * Passes a filter's mesh on to the components that take it. Other classes register a getter and a
 * setter in one shared table, and HandOver walks that table to find matching components on the
 * filter's game object. Loading and the adding of a component go through AssignMeshToRenderer,
 * which skips targets that already report the mesh, while SetSharedMesh sets them regardless.
 * Registration has to come before the hand-over, since a class that is not in the table gets
 * nothing.
 */
#include "Runtime/Meshes/MeshFilter.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <vector>

ZZ_IMPLEMENT_OBJECT_CLASS(MeshFilter, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

namespace
{
struct MeshFilterTarget
{
    int32_t classID;
    bool exact;
    MeshFilterTargetGet get;
    MeshFilterTargetSet set;
};

std::vector<MeshFilterTarget>& Targets()
{
    // Built on first use, so registering works whatever the order of static initialisation.
    static std::vector<MeshFilterTarget> targets;
    return targets;
}

void MeshFilterComponentAdded(Object* receiver, int32_t, MessageData&)
{
    // Covers a renderer added after the filter already had its mesh.
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

// Hands the mesh to every registered target present on the game object.
void HandOver(MeshFilter& filter, int32_t mesh, bool onlyWhenDifferent)
{
    Zozez::GameObject* gameObject = filter.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (const MeshFilterTarget& target : Targets())
    {
        Object* component = target.exact ? static_cast<Object*>(gameObject->QueryComponentExact(target.classID))
                                         : static_cast<Object*>(gameObject->QueryComponentDerived(target.classID));
        if (component == nullptr)
            continue;
        // The getter is optional; without one the target cannot be compared and is set each time.
        if (onlyWhenDifferent && target.get != nullptr && target.get(*component) == mesh)
            continue;
        target.set(*component, mesh);
    }
}
} // namespace

void RegisterMeshFilterTarget(int32_t classID, bool exact, MeshFilterTargetGet get, MeshFilterTargetSet set)
{
    // One entry per class: registering a class again replaces its accessors, so it is not handed
    // the mesh twice.
    for (MeshFilterTarget& target : Targets())
        if (target.classID == classID)
        {
            target = {classID, exact, get, set};
            return;
        }
    Targets().push_back({classID, exact, get, set});
}

void ClearMeshFilterTargets()
{
    Targets().clear();
}

void MeshFilter::RegisterMessages()
{
    RegisterAllowNameConversion("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterMessageHandler(kClassIDMeshFilter, kOnDidAddComponent, &MeshFilterComponentAdded, kClassIDComponent);
}

void MeshFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    HandOver(*this, m_Mesh.GetInstanceID(), false);
}

void MeshFilter::AssignMeshToRenderer()
{
    HandOver(*this, m_Mesh.GetInstanceID(), true);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = Mesh::InstantiateForObject(m_Mesh.Get(), this);
    const int32_t id = mesh != nullptr ? mesh->GetInstanceID() : 0;
    // InstantiateForObject may answer with a different mesh than the one referenced. The filter
    // then adopts it, and the targets follow through SetSharedMesh.
    if (id != m_Mesh.GetInstanceID())
    {
        PPtr<Mesh> reference;
        reference.SetInstanceID(id);
        SetSharedMesh(reference);
    }
    return mesh;
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    PPtr<Mesh> reference;
    reference.SetInstanceID(mesh != nullptr ? mesh->GetInstanceID() : 0);
    SetSharedMesh(reference);
}

template <class TransferFunction> void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", kMetaFlagSettingsField);
}

template void MeshFilter::Transfer(StreamedBinaryRead&);
template void MeshFilter::Transfer(StreamedBinaryWrite&);
template void MeshFilter::Transfer(RemapPPtrTransfer&);
template void MeshFilter::Transfer(TypeTreeGenerator&);
