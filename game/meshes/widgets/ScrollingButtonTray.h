#pragma once
// ScrollingButtonTray: lays out drag buttons in one or more rows across the screen, scrolls
// them sideways with a finger (with inertia that decays by 0.9 per 1/60 s) or pages with
// the two arrows, and passes its buttons' notifications on to its own listener, turning a
// press into a selection. A mainly upward drag from a button is left to the button. The
// item template is required. Main thread.

#include "game/hud/InputReceiver.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/List.h"

#include "game/meshes/widgets/DragButton.h"

class ScrollingButtonTray : public InputReceiver
{
    ZZ_CLASS(ScrollingButtonTray, InputReceiver);

public:
    // One scroll sample: (time, scroll).
    struct ScrollSample
    {
        ZZ_STRUCT(ScrollSample);

    public:
        ZZ_FIELD(float, time);
        ZZ_FIELD(float, scroll);
    };
    using ItemList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using SampleList = System::Collections::Generic::List<ScrollSample>;

    // The arrows' hit-box child's name.
    static constexpr const char* kHitBoxName = "HitBox";
    static constexpr float kParkedX = 100000.0F;
    static constexpr float kSampleWindow = 0.1F;
    static constexpr float kDragThreshold = 0.5F;
    static constexpr float kCoastDecay = 0.9F;
    static constexpr float kCoastStep = 1.0F / 60.0F;
    static constexpr float kCoastStop = 0.01F;

    ZZ_FIELD(ZozezEngine::GameObject*, leftArrow);
    ZZ_FIELD(ZozezEngine::GameObject*, rightArrow);
    ZZ_FIELD(ZozezEngine::GameObject*, content);
    ZZ_FIELD(ZozezEngine::GameObject*, itemTemplate);
    ZZ_FIELD(int32_t, columns);
    ZZ_FIELD(ZozezEngine::Vector2, spacing);
    ZZ_FIELD(int32_t, previewCount);
    ZZ_FIELD(int32_t, rowsWanted);
    ZZ_FIELD(bool, fitToScreen);
    ZZ_FIELD(float, margin);
    ZZ_FIELD_FLAGS(System::Object*, listener, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ItemList*, items, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, touching, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, dragStarted, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, horizontalDrag, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector3, touchStart, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, scrollAtTouch, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, scroll, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, scrollTarget, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, scrollFrom, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, animating, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, animStartTime, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, velocity, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(SampleList*, samples, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, scrollable, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, arrowWidth, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, pageWidth, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, atStart, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, atEnd, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, relayoutPending, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(int32_t, rows, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(float, itemScale);
    ZZ_FIELD_FLAGS(float, cachedVisibleWidth, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, leftArrowShown, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, rightArrowShown, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    // The button pressed or selected last; null after DeselectAll and Clear.
    ZZ_FIELD_FLAGS(DragButton*, selected, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Scales the button by itemScale, adopts it, appends it and lays out.
    void AddButton(DragButton* button);
    ZZ_METHOD(AddButton);
    // Drops the button's listener, removes and destroys its object and lays out.
    void RemoveButton(DragButton* button);
    ZZ_METHOD(RemoveButton);
    // Destroys every item and empties the list, without layout.
    void Clear();
    ZZ_METHOD(Clear);
    ZozezEngine::GameObject* FindButtonObject(int32_t tag);
    ZZ_METHOD(FindButtonObject);
    void SelectByTag(int32_t tag);
    ZZ_METHOD(SelectByTag);
    void DeselectAll();
    ZZ_METHOD(DeselectAll);
    // Every button's look again from the selection (after something switched its renderers).
    void ShowSelection();
    ZZ_METHOD(ShowSelection);

    // IDragButtonListener: a press deselects the other buttons; all four go on to the listener.
    void OnButtonPressed(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnButtonPressed);
    void OnDragStarted(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnDragStarted);
    void OnDragCancelled(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnDragCancelled);
    void OnDropped(InputReceiver* button, ZozezEngine::Vector3 position, int32_t tag);
    ZZ_METHOD(OnDropped);
    ZZ_IMPLEMENTS(IDragButtonListener);

    void PageLeft();
    ZZ_METHOD(PageLeft);
    void PageRight();
    ZZ_METHOD(PageRight);
    float get_VisibleWidth();
    ZZ_METHOD(get_VisibleWidth);
    // Half the interface view's width in its units at the screen's shape.
    static float ViewHalfWidth();
    int32_t get_Rows() { return rows; }
    ZZ_METHOD(get_Rows);
    // Whether the items outgrow the visible width, so that the tray scrolls.
    bool get_Scrollable() { return scrollable; }
    ZZ_METHOD(get_Scrollable);
    void set_RowsWanted(int32_t value) { rowsWanted = value; }
    ZZ_METHOD(set_RowsWanted);
    void set_Listener(System::Object* value) { listener = value; }
    ZZ_METHOD(set_Listener);
    void SetItemScale(float s);
    ZZ_METHOD(SetItemScale);
    void SetLeftArrowShown(bool shown);
    ZZ_METHOD(SetLeftArrowShown);
    void SetRightArrowShown(bool shown);
    ZZ_METHOD(SetRightArrowShown);
    // Renderers and colliders of the object and all its descendants on or off.
    static void SetVisible(ZozezEngine::GameObject* object, bool on);
    ZZ_METHOD(SetVisible);
    void Layout(bool preview);
    ZZ_METHOD(Layout);
    // Measures the visible width again, hides both arrows and refreshes them.
    void ResetArrows();
    ZZ_METHOD(ResetArrows);
    // The first and last scroll positions.
    float get_StartBound();
    ZZ_METHOD(get_StartBound);
    float get_EndBound();
    ZZ_METHOD(get_EndBound);

    // The receiver's input-event operation: kind 0 starts tracking the touch.
    void OnPointerEvent(int32_t kind);
    ZZ_METHOD(OnPointerEvent);
    void OnInputEvent(int32_t kind, ZozezEngine::Vector3) { OnPointerEvent(kind); }
    ZZ_METHOD(OnInputEvent);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    // Editor only: the preview layout.
    void OnDrawGizmos();
    ZZ_METHOD(OnDrawGizmos);

private:
    ItemList* Items();
    float MeasureArrowWidth();
    void PositionArrows();
    void RefreshArrows();
    void ShowArrow(bool left, bool shown);
    ZozezEngine::Vector3 PointerWorldPoint(ZozezEngine::Vector3 screenPoint);
};
