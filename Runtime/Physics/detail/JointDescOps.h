/*
 * Overloads on the description type pick the matching kit joint class, so the Joint templates can
 * save a live joint's settings, edit them and load them back without naming a kind. ReadBack and
 * Load return false for a joint of another kind; the templates ignore that answer, and a failed
 * ReadBack leaves the description as the caller filled it.
 */
#pragma once
// The steps every joint's Create, ApplyFrame and collision switch share, written once for
// the three kit description kinds. Included by the joint sources only.

#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace joint_detail
{
inline bool ReadBack(KitJoint& joint, Kit::D6JointDesc& description)
{
    KitD6Joint* d6 = joint.IsD6Joint();
    if (d6)
        d6->SaveToDesc(description);
    return d6 != nullptr;
}
inline bool ReadBack(KitJoint& joint, Kit::RevoluteJointDesc& description)
{
    KitRevoluteJoint* revolute = joint.IsRevoluteJoint();
    if (revolute)
        revolute->SaveToDesc(description);
    return revolute != nullptr;
}
inline bool ReadBack(KitJoint& joint, Kit::DistanceJointDesc& description)
{
    KitDistanceJoint* distance = joint.IsDistanceJoint();
    if (distance)
        distance->SaveToDesc(description);
    return distance != nullptr;
}

inline bool Load(KitJoint& joint, const Kit::D6JointDesc& description)
{
    KitD6Joint* d6 = joint.IsD6Joint();
    return d6 && d6->LoadFromDesc(description);
}
inline bool Load(KitJoint& joint, const Kit::RevoluteJointDesc& description)
{
    KitRevoluteJoint* revolute = joint.IsRevoluteJoint();
    return revolute && revolute->LoadFromDesc(description);
}
inline bool Load(KitJoint& joint, const Kit::DistanceJointDesc& description)
{
    KitDistanceJoint* distance = joint.IsDistanceJoint();
    return distance && distance->LoadFromDesc(description);
}
} // namespace joint_detail

namespace Zozez
{
template <class Desc> void Joint::ReadBackIfSimulating(Desc& description) const
{
    if (m_Joint && m_Joint->GetState() == Kit::JointState::Simulating)
        joint_detail::ReadBack(*m_Joint, description);
}

// An existing kit joint is reloaded in place, so m_Joint keeps its address. A new one is made only
// when there is none, and without a main scene m_Joint stays null.
template <class Desc> void Joint::ReloadOrCreate(const Desc& description)
{
    if (m_Joint)
    {
        joint_detail::Load(*m_Joint, description);
        return;
    }
    KitScene* scene = PhysicsManager::GetMainScene();
    m_Joint = scene ? scene->CreateJoint(description) : nullptr;
}

// The by-value description is scratch space: the joint's current settings overwrite it first, so
// whatever SetupFrame leaves alone is loaded back unchanged.
template <class Desc> void Joint::ApplyFrameWith(Desc description, int flags)
{
    if (m_Joint == nullptr || !IsActiveInHierarchy())
        return;
    joint_detail::ReadBack(*m_Joint, description);
    SetupFrame(description, flags);
    joint_detail::Load(*m_Joint, description);
}

template <class Desc> void Joint::SetEnableCollisionWith(Desc description, bool value)
{
    if (m_Joint)
    {
        joint_detail::ReadBack(*m_Joint, description);
        if (value)
            description.jointFlags |= Kit::kJointCollisionEnabled;
        else
            description.jointFlags &= ~Kit::kJointCollisionEnabled;
        joint_detail::Load(*m_Joint, description);
    }
    // Stored even when no kit joint exists, so the choice is not lost.
    m_EnableCollision = value;
}
} // namespace Zozez
