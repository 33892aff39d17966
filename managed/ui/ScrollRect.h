/*
 * Declares a component that takes drag and wheel events through the event interfaces and layout
 * passes through ICanvasElement. The inline setters for content, axes, mode and tuning values only
 * store what they are given, so a new value counts from the next time the field is read. The
 * per-axis fraction setters and the two scrollbar listeners share one route, SetFraction, with
 * axis 0 for horizontal and 1 for vertical. The velocity is state that outside code may write too:
 * set_velocity replaces it, while Halt and OnDragCandidate zero it.
 */
#pragma once
// ZozezEngine.UI.ScrollRect: a scroll view that moves its content inside its own rect on drags,
// wheel scrolls and flings, holds the content inside by a spring or a clamp, glides after a
// fling with exponential slow-down, keeps two scrollbars in step both ways and reports the
// normalized position. Main thread.

#include "managed/ui/CanvasUpdateRegistry.h"
#include "managed/ui/EventDispatch.h"
#include "managed/ui/Slider.h"
#include "managed/ui/UIComponent.h"

#include "managed/engine/Bounds.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/ZozezEvent.h"

namespace ZozezEngine::UI
{
// The numbers are written out because a stored mode is just an int32_t; renumbering would change
// the meaning of values already saved.
enum class BoundsMode : int32_t
{
    Free = 0,
    Elastic = 1,
    Clamped = 2,
};
ZZ_ENUM(BoundsMode);

// Raised with the normalized position.
class ScrollViewPositionEvent : public ZozezEngine::Events::ZozezEvent<ZozezEngine::Vector2>
{
    // Gives the closed generic base a named class of its own, marked public and serializable, so
    // that it can be the type of the m_OnValueChanged field.
    ZZ_CLASS_EX(ScrollViewPositionEvent, ZozezEngine::Events::ZozezEvent<ZozezEngine::Vector2>,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static ScrollViewPositionEvent* New();
};

class ScrollRect : public EventSystems::UIComponent
{
    ZZ_CLASS(ScrollRect, EventSystems::UIComponent);
    ZZ_ADD_COMPONENT_MENU("UI/Scroll Rect", 0);
    // Names RectTransform as a component that the object has to carry, since the view works on
    // rects.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent,
                            (&ZozezEngine::RequireComponent::Init<ZozezEngine::RectTransform>));

public:
    ZZ_IMPLEMENTS(EventSystems::IDragCandidateHandler);
    ZZ_IMPLEMENTS(EventSystems::IBeginDragHandler);
    ZZ_IMPLEMENTS(EventSystems::IDragHandler);
    ZZ_IMPLEMENTS(EventSystems::IEndDragHandler);
    ZZ_IMPLEMENTS(EventSystems::IScrollHandler);
    ZZ_IMPLEMENTS(ICanvasElement);

    ZZ_FIELD(ZozezEngine::RectTransform*, m_Content);
    ZZ_FIELD(bool, m_Horizontal);
    ZZ_FIELD(bool, m_Vertical);
    ZZ_FIELD(BoundsMode, m_MovementType);
    ZZ_FIELD(float, m_Elasticity);
    ZZ_FIELD(bool, m_Inertia);
    ZZ_FIELD(float, m_DecelerationRate);
    ZZ_FIELD(float, m_ScrollSensitivity);
    ZZ_FIELD(Scrollbar*, m_HorizontalScrollbar);
    ZZ_FIELD(Scrollbar*, m_VerticalScrollbar);
    ZZ_PRIVATE_FIELD(ScrollViewPositionEvent*, m_OnValueChanged);
    // An attribute line applies to the field declared just above it, so this one belongs to
    // m_OnValueChanged and must move with it.
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_DragStartCursor);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_DragStartContent);
    ZZ_PRIVATE_FIELD(ZozezEngine::RectTransform*, m_ViewArea);
    ZZ_PRIVATE_FIELD(ZozezEngine::Bounds, m_ContentBox);
    ZZ_PRIVATE_FIELD(ZozezEngine::Bounds, m_ViewBox);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_Velocity);
    ZZ_PRIVATE_FIELD(bool, m_Dragging);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_ReportedPosition);
    ZZ_PRIVATE_FIELD(ZozezEngine::Bounds, m_ReportedContentBox);
    ZZ_PRIVATE_FIELD(ZozezEngine::Bounds, m_ReportedViewBox);
    ZZ_PRIVATE_FIELD(bool, m_LayoutReady);
    // Held by the object rather than made as a local, so one managed array can serve repeated
    // calls.
    ZZ_PRIVATE_FIELD(Managed::Array<ZozezEngine::Vector3>*, m_CornerScratch);
    // These have the type that BarListener returns, one per bar, so the same action object can be
    // kept for as long as its bar is in use.
    ZZ_PRIVATE_FIELD(ZozezEngine::Events::ZozezAction<float>*, m_HorizontalListener);
    ZZ_PRIVATE_FIELD(ZozezEngine::Events::ZozezAction<float>*, m_VerticalListener);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ZozezEngine::RectTransform* get_content() const { return m_Content; }
    ZZ_METHOD(get_content);
    // Stores the pointer only: bounds, velocity and the reported position are not touched here.
    void set_content(ZozezEngine::RectTransform* value) { m_Content = value; }
    ZZ_METHOD(set_content);
    bool get_horizontal() const { return m_Horizontal; }
    ZZ_METHOD(get_horizontal);
    void set_horizontal(bool value) { m_Horizontal = value; }
    ZZ_METHOD(set_horizontal);
    bool get_vertical() const { return m_Vertical; }
    ZZ_METHOD(get_vertical);
    void set_vertical(bool value) { m_Vertical = value; }
    ZZ_METHOD(set_vertical);
    BoundsMode get_boundsMode() const { return m_MovementType; }
    ZZ_METHOD(get_boundsMode);
    void set_boundsMode(BoundsMode value) { m_MovementType = value; }
    ZZ_METHOD(set_boundsMode);
    // From here the accessors and fields go by different names: springTime is m_Elasticity, glide
    // is m_Inertia, glideRetention is m_DecelerationRate and wheelStep is m_ScrollSensitivity.
    float get_springTime() const { return m_Elasticity; }
    ZZ_METHOD(get_springTime);
    // There is no range check; zero or a negative number is stored as given, and the same holds
    // for glideRetention and wheelStep.
    void set_springTime(float value) { m_Elasticity = value; }
    ZZ_METHOD(set_springTime);
    bool get_glide() const { return m_Inertia; }
    ZZ_METHOD(get_glide);
    void set_glide(bool value) { m_Inertia = value; }
    ZZ_METHOD(set_glide);
    float get_glideRetention() const { return m_DecelerationRate; }
    ZZ_METHOD(get_glideRetention);
    void set_glideRetention(float value) { m_DecelerationRate = value; }
    ZZ_METHOD(set_glideRetention);
    float get_wheelStep() const { return m_ScrollSensitivity; }
    ZZ_METHOD(get_wheelStep);
    void set_wheelStep(float value) { m_ScrollSensitivity = value; }
    ZZ_METHOD(set_wheelStep);
    ScrollViewPositionEvent* get_onValueChanged() const { return m_OnValueChanged; }
    ZZ_METHOD(get_onValueChanged);
    ZozezEngine::Vector2 get_velocity() const { return m_Velocity; }
    ZZ_METHOD(get_velocity);
    void set_velocity(ZozezEngine::Vector2 value) { m_Velocity = value; }
    ZZ_METHOD(set_velocity);
    Scrollbar* get_horizontalScrollbar() const { return m_HorizontalScrollbar; }
    ZZ_METHOD(get_horizontalScrollbar);
    void set_horizontalScrollbar(Scrollbar* value);
    ZZ_METHOD(set_horizontalScrollbar);
    Scrollbar* get_verticalScrollbar() const { return m_VerticalScrollbar; }
    ZZ_METHOD(get_verticalScrollbar);
    void set_verticalScrollbar(Scrollbar* value);
    ZZ_METHOD(set_verticalScrollbar);

    ZozezEngine::Vector2 get_scrollFraction();
    ZZ_METHOD(get_scrollFraction);
    void set_scrollFraction(ZozezEngine::Vector2 value);
    ZZ_METHOD(set_scrollFraction);
    float get_horizontalFraction();
    ZZ_METHOD(get_horizontalFraction);
    // Does the same as SetHorizontalFromBar: a value of 0.25 becomes SetFraction(0.25, 0). The
    // value is passed on without clamping.
    void set_horizontalFraction(float value) { SetFraction(value, 0); }
    ZZ_METHOD(set_horizontalFraction);
    float get_verticalFraction();
    ZZ_METHOD(get_verticalFraction);
    void set_verticalFraction(float value) { SetFraction(value, 1); }
    ZZ_METHOD(set_verticalFraction);

    // Zeroes the velocity only; the content position and m_Dragging stay as they are.
    void Halt() { m_Velocity = ZozezEngine::Vector2(0, 0); }
    ZZ_METHOD(Halt);
    bool IsActive();
    ZZ_METHOD(IsActive);
    // This is not a C++ virtual, so a direct call runs this class's body even on a derived view.
    // Use MoveContentToVirtual where an override has to take part.
    void MoveContentTo(ZozezEngine::Vector2 position);
    ZZ_METHOD(MoveContentTo);
    // MoveContentTo through the object's class, so a derived view's own one runs.
    void MoveContentToVirtual(ZozezEngine::Vector2 position);
    // Rubber delta: about 0.55 of the pull for small pulls, never more than the view size.
    static float RubberDelta(float over, float viewSize);

    void Rebuild(CanvasUpdate executing);
    ZZ_METHOD(Rebuild);
    // The Component qualifier is needed: an unqualified call would find this method again and
    // recurse without end.
    ZozezEngine::Transform* get_transform() { return ZozezEngine::Component::get_transform(); }
    ZZ_METHOD(get_transform);
    // A valid call has a non-null pointer, so a true result comes from the engine's idea of a
    // destroyed object and not from a pointer test.
    bool IsDestroyed() { return IsNull(this); }
    ZZ_METHOD(IsDestroyed);

    // Drops the remaining glide speed as soon as a drag becomes possible. The event is not read,
    // so the handler does this whichever button is down.
    void OnDragCandidate(EventSystems::PointerEventData*) { m_Velocity = ZozezEngine::Vector2(0, 0); }
    ZZ_METHOD(OnDragCandidate);
    void OnBeginDrag(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnBeginDrag);
    void OnDrag(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnDrag);
    void OnEndDrag(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnEndDrag);
    void OnScroll(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnScroll);

    // The scrollbars' listeners.
    void SetHorizontalFromBar(float value) { SetFraction(value, 0); }
    ZZ_METHOD(SetHorizontalFromBar);
    void SetVerticalFromBar(float value) { SetFraction(value, 1); }
    ZZ_METHOD(SetVerticalFromBar);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void LateUpdate();
    ZZ_METHOD(LateUpdate);

private:
    // The helpers from here on have no ZZ_METHOD line, so they are plain C++ calls and cannot be
    // replaced by name in a derived class.
    ZozezEngine::RectTransform* ViewRect();
    void EnsureLayoutHasRebuilt();
    void UpdateBounds();
    ZozezEngine::Bounds GetBounds();
    ZozezEngine::Vector2 CalculateOffset(ZozezEngine::Vector2 delta);
    void UpdateScrollbars(ZozezEngine::Vector2 offset);
    void UpdatePrevData();
    float NormalizedOn(int32_t axis);
    // The callers in this class pass 0 or 1 for axis, and a new caller should keep to those two.
    void SetFraction(float value, int32_t axis);
    ZozezEngine::Events::ZozezAction<float>* BarListener(const char* method);
};
} // namespace ZozezEngine::UI
