#pragma once
// DragButton: an item of a scrolling tray. A press starts a drag (the ghost copy follows
// the pointer until the release drops it), shows the pressed look and grows the button;
// a release on the button runs the activation walk and the bound method. Everything is
// reported to one listener through IDragButtonListener, with the button's tag. Main thread.

#include "game/hud/InputReceiver.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Reflection.h"

// The receiver of a drag button's notifications; position is the ghost's last world position.
struct IDragButtonListener
{
    ZZ_INTERFACE(IDragButtonListener);
    ZZ_ABSTRACT_METHOD(OnButtonPressed, void(InputReceiver*, int32_t));
    ZZ_ABSTRACT_METHOD(OnDragStarted, void(InputReceiver*, int32_t));
    ZZ_ABSTRACT_METHOD(OnDragCancelled, void(InputReceiver*, int32_t));
    ZZ_ABSTRACT_METHOD(OnDropped, void(InputReceiver*, ZozezEngine::Vector3, int32_t));
};

namespace DragListenerCalls
{
// Calls the listener's operation of that name (nothing for a null listener).
void ButtonPressed(System::Object* listener, InputReceiver* button, int32_t tag);
void DragStarted(System::Object* listener, InputReceiver* button, int32_t tag);
void DragCancelled(System::Object* listener, InputReceiver* button, int32_t tag);
void Dropped(System::Object* listener, InputReceiver* button, ZozezEngine::Vector3 position, int32_t tag);
} // namespace DragListenerCalls

class DragButton : public InputReceiver
{
    ZZ_CLASS(DragButton, InputReceiver);

public:
    // The pressed-look child's name.
    static constexpr const char* kPressedLookName = "Pressed";
    static constexpr float kPulseScale = 1.2F;
    static constexpr float kPulseRate = 7.0F;

    ZZ_FIELD_FLAGS(System::Object*, listener, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(System::Object*, payload, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(int32_t, tag);
    ZZ_FIELD(ZozezEngine::GameObject*, ghostPrefab);
    ZZ_FIELD(float, ghostScale);
    ZZ_FIELD(ZozezEngine::GameObject*, target);
    ZZ_FIELD(System::String*, componentName);
    ZZ_FIELD(System::String*, methodName);
    ZZ_FIELD_FLAGS(System::Object*, argument, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(bool, pulseOnPress);
    ZZ_FIELD_FLAGS(ZozezEngine::Component*, boundComponent,
                   Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(System::Reflection::MethodInfo*, boundMethod,
                   Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, passArgument, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(System::ObjectArray*, arguments, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, pressed, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, ghost, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, dragging, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, pressedLook,
                   Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    System::Object* get_Payload() { return payload; }
    ZZ_METHOD(get_Payload);
    void set_Payload(System::Object* value) { payload = value; }
    ZZ_METHOD(set_Payload);
    int32_t get_Tag() { return tag; }
    ZZ_METHOD(get_Tag);
    void set_Tag(int32_t value) { tag = value; }
    ZZ_METHOD(set_Tag);
    ZozezEngine::GameObject* get_GhostPrefab() { return ghostPrefab; }
    ZZ_METHOD(get_GhostPrefab);
    void set_GhostPrefab(ZozezEngine::GameObject* value) { ghostPrefab = value; }
    ZZ_METHOD(set_GhostPrefab);
    float get_GhostScale() { return ghostScale; }
    ZZ_METHOD(get_GhostScale);
    void set_GhostScale(float value) { ghostScale = value; }
    ZZ_METHOD(set_GhostScale);
    ZozezEngine::GameObject* get_Target() { return target; }
    ZZ_METHOD(get_Target);
    void set_Target(ZozezEngine::GameObject* value);
    ZZ_METHOD(set_Target);
    System::String* get_ComponentName() { return componentName; }
    ZZ_METHOD(get_ComponentName);
    void set_ComponentName(System::String* value);
    ZZ_METHOD(set_ComponentName);
    System::String* get_MethodName() { return methodName; }
    ZZ_METHOD(get_MethodName);
    void set_MethodName(System::String* value);
    ZZ_METHOD(set_MethodName);
    System::Object* get_Argument() { return argument; }
    ZZ_METHOD(get_Argument);
    void set_Argument(System::Object* value);
    ZZ_METHOD(set_Argument);
    bool get_IsDragging() { return dragging; }
    ZZ_METHOD(get_IsDragging);

    // The receiver's listener operation: stores the listener.
    void SetListener(System::Object* value) { listener = value; }
    ZZ_METHOD(SetListener);
    void ShowSelected();
    ZZ_METHOD(ShowSelected);
    // Cancels a drag first, then the normal look.
    void ShowDeselected();
    ZZ_METHOD(ShowDeselected);
    // The pressed look (own renderer off) or the normal one, nothing else.
    void ShowLook(bool selected);
    ZZ_METHOD(ShowLook);
    // Only while dragging: hides the ghost and reports the cancel.
    void CancelDrag();
    ZZ_METHOD(CancelDrag);
    // Resolves the bound component and method from target and the two names.
    void Rebind();
    ZZ_METHOD(Rebind);
    // The bound method, with the argument when its first parameter is a string.
    void InvokeBinding();
    ZZ_METHOD(InvokeBinding);
    // The receiver's activate operation.
    void Activate() { InvokeBinding(); }
    ZZ_METHOD(Activate);
    void OnPointerEvent(int32_t kind);
    ZZ_METHOD(OnPointerEvent);
    // The receiver's input-event operation.
    void OnInputEvent(int32_t kind, ZozezEngine::Vector3) { OnPointerEvent(kind); }
    ZZ_METHOD(OnInputEvent);

    // Makes the ghost.
    void Awake();
    ZZ_METHOD(Awake);
    // Binds, runs the start-up hook, finds the pressed look.
    void Start();
    ZZ_METHOD(Start);
    // Ghost follow and drop, the press pulse, then the frame hook.
    void Update();
    ZZ_METHOD(Update);

private:
    void SetOwnRendererShown(bool shown);
    void HideGhost();
};
