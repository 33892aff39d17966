#include "managed/engine/PhysicsRegistration.h"

#include "managed/engine/Collider.h"
#include "managed/engine/Collider2D.h"
#include "managed/engine/Collision.h"
#include "managed/engine/Collision2D.h"
#include "managed/engine/Joint.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/Rigidbody.h"

void RegisterPhysicsApiClasses(Managed::Image* image)
{
    Managed::RegisterClass<ZozezEngine::Rigidbody>(image);
    Managed::RegisterClass<ZozezEngine::PhysicMaterial>(image);
    Managed::RegisterClass<ZozezEngine::Collider>(image);
    Managed::RegisterClass<ZozezEngine::BoxCollider>(image);
    Managed::RegisterClass<ZozezEngine::SphereCollider>(image);
    Managed::RegisterClass<ZozezEngine::MeshCollider>(image);
    Managed::RegisterClass<ZozezEngine::CapsuleCollider>(image);
    Managed::RegisterClass<ZozezEngine::Joint>(image);
    Managed::RegisterClass<ZozezEngine::HingeJoint>(image);
    Managed::RegisterClass<ZozezEngine::SpringJoint>(image);
    Managed::RegisterClass<ZozezEngine::FixedJoint>(image);
    Managed::RegisterClass<ZozezEngine::ConfigurableJoint>(image);
    Managed::RegisterClass<ZozezEngine::JointMotor>(image);
    Managed::RegisterClass<ZozezEngine::JointSpring>(image);
    Managed::RegisterClass<ZozezEngine::JointLimits>(image);
    Managed::RegisterClass<ZozezEngine::SoftJointLimit>(image);
    Managed::RegisterClass<ZozezEngine::JointDrive>(image);
    Managed::RegisterClass<ZozezEngine::RaycastHit>(image);
    Managed::RegisterClass<ZozezEngine::ContactPoint>(image);
    Managed::RegisterClass<ZozezEngine::Collision>(image);
    Managed::RegisterClass<ZozezEngine::Physics>(image);
    Managed::RegisterClass<ZozezEngine::Rigidbody2D>(image);
    Managed::RegisterClass<ZozezEngine::Collider2D>(image);
    Managed::RegisterClass<ZozezEngine::RaycastHit2D>(image);
    Managed::RegisterClass<ZozezEngine::ContactPoint2D>(image);
    Managed::RegisterClass<ZozezEngine::Collision2D>(image);
    Managed::RegisterClass<ZozezEngine::Physics2D>(image);
}
