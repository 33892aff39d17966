// Internal calls of ZozezEngine.Collider and its shapes (box, sphere, mesh, capsule). Sizes,
// radii and heights pass unchecked; a null material or mesh clears the reference. Main
// thread.

#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/PhysicsBindingSupport.h"

#include "Runtime/Math/AABB.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

namespace
{
template <class T> T& Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<T>(self);
}

// ---- Collider ------------------------------------------------------------------------

// ---- BoxCollider ---------------------------------------------------------------------

// ---- SphereCollider ------------------------------------------------------------------

// ---- MeshCollider --------------------------------------------------------------------

void MeshCollider_Set_Custom_PropSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    MeshCollider& collider = Self<MeshCollider>(self);
    collider.SetSharedMesh(ScriptingObjectToPPtr<MeshClassName>(value));
}

// ---- CapsuleCollider -----------------------------------------------------------------
} // namespace

#include "bindings/engine/ColliderCalls.inc"
