#pragma once
// Input modules turn raw input into interface events. BaseInputModule is the base every
// module derives from (the event system calls its operations by name, so modules of scripts
// take part); PointerInputModule keeps one PointerEventData per pointer and implements press,
// click, drag and hover; StandaloneInputModule adds the mouse and navigation keys, and
// TouchInputModule touches (or one touch simulated with the mouse). Main thread.

#include "managed/ui/EventData.h"
#include "managed/ui/UIComponent.h"

#include "managed/engine/Attributes.h"

#include "managed/engine/Input.h"

#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

#include <cstdint>

namespace ZozezEngine::EventSystems
{
class EventSystem;

enum class ButtonFrameState : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    NotChanged = 3,
};
ZZ_ENUM(ButtonFrameState);

class BaseInputModule : public UIComponent
{
    ZZ_CLASS_EX(BaseInputModule, UIComponent, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&ZozezEngine::RequireComponent::Init<EventSystem>));

public:
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    ZZ_PRIVATE_FIELD(ResultList*, m_RaycastResultCache);
    ZZ_PRIVATE_FIELD(AxisEventData*, m_AxisEventDataCache);
    ZZ_PRIVATE_FIELD(EventSystem*, m_EventSystem);
    ZZ_PRIVATE_FIELD(BaseEventData*, m_BaseEventDataCache);

    EventSystem* get_eventSystem();
    static RaycastResult FindFirstRaycast(ResultList* candidates);
    // Left, up, right or down by the larger component; None below the dead zone.
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    static ZozezEngine::GameObject* FindCommonRoot(ZozezEngine::GameObject* g1, ZozezEngine::GameObject* g2);
    void HandlePointerExitAndEnter(PointerEventData* currentPointerData, ZozezEngine::GameObject* newEnterTarget);
    AxisEventData* GetAxisEventData(float x, float y, float moveDeadZone);
    ZZ_METHOD(GetAxisEventData);
    BaseEventData* GetBaseEventData();
    ZZ_METHOD(GetBaseEventData);

    // The module's per-frame work while it is current; every module class has its own.
    ZZ_ABSTRACT_METHOD(Process, void());
    // Base behaviour of the overridable operations.
    bool IsPointerOverGameObject(int32_t) { return false; }
    ZZ_METHOD(IsPointerOverGameObject);
    bool ShouldActivateModule() { return get_enabled() && get_gameObject()->get_activeInHierarchy(); }
    ZZ_METHOD(ShouldActivateModule);
    void DeactivateModule() {}
    ZZ_METHOD(DeactivateModule);
    void ActivateModule() {}
    ZZ_METHOD(ActivateModule);
    void UpdateModule() {}
    ZZ_METHOD(UpdateModule);
    bool IsModuleSupported() { return true; }
    ZZ_METHOD(IsModuleSupported);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);

protected:
    ResultList* RaycastCache();
};

class MouseButtonEventData : public System::Object
{
    ZZ_CLASS(MouseButtonEventData, System::Object);

public:
    ZZ_FIELD(ButtonFrameState, buttonState);
    ZZ_FIELD(PointerEventData*, buttonData);

    bool PressedThisFrame() const
    {
        return buttonState == ButtonFrameState::Pressed || buttonState == ButtonFrameState::PressedAndReleased;
    }
    bool ReleasedThisFrame() const
    {
        return buttonState == ButtonFrameState::Released || buttonState == ButtonFrameState::PressedAndReleased;
    }
};

class MouseButtonState : public System::Object
{
    ZZ_CLASS(MouseButtonState, System::Object);

public:
    ZZ_FIELD(PointerButton, button);
    ZZ_FIELD(MouseButtonEventData*, eventData);
};

class MouseState : public System::Object
{
    ZZ_CLASS(MouseState, System::Object);

public:
    using StateList = System::Collections::Generic::List<MouseButtonState*>;
    ZZ_PRIVATE_FIELD(StateList*, m_TrackedButtons);

    static MouseState* New();
    bool AnyPressesThisFrame();
    bool AnyReleasesThisFrame();
    MouseButtonState* GetButtonState(PointerButton button);
    void SetButtonState(PointerButton button, ButtonFrameState state, PointerEventData* data);
};

class PointerInputModule : public BaseInputModule
{
    ZZ_CLASS_EX(PointerInputModule, BaseInputModule, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;
    using PointerMap = System::Collections::Generic::Dictionary<int32_t, PointerEventData*>;

    ZZ_PRIVATE_FIELD(PointerMap*, m_PointerData);
    ZZ_PRIVATE_FIELD(MouseState*, m_MouseState);

    // The stored data for the id; with create, a new one when missing (created tells which).
    bool GetPointerData(int32_t id, PointerEventData*& data, bool create);
    void RemovePointerData(PointerEventData* data);
    PointerEventData* GetLastPointerEventData(int32_t id);
    static void CopyFromTo(PointerEventData* from, PointerEventData* to);
    static ButtonFrameState StateForMouseButton(int32_t buttonId);
    MouseState* GetMousePointerEventData(int32_t id = 0);
    PointerEventData* GetTouchPointerEventData(const ZozezEngine::Touch& touch, bool& pressed, bool& released);
    void ProcessMove(PointerEventData* pointerEvent);
    void ProcessDrag(PointerEventData* pointerEvent);
    // The press and release handling of one mouse button's data of this frame, and of a touch.
    void ProcessMousePress(MouseButtonEventData* data);
    void ProcessTouchPress(PointerEventData* data, bool pressed, bool released);
    // Shared by both: the touch form also moves the enter target with the press and exits
    // it at the release.
    void ProcessPress(PointerEventData* data, bool pressed, bool released, bool touch);
    void ClearSelection();
    void DeselectIfSelectionChanged(ZozezEngine::GameObject* currentOverGo, BaseEventData* pointerEvent);
    static bool ShouldStartDrag(ZozezEngine::Vector2 pressPos, ZozezEngine::Vector2 currentPos, float threshold,
                                bool useDragThreshold);
    bool IsPointerOverGameObject(int32_t pointerId);
    ZZ_METHOD(IsPointerOverGameObject);
    // The module's type, then every pointer's id and data (debugging).
    System::String* ToString();
    ZZ_METHOD(ToString);

protected:
    PointerMap* Pointers();
    void RaycastPointer(PointerEventData* data);
};

// The obsolete mode of the standalone module: it handles the mouse and the keys at once.
enum class InputMode : int32_t
{
    Mouse = 0,
    Buttons = 1,
};
ZZ_ENUM(InputMode);

class StandaloneInputModule : public PointerInputModule
{
    ZZ_CLASS(StandaloneInputModule, PointerInputModule);
    ZZ_ADD_COMPONENT_MENU("Event/Standalone Input Module", 0);

public:
    ZZ_PRIVATE_FIELD(float, m_NextActionTime);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_LastMousePosition);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_MousePosition);
    ZZ_FIELD(System::String*, m_HorizontalAxis);
    ZZ_FIELD(System::String*, m_VerticalAxis);
    ZZ_FIELD(System::String*, m_SubmitButton);
    ZZ_FIELD(System::String*, m_CancelButton);
    ZZ_FIELD(float, m_InputActionsPerSecond);
    ZZ_FIELD(bool, m_AllowActivationOnMobileDevice);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void UpdateModule();
    ZZ_METHOD(UpdateModule);
    bool IsModuleSupported();
    ZZ_METHOD(IsModuleSupported);
    bool ShouldActivateModule();
    ZZ_METHOD(ShouldActivateModule);
    void ActivateModule();
    ZZ_METHOD(ActivateModule);
    void DeactivateModule() { ClearSelection(); }
    ZZ_METHOD(DeactivateModule);
    void Process();
    ZZ_METHOD(Process);
    InputMode get_inputMode() const { return InputMode::Mouse; }
    ZZ_METHOD(get_inputMode);
    ZZ_OBSOLETE("Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.");

    System::String* get_horizontalAxis() const { return m_HorizontalAxis; }
    ZZ_METHOD(get_horizontalAxis);
    void set_horizontalAxis(System::String* value) { m_HorizontalAxis = value; }
    ZZ_METHOD(set_horizontalAxis);
    System::String* get_verticalAxis() const { return m_VerticalAxis; }
    ZZ_METHOD(get_verticalAxis);
    void set_verticalAxis(System::String* value) { m_VerticalAxis = value; }
    ZZ_METHOD(set_verticalAxis);
    System::String* get_submitButton() const { return m_SubmitButton; }
    ZZ_METHOD(get_submitButton);
    void set_submitButton(System::String* value) { m_SubmitButton = value; }
    ZZ_METHOD(set_submitButton);
    System::String* get_cancelButton() const { return m_CancelButton; }
    ZZ_METHOD(get_cancelButton);
    void set_cancelButton(System::String* value) { m_CancelButton = value; }
    ZZ_METHOD(set_cancelButton);
    float get_inputActionsPerSecond() const { return m_InputActionsPerSecond; }
    ZZ_METHOD(get_inputActionsPerSecond);
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    ZZ_METHOD(set_inputActionsPerSecond);
    bool get_allowActivationOnMobileDevice() const { return m_AllowActivationOnMobileDevice; }
    ZZ_METHOD(get_allowActivationOnMobileDevice);
    void set_allowActivationOnMobileDevice(bool value) { m_AllowActivationOnMobileDevice = value; }
    ZZ_METHOD(set_allowActivationOnMobileDevice);

private:
    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    void ProcessMouseEvent();
};

class TouchInputModule : public PointerInputModule
{
    ZZ_CLASS(TouchInputModule, PointerInputModule);
    ZZ_ADD_COMPONENT_MENU("Event/Touch Input Module", 0);

public:
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_LastMousePosition);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_MousePosition);
    ZZ_FIELD(bool, m_AllowActivationOnStandalone);

    bool get_allowActivationOnStandalone() const { return m_AllowActivationOnStandalone; }
    ZZ_METHOD(get_allowActivationOnStandalone);
    void set_allowActivationOnStandalone(bool value) { m_AllowActivationOnStandalone = value; }
    ZZ_METHOD(set_allowActivationOnStandalone);

    void UpdateModule();
    ZZ_METHOD(UpdateModule);
    bool IsModuleSupported();
    ZZ_METHOD(IsModuleSupported);
    bool ShouldActivateModule();
    ZZ_METHOD(ShouldActivateModule);
    void DeactivateModule() { ClearSelection(); }
    ZZ_METHOD(DeactivateModule);
    void Process();
    ZZ_METHOD(Process);
    // Whether touches are simulated, then the pointers' data (only the mouse's when simulated).
    System::String* ToString();
    ZZ_METHOD(ToString);

private:
    bool UseFakeInput() const { return !ZozezEngine::Input::get_touchSupported(); }
};
} // namespace ZozezEngine::EventSystems
