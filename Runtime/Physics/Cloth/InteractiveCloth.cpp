/*
 * Builds and steers a free cloth in the main physics scene. Create turns the stored settings into
 * a kit description and hangs the new cloth on the listed colliders. The setters limit a value,
 * store it and pass it to the live cloth, or go back through Create where the change needs a new
 * cloth. Without a live cloth they only store, and the next Create picks the value up. Sleeping
 * and tearing are expressed as kit flags.
 */
#include "Runtime/Physics/Cloth/InteractiveCloth.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace Zozez
{
ZZ_IMPLEMENT_OBJECT_CLASS(InteractiveCloth, false)

namespace
{
float InteractiveAtLeastZero(int32_t instanceID, float value)
{
    if (value < 0.0F)
    {
        ZZ_LOG_ERROR_OBJECT(instanceID, "value must be greater than or equal to 0");
        return 0.0F;
    }
    return value;
}

float InteractiveUnit(int32_t instanceID, float value)
{
    // Negative input is dealt with first, so only the upper limit is left: -0.5 becomes 0 and 1.5
    // becomes 1, both with an error logged.
    value = InteractiveAtLeastZero(instanceID, value);
    if (value > 1.0F)
    {
        ZZ_LOG_ERROR_OBJECT(instanceID, "value must be smaller than or equal to 1");
        return 1.0F;
    }
    return value;
}
} // namespace

template <class TransferFunction> void ClothAttachment::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Collider, "m_Collider");
    transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
    transfer.Transfer(m_Tearable, "m_Tearable");
}

template <class TransferFunction> void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Pressure, "m_Pressure");
    transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
    transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
    transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
    transfer.Transfer(m_TearFactor, "m_TearFactor");
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

InteractiveCloth::InteractiveCloth(MemoryLabel label) : Cloth(label), m_FixedUpdateNode(this)
{
    // The float settings have no initialisers in the class, so this call gives them their first
    // values.
    InteractiveCloth::Reset();
}

InteractiveCloth::~InteractiveCloth()
{
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
    m_AttachedColliders.clear();
    Cloth::Release();
}

void InteractiveCloth::Reset()
{
    Super::Reset();
    m_Friction = 0.5F;
    m_Density = 1.0F;
    m_Pressure = 0.0F;
    m_CollisionResponse = 0.0F;
    m_TearFactor = 0.0F;
    m_AttachmentTearFactor = 0.5F;
    m_AttachmentResponse = 0.2F;
}

void InteractiveCloth::AddToManager()
{
    if (BehaviourManagersExist())
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, 0);
}

void InteractiveCloth::RemoveFromManager()
{
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
}

void InteractiveCloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Cloth != nullptr)
    {
        // m_CreatedMesh holds the mesh Create last worked from, so a different mesh in the loaded
        // data forces a rebuild. Other changes go through the setters below.
        if (m_Mesh.GetInstanceID() != m_CreatedMesh.GetInstanceID())
            Create();
        ApplyOwnSettings();
    }
    Super::AwakeFromLoad(mode);
}

void InteractiveCloth::ApplyOwnSettings()
{
    SetFriction(m_Friction);
    SetDensity(m_Density);
    SetPressure(m_Pressure);
    SetCollisionResponse(m_CollisionResponse);
    SetTearFactor(m_TearFactor);
    SetAttachmentTearFactor(m_AttachmentTearFactor);
    SetAttachmentResponse(m_AttachmentResponse);
}

void InteractiveCloth::Create()
{
    Cloth::Release();
    // Recorded before the mesh is resolved, so it names the mesh of the last attempt even if that
    // attempt fails.
    m_CreatedMesh = m_Mesh;
    if (ResolveMeshReference(m_Mesh) == nullptr)
        return;
    m_Torn = false;
    if (!SetupMeshData(true, false, m_TearFactor > 0.0F ? 2u : 1u))
        return;
    KitClothDesc desc;
    if (!FillDescription(desc, true))
        return;
    // SetDensity stores 0 for a rejected value; the density already in the description then
    // stands.
    if (m_Density > 0.0F)
        desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    if (m_TearFactor > 0.0F)
    {
        // The kit's factor lies one above the stored one: 0.5 is passed as 1.5. A stored 0 means
        // the cloth cannot tear, so neither factor nor flag is set.
        desc.tearFactor = m_TearFactor + 1.0F;
        desc.flags |= Kit::kClothTearable;
    }
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1.0F;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    if (m_Pressure > 0.0F)
        desc.flags |= Kit::kClothPressure;
    if (m_CollisionResponse > 0.0F)
        desc.flags |= Kit::kClothCollisionTwoWay;

    m_Scene = PhysicsManager::GetMainScene();
    m_Cloth = m_Scene != nullptr ? m_Scene->CreateCloth(desc) : nullptr;
    if (m_Cloth == nullptr)
    {
        // No cloth took over the mesh made for the description, so it has to be released here. A
        // missing scene ends up here too.
        ReleaseKitMesh(desc.clothMesh);
        return;
    }
    // Attachments are made only at this point, so changes to the list from GetAttachedColliders
    // wait for the next Create. Entries without a collider or shape are skipped.
    for (const ClothAttachment& attachment : m_AttachedColliders)
    {
        Collider* collider = attachment.m_Collider.Get();
        KitShape* shape = collider != nullptr ? collider->EnsureShape() : nullptr;
        if (shape == nullptr)
            continue;
        const uint32_t flags = (attachment.m_TwoWayInteraction ? Kit::kClothAttachmentTwoWay : 0u) |
                               (attachment.m_Tearable ? Kit::kClothAttachmentTearable : 0u);
        m_Cloth->AttachToShape(*shape, flags);
        m_NeedsWakeUp = true;
    }
}

void InteractiveCloth::FixedUpdate()
{
    Cloth::FixedUpdate();
    // Tearing splits vertices and so adds particles: 101 particles for a mesh of 100 vertices mean
    // a tear. OnTorn may run again in later steps, which is harmless because it sets the same
    // state.
    if (m_Cloth != nullptr && m_Cloth->GetNumberOfParticles() > m_VertexCount)
        OnTorn();
}

void InteractiveCloth::OnTorn()
{
    // Stays set until Create starts on a resolved mesh. Meanwhile SetPressure keeps the pressure
    // flag off, but m_Pressure is kept, so a rebuilt cloth inflates again.
    m_Torn = true;
    SetKitFlag(Kit::kClothPressure, false);
}

void InteractiveCloth::Pause()
{
    // The base class decides whether the cloth goes to sleep. Comparing the state before and after
    // sets the flags only on the change to sleeping, not on a repeated pause.
    const bool wasSleeping = m_SleepingBySuspend;
    Cloth::Pause();
    if (!wasSleeping && m_SleepingBySuspend)
        SetKitFlag(Kit::kClothStatic | Kit::kClothDisableCollision, true);
}

void InteractiveCloth::Resume()
{
    const bool wasSleeping = m_SleepingBySuspend;
    Cloth::Resume();
    if (wasSleeping)
        SetKitFlag(Kit::kClothStatic | Kit::kClothDisableCollision, false);
}

void InteractiveCloth::SetFriction(float value)
{
    value = InteractiveUnit(GetInstanceID(), value);
    // Only a real change asks for a wake-up, but the kit gets the value every time, which
    // ApplyOwnSettings relies on.
    if (value != m_Friction)
        m_NeedsWakeUp = true;
    m_Friction = value;
    if (m_Cloth != nullptr)
        m_Cloth->SetFriction(value);
}

void InteractiveCloth::SetDensity(float value)
{
    if (value <= 0.0F)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "value must be greater than 0");
        value = 0.0F;
    }
    if (value != m_Density)
        m_NeedsWakeUp = true;
    m_Density = value;
    // A new density means a new cloth. Comparing with the kit's own value avoids a rebuild when
    // the same density is sent again, and a rejected value leaves the live cloth as it is.
    if (m_Cloth != nullptr && value > 0.0F && m_Cloth->GetDensity() != value)
        Create();
}

void InteractiveCloth::SetPressure(float value)
{
    value = InteractiveAtLeastZero(GetInstanceID(), value);
    if (value != m_Pressure)
        m_NeedsWakeUp = true;
    m_Pressure = value;
    if (m_Cloth == nullptr)
        return;
    const bool on = value > 0.0F && !m_Torn;
    if (on)
        m_Cloth->SetPressure(value);
    SetKitFlag(Kit::kClothPressure, on);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = InteractiveAtLeastZero(GetInstanceID(), value);
    if (value != m_CollisionResponse)
        m_NeedsWakeUp = true;
    m_CollisionResponse = value;
    if (m_Cloth == nullptr)
        return;
    if (value > 0.0F)
        m_Cloth->SetCollisionResponseCoefficient(value);
    SetKitFlag(Kit::kClothCollisionTwoWay, value > 0.0F);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = InteractiveAtLeastZero(GetInstanceID(), value);
    if (value != m_TearFactor)
        m_NeedsWakeUp = true;
    m_TearFactor = value;
    if (m_Cloth == nullptr)
        return;
    // Crossing zero in either direction rebuilds, because Create sets up the mesh differently for
    // a tearable cloth. From 0 to 0.5 calls Create; from 0.5 to 0.8 only passes 1.8 to the kit.
    const bool tearable = (m_Cloth->GetFlags() & Kit::kClothTearable) != 0;
    if (tearable != (value > 0.0F))
        Create();
    else if (value > 0.0F)
        m_Cloth->SetTearFactor(value + 1.0F);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = InteractiveAtLeastZero(GetInstanceID(), value);
    if (value != m_AttachmentTearFactor)
        m_NeedsWakeUp = true;
    m_AttachmentTearFactor = value;
    if (m_Cloth != nullptr && value > 0.0F)
        m_Cloth->SetAttachmentTearFactor(value + 1.0F);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = InteractiveUnit(GetInstanceID(), value);
    if (value != m_AttachmentResponse)
        m_NeedsWakeUp = true;
    m_AttachmentResponse = value;
    if (m_Cloth != nullptr)
        m_Cloth->SetAttachmentResponseCoefficient(value);
}

} // namespace Zozez
