/*
 * Lays down the stored form of the physics classes in member templates, so that one body serves
 * reading and writing. Each one hands over to its base class first and then visits its own fields
 * in a fixed order; that order, the field names and the align calls make up the format and must
 * change together with existing data. Values that live in the kit, or have another width in
 * memory, pass through locals. Those are filled before the transfer and copied back only when
 * kIsReading holds, a choice made at compile time.
 */
#pragma once
// The transfer functions of the physics classes, generic over the transfer kind (see
// Runtime/Serialize/TransferFunctions/TransferKinds.h). Included where a transfer kind instantiates
// them; not by ordinary users of the classes.

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    TransferMathField(transfer, m_Gravity, "m_Gravity", kMetaFlagSettingsField);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kMetaFlagSettingsField);

    // These live in the kit: written from it, read into it.
    KitSdk* sdk = GetSdk();
    // These values are written when there is no kit to ask, and they are the starting values when
    // reading.
    float bounceThreshold = 2.0F;
    float sleepVelocity = 0.15F;
    float sleepAngularVelocity = 0.14F;
    float maxAngularVelocity = 7.0F;
    float minPenetrationForPenalty = 1.0F;
    if constexpr (TransferFunction::kIsWriting)
    {
        if (sdk)
        {
            // The kit holds the threshold negated: 2 in the file is -2 in the kit, and reading
            // flips the sign back.
            bounceThreshold = -sdk->GetParameter(KitParameter::BounceThreshold);
            // The kit stores squared speeds while the file stores plain ones: 0.15 is set as
            // 0.0225, and the root brings 0.15 back on writing. The same holds for the angular
            // speed.
            sleepVelocity = std::sqrt(sdk->GetParameter(KitParameter::DefaultSleepLinVelSquared));
            sleepAngularVelocity = std::sqrt(sdk->GetParameter(KitParameter::DefaultSleepAngVelSquared));
            maxAngularVelocity = sdk->GetParameter(KitParameter::MaxAngularVelocity);
            // The kit's skin width appears in the file under the penetration name; both directions
            // must use the same parameter.
            minPenetrationForPenalty = sdk->GetParameter(KitParameter::SkinWidth);
        }
    }
    // These five fields are visited even without a kit, so the fields that follow keep their place
    // in the stream.
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(minPenetrationForPenalty, "m_MinPenetrationForPenalty");
    if constexpr (TransferFunction::kIsReading)
    {
        if (sdk)
        {
            sdk->SetParameter(KitParameter::BounceThreshold, -bounceThreshold);
            sdk->SetParameter(KitParameter::DefaultSleepLinVelSquared, sleepVelocity * sleepVelocity);
            sdk->SetParameter(KitParameter::DefaultSleepAngVelSquared, sleepAngularVelocity * sleepAngularVelocity);
            sdk->SetParameter(KitParameter::MaxAngularVelocity, maxAngularVelocity);
            sdk->SetParameter(KitParameter::SkinWidth, minPenetrationForPenalty);
        }
    }

    // Goes through a local so that a value read can be limited to 1 to 100 before it reaches the
    // member: 0 becomes 1 and 250 becomes 100.
    int32_t solverIterationCount = m_SolverIterationCount;
    transfer.Transfer(solverIterationCount, "m_SolverIterationCount");
    if constexpr (TransferFunction::kIsReading)
    {
        if (sdk)
            m_SolverIterationCount = std::clamp(solverIterationCount, 1, 100);
    }
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMetaFlagStored1);
}

template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", kMetaFlagSettingsField);
    transfer.Transfer(m_Drag, "m_Drag", kMetaFlagSettingsField);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", kMetaFlagSettingsField);
    TransferByteAsBool(transfer, m_UseGravity, "m_UseGravity", kMetaFlagSettingsField);
    TransferByteAsBool(transfer, m_IsKinematic, "m_IsKinematic");
    // One byte in files; the field is 32 bits wide in memory.
    uint8_t interpolate = static_cast<uint8_t>(m_Interpolate);
    // Only the low byte travels, so mode values must stay below 256; a 256 would be stored as 0.
    transfer.Transfer(interpolate, "m_Interpolate");
    if constexpr (TransferFunction::kIsReading)
        m_Interpolate = interpolate;
    // Closes the run of small fields before the constraints; a byte field added after this call
    // would shift what follows.
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400001u);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

// The stored names here have no m_ prefix, unlike those of the other classes. They are the keys of
// the format, so renaming a member must leave its string alone.
template <class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", kMetaFlagSettingsField);
    transfer.Transfer(m_StaticFriction, "staticFriction", kMetaFlagSettingsField);
    transfer.Transfer(m_Bounciness, "bounciness", kMetaFlagSettingsField);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
    TransferMathField(transfer, m_FrictionDirection2, "frictionDirection2", 0);
    transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_StaticFriction2, "staticFriction2");
}

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The material is left out of the stream entirely when UsesMaterial is false, so a class must
    // give the same answer when reading and when writing, or every later field would be misplaced.
    if (UsesMaterial())
        transfer.Transfer(m_Material, "m_Material", kMetaFlagSettingsField);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", kMetaFlagSettingsField);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagStored1 | kMetaFlagBooleanUInt8);
    transfer.Align();
}

// The size comes before the center, and both carry the compact flag in the last argument, which
// TransferMathField takes separately from the flags of the field itself.
template <class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TransferMathField(transfer, m_Size, "m_Size", kMetaFlagSettingsField, kMetaFlagCompactValue);
    TransferMathField(transfer, m_Center, "m_Center", 0, kMetaFlagCompactValue);
}

template <class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", kMetaFlagSettingsField);
    TransferMathField(transfer, m_Center, "m_Center", 0, kMetaFlagCompactValue);
}

template <class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", kMetaFlagSettingsField);
    transfer.Transfer(m_Height, "m_Height", kMetaFlagSettingsField);
    transfer.Transfer(m_Direction, "m_Direction");
    TransferMathField(transfer, m_Center, "m_Center", 0, kMetaFlagCompactValue);
}

template <class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    // The flags above are padded out before the mesh reference, which is stored as a reference and
    // not as mesh data.
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
