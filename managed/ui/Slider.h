/*
 * Keeps the settings of both controls beside what is worked out from them at run time: parent
 * areas, grab offset and driven record. The setters and SetValue refresh that derived part, while
 * a field written directly leaves it as it was until a later refresh such as OnEnable. Axis and
 * reversal are not stored but computed from the direction on each call. The two classes have much
 * the same surface but share no base for it beyond Selectable, so a change to one does not reach
 * the other.
 */
#pragma once
// ZozezEngine.UI.Slider and ZozezEngine.UI.Scrollbar: selectables that map a number onto a
// handle inside a rect and change it by dragging, clicking and moves. The slider holds a value
// between two bounds (optionally whole) and stretches a fill; the scrollbar holds 0..1 with a
// handle size and optional steps, and pages by the handle size while a press is held beside
// the handle. Main thread.

#include "managed/ui/CanvasUpdateRegistry.h"
#include "managed/ui/Selectable.h"

#include "managed/engine/YieldInstruction.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Enumerator.h"

namespace ZozezEngine::UI
{
// LeftToRight 0, RightToLeft 1, BottomToTop 2, TopToBottom 3 (both controls).
enum class SliderDirection : int32_t
{
    // The numbers carry meaning: get_axis treats those above 1 as vertical, so the horizontal pair
    // must stay at 0 and 1.
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};
ZZ_ENUM(SliderDirection);
using ScrollbarDirection = SliderDirection;

// Raised with the new value.
class SliderValueEvent : public ZozezEngine::Events::ZozezEvent<float>
{
    ZZ_CLASS_EX(SliderValueEvent, ZozezEngine::Events::ZozezEvent<float>,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static SliderValueEvent* New();
};

// The same float payload as the slider's event, but a class of its own; the two are not
// interchangeable.
class ScrollbarValueEvent : public ZozezEngine::Events::ZozezEvent<float>
{
    ZZ_CLASS_EX(ScrollbarValueEvent, ZozezEngine::Events::ZozezEvent<float>,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static ScrollbarValueEvent* New();
};

// A selectable whose value passes through SetValue on its way from input, from code and from
// changes to the bounds. Fill and handle are both optional: each is drawn only when it and its
// parent area are alive, and dragging needs at least one of the two areas.
class Slider : public Selectable
{
    ZZ_CLASS(Slider, Selectable);
    ZZ_ADD_COMPONENT_MENU("UI/Slider", 0);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent,
                            (&ZozezEngine::RequireComponent::Init<ZozezEngine::RectTransform>));

public:
    ZZ_IMPLEMENTS(EventSystems::IDragHandler);
    ZZ_IMPLEMENTS(EventSystems::IDragCandidateHandler);
    ZZ_IMPLEMENTS(ICanvasElement);

    // Assign through set_fillRect, which also looks up the image and parent area again; the same
    // goes for the handle and its setter.
    ZZ_FIELD(ZozezEngine::RectTransform*, m_FillRect);
    ZZ_FIELD(ZozezEngine::RectTransform*, m_HandleRect);
    ZZ_FIELD(SliderDirection, m_Direction);
    // Lower bound. SetValue tests it before the upper one, and a change to either bound sends the
    // stored value through SetValue again.
    ZZ_FIELD(float, m_MinValue);
    ZZ_FIELD(float, m_MaxValue);
    // Rounds both on store and on read, and makes a move step exactly 1.
    ZZ_FIELD(bool, m_WholeNumbers);
    // The stored value, in the units of the bounds and not as a fraction; get_fraction does the
    // conversion.
    ZZ_FIELD(float, m_Value);
    ZZ_PRIVATE_FIELD(SliderValueEvent*, m_OnValueChanged);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    // This and the next four are caches filled by UpdateReferences from the two rects above.
    ZZ_PRIVATE_FIELD(Image*, m_FillImage);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, m_FillTransform);
    ZZ_PRIVATE_FIELD(ZozezEngine::RectTransform*, m_FillArea);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, m_HandleTransform);
    ZZ_PRIVATE_FIELD(ZozezEngine::RectTransform*, m_HandleArea);
    // Where the handle was grabbed, in the handle's own local space. It is zero after a press
    // beside the handle, and UpdateDrag subtracts it from the pointer.
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_GrabOffset);
    // Notes which rects have their anchors set by this slider. It is rebuilt by each UpdateVisuals
    // and emptied on disable.
    ZZ_PRIVATE_FIELD(ZozezEngine::DrivenRectTracker, m_DrivenRecord);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ZozezEngine::RectTransform* get_fillRect() const { return m_FillRect; }
    ZZ_METHOD(get_fillRect);
    void set_fillRect(ZozezEngine::RectTransform* value);
    ZZ_METHOD(set_fillRect);
    ZozezEngine::RectTransform* get_handleRect() const { return m_HandleRect; }
    ZZ_METHOD(get_handleRect);
    void set_handleRect(ZozezEngine::RectTransform* value);
    ZZ_METHOD(set_handleRect);
    SliderDirection get_direction() const { return m_Direction; }
    ZZ_METHOD(get_direction);
    void set_direction(SliderDirection value);
    ZZ_METHOD(set_direction);
    float get_minValue() const { return m_MinValue; }
    ZZ_METHOD(get_minValue);
    void set_minValue(float value);
    ZZ_METHOD(set_minValue);
    float get_maxValue() const { return m_MaxValue; }
    ZZ_METHOD(get_maxValue);
    void set_maxValue(float value);
    ZZ_METHOD(set_maxValue);
    bool get_roundToIntegers() const { return m_WholeNumbers; }
    ZZ_METHOD(get_roundToIntegers);
    void set_roundToIntegers(bool value);
    ZZ_METHOD(set_roundToIntegers);
    // Rounds on read as well, so a fractional number written straight to the field still reads as
    // whole.
    float get_value();
    ZZ_METHOD(get_value);
    void set_value(float value) { SetValue(value, true); }
    ZZ_METHOD(set_value);
    float get_fraction();
    ZZ_METHOD(get_fraction);
    void set_fraction(float value);
    ZZ_METHOD(set_fraction);
    SliderValueEvent* get_onValueChanged() const { return m_OnValueChanged; }
    ZZ_METHOD(get_onValueChanged);
    // A tenth of the range for continuous values: 0..50 moves by 5.
    float get_moveStep() const { return m_WholeNumbers ? 1.0F : (m_MaxValue - m_MinValue) * 0.1F; }
    ZZ_METHOD(get_moveStep);
    // 0 is horizontal and 1 is vertical, the numbering that AxisOf and KeepsAxis expect.
    int32_t get_axis() const { return int32_t(m_Direction) > 1 ? 1 : 0; }
    ZZ_METHOD(get_axis);
    // True when the value grows towards the left or the bottom, against the direction of the
    // anchors; drawing, dragging and moves then use 1 minus the fraction or flip the sign.
    bool get_reversed() const
    {
        return m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
    }
    ZZ_METHOD(get_reversed);

    // Limits, rounds, stores and redraws; notify decides only whether listeners are told. OnEnable
    // passes false.
    void SetValue(float input, bool notify);
    ZZ_METHOD(SetValue);
    // With adjustLayout the rect is turned along with the direction; without it this equals
    // set_direction.
    void ChangeDirection(SliderDirection direction, bool adjustLayout);
    ZZ_METHOD(ChangeDirection);

    // Empty because the setters and handlers call UpdateVisuals directly instead of waiting for a
    // canvas rebuild.
    void Rebuild(CanvasUpdate) {}
    ZZ_METHOD(Rebuild);
    ZozezEngine::Transform* get_transform() { return ZozezEngine::Component::get_transform(); }
    ZZ_METHOD(get_transform);
    bool IsDestroyed() { return IsNull(this); }
    ZZ_METHOD(IsDestroyed);

    void OnPointerDown(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnPointerDown);
    void OnDrag(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnDrag);
    // Without the threshold a drag starts at the first movement, so small adjustments are not
    // swallowed.
    void OnDragCandidate(EventSystems::PointerEventData* eventData) { eventData->useDragThreshold = false; }
    ZZ_METHOD(OnDragCandidate);
    void OnMove(EventSystems::AxisEventData* eventData);
    ZZ_METHOD(OnMove);
    // The four neighbour lookups return null along the slider's own axis under automatic
    // navigation. MoveAlongAxis relies on this: a live neighbour there would take the move away
    // from the value.
    Selectable* FindNeighbourLeft();
    ZZ_METHOD(FindNeighbourLeft);
    Selectable* FindNeighbourRight();
    ZZ_METHOD(FindNeighbourRight);
    Selectable* FindNeighbourUp();
    ZZ_METHOD(FindNeighbourUp);
    Selectable* FindNeighbourDown();
    ZZ_METHOD(FindNeighbourDown);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnRectTransformDimensionsChange();
    ZZ_METHOD(OnRectTransformDimensionsChange);
    // Clears the driven record, then the selectable's disable.
    void OnDisable();
    ZZ_METHOD(OnDisable);

private:
    // Requires an active, interactable slider and the left button. It is asked again on each drag
    // event, so a slider disabled in mid-drag stops following.
    bool MayDrag(EventSystems::PointerEventData* eventData);
    // Must run after either rect changes and before UpdateVisuals, which reads the caches.
    void UpdateReferences();
    void UpdateVisuals();
    // Leaves the value as it was when there is no area, the area has no length or the screen point
    // cannot be converted.
    void UpdateDrag(EventSystems::PointerEventData* eventData, ZozezEngine::Camera* camera);
};

// A selectable whose handle covers a share of the track equal to its size, so the value describes
// a position within the uncovered rest. A press starts paging through a coroutine; a drag ends the
// paging and moves the handle with the pointer.
class Scrollbar : public Selectable
{
    ZZ_CLASS(Scrollbar, Selectable);
    ZZ_ADD_COMPONENT_MENU("UI/Scrollbar", 0);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent,
                            (&ZozezEngine::RequireComponent::Init<ZozezEngine::RectTransform>));

public:
    ZZ_IMPLEMENTS(EventSystems::IBeginDragHandler);
    ZZ_IMPLEMENTS(EventSystems::IDragHandler);
    ZZ_IMPLEMENTS(EventSystems::IDragCandidateHandler);
    ZZ_IMPLEMENTS(ICanvasElement);

    ZZ_FIELD(ZozezEngine::RectTransform*, m_HandleRect);
    ZZ_FIELD(ScrollbarDirection, m_Direction);
    // Kept clamped but not stepped by SetValue; read it through get_value to get the stepped
    // number.
    ZZ_FIELD(float, m_Value);
    ZZ_RANGE(0, 1);
    // The handle's share of the track and also the length of one page. At 1 the handle fills the
    // track and dragging has no effect.
    ZZ_FIELD(float, m_Size);
    ZZ_RANGE(0, 1);
    // 0 and 1 both mean continuous; from 2 on, the value snaps to that many evenly spaced
    // positions, both ends included.
    ZZ_FIELD(int32_t, m_NumberOfSteps);
    ZZ_RANGE(0, 11);
    ZZ_PRIVATE_FIELD(ScrollbarValueEvent*, m_OnValueChanged);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_SPACE(6);
    // The handle's parent, cached by UpdateReferences; null when the handle is gone, which turns
    // off drawing and dragging.
    ZZ_PRIVATE_FIELD(ZozezEngine::RectTransform*, m_TrackArea);
    // Measured from the handle's centre, unlike the slider's offset; zero when the drag began
    // beside the handle.
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_GrabOffset);
    ZZ_PRIVATE_FIELD(ZozezEngine::DrivenRectTracker, m_DrivenRecord);
    // The coroutine started by the latest press; ClickRepeat clears it when its loop ends.
    ZZ_PRIVATE_FIELD(ZozezEngine::Coroutine*, m_PageRepeat);
    // The loop condition of ClickRepeat. A press sets it; release and the start of a drag clear
    // it, so paging ends at the next test and not at once.
    ZZ_PRIVATE_FIELD(bool, m_PagingHeld);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ZozezEngine::RectTransform* get_handleRect() const { return m_HandleRect; }
    ZZ_METHOD(get_handleRect);
    void set_handleRect(ZozezEngine::RectTransform* value);
    ZZ_METHOD(set_handleRect);
    ScrollbarDirection get_direction() const { return m_Direction; }
    ZZ_METHOD(get_direction);
    void set_direction(ScrollbarDirection value);
    ZZ_METHOD(set_direction);
    // The stored value quantised to the steps.
    float get_value();
    ZZ_METHOD(get_value);
    void set_value(float value) { SetValue(value, true); }
    ZZ_METHOD(set_value);
    float get_size() const { return m_Size; }
    ZZ_METHOD(get_size);
    // Clamped to 0..1. The value stays the same, but the handle is redrawn because its travel
    // depends on the size.
    void set_size(float value);
    ZZ_METHOD(set_size);
    int32_t get_stepCount() const { return m_NumberOfSteps; }
    ZZ_METHOD(get_stepCount);
    void set_stepCount(int32_t value);
    ZZ_METHOD(set_stepCount);
    ScrollbarValueEvent* get_onValueChanged() const { return m_OnValueChanged; }
    ZZ_METHOD(get_onValueChanged);
    // One step when stepped, so 5 steps move by 0.25 and land on the next position; otherwise a
    // tenth of the track's range.
    float get_moveStep() const { return m_NumberOfSteps > 1 ? 1.0F / float(m_NumberOfSteps - 1) : 0.1F; }
    ZZ_METHOD(get_moveStep);
    int32_t get_axis() const { return int32_t(m_Direction) > 1 ? 1 : 0; }
    ZZ_METHOD(get_axis);
    bool get_reversed() const
    {
        return m_Direction == ScrollbarDirection::RightToLeft || m_Direction == ScrollbarDirection::TopToBottom;
    }
    ZZ_METHOD(get_reversed);

    // Stores clamp01 of the input; notifies when the stepped value changed.
    void SetValue(float input, bool notify);
    ZZ_METHOD(SetValue);
    void ChangeDirection(ScrollbarDirection direction, bool adjustLayout);
    ZZ_METHOD(ChangeDirection);

    void Rebuild(CanvasUpdate) {}
    ZZ_METHOD(Rebuild);
    ZozezEngine::Transform* get_transform() { return ZozezEngine::Component::get_transform(); }
    ZZ_METHOD(get_transform);
    bool IsDestroyed() { return IsNull(this); }
    ZZ_METHOD(IsDestroyed);

    // Ends paging whatever the button, then records the grab point if the pointer is on the
    // handle.
    void OnBeginDrag(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnBeginDrag);
    void OnDrag(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnDrag);
    void OnDragCandidate(EventSystems::PointerEventData* eventData) { eventData->useDragThreshold = false; }
    ZZ_METHOD(OnDragCandidate);
    void OnPointerDown(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnPointerDown);
    void OnPointerUp(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnPointerUp);
    void OnMove(EventSystems::AxisEventData* eventData);
    ZZ_METHOD(OnMove);
    Selectable* FindNeighbourLeft();
    ZZ_METHOD(FindNeighbourLeft);
    Selectable* FindNeighbourRight();
    ZZ_METHOD(FindNeighbourRight);
    Selectable* FindNeighbourUp();
    ZZ_METHOD(FindNeighbourUp);
    Selectable* FindNeighbourDown();
    ZZ_METHOD(FindNeighbourDown);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnRectTransformDimensionsChange();
    ZZ_METHOD(OnRectTransformDimensionsChange);
    // Clears the driven record, then the selectable's disable.
    void OnDisable();
    ZZ_METHOD(OnDisable);

private:
    // The same conditions as for the slider: active, interactable and the left button.
    bool MayDrag(EventSystems::PointerEventData* eventData);
    void UpdateReferences();
    void UpdateVisuals();
    // Expects a live track area, which OnDrag checks before calling.
    void UpdateDrag(EventSystems::PointerEventData* eventData);
    // Static and free of side effects: the stored number and the step count are all it needs.
    static float Stepped(float stored, int32_t steps);
    // Runs as a coroutine over several frames and keeps reading the event data of the press that
    // started it.
    Managed::Enumerator ClickRepeat(EventSystems::PointerEventData* eventData);
};
} // namespace ZozezEngine::UI
