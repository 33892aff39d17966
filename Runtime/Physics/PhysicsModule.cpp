/*
 * Carries calls made through the IPhysics slot to the physics classes and the kit. Components
 * arrive as plain Object references, so their class is checked at run time before the cast, and a
 * mismatch yields a neutral result or no action. Kit objects travel as opaque pointers whose real
 * type the caller has to remember. The kit itself is fetched anew at each call that uses it
 * directly, and without it those calls return null or do nothing.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/CollisionReports.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

namespace
{
// Owns the module; the slot set by SetIPhysics refers to the same object.
PhysicsModule* s_PhysicsModule = nullptr;

Rigidbody* AsRigidbody(Object& object)
{
    return object.IsDerivedFromClass(kClassIDRigidbody) ? static_cast<Rigidbody*>(&object) : nullptr;
}
} // namespace

// A repeated call keeps the existing module and only fills the slot again.
void CreatePhysicsModule()
{
    if (s_PhysicsModule == nullptr)
        s_PhysicsModule = ZZ_NEW(PhysicsModule, kMemPhysics)();
    SetIPhysics(s_PhysicsModule);
}

void DestroyPhysicsModule()
{
    // The slot is emptied first, so it never refers to a module already freed.
    SetIPhysics(nullptr);
    if (s_PhysicsModule)
        ZZ_DELETE(s_PhysicsModule, kMemPhysics);
    s_PhysicsModule = nullptr;
}

void PhysicsModule::SetRigidbodyState(Object& rigidbody, const RigidbodyState& state)
{
    Rigidbody* body = AsRigidbody(rigidbody);
    if (body == nullptr)
        return;
    body->SetPosition(state.position);
    body->SetRotation(state.rotation);
    body->SetVelocity(state.velocity);
    body->SetAngularVelocity(state.angularVelocity);
}

// For an object of another class the state is left untouched, so the caller should fill it
// beforehand.
void PhysicsModule::GetRigidbodyState(Object& rigidbody, RigidbodyState& state)
{
    Rigidbody* body = AsRigidbody(rigidbody);
    if (body == nullptr)
        return;
    state.position = body->GetPosition();
    state.rotation = body->GetRotation();
    state.velocity = body->GetVelocity();
    state.angularVelocity = body->GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Object& rigidbody)
{
    Rigidbody* body = AsRigidbody(rigidbody);
    return body ? body->GetVelocity() : Vector3f::zero;
}

Vector3f PhysicsModule::GetGravity()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager ? manager->GetGravity() : Vector3f::zero;
}

// The result is a convex or a triangle mesh depending on the flag, and the pointer does not tell
// which. It must go back through the matching release method, because each one casts without a
// check.
void* PhysicsModule::CreateKitMesh(bool convex, MemoryStream& stream)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    if (sdk == nullptr)
        return nullptr;
    if (convex)
        return sdk->CreateConvexMesh(stream);
    return sdk->CreateTriangleMesh(stream);
}

void PhysicsModule::ReleaseKitTriangleMesh(void* mesh)
{
    if (KitSdk* sdk = PhysicsManager::GetSdk(); sdk && mesh)
        sdk->ReleaseTriangleMesh(*static_cast<KitTriangleMesh*>(mesh));
}

void PhysicsModule::ReleaseKitConvexMesh(void* mesh)
{
    if (KitSdk* sdk = PhysicsManager::GetSdk(); sdk && mesh)
        sdk->ReleaseConvexMesh(*static_cast<KitConvexMesh*>(mesh));
}

void PhysicsModule::SetCapsuleHeight(Object& capsuleCollider, float height)
{
    if (capsuleCollider.IsDerivedFromClass(kClassIDCapsuleCollider))
        static_cast<CapsuleCollider&>(capsuleCollider).SetHeight(height);
}

void PhysicsModule::ConvertCollision(const ContactRecord& record, Collision& out)
{
    ConvertContactRecord(record, out);
}

// The test is against the collider base class, so every kind of collider passes; 0 is returned for
// other objects.
int32_t PhysicsModule::GetColliderMaterial(Object& collider)
{
    if (!collider.IsDerivedFromClass(kClassIDCollider))
        return 0;
    return static_cast<Collider&>(collider).GetMaterial().GetInstanceID();
}

int32_t PhysicsModule::GetMeshColliderMesh(Object& meshCollider)
{
    if (!meshCollider.IsDerivedFromClass(kClassIDMeshCollider))
        return 0;
    return static_cast<MeshCollider&>(meshCollider).GetSharedMesh().GetInstanceID();
}

bool PhysicsModule::CookMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType,
                             MemoryStream& stream)
{
    // The leading :: picks the free function; without it the name would find this method and call
    // it without end.
    return ::CookMesh(mesh, convex, matrix, transformType, stream);
}

void* PhysicsModule::CreateKitMeshFromMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType)
{
    return ::CreateKitMeshFromMesh(mesh, convex, matrix, transformType);
}

MemoryStream* PhysicsModule::CookMeshToStream(Object& mesh, bool convex)
{
    return ::CookMeshToStream(mesh, convex);
}

// Frees a stream handed out by CookMeshToStream; null is allowed, as delete ignores it.
void PhysicsModule::ReleaseStream(MemoryStream* stream)
{
    delete stream;
}

namespace
{
// Negative counts become 0 before the change to unsigned: -1 rows would otherwise turn into
// 4294967295. The sample pointer is passed on without copying the samples.
KitHeightFieldDesc ToKitHeightField(const HeightFieldDescription& description)
{
    KitHeightFieldDesc kit;
    kit.rows = description.rows > 0 ? uint32_t(description.rows) : 0;
    kit.columns = description.columns > 0 ? uint32_t(description.columns) : 0;
    kit.samples = description.samples;
    kit.sampleStride = description.sampleStride;
    return kit;
}
} // namespace

void* PhysicsModule::CreateHeightField(const HeightFieldDescription* description)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    if (sdk == nullptr || description == nullptr)
        return nullptr;
    return sdk->CreateHeightField(ToKitHeightField(*description));
}

// Refills an existing height field in place, so pointers to it held elsewhere keep their value.
void PhysicsModule::ReloadHeightField(void* heightField, const HeightFieldDescription* description)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    if (sdk == nullptr || heightField == nullptr || description == nullptr)
        return;
    sdk->ReloadHeightField(*static_cast<KitHeightField*>(heightField), ToKitHeightField(*description));
}

void PhysicsModule::ReleaseHeightField(void* heightField)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    if (sdk != nullptr && heightField != nullptr)
        sdk->ReleaseHeightField(*static_cast<KitHeightField*>(heightField));
}

// Passes the buffers to the handler registered with PhysicsManager::SetClothSkinnedInput; with no
// handler or a null cloth the call is dropped.
void PhysicsModule::SetClothVertices(void* cloth, void* positions, void* normals, void* tangents, int stride)
{
    if (PhysicsManager::ClothSkinnedInput input = PhysicsManager::GetClothSkinnedInput();
        input != nullptr && cloth != nullptr)
        input(cloth, positions, normals, tangents, stride);
}
