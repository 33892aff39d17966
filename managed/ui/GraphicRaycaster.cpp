/*
 * Turns a pointer position into raycast results for one canvas. The instance Raycast rejects
 * pointers outside the view, finds how far away a blocking collider lies, and lets the static
 * Raycast collect the graphics under the pointer, front first. It then drops those that face away,
 * lie behind the ray's start or are blocked, and appends the rest. Both working lists are reused
 * between calls and cleared before filling, so a raycast must finish before the next one starts.
 */
#include "managed/ui/GraphicRaycaster.h"

#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/Collider.h"
#include "managed/engine/Collider2D.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/RaycastHit.h"
#include "managed/engine/Transform.h"

#include <algorithm>
#include <cfloat>

namespace ZozezEngine::UI
{
namespace
{
// Compared with the canvas's render mode. Any other value is handled as a canvas in the world,
// which may fall back to the main camera.
constexpr int32_t kRenderModeOverlay = 0;
constexpr int32_t kRenderModeCamera = 1;
} // namespace

ZozezEngine::Canvas* GraphicRaycaster::get_canvas()
{
    // IsNull rather than a pointer test, so a canvas that has been destroyed is looked up again.
    if (IsNull(m_Canvas))
        m_Canvas = GetComponent<ZozezEngine::Canvas>();
    return m_Canvas;
}

// Null is a meaningful answer: the pointer is then handled in screen space, without a ray.
ZozezEngine::Camera* GraphicRaycaster::get_eventCamera()
{
    ZozezEngine::Canvas* c = get_canvas();
    if (IsNull(c) || c->get_renderMode() == kRenderModeOverlay)
        return nullptr;
    ZozezEngine::Camera* world = c->get_worldCamera();
    // A camera canvas without its camera is picked like an overlay, so it must not reach the main
    // camera fallback below.
    if (c->get_renderMode() == kRenderModeCamera && IsNull(world))
        return nullptr;
    return IsAlive(world) ? world : ZozezEngine::Camera::get_main();
}

// Canvases that are not overlays report the lowest integer, so they cannot rank above an overlay
// where higher wins.
int32_t GraphicRaycaster::get_sortOrderPriority()
{
    ZozezEngine::Canvas* c = get_canvas();
    return IsAlive(c) && c->get_renderMode() == kRenderModeOverlay ? c->get_sortingOrder() : INT32_MIN;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    ZozezEngine::Canvas* c = get_canvas();
    return IsAlive(c) && c->get_renderMode() == kRenderModeOverlay ? c->get_renderOrder() : INT32_MIN;
}

void GraphicRaycaster::Raycast(ZozezEngine::EventSystems::PointerEventData* eventData,
                               ResultList* resultAppendList)
{
    ZozezEngine::Canvas* c = get_canvas();
    if (IsNull(c))
        return;
    ZozezEngine::Camera* camera = get_eventCamera();
    const bool hasCamera = IsAlive(camera);
    const ZozezEngine::Vector2 p = eventData->position;
    ZozezEngine::Vector2 v(0.0F, 0.0F);
    if (!hasCamera)
        v = ZozezEngine::Vector2(p.x / float(ZozezEngine::Screen::get_width()),
                                 p.y / float(ZozezEngine::Screen::get_height()));
    else
        v = ZozezEngine::Vector2(camera->ScreenToViewportPoint(ZozezEngine::Vector3(p.x, p.y, 0.0F)));
    // Written as a negated range test so that NaN is rejected too. A pointer at 960 on a 1920-wide
    // screen gives 0.5 and passes.
    if (!(v.x >= 0.0F && v.x <= 1.0F && v.y >= 0.0F && v.y <= 1.0F))
        return;

    // The largest float means that nothing blocks.
    float hitDistance = FLT_MAX;
    ZozezEngine::Ray ray{};
    if (hasCamera)
        ray = camera->ScreenPointToRay(ZozezEngine::Vector3(p.x, p.y, 0.0F));
    const int32_t mode = c->get_renderMode();
    // Without an event camera there is no range to block within.
    if (mode != kRenderModeOverlay && m_BlockingObjects != BlockingObjects::None && hasCamera)
    {
        const float dist = camera->get_farClipPlane() - camera->get_nearClipPlane();
        const int32_t bits = int32_t(m_BlockingObjects);
        if ((bits & int32_t(BlockingObjects::Physics3D)) != 0)
        {
            ZozezEngine::RaycastHit hit{};
            if (ZozezEngine::Physics::Raycast(ray, hit, dist, m_BlockingMask))
                hitDistance = hit.get_distance();
        }
        if ((bits & int32_t(BlockingObjects::Physics2D)) != 0)
        {
            // The 2D query uses only the ray's x and y. Its fraction is scaled back to a distance:
            // 0.25 of a 1000-unit range is 250.
            const ZozezEngine::RaycastHit2D hit = ZozezEngine::Physics2D::Raycast(
                ZozezEngine::Vector2(ray.origin.x, ray.origin.y), ZozezEngine::Vector2(ray.direction.x, ray.direction.y),
                dist, m_BlockingMask);
            // A 2D hit replaces the 3D one, even when it lies farther.
            if (IsAlive(hit.get_collider()))
                hitDistance = hit.get_fraction() * dist;
        }
    }

    m_RaycastResults->Clear();
    Raycast(c, camera, p, m_RaycastResults);
    for (int32_t i = 0; i < m_RaycastResults->Count(); ++i)
    {
        Graphic* g = m_RaycastResults->get_Item(i);
        ZozezEngine::GameObject* o = g->get_gameObject();
        ZozezEngine::Transform* t = o->get_transform();
        if (m_IgnoreReversedGraphics)
        {
            const ZozezEngine::Vector3 forward(0.0F, 0.0F, 1.0F);
            const ZozezEngine::Vector3 dir = t->get_rotation() * forward;
            const ZozezEngine::Vector3 ref =
                hasCamera ? camera->get_transform()->get_rotation() * forward : forward;
            // Keeps graphics whose forward axis points the same general way as the view. One seen
            // exactly edge-on gives 0 and is dropped.
            if (!(ZozezEngine::Vector3::Dot(ref, dir) > 0.0F))
                continue;
        }
        float distance = 0.0F;
        if (hasCamera && mode != kRenderModeOverlay)
        {
            const ZozezEngine::Vector3 f = t->get_forward();
            const ZozezEngine::Vector3 q = t->get_position();
            const ZozezEngine::Vector3 toGraphic(q.x - ray.origin.x, q.y - ray.origin.y, q.z - ray.origin.z);
            // Distance along the ray to the graphic's plane. With the plane at z = 10, the ray
            // starting at z = 0 and both pointing along z, it is 10 / 1 = 10; a negative value
            // lies behind the start.
            distance = ZozezEngine::Vector3::Dot(f, toGraphic) / ZozezEngine::Vector3::Dot(f, ray.direction);
            if (distance < 0.0F)
                continue;
        }
        // A graphic level with the collider counts as blocked. Without a camera the distance stays
        // 0 and the limit stays at its maximum, so nothing is dropped here.
        if (distance >= hitDistance)
            continue;
        ZozezEngine::EventSystems::RaycastResult result{};
        result.m_GameObject = o;
        result.module = this;
        result.distance = distance;
        // Counts results from earlier raycasters too: with three already in the list, the first
        // one added here gets index 3.
        result.index = float(resultAppendList->Count());
        result.depth = g->get_depth();
        result.sortingLayer = c->get_cachedSortingLayerValue();
        result.sortingOrder = c->get_sortingOrder();
        result.screenPosition = p;
        resultAppendList->Add(result);
    }
}

// Appends to results without clearing them, so the caller must empty the list first.
void GraphicRaycaster::Raycast(ZozezEngine::Canvas* canvas, ZozezEngine::Camera* eventCamera,
                               ZozezEngine::Vector2 pointerPosition, GraphicList* results)
{
    Collections::IndexedElementSet* graphics = GraphicRegistry::GetGraphics(canvas);
    if (s_SortedGraphics == nullptr)
        s_SortedGraphics = GraphicList::New();
    s_SortedGraphics->Clear();
    for (int32_t i = 0; i < graphics->Count(); ++i)
    {
        auto* graphic = static_cast<Graphic*>(graphics->Get(i));
        if (graphic->get_depth() == -1)
            continue;
        if (!ZozezEngine::RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(),
                                                                            pointerPosition, eventCamera))
            continue;
        // Value arguments are passed by address, object references as they are.
        void* args[] = {&pointerPosition, eventCamera};
        if (!EventSystems::detail::CallVirtual<bool>(graphic, "Raycast", args, 2))
            continue;
        s_SortedGraphics->Add(graphic);
    }
    // Sorts the list's backing array in place. The array can be longer than the list, so the end
    // comes from Count. Depths 2, 7, 5 become 7, 5, 2; equal depths come out in no fixed order.
    Graphic** begin = s_SortedGraphics->m_Items->Data();
    std::sort(begin, begin + s_SortedGraphics->Count(),
              [](Graphic* a, Graphic* b) { return b->get_depth() < a->get_depth(); });
    for (int32_t i = 0; i < s_SortedGraphics->Count(); ++i)
        results->Add(s_SortedGraphics->get_Item(i));
}
} // namespace ZozezEngine::UI
