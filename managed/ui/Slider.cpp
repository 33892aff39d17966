/*
 * Turns pointer, drag and move input into a number for the slider and the scrollbar, and turns
 * that number back into anchors for the handle and the fill. The input handlers work out a new
 * value and hand it to SetValue, which limits and stores it, updates the visuals and then raises
 * the change event. UpdateReferences caches the parents of the moving rects; drawing and dragging
 * measure against those parents, so it has to run first whenever a rect is replaced. Both controls
 * share the helpers for anchors, axis moves and neighbour lookup. The slider works between two
 * bounds, while the scrollbar stores 0..1 and applies its steps when get_value reads it.
 */
#include "managed/ui/Slider.h"

#include "managed/ui/SetIfChanged.h"

#include "managed/ui/detail/TypedEvent.h"
#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/Mathf.h"

namespace ZozezEngine::UI
{
namespace
{
using ZozezEngine::Vector2;
using EventSystems::MoveDirection;

// Returns a reference so that callers can assign to the chosen component; axis 0 is x and any
// other number is y.
float& AxisOf(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

void SetAnchors(ZozezEngine::RectTransform* rect, Vector2 min, Vector2 max)
{
    rect->set_anchorMin(min);
    rect->set_anchorMax(max);
}

// Moves along the control's own axis change the value; true when the move was used.
template <class Control> bool MoveAlongAxis(Control* control, EventSystems::AxisEventData* eventData, float current)
{
    // The step and direction are read from the control, so one template serves both classes
    // without a common base for these getters.
    const bool horizontal = control->get_axis() == 0;
    const bool reversed = control->get_reversed();
    const float step = control->get_moveStep();
    float sign = 0.0F;
    switch (eventData->moveDir)
    {
        case MoveDirection::Left:
            // A move across the control's axis, or one with a live neighbour on that side, is
            // refused here so that the caller can pass it on as navigation. With automatic
            // navigation the control's own overrides return null along its axis, so the value
            // changes instead.
            if (!horizontal || IsAlive(EventSystems::detail::CallVirtual<Selectable*>(control, "FindNeighbourLeft")))
                return false;
            sign = -1.0F;
            break;
        case MoveDirection::Right:
            if (!horizontal || IsAlive(EventSystems::detail::CallVirtual<Selectable*>(control, "FindNeighbourRight")))
                return false;
            sign = 1.0F;
            break;
        case MoveDirection::Up:
            if (horizontal || IsAlive(EventSystems::detail::CallVirtual<Selectable*>(control, "FindNeighbourUp")))
                return false;
            sign = 1.0F;
            break;
        case MoveDirection::Down:
            if (horizontal || IsAlive(EventSystems::detail::CallVirtual<Selectable*>(control, "FindNeighbourDown")))
                return false;
            sign = -1.0F;
            break;
        default:
            // Any other direction counts as used: neither the value nor the selection changes.
            return true;
    }
    // Reversal flips the sign so that the handle follows the key. On a RightToLeft control a Right
    // move lowers the value, and since the handle sits at 1 minus the fraction, it goes right.
    control->SetValue(current + (reversed ? -sign : sign) * step, true);
    return true;
}

// Automatic navigation along the control's own axis stays on the control.
bool KeepsAxis(Selectable* control, int32_t controlAxis, int32_t sideAxis)
{
    // sideAxis is the axis of the side being asked about: 0 for left and right, 1 for up and down.
    // Only a match in Automatic mode blocks the neighbour; other modes keep their usual lookup.
    return control->get_navigation().m_Mode == NavigationMode::Automatic && controlAxis == sideAxis;
}

bool ContainsPointer(ZozezEngine::RectTransform* rect, EventSystems::PointerEventData* eventData)
{
    return ZozezEngine::RectTransformUtility::RectangleContainsScreenPoint(rect, eventData->position,
                                                                           eventData->get_enterEventCamera());
}
} // namespace

void SliderValueEvent::Ctor()
{
    ZozezEngine::Events::ZozezEvent<float>::Ctor();
}

SliderValueEvent* SliderValueEvent::New()
{
    return detail::NewEvent<SliderValueEvent>();
}

void ScrollbarValueEvent::Ctor()
{
    ZozezEngine::Events::ZozezEvent<float>::Ctor();
}

ScrollbarValueEvent* ScrollbarValueEvent::New()
{
    return detail::NewEvent<ScrollbarValueEvent>();
}

// --- Slider ---

void Slider::Ctor()
{
    Selectable::Ctor();
    m_MaxValue = 1.0F;
    m_Value = 1.0F;
    m_OnValueChanged = SliderValueEvent::New();
}

void Slider::set_fillRect(ZozezEngine::RectTransform* value)
{
    // Setting the same rect again skips both the lookup and the redraw.
    if (!SetIfChanged(m_FillRect, value))
        return;
    // The cached parent must match the new rect before UpdateVisuals tests and uses it.
    UpdateReferences();
    UpdateVisuals();
}

void Slider::set_handleRect(ZozezEngine::RectTransform* value)
{
    if (!SetIfChanged(m_HandleRect, value))
        return;
    UpdateReferences();
    UpdateVisuals();
}

void Slider::set_direction(SliderDirection value)
{
    if (SetIfChanged(m_Direction, value))
        UpdateVisuals();
}

void Slider::set_minValue(float value)
{
    if (!SetIfChanged(m_MinValue, value))
        return;
    // Passing the stored value through SetValue applies the new bound and notifies if the value
    // had to move.
    SetValue(m_Value, true);
    // Needed even when the value stayed put, because the fraction depends on the bounds. With
    // 0..10 and value 5, raising the minimum to 4 keeps 5 but takes the fraction from 0.5 to about
    // 0.17.
    UpdateVisuals();
}

void Slider::set_maxValue(float value)
{
    if (!SetIfChanged(m_MaxValue, value))
        return;
    SetValue(m_Value, true);
    UpdateVisuals();
}

void Slider::set_roundToIntegers(bool value)
{
    if (!SetIfChanged(m_WholeNumbers, value))
        return;
    // Switching whole numbers on rounds the stored value here, so 2.3 becomes 2 and listeners hear
    // of it. Switching them off leaves the rounded value in place.
    SetValue(m_Value, true);
    UpdateVisuals();
}

float Slider::get_value()
{
    return m_WholeNumbers ? ZozezEngine::Mathf::Round(m_Value) : m_Value;
}

float Slider::get_fraction()
{
    // Nearly equal bounds leave no range to divide by, so the fraction is 0.
    if (ZozezEngine::Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0F;
    return ZozezEngine::Mathf::InverseLerp(m_MinValue, m_MaxValue, get_value());
}

void Slider::set_fraction(float value)
{
    // The fraction is limited to 0..1 and then mapped onto the bounds: with -1..3, 0.25 gives 0.
    // The result goes through set_value, so it is rounded if needed and listeners are notified.
    set_value(m_MinValue + (m_MaxValue - m_MinValue) * ZozezEngine::Mathf::Clamp01(value));
}

void Slider::SetValue(float input, bool notify)
{
    float v = input < m_MinValue ? m_MinValue : (input > m_MaxValue ? m_MaxValue : input);
    // Rounding comes after the bounds test: with bounds 0..10 and whole numbers, 12 becomes 10 and
    // 3.6 becomes 4.
    if (m_WholeNumbers)
        v = ZozezEngine::Mathf::Round(v);
    // An unchanged result ends here without a redraw or an event, which is why callers that
    // changed something else call UpdateVisuals themselves.
    if (v == m_Value)
        return;
    // Value and visuals are updated before the event, so a listener that reads the slider sees the
    // new state. A listener that sets the same value again stops at the test above.
    m_Value = v;
    UpdateVisuals();
    if (notify)
        m_OnValueChanged->Invoke(v);
}

void Slider::ChangeDirection(SliderDirection direction, bool adjustLayout)
{
    // Axis and reversal are computed from m_Direction, so the old ones must be read before
    // set_direction replaces it.
    const int32_t oldAxis = get_axis();
    const bool oldReversed = get_reversed();
    set_direction(direction);
    if (!adjustLayout)
        return;
    auto* rect = Managed::Cast<ZozezEngine::RectTransform>(get_transform());
    if (get_axis() != oldAxis)
        ZozezEngine::RectTransformUtility::FlipLayoutAxes(rect, true, true);
    // The flip runs along the new axis, after any swap of axes. Going from LeftToRight to
    // TopToBottom does both steps; going to BottomToTop only swaps the axes.
    if (get_reversed() != oldReversed)
        ZozezEngine::RectTransformUtility::FlipLayoutOnAxis(rect, get_axis(), true, true);
}

void Slider::UpdateReferences()
{
    if (IsAlive(m_FillRect))
    {
        m_FillTransform = m_FillRect->get_transform();
        m_FillImage = m_FillRect->GetComponent<Image>();
        if (ZozezEngine::Transform* parent = m_FillTransform->get_parent())
            m_FillArea = Managed::As<ZozezEngine::RectTransform>(parent);
    }
    else
    {
        // Without a live fill rect the area is dropped, so UpdateVisuals skips the fill and
        // UpdateDrag cannot measure against it.
        m_FillArea = nullptr;
        m_FillImage = nullptr;
    }
    if (IsAlive(m_HandleRect))
    {
        m_HandleTransform = m_HandleRect->get_transform();
        if (ZozezEngine::Transform* parent = m_HandleTransform->get_parent())
            m_HandleArea = Managed::As<ZozezEngine::RectTransform>(parent);
    }
    else
        m_HandleArea = nullptr;
}

void Slider::UpdateVisuals()
{
    // The record is rebuilt on each pass, so it lists just the rects driven this time and not one
    // that was replaced.
    m_DrivenRecord.Clear();
    const float nv = get_fraction();
    const int32_t axis = get_axis();
    if (IsAlive(m_FillArea) && IsAlive(m_FillRect))
    {
        m_DrivenRecord.Add(this, m_FillRect, ZozezEngine::DrivenRectTracker::kAnchors);
        Vector2 min(0, 0);
        Vector2 max(1, 1);
        // A Filled image shows the value through its fill amount, and its rect stays stretched
        // over the whole area. Other fills are stretched by anchors: at 0.3 they cover 0..0.3 of
        // the axis, or 0.7..1 when reversed.
        if (IsAlive(m_FillImage) && m_FillImage->get_type() == ImageType::Filled)
            m_FillImage->set_fillAmount(nv);
        else if (get_reversed())
            AxisOf(min, axis) = 1.0F - nv;
        else
            AxisOf(max, axis) = nv;
        SetAnchors(m_FillRect, min, max);
    }
    if (IsAlive(m_HandleArea) && IsAlive(m_HandleRect))
    {
        m_DrivenRecord.Add(this, m_HandleRect, ZozezEngine::DrivenRectTracker::kAnchors);
        Vector2 min(0, 0);
        Vector2 max(1, 1);
        // Both anchors meet at one point on the axis and still span the other one: a horizontal
        // slider at 0.3 gets (0.3, 0) and (0.3, 1).
        AxisOf(min, axis) = AxisOf(max, axis) = get_reversed() ? 1.0F - nv : nv;
        SetAnchors(m_HandleRect, min, max);
    }
}

bool Slider::MayDrag(EventSystems::PointerEventData* eventData)
{
    return IsActive() && CanInteractVirtual() && eventData->button == EventSystems::PointerButton::Left;
}

void Slider::UpdateDrag(EventSystems::PointerEventData* eventData, ZozezEngine::Camera* camera)
{
    // The handle's area is preferred as the measure; a slider with only a fill can still be
    // dragged over the fill's area.
    ZozezEngine::RectTransform* area = IsAlive(m_HandleArea) ? m_HandleArea : m_FillArea;
    if (IsNull(area))
        return;
    const ZozezEngine::Rect r = area->get_rect();
    const int32_t axis = get_axis();
    const float length = axis == 0 ? r.width : r.height;
    // An area without length would make the division below meaningless, so the value is left
    // alone.
    if (length <= 0.0F)
        return;
    Vector2 local;
    if (!ZozezEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(area, eventData->position, camera, local))
        return;
    // Subtracting the rect's corner turns the local point into a distance from its left or bottom
    // edge. With x -100, width 200, no grab offset and a local x of 50, the distance is 150 and t
    // is 0.75, or a fraction of 0.25 when reversed.
    local = Vector2(local.x - r.x - m_GrabOffset.x, local.y - r.y - m_GrabOffset.y);
    const float t = ZozezEngine::Mathf::Clamp01(AxisOf(local, axis) / length);
    set_fraction(get_reversed() ? 1.0F - t : t);
}

void Slider::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Cleared on each accepted press, so that an offset from an earlier grab cannot shift this
    // one.
    m_GrabOffset = Vector2(0, 0);
    if (IsAlive(m_HandleArea) && ContainsPointer(m_HandleRect, eventData))
    {
        Vector2 local;
        // A press on the handle keeps the value and just remembers where it was grabbed, so the
        // handle does not jump under the pointer. A press elsewhere goes on to UpdateDrag and
        // moves the value there at once.
        if (ZozezEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                m_HandleRect, eventData->position, eventData->get_pressEventCamera(), local))
            m_GrabOffset = local;
        return;
    }
    UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData))
        UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnMove(EventSystems::AxisEventData* eventData)
{
    // The order matters: MoveAlongAxis changes the value, so it is reached only by an active,
    // interactable slider. Otherwise, or when it refuses the move, the base class handles it.
    if (!IsActive() || !CanInteractVirtual() || !MoveAlongAxis(this, eventData, get_value()))
        Selectable::OnMove(eventData);
}

Selectable* Slider::FindNeighbourLeft()
{
    return KeepsAxis(this, get_axis(), 0) ? nullptr : Selectable::FindNeighbourLeft();
}

Selectable* Slider::FindNeighbourRight()
{
    return KeepsAxis(this, get_axis(), 0) ? nullptr : Selectable::FindNeighbourRight();
}

Selectable* Slider::FindNeighbourUp()
{
    return KeepsAxis(this, get_axis(), 1) ? nullptr : Selectable::FindNeighbourUp();
}

Selectable* Slider::FindNeighbourDown()
{
    return KeepsAxis(this, get_axis(), 1) ? nullptr : Selectable::FindNeighbourDown();
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateReferences();
    // Bounds and rounding are applied again without an event. References come first because
    // SetValue may redraw.
    SetValue(m_Value, false);
    // SetValue returns early for an unchanged value, so the visuals are updated here regardless.
    UpdateVisuals();
}

void Slider::OnDisable()
{
    m_DrivenRecord.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    if (IsActive())
        UpdateVisuals();
}

// --- Scrollbar ---

void Scrollbar::Ctor()
{
    Selectable::Ctor();
    m_Value = 1.0F;
    m_Size = 0.2F;
    m_OnValueChanged = ScrollbarValueEvent::New();
}

float Scrollbar::Stepped(float stored, int32_t steps)
{
    // Fewer than two steps means continuous; this also keeps the divisor below from being zero at
    // one step.
    if (steps < 2)
        return stored;
    // N steps give N - 1 equal gaps. With 5 steps, 0.3 becomes Round(1.2) / 4, which is 0.25.
    return ZozezEngine::Mathf::Round(stored * float(steps - 1)) / float(steps - 1);
}

float Scrollbar::get_value()
{
    return Stepped(m_Value, m_NumberOfSteps);
}

void Scrollbar::set_handleRect(ZozezEngine::RectTransform* value)
{
    if (!SetIfChanged(m_HandleRect, value))
        return;
    UpdateReferences();
    UpdateVisuals();
}

void Scrollbar::set_direction(ScrollbarDirection value)
{
    if (SetIfChanged(m_Direction, value))
        UpdateVisuals();
}

void Scrollbar::set_size(float value)
{
    // The clamp comes before the comparison, so setting 1.5 on a bar already at size 1 counts as
    // no change.
    if (SetIfChanged(m_Size, ZozezEngine::Mathf::Clamp01(value)))
        UpdateVisuals();
}

void Scrollbar::set_stepCount(int32_t value)
{
    if (!SetIfChanged(m_NumberOfSteps, value))
        return;
    SetValue(m_Value, true);
    UpdateVisuals();
}

void Scrollbar::SetValue(float input, bool notify)
{
    // The stored value before is compared with the stepped value after.
    const float previous = m_Value;
    // The unstepped number is stored, so setting the step count back to 0 makes the finer position
    // readable again.
    m_Value = ZozezEngine::Mathf::Clamp01(input);
    const float now = get_value();
    if (previous == now)
        return;
    UpdateVisuals();
    if (notify)
        m_OnValueChanged->Invoke(now);
}

void Scrollbar::ChangeDirection(ScrollbarDirection direction, bool adjustLayout)
{
    // Read before the direction changes, as both are computed from it.
    const int32_t oldAxis = get_axis();
    const bool oldReversed = get_reversed();
    set_direction(direction);
    if (!adjustLayout)
        return;
    auto* rect = Managed::Cast<ZozezEngine::RectTransform>(get_transform());
    if (get_axis() != oldAxis)
        ZozezEngine::RectTransformUtility::FlipLayoutAxes(rect, true, true);
    if (get_reversed() != oldReversed)
        ZozezEngine::RectTransformUtility::FlipLayoutOnAxis(rect, get_axis(), true, true);
}

void Scrollbar::UpdateReferences()
{
    ZozezEngine::Transform* parent = IsAlive(m_HandleRect) ? m_HandleRect->get_parent() : nullptr;
    m_TrackArea = parent != nullptr ? Managed::As<ZozezEngine::RectTransform>(parent) : nullptr;
}

void Scrollbar::UpdateVisuals()
{
    m_DrivenRecord.Clear();
    if (IsNull(m_TrackArea) || IsNull(m_HandleRect))
        return;
    m_DrivenRecord.Add(this, m_HandleRect, ZozezEngine::DrivenRectTracker::kAnchors);
    Vector2 min(0, 0);
    Vector2 max(1, 1);
    const int32_t axis = get_axis();
    // The handle can travel over the part of the track it does not cover. With size 0.2 and value
    // 0.25 the movement is 0.2, which gives anchors 0.2..0.4, or 0.6..0.8 when reversed.
    const float movement = get_value() * (1.0F - m_Size);
    if (get_reversed())
    {
        AxisOf(min, axis) = 1.0F - movement - m_Size;
        AxisOf(max, axis) = 1.0F - movement;
    }
    else
    {
        AxisOf(min, axis) = movement;
        AxisOf(max, axis) = movement + m_Size;
    }
    SetAnchors(m_HandleRect, min, max);
}

bool Scrollbar::MayDrag(EventSystems::PointerEventData* eventData)
{
    return IsActive() && CanInteractVirtual() && eventData->button == EventSystems::PointerButton::Left;
}

void Scrollbar::OnBeginDrag(EventSystems::PointerEventData* eventData)
{
    // Dragging takes over from paging: ClickRepeat leaves its loop when it next tests this flag.
    m_PagingHeld = false;
    if (!MayDrag(eventData) || IsNull(m_TrackArea))
        return;
    m_GrabOffset = Vector2(0, 0);
    Vector2 local;
    if (ContainsPointer(m_HandleRect, eventData) &&
        ZozezEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            m_HandleRect, eventData->position, eventData->get_pressEventCamera(), local))
    {
        const ZozezEngine::Rect r = m_HandleRect->get_rect();
        // The grab is measured from the handle's centre, because UpdateDrag works out where that
        // centre should go.
        m_GrabOffset = Vector2(local.x - (r.x + r.width * 0.5F), local.y - (r.y + r.height * 0.5F));
    }
}

void Scrollbar::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData) && IsAlive(m_TrackArea))
        UpdateDrag(eventData);
}

void Scrollbar::UpdateDrag(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::PointerButton::Left)
        return;
    Vector2 cursor;
    if (!ZozezEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            m_TrackArea, eventData->position, eventData->get_pressEventCamera(), cursor))
        return;
    const ZozezEngine::Rect track = m_TrackArea->get_rect();
    const ZozezEngine::Rect handle = m_HandleRect->get_rect();
    const Vector2 delta = m_HandleRect->get_sizeDelta();
    // The wanted handle centre, measured from the track's lower left corner.
    const Vector2 corner(cursor.x - m_GrabOffset.x - track.x, cursor.y - m_GrabOffset.y - track.y);
    // Taking sizeDelta off the handle's size leaves the span between its anchors; half of that
    // leads from the centre to the lower edge of the span, which is what the value describes.
    const Vector2 handlePos(corner.x - (handle.width - delta.x) * 0.5F, corner.y - (handle.height - delta.y) * 0.5F);
    const float length = get_axis() == 0 ? track.width : track.height;
    // On a 200 wide track with size 0.2 and no size delta, 160 remain. A centre at 60 gives an
    // edge at 40 and a value of 0.25, or 0.75 for RightToLeft.
    const float remaining = length * (1.0F - m_Size);
    // A handle as long as the track has nowhere to go, and the divisions below need a length above
    // zero.
    if (remaining <= 0.0F)
        return;
    switch (m_Direction)
    {
        case ScrollbarDirection::LeftToRight:
            SetValue(handlePos.x / remaining, true);
            break;
        case ScrollbarDirection::RightToLeft:
            SetValue(1.0F - handlePos.x / remaining, true);
            break;
        case ScrollbarDirection::BottomToTop:
            SetValue(handlePos.y / remaining, true);
            break;
        case ScrollbarDirection::TopToBottom:
            SetValue(1.0F - handlePos.y / remaining, true);
            break;
    }
}

void Scrollbar::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Set before the coroutine starts, as its loop tests the flag on entry.
    m_PagingHeld = true;
    m_PageRepeat = StartCoroutine(ClickRepeat(eventData));
}

void Scrollbar::OnPointerUp(EventSystems::PointerEventData* eventData)
{
    Selectable::OnPointerUp(eventData);
    m_PagingHeld = false;
}

Managed::Enumerator Scrollbar::ClickRepeat(EventSystems::PointerEventData* eventData)
{
    while (m_PagingHeld)
    {
        Vector2 local;
        // Position and handle are looked at again on each pass, so paging pauses once the handle
        // lies under the pointer and resumes if the pointer is outside it again.
        if (!ContainsPointer(m_HandleRect, eventData) &&
            ZozezEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                m_HandleRect, eventData->position, eventData->get_pressEventCamera(), local))
        {
            // Towards the pointer, whichever way the bar faces.
            float c = get_axis() == 0 ? local.x : local.y;
            if (get_reversed())
                c = -c;
            // One page is one handle size: at value 0.5 and size 0.2, a press beyond the handle
            // asks for 0.7. SetValue clamps at the ends.
            SetValue(c < 0.0F ? get_value() - m_Size : get_value() + m_Size, true);
        }
        // Waiting for the end of the frame limits paging to one page per frame while the press is
        // held.
        co_yield Managed::New<ZozezEngine::WaitForEndOfFrame>();
    }
    m_PageRepeat = nullptr;
}

void Scrollbar::OnMove(EventSystems::AxisEventData* eventData)
{
    // A move that the bar cannot use along its own axis falls through to ordinary navigation.
    if (!IsActive() || !CanInteractVirtual() || !MoveAlongAxis(this, eventData, get_value()))
        Selectable::OnMove(eventData);
}

Selectable* Scrollbar::FindNeighbourLeft()
{
    return KeepsAxis(this, get_axis(), 0) ? nullptr : Selectable::FindNeighbourLeft();
}

Selectable* Scrollbar::FindNeighbourRight()
{
    return KeepsAxis(this, get_axis(), 0) ? nullptr : Selectable::FindNeighbourRight();
}

Selectable* Scrollbar::FindNeighbourUp()
{
    return KeepsAxis(this, get_axis(), 1) ? nullptr : Selectable::FindNeighbourUp();
}

Selectable* Scrollbar::FindNeighbourDown()
{
    return KeepsAxis(this, get_axis(), 1) ? nullptr : Selectable::FindNeighbourDown();
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateReferences();
    // Clamps the stored value quietly; enabling the bar raises no event.
    SetValue(m_Value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    m_DrivenRecord.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    // An inactive bar leaves its handle alone; OnEnable brings it up to date later.
    if (IsActive())
        UpdateVisuals();
}
} // namespace ZozezEngine::UI
