/*
 * Finds what lies under a pointer position and reports it as entries appended to a list the caller
 * passes in. The base class forwards its overridable calls by method name, and enabling or
 * disabling a raycaster adds it to or removes it from one shared registry list. The two physics
 * raycasters share a path: get the event camera, build a ray through the pointer position, query
 * physics with the combined layer mask, and turn the hits into results. Without a camera they
 * append nothing.
 */
#include "managed/ui/BaseRaycaster.h"

#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/Collider.h"
#include "managed/engine/Collider2D.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/RaycastHit.h"
#include "managed/engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace ZozezEngine::EventSystems
{
// Dispatches by name and argument count, so the count passed must match the args array. Unlike the
// priority getters below, this has no base fallback.
void BaseRaycaster::Raycast(PointerEventData* eventData, ResultList* resultAppendList)
{
    void* args[] = {eventData, resultAppendList};
    detail::CallVirtual<void>(this, "Raycast", args, 2);
}

ZozezEngine::Camera* BaseRaycaster::get_eventCamera()
{
    return detail::CallVirtual<ZozezEngine::Camera*>(this, "get_eventCamera");
}

int32_t BaseRaycaster::get_sortOrderPriority()
{
    // The lookup comes first because the method is optional: when none is found, the base value is
    // used instead of making the call.
    return detail::FindVirtual(this, "get_sortOrderPriority", 0) != nullptr
               ? detail::CallVirtual<int32_t>(this, "get_sortOrderPriority")
               : BaseSortOrderPriority();
}

int32_t BaseRaycaster::get_renderOrderPriority()
{
    return detail::FindVirtual(this, "get_renderOrderPriority", 0) != nullptr
               ? detail::CallVirtual<int32_t>(this, "get_renderOrderPriority")
               : BaseRenderOrderPriority();
}

void BaseRaycaster::OnEnable()
{
    RaycasterRegistry::AddRaycaster(this);
}

void BaseRaycaster::OnDisable()
{
    RaycasterRegistry::RemoveRaycaster(this);
}

// Creates the list on first use and then returns that same list, not a copy, so changes made
// through the pointer are seen by every user of the registry.
RaycasterRegistry::RaycasterList* RaycasterRegistry::GetRaycasters()
{
    if (s_Raycasters == nullptr)
        s_Raycasters = RaycasterList::New();
    return s_Raycasters;
}

void RaycasterRegistry::AddRaycaster(BaseRaycaster* raycaster)
{
    RaycasterList* list = GetRaycasters();
    // Keeps each raycaster in the list at most once, even if it is enabled repeatedly.
    if (!list->Contains(raycaster))
        list->Add(raycaster);
}

void RaycasterRegistry::RemoveRaycaster(BaseRaycaster* raycaster)
{
    GetRaycasters()->Remove(raycaster);
}

ZozezEngine::Camera* PhysicsRaycaster::get_eventCamera()
{
    // A camera that tests as null is looked up again on each call, so one added later is still
    // found.
    if (IsNull(m_CachedEventCamera))
        m_CachedEventCamera = GetComponent<ZozezEngine::Camera>();
    // The main camera is only a stand-by and is not stored in the cache, so a change of main
    // camera takes effect at the next call.
    return IsAlive(m_CachedEventCamera) ? m_CachedEventCamera : ZozezEngine::Camera::get_main();
}

int32_t PhysicsRaycaster::get_depth()
{
    ZozezEngine::Camera* camera = get_eventCamera();
    return IsAlive(camera) ? int32_t(camera->get_depth()) : 16777215;
}

int32_t PhysicsRaycaster::get_finalEventMask()
{
    ZozezEngine::Camera* camera = get_eventCamera();
    // A layer must be in both masks to be hit: culling mask 0111 with event mask 0101 leaves 0101.
    return IsAlive(camera) ? int32_t(camera->get_cullingMask()) & m_EventMask : kNoEventMaskSet;
}

void PhysicsRaycaster::Raycast(PointerEventData* eventData, ResultList* resultAppendList)
{
    ZozezEngine::Camera* camera = get_eventCamera();
    if (IsNull(camera))
        return;
    const ZozezEngine::Ray ray =
        camera->ScreenPointToRay(ZozezEngine::Vector3(eventData->position.x, eventData->position.y, 0.0F));
    // The ray covers the depth between the clip planes: near 0.3 and far 1000 give 999.7.
    const float length = camera->get_farClipPlane() - camera->get_nearClipPlane();
    Managed::Array<ZozezEngine::RaycastHit>* hits = ZozezEngine::Physics::RaycastAll(ray, length, get_finalEventMask());
    if (hits == nullptr)
        return;
    ZozezEngine::RaycastHit* begin = hits->Data();
    ZozezEngine::RaycastHit* end = begin + hits->Length();
    // Nearest first; a NaN distance sorts first and the order is total.
    std::sort(begin, end,
              [](const ZozezEngine::RaycastHit& a, const ZozezEngine::RaycastHit& b)
              {
                  const float x = a.get_distance();
                  const float y = b.get_distance();
                  // A plain less-than is false both ways for NaN, making it equivalent to every
                  // distance and breaking the ordering std::sort requires. Two NaN values compare
                  // as equivalent here.
                  if (std::isnan(x) || std::isnan(y))
                      return std::isnan(x) && !std::isnan(y);
                  return x < y;
              });
    for (ZozezEngine::RaycastHit* hit = begin; hit != end; ++hit)
    {
        RaycastResult result{};
        // A hit without a collider is still reported, with a null object; the 2D version skips
        // such hits.
        result.m_GameObject = hit->get_collider() != nullptr ? hit->get_collider()->get_gameObject() : nullptr;
        result.module = this;
        result.distance = hit->get_distance();
        result.worldPosition = hit->get_point();
        result.worldNormal = hit->get_normal();
        result.screenPosition = eventData->position;
        // The index is the list size before the append, so it continues after results already
        // there: with three present, the first hit gets 3.
        result.index = float(resultAppendList->Count());
        resultAppendList->Add(result);
    }
}
void Physics2DRaycaster::Raycast(PointerEventData* eventData, ResultList* resultAppendList)
{
    ZozezEngine::Camera* camera = get_eventCamera();
    if (IsNull(camera))
        return;
    const ZozezEngine::Ray ray =
        camera->ScreenPointToRay(ZozezEngine::Vector3(eventData->position.x, eventData->position.y, 0.0F));
    const float length = camera->get_farClipPlane() - camera->get_nearClipPlane();
    // Only x and y of the ray reach the 2D query; its z parts are dropped.
    Managed::Array<ZozezEngine::RaycastHit2D>* hits = ZozezEngine::Physics2D::RaycastAll(
        ZozezEngine::Vector2(ray.origin.x, ray.origin.y), ZozezEngine::Vector2(ray.direction.x, ray.direction.y),
        length, get_finalEventMask());
    if (hits == nullptr)
        return;
    const ZozezEngine::Vector3 cameraPosition = camera->get_transform()->get_position();
    // Hits are not sorted here, so results keep the order in which the query returned them.
    for (int32_t i = 0; i < hits->Length(); ++i)
    {
        const ZozezEngine::RaycastHit2D& hit = (*hits)[i];
        ZozezEngine::Collider2D* collider = hit.get_collider();
        if (collider == nullptr)
            continue;
        ZozezEngine::GameObject* go = collider->get_gameObject();
        auto* renderer = go->GetComponent<ZozezEngine::Renderer>();
        const ZozezEngine::Vector3 position = collider->get_transform()->get_position();
        const ZozezEngine::Vector3 offset(cameraPosition.x - position.x, cameraPosition.y - position.y,
                                          cameraPosition.z - position.z);
        RaycastResult result{};
        result.m_GameObject = go;
        result.module = this;
        // Measures from the camera to the collider's transform, not to the hit point: an offset of
        // (3, 4, 12) gives 13.
        result.distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
        result.worldPosition = ZozezEngine::Vector3(hit.get_point().x, hit.get_point().y, 0.0F);
        result.worldNormal = ZozezEngine::Vector3(hit.get_normal().x, hit.get_normal().y, 0.0F);
        result.screenPosition = eventData->position;
        result.index = float(resultAppendList->Count());
        // The renderer is optional; an object without a live one reports layer and order 0.
        result.sortingLayer = IsAlive(renderer) ? renderer->get_sortingLayerID() : 0;
        result.sortingOrder = IsAlive(renderer) ? renderer->get_sortingOrder() : 0;
        resultAppendList->Add(result);
    }
}
} // namespace ZozezEngine::EventSystems
