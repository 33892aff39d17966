#include "managed/engine/Physics.h"

#include "managed/engine/Collider.h"

namespace ZozezEngine
{
bool Physics::INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance,
                                             int32_t layerMask)
{
    using Fn = bool (*)(Vector3*, Vector3*, RaycastHit*, float, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Physics::INTERNAL_CALL_Internal_Raycast(ZozezEngine.Vector3&,"
                              "ZozezEngine.Vector3&,ZozezEngine.RaycastHit&,System.Single,System.Int32)")(
        &origin, &direction, &hitInfo, distance, layerMask);
}

bool Physics::INTERNAL_CALL_Internal_CapsuleCast(Vector3& point1, Vector3& point2, float radius, Vector3& direction,
                                                 RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    using Fn = bool (*)(Vector3*, Vector3*, float, Vector3*, RaycastHit*, float, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast(ZozezEngine.Vector3&,"
                              "ZozezEngine.Vector3&,System.Single,ZozezEngine.Vector3&,ZozezEngine.RaycastHit&,"
                              "System.Single,System.Int32)")(&point1, &point2, radius, &direction, &hitInfo, distance,
                                                             layerMask);
}

Managed::Array<RaycastHit>* Physics::INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction, float distance,
                                                              int32_t layerMask)
{
    using Fn = Managed::Array<RaycastHit>* (*)(Vector3*, Vector3*, float, int32_t);
    return ZZ_ENGINE_CALL(Fn,
                          "ZozezEngine.Physics::INTERNAL_CALL_RaycastAll(ZozezEngine.Vector3&,"
                          "ZozezEngine.Vector3&,System.Single,System.Int32)")(&origin, &direction, distance, layerMask);
}

Managed::Array<Collider*>* Physics::INTERNAL_CALL_OverlapSphere(Vector3& position, float radius, int32_t layerMask)
{
    using Fn = Managed::Array<Collider*>* (*)(Vector3*, float, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Physics::INTERNAL_CALL_OverlapSphere(ZozezEngine.Vector3&,System.Single,"
                              "System.Int32)")(&position, radius, layerMask);
}

bool Physics::INTERNAL_CALL_CheckSphere(Vector3& position, float radius, int32_t layerMask)
{
    using Fn = bool (*)(Vector3*, float, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Physics::INTERNAL_CALL_CheckSphere(ZozezEngine.Vector3&,System.Single,"
                              "System.Int32)")(&position, radius, layerMask);
}

void Physics::IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore)
{
    using Fn = void (*)(Collider*, Collider*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Physics::IgnoreCollision(ZozezEngine.Collider,ZozezEngine.Collider,"
                       "System.Boolean)")
    (collider1, collider2, ignore ? 1 : 0);
}
} // namespace ZozezEngine
