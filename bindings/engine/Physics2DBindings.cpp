// Internal calls of ZozezEngine.Physics2D (ray queries of the 2D world) and
// ZozezEngine.Collider2D. Hit records are written straight into the script's structures
// (the engine's layout), their collider words then replaced by the colliders' managed
// objects. The queries raise nothing for their arguments; without a 2D world they find
// nothing. Main thread.

#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/PhysicsBindingSupport.h"

#include "Runtime/Physics/2D/Collider2D.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"

#include <cstring>
#include <vector>

namespace
{
// Must run exactly once per record: it reads the collider word as a native pointer and leaves a
// managed reference in the same place, so a second run would take that reference for a native
// collider.
void WrapHitCollider(RaycastHit2D& hit)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(hit.collider);
    // The field is declared as a native pointer, so the managed reference is copied in as raw
    // bytes. The wrapper is fetched beforehand because this copy destroys the pointer it is made
    // from.
    std::memcpy(static_cast<void*>(&hit.collider), &wrapper, sizeof(wrapper));
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction, float distance,
                                                     int32_t layerMask, float minDepth, float maxDepth,
                                                     RaycastHit2D* hit)
{
    // Without a manager the function returns before touching the script's record, which keeps the
    // contents it came with.
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager == nullptr)
        return;
    // The script's single record serves as a buffer with a capacity of 1, so a return of 1 means
    // it was filled. Otherwise its collider word is not wrapped.
    if (manager->RaycastNonAlloc(*origin, *direction, distance, layerMask, minDepth, maxDepth, hit, 1) == 1)
        WrapHitCollider(*hit);
}

ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector2f* origin, const Vector2f* direction,
                                                            float distance, int32_t layerMask, float minDepth,
                                                            float maxDepth)
{
    // The class is fetched before the query, so a missing one raises whether or not there is
    // anything to hit.
    ScriptingClassPtr hitClass = RequireRaycastHit2DClass();
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RaycastAll(*origin, *direction, distance, layerMask, minDepth, maxDepth, hits);
    // With no manager the list stays empty and the script gets an array of length 0, not null.
    const int32_t count = static_cast<int32_t>(hits.size());
    ScriptingArrayPtr array = scripting_array_new(hitClass, count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* element = static_cast<RaycastHit2D*>(scripting_array_element_ptr(array, i, sizeof(RaycastHit2D)));
        // The whole record is copied first and its collider word replaced in the array element
        // only; the native list keeps its pointers.
        std::memcpy(static_cast<void*>(element), &hits[static_cast<size_t>(i)], sizeof(RaycastHit2D));
        WrapHitCollider(*element);
    }
    return array;
}

int32_t Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray2DQuery* ray, ScriptingArrayPtr results,
                                                                  float distance, int32_t layerMask)
{
    const int32_t capacity = scripting_array_length(results);
    Physics2DManager* manager = GetPhysics2DManager();
    // An empty array has no element 0 to take the address of, so it must be turned away before the
    // next step.
    if (manager == nullptr || capacity <= 0)
        return 0;
    auto* hits = static_cast<RaycastHit2D*>(scripting_array_element_ptr(results, 0, sizeof(RaycastHit2D)));
    // Only the records reported as filled are wrapped. With an array of 4 and 2 hits, the loop
    // handles elements 0 and 1; elements 2 and 3 may still hold managed references from an earlier
    // query and must not be wrapped again.
    const int count = manager->GetRayIntersectionNonAlloc(*ray, distance, layerMask, hits, capacity);
    for (int i = 0; i < count; ++i)
        WrapHitCollider(hits[i]);
    return count;
}
} // namespace

#include "bindings/engine/Physics2DCalls.inc"
