#include "Runtime/Physics/2D/RegisterPhysics2DClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/2D/BoxCollider2D.h"
#include "Runtime/Physics/2D/CircleCollider2D.h"
#include "Runtime/Physics/2D/DistanceJoint2D.h"
#include "Runtime/Physics/2D/EdgeCollider2D.h"
#include "Runtime/Physics/2D/HingeJoint2D.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/PhysicsMaterial2D.h"
#include "Runtime/Physics/2D/PolygonCollider2D.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/SliderJoint2D.h"
#include "Runtime/Physics/2D/SpringJoint2D.h"
#include "Runtime/Physics/2D/WheelJoint2D.h"

void RegisterPhysics2DClasses()
{
    RegisterClassCallbacks(Physics2DSettings::kClassID, &Physics2DSettings::RegisterClass,
                           &Physics2DSettings::InitializeClass, nullptr, &Physics2DSettings::CleanupClass);
    RegisterClassCallbacks(Rigidbody2D::kClassID, &Rigidbody2D::RegisterClass, &Rigidbody2D::InitializeClass);
    RegisterClassCallbacks(Collider2D::kClassID, &Collider2D::RegisterClass, &Collider2D::InitializeClass);
    RegisterClassCallbacks(CircleCollider2D::kClassID, &CircleCollider2D::RegisterClass);
    RegisterClassCallbacks(PolygonCollider2D::kClassID, &PolygonCollider2D::RegisterClass);
    RegisterClassCallbacks(PolygonColliderBase2D::kClassID, &PolygonColliderBase2D::RegisterClass);
    RegisterClassCallbacks(BoxCollider2D::kClassID, &BoxCollider2D::RegisterClass);
    RegisterClassCallbacks(EdgeCollider2D::kClassID, &EdgeCollider2D::RegisterClass);
    RegisterClassCallbacks(Joint2D::kClassID, &Joint2D::RegisterClass);
    RegisterClassCallbacks(AnchoredJoint2D::kClassID, &AnchoredJoint2D::RegisterClass);
    RegisterClassCallbacks(SpringJoint2D::kClassID, &SpringJoint2D::RegisterClass);
    RegisterClassCallbacks(DistanceJoint2D::kClassID, &DistanceJoint2D::RegisterClass);
    RegisterClassCallbacks(HingeJoint2D::kClassID, &HingeJoint2D::RegisterClass);
    RegisterClassCallbacks(SliderJoint2D::kClassID, &SliderJoint2D::RegisterClass);
    RegisterClassCallbacks(WheelJoint2D::kClassID, &WheelJoint2D::RegisterClass);
    RegisterClassCallbacks(PhysicsMaterial2D::kClassID, &PhysicsMaterial2D::RegisterClass);
}
