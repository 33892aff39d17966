#pragma once
// Input modules turn raw input into interface events. BaseInputModule is the base every
// module derives from (the event system calls its operations by name, so modules of scripts
// take part); PointerInputModule keeps one PointerEventData per pointer and implements press,
// click, drag and hover; StandaloneInputModule adds the mouse and navigation keys, and
// TouchInputModule touches (or one touch simulated with the mouse). Main thread.

#include "managed/ui/EventData.h"
#include "managed/ui/UIComponent.h"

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

public:
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    ZZ_PRIVATE_FIELD(ResultList*, m_RaycastResultCache);
    ZZ_PRIVATE_FIELD(AxisEventData*, m_AxisEventData);
    ZZ_PRIVATE_FIELD(EventSystem*, m_EventSystem);
    ZZ_PRIVATE_FIELD(BaseEventData*, m_BaseEventData);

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

class StandaloneInputModule : public PointerInputModule
{
    ZZ_CLASS(StandaloneInputModule, PointerInputModule);

public:
    ZZ_PRIVATE_FIELD(float, m_NextAction);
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
    // Obsolete: always 0.
    int32_t get_inputMode() const { return 0; }
    ZZ_METHOD(get_inputMode);

private:
    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    void ProcessMouseEvent();
};

class TouchInputModule : public PointerInputModule
{
    ZZ_CLASS(TouchInputModule, PointerInputModule);

public:
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_LastMousePosition);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_MousePosition);
    ZZ_FIELD(bool, m_AllowActivationOnStandalone);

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
