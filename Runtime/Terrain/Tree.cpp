/*
 * Copies the wind at a tree's place into the property block of the mesh renderer beside it, just
 * before that renderer is drawn. InitializeClass registers a handler that forwards to
 * OnWillRenderObject, which does the work; serialisation adds nothing to the base class.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/PropertyNames.h"

ZZ_IMPLEMENT_OBJECT_CLASS(Tree, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Tree)

template <class TransferFunction> void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// Transfer's body is visible only here, so each transfer type used elsewhere needs its
// instantiation.
template void Tree::Transfer(StreamedBinaryRead&);
template void Tree::Transfer(StreamedBinaryWrite&);
template void Tree::Transfer(RemapPPtrTransfer&);
template void Tree::Transfer(TypeTreeGenerator&);

void Tree::InitializeClass()
{
    RegisterMessageHandler(
        kClassID, kOnWillRenderObject, [](Object* receiver, int32_t, MessageData&) {
            static_cast<Tree*>(receiver)->OnWillRenderObject();
        },
        kMessageNoArgument);
}

void Tree::OnWillRenderObject()
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return;
    // Exactly a mesh renderer: skinned trees take no wind.
    auto* renderer = static_cast<MeshRenderer*>(owner->QueryComponentExact(MeshRenderer::kClassID));
    if (renderer == nullptr)
        return;
    // The wind is sampled in world space, then turned by the inverse rotation: a tree turned 90
    // degrees about y sees wind (1, 0, 0) as (0, 0, 1). The w part is no direction and stays as it
    // is.
    const AABB bounds = renderer->GetTransformInfo().worldAABB;
    const Vector4f wind = WindAtBounds(bounds);
    Vector3f local(wind.x, wind.y, wind.z);
    if (Transform* transform = owner->QueryComponent<Transform>())
        local = RotateVectorByQuat(Conjugate(transform->GetRotation()), local);
    static const int windName = PropertyNameToID("_Wind");
    MaterialPropertyBlock& block = renderer->GetPropertyBlock();
    // Drops everything set on this block before, not just the old wind.
    block.Clear();
    block.AddVector(windName, Vector4f(local.x, local.y, local.z, wind.w));
    renderer->PropertyBlockChanged();
}
