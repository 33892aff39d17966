/*
 * Moves a content rect behind a view rect in response to drags, wheel input, scrollbars and its
 * own velocity. UpdateBounds measures both rects in the view's local space into m_ViewBox and
 * m_ContentBox; the offset, fraction and scrollbar code works from those boxes, so they must be
 * refreshed after anything moves. Input handlers set the position through MoveContentToVirtual,
 * while SetFraction writes the local position directly. LateUpdate then applies spring or inertia,
 * and compares the result with the values saved by UpdatePrevData to decide whether to update the
 * bars and notify listeners.
 */
#include "managed/ui/ScrollRect.h"

#include "managed/ui/detail/VirtualCall.h"

#include "managed/ui/detail/TypedEvent.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Matrix4x4.h"
#include "managed/engine/Time.h"

#include "platform/runtime/Delegate.h"

#include <cfloat>
#include <cmath>

namespace ZozezEngine::UI
{
namespace
{
using ZozezEngine::Bounds;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

// Returns a reference, so the per-axis loops can write through it.
float& ScrollAxis(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

float ScrollAxisOf(const Vector3& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

Vector2 Flat(const Vector3& v)
{
    return Vector2(v.x, v.y);
}
} // namespace

void ScrollViewPositionEvent::Ctor()
{
    ZozezEngine::Events::ZozezEvent<ZozezEngine::Vector2>::Ctor();
}

ScrollViewPositionEvent* ScrollViewPositionEvent::New()
{
    return detail::NewEvent<ScrollViewPositionEvent>();
}

void ScrollRect::Ctor()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_MovementType = BoundsMode::Elastic;
    m_Elasticity = 0.1F;
    m_Inertia = true;
    m_DecelerationRate = 0.135F;
    m_ScrollSensitivity = 1.0F;
    m_OnValueChanged = ScrollViewPositionEvent::New();
    // GetBounds reuses this array for the content's four corners instead of allocating one on each
    // call.
    m_CornerScratch = Managed::Array<Vector3>::New(4);
}

// Looks the method up by name with one parameter, so the strings passed in must match the
// registered method names. Callers keep the delegate in a field and use the same one to add and
// remove.
ZozezEngine::Events::ZozezAction<float>* ScrollRect::BarListener(const char* method)
{
    return static_cast<ZozezEngine::Events::ZozezAction<float>*>(
        Managed::CreateDelegate(Managed::ClassOf<ZozezEngine::Events::ZozezAction<float>>(), this,
                                Managed::FindMethod(Managed::ClassOf<ScrollRect>(), method, 1, 0)));
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* value)
{
    if (m_HorizontalListener == nullptr)
        m_HorizontalListener = BarListener("SetHorizontalFromBar");
    // The old bar is detached before the field changes; otherwise it would go on driving this
    // view.
    if (IsAlive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->RemoveListener(m_HorizontalListener);
    m_HorizontalScrollbar = value;
    if (IsAlive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->AddListener(m_HorizontalListener);
}

void ScrollRect::set_verticalScrollbar(Scrollbar* value)
{
    if (m_VerticalListener == nullptr)
        m_VerticalListener = BarListener("SetVerticalFromBar");
    if (IsAlive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->RemoveListener(m_VerticalListener);
    m_VerticalScrollbar = value;
    if (IsAlive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->AddListener(m_VerticalListener);
}

ZozezEngine::RectTransform* ScrollRect::ViewRect()
{
    // Without an assigned view area, the object's own rect becomes the view and is kept for later
    // calls.
    if (m_ViewArea == nullptr)
        m_ViewArea = Managed::As<ZozezEngine::RectTransform>(get_transform());
    return m_ViewArea;
}

// Requires live content too, which is what lets the drag and wheel handlers use m_Content after
// this one test.
bool ScrollRect::IsActive()
{
    return UIComponent::IsActive() && IsAlive(m_Content);
}

void ScrollRect::Rebuild(CanvasUpdate executing)
{
    // Bounds are meaningful only once layout has placed the rects, so other stages are ignored.
    // Saving the values at the end keeps LateUpdate from reporting the initial layout as a scroll.
    if (executing != CanvasUpdate::PostLayout)
        return;
    UpdateBounds();
    UpdateScrollbars(Vector2(0, 0));
    UpdatePrevData();
    m_LayoutReady = true;
}

void ScrollRect::OnEnable()
{
    if (IsAlive(m_HorizontalScrollbar))
    {
        if (m_HorizontalListener == nullptr)
            m_HorizontalListener = BarListener("SetHorizontalFromBar");
        m_HorizontalScrollbar->get_onValueChanged()->AddListener(m_HorizontalListener);
    }
    if (IsAlive(m_VerticalScrollbar))
    {
        if (m_VerticalListener == nullptr)
            m_VerticalListener = BarListener("SetVerticalFromBar");
        m_VerticalScrollbar->get_onValueChanged()->AddListener(m_VerticalListener);
    }
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (IsAlive(m_HorizontalScrollbar) && m_HorizontalListener != nullptr)
        m_HorizontalScrollbar->get_onValueChanged()->RemoveListener(m_HorizontalListener);
    if (IsAlive(m_VerticalScrollbar) && m_VerticalListener != nullptr)
        m_VerticalScrollbar->get_onValueChanged()->RemoveListener(m_VerticalListener);
    // After being enabled again, the next use must wait for or force a new layout pass.
    m_LayoutReady = false;
}

void ScrollRect::EnsureLayoutHasRebuilt()
{
    // Skipped while a layout rebuild is running, since forcing the canvases then would start an
    // update inside the one in progress.
    if (!m_LayoutReady && !CanvasUpdateRegistry::IsRebuildingLayout())
        ZozezEngine::Canvas::ForceUpdateCanvases();
}

void ScrollRect::OnBeginDrag(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::PointerButton::Left || !IsActive())
        return;
    UpdateBounds();
    m_DragStartCursor = Vector2(0, 0);
    Vector2 local;
    if (ZozezEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            ViewRect(), eventData->position, eventData->get_pressEventCamera(), local))
        m_DragStartCursor = local;
    // OnDrag works from these two start points, so the content follows the total cursor travel and
    // rounding does not build up from event to event.
    m_DragStartContent = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnEndDrag(EventSystems::PointerEventData* eventData)
{
    // IsActive is not asked here, so the drag still ends if the content was lost midway.
    if (eventData->button == EventSystems::PointerButton::Left)
        m_Dragging = false;
}

void ScrollRect::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::PointerButton::Left || !IsActive())
        return;
    Vector2 cursor;
    if (!ZozezEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            ViewRect(), eventData->position, eventData->get_pressEventCamera(), cursor))
        return;
    UpdateBounds();
    const Vector2 current = m_Content->get_anchoredPosition();
    Vector2 position(m_DragStartContent.x + cursor.x - m_DragStartCursor.x,
                     m_DragStartContent.y + cursor.y - m_DragStartCursor.y);
    // The boxes describe the current position, so the offset is asked for the difference between
    // the wanted and current positions.
    const Vector2 offset = CalculateOffset(Vector2(position.x - current.x, position.y - current.y));
    position = Vector2(position.x + offset.x, position.y + offset.y);
    // The full offset has put the content at its edge; the rubber term gives part of the overshoot
    // back. Pulled 30 past the edge of a 200 wide view, the content shows about 15.2 of it.
    if (m_MovementType == BoundsMode::Elastic)
    {
        const Vector3 viewSize = m_ViewBox.get_size();
        // The zero test also matters for a view of zero size, where RubberDelta would compute 0 /
        // 0.
        if (offset.x != 0.0F)
            position.x -= RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0.0F)
            position.y -= RubberDelta(offset.y, viewSize.y);
    }
    MoveContentToVirtual(position);
}

void ScrollRect::OnScroll(EventSystems::PointerEventData* eventData)
{
    if (!IsActive())
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    // Y is negated: a positive wheel delta lowers the content and reveals what is above.
    Vector2 d(eventData->scrollDelta.x, -eventData->scrollDelta.y);
    // With one axis enabled, the larger of the two deltas drives it, so a sideways wheel can
    // scroll a vertical list: (3, -1) becomes (0, 3).
    if (m_Vertical && !m_Horizontal)
    {
        if (std::fabs(d.x) > std::fabs(d.y))
            d.y = d.x;
        d.x = 0.0F;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::fabs(d.y) > std::fabs(d.x))
            d.x = d.y;
        d.y = 0.0F;
    }
    const Vector2 current = m_Content->get_anchoredPosition();
    Vector2 position(current.x + d.x * m_ScrollSensitivity, current.y + d.y * m_ScrollSensitivity);
    // Only the clamped mode is limited here. Elastic content may overshoot, and LateUpdate springs
    // it back.
    if (m_MovementType == BoundsMode::Clamped)
    {
        const Vector2 offset = CalculateOffset(Vector2(position.x - current.x, position.y - current.y));
        position = Vector2(position.x + offset.x, position.y + offset.y);
    }
    MoveContentToVirtual(position);
    UpdateBounds();
}

void ScrollRect::MoveContentTo(Vector2 position)
{
    const Vector2 current = m_Content->get_anchoredPosition();
    // A disabled axis keeps its current coordinate, so callers may pass a position that changes
    // both.
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (position != current)
    {
        m_Content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

// Dispatches by method name so that an override of MoveContentTo in a derived class is used; the
// name and argument count must stay in step with that method.
void ScrollRect::MoveContentToVirtual(Vector2 position)
{
    void* args[] = {&position};
    EventSystems::detail::CallVirtual<void>(this, "MoveContentTo", args, 1);
}

float ScrollRect::RubberDelta(float over, float viewSize)
{
    // Grows with the overshoot but stays below the view size, and keeps the sign. For 100 over in
    // a 200 view: 1 - 1 / 1.275 is about 0.216, giving about 43.
    return (1.0F - 1.0F / (std::fabs(over) * 0.55F / viewSize + 1.0F)) * viewSize * ZozezEngine::Mathf::Sign(over);
}

void ScrollRect::LateUpdate()
{
    if (IsNull(m_Content))
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    // Unscaled time keeps scrolling alive while the game's time scale is 0.
    const float dt = ZozezEngine::Time::get_unscaledDeltaTime();
    // With no extra movement, this is how far the content already lies outside its limits.
    Vector2 offset = CalculateOffset(Vector2(0, 0));
    if (!m_Dragging && (offset != Vector2(0, 0) || m_Velocity != Vector2(0, 0)))
    {
        Vector2 position = m_Content->get_anchoredPosition();
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            float& velocity = ScrollAxis(m_Velocity, axis);
            // Elastic return takes precedence over inertia on an axis that is out of bounds.
            // SmoothDamp updates the speed it is given, so a fling carries smoothly into the
            // spring.
            if (m_MovementType == BoundsMode::Elastic && ScrollAxis(offset, axis) != 0.0F)
            {
                float speed = velocity;
                const float from = ScrollAxis(position, axis);
                ScrollAxis(position, axis) = ZozezEngine::Mathf::SmoothDamp(
                    from, from + ScrollAxis(offset, axis), speed, m_Elasticity, std::numeric_limits<float>::infinity(),
                    dt);
                velocity = speed;
            }
            else if (m_Inertia)
            {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // speed of 1000 falls to 135 after one second. Speeds under 1 are cut to 0, as the
                // decay alone would not reach it soon.
                velocity *= ZozezEngine::Mathf::Pow(m_DecelerationRate, dt);
                if (std::fabs(velocity) < 1.0F)
                    velocity = 0.0F;
                ScrollAxis(position, axis) += velocity * dt;
            }
            else
                velocity = 0.0F;
        }
        if (m_Velocity != Vector2(0, 0))
        {
            if (m_MovementType == BoundsMode::Clamped)
            {
                const Vector2 current = m_Content->get_anchoredPosition();
                // Measured again for the planned position, since the earlier offset covered only
                // the current one. The bars below receive this newer value.
                offset = CalculateOffset(Vector2(position.x - current.x, position.y - current.y));
                position = Vector2(position.x + offset.x, position.y + offset.y);
            }
            MoveContentToVirtual(position);
        }
    }
    // Estimates the speed the content keeps on release. Each frame moves it dt * 10 of the way to
    // the measured speed: 10 units in 0.02 s measures 500, and from rest gives 100. This must come
    // before UpdatePrevData, which overwrites the earlier position.
    if (m_Dragging && m_Inertia && dt > 0.0F)
    {
        const Vector2 current = m_Content->get_anchoredPosition();
        const Vector2 measured((current.x - m_ReportedPosition.x) / dt, (current.y - m_ReportedPosition.y) / dt);
        const float t = ZozezEngine::Mathf::Clamp01(dt * 10.0F);
        m_Velocity = Vector2(m_Velocity.x + (measured.x - m_Velocity.x) * t,
                             m_Velocity.y + (measured.y - m_Velocity.y) * t);
    }
    if (m_ViewBox != m_ReportedViewBox || m_ContentBox != m_ReportedContentBox ||
        m_Content->get_anchoredPosition() != m_ReportedPosition)
    {
        UpdateScrollbars(offset);
        m_OnValueChanged->Invoke(get_scrollFraction());
        // Saved after the listeners run, so a move they make through set_scrollFraction is not
        // reported again next frame.
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData()
{
    m_ReportedPosition = IsAlive(m_Content) ? m_Content->get_anchoredPosition() : Vector2(0, 0);
    m_ReportedViewBox = m_ViewBox;
    m_ReportedContentBox = m_ContentBox;
}

void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    const Vector3 contentSize = m_ContentBox.get_size();
    const Vector3 viewSize = m_ViewBox.get_size();
    if (IsAlive(m_HorizontalScrollbar))
    {
        // Overshoot shortens the handle: a 200 view of 400 content shows 0.5 at rest and (200 -
        // 40) / 400 = 0.4 when pulled 40 past the edge. Content of zero size fills the bar.
        m_HorizontalScrollbar->set_size(
            contentSize.x > 0.0F ? ZozezEngine::Mathf::Clamp01((viewSize.x - std::fabs(offset.x)) / contentSize.x)
                                 : 1.0F);
        m_HorizontalScrollbar->set_value(get_horizontalFraction());
    }
    if (IsAlive(m_VerticalScrollbar))
    {
        m_VerticalScrollbar->set_size(
            contentSize.y > 0.0F ? ZozezEngine::Mathf::Clamp01((viewSize.y - std::fabs(offset.y)) / contentSize.y)
                                 : 1.0F);
        m_VerticalScrollbar->set_value(get_verticalFraction());
    }
}

Vector2 ScrollRect::get_scrollFraction()
{
    return Vector2(get_horizontalFraction(), get_verticalFraction());
}

void ScrollRect::set_scrollFraction(Vector2 value)
{
    SetFraction(value.x, 0);
    SetFraction(value.y, 1);
}

float ScrollRect::NormalizedOn(int32_t axis)
{
    UpdateBounds();
    const float contentSize = ScrollAxisOf(m_ContentBox.get_size(), axis);
    const float viewSize = ScrollAxisOf(m_ViewBox.get_size(), axis);
    const float contentMin = ScrollAxisOf(m_ContentBox.get_min(), axis);
    const float viewMin = ScrollAxisOf(m_ViewBox.get_min(), axis);
    // UpdateBounds pads small content to the view size, so this also guards the division when
    // everything fits. The answer is then 0 or 1, depending on which side the content lies.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0F : 0.0F;
    // 0 means the lower edges meet, 1 the upper ones. A view from 0 to 200 over content from -100
    // to 400 gives 100 / 300. Overshoot yields values outside 0 to 1.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

float ScrollRect::get_horizontalFraction()
{
    return NormalizedOn(0);
}

float ScrollRect::get_verticalFraction()
{
    return NormalizedOn(1);
}

void ScrollRect::SetFraction(float value, int32_t axis)
{
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = ScrollAxisOf(m_ContentBox.get_size(), axis) - ScrollAxisOf(m_ViewBox.get_size(), axis);
    Vector3 local = m_Content->get_transform()->get_localPosition();
    float& coordinate = axis == 0 ? local.x : local.y;
    // Shifts the content so that its lower edge lies value * hidden below the view's. With 300
    // hidden, value 0.5, the view's edge at 0 and the content's at -100, it moves by -50, to -150.
    const float target = coordinate + (ScrollAxisOf(m_ViewBox.get_min(), axis) - value * hidden) -
                         ScrollAxisOf(m_ContentBox.get_min(), axis);
    // Tiny differences are ignored, so writing back a fraction just read neither moves the content
    // nor stops its velocity. A real move stops only this axis.
    if (std::fabs(coordinate - target) > 0.01F)
    {
        coordinate = target;
        m_Content->get_transform()->set_localPosition(local);
        ScrollAxis(m_Velocity, axis) = 0.0F;
        UpdateBounds();
    }
}

void ScrollRect::UpdateBounds()
{
    const ZozezEngine::Rect view = ViewRect()->get_rect();
    m_ViewBox = Bounds(Vector3(view.x + view.width * 0.5F, view.y + view.height * 0.5F, 0.0F),
                          Vector3(view.width, view.height, 0.0F));
    m_ContentBox = GetBounds();
    if (IsNull(m_Content))
        return;
    Vector3 size = m_ContentBox.get_size();
    Vector3 centre = m_ContentBox.get_center();
    const Vector3 viewSize = m_ViewBox.get_size();
    const Vector2 pivot = m_Content->get_pivot();
    const float excessX = viewSize.x - size.x;
    // Content smaller than the view is treated as if it filled it, growing around its pivot. In a
    // 200 view, content from 0 to 100 with pivot 0 gets its centre moved from 50 to 100 and spans
    // 0 to 200, so its left edge is the one held in place.
    if (excessX > 0.0F)
    {
        centre.x -= excessX * (pivot.x - 0.5F);
        size.x = viewSize.x;
    }
    const float excessY = viewSize.y - size.y;
    if (excessY > 0.0F)
    {
        centre.y -= excessY * (pivot.y - 0.5F);
        size.y = viewSize.y;
    }
    m_ContentBox = Bounds(centre, size);
}

Bounds ScrollRect::GetBounds()
{
    if (IsNull(m_Content))
        return Bounds(Vector3(0, 0, 0), Vector3(0, 0, 0));
    m_Content->GetWorldCorners(m_CornerScratch);
    // Going through world space accounts for scale and rotation between content and view; the box
    // encloses all four transformed corners.
    const ZozezEngine::Matrix4x4 toView = ViewRect()->get_transform()->get_worldToLocalMatrix();
    Vector3 min(FLT_MAX, FLT_MAX, FLT_MAX);
    Vector3 max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 p = toView.MultiplyPoint3x4((*m_CornerScratch)[i]);
        min = Vector3(std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z));
        max = Vector3(std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z));
    }
    // Bounds takes a centre and a size, so it starts as a point at min and is stretched to max.
    Bounds bounds(min, Vector3(0, 0, 0));
    bounds.Encapsulate(max);
    return bounds;
}

// Gives the correction that, added after moving by delta, closes a gap between the content's edge
// and the view's. Content ending at 150 in a view ending at 200 gives +50. The padding in
// UpdateBounds makes content at least as large as the view, so at most one edge per axis can leave
// a gap. Free movement and disabled axes give 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta)
{
    Vector2 offset(0, 0);
    if (m_MovementType == BoundsMode::Free)
        return offset;
    Vector2 min = Flat(m_ContentBox.get_min());
    Vector2 max = Flat(m_ContentBox.get_max());
    const Vector2 viewMin = Flat(m_ViewBox.get_min());
    const Vector2 viewMax = Flat(m_ViewBox.get_max());
    if (m_Horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (m_Vertical)
    {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}
} // namespace ZozezEngine::UI
