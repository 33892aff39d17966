// The serialization entry points of the physics classes whose transfer functions live in
// PhysicsTransfer.h, so scenes, prefabs and the data builder carry their fields.
#include "Runtime/Physics/PhysicsTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)
