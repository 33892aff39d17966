#pragma once
// The data every interface event carries: AbstractEventData with its used flag,
// BaseEventData bound to an event system, AxisEventData of a navigation move,
// PointerEventData of one pointer, and RaycastResult, one raycast hit. Modules create the
// data once and reuse it each frame. Main thread.

#include "managed/ui/UINamespaces.h"

#include "managed/engine/Attributes.h"

#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"

#include <cstdint>

namespace ZozezEngine::EventSystems
{
class EventSystem;
class BaseRaycaster;
class BaseInputModule;

enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};
ZZ_ENUM(MoveDirection);

enum class PointerButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};
ZZ_ENUM(PointerButton);

struct RaycastResult
{
    ZZ_STRUCT(RaycastResult);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, m_GameObject);
    ZZ_FIELD(BaseRaycaster*, module);
    ZZ_FIELD(float, distance);
    ZZ_FIELD(float, index);
    ZZ_FIELD(int32_t, depth);
    ZZ_FIELD(int32_t, sortingLayer);
    ZZ_FIELD(int32_t, sortingOrder);
    ZZ_FIELD(ZozezEngine::Vector3, worldPosition);
    ZZ_FIELD(ZozezEngine::Vector3, worldNormal);
    ZZ_FIELD(ZozezEngine::Vector2, screenPosition);

    ZozezEngine::GameObject* get_gameObject() const { return m_GameObject; }
    ZZ_METHOD(get_gameObject);
    void set_gameObject(ZozezEngine::GameObject* value) { m_GameObject = value; }
    ZZ_METHOD(set_gameObject);
    // The raycaster and the object both exist.
    bool get_isValid() const;
    ZZ_METHOD(get_isValid);
    // No object or raycaster, zero values, normal (0, 1, 0).
    void Clear();
    ZZ_METHOD(Clear);
    // The values, a labelled line each (debugging).
    System::String* ToString() const;
    ZZ_METHOD(ToString);
};

class AbstractEventData : public System::Object
{
    ZZ_CLASS_EX(AbstractEventData, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    ZZ_PRIVATE_FIELD(bool, m_Used);

    bool get_used() const { return m_Used; }
    ZZ_METHOD(get_used);
    void Use() { m_Used = true; }
    ZZ_METHOD(Use);
    void Reset() { m_Used = false; }
    ZZ_METHOD(Reset);
};

class BaseEventData : public AbstractEventData
{
    ZZ_CLASS(BaseEventData, AbstractEventData);

public:
    ZZ_PRIVATE_FIELD(EventSystem*, m_EventSystem);

    static BaseEventData* New(EventSystem* eventSystem);
    BaseInputModule* get_currentInputModule();
    ZZ_METHOD(get_currentInputModule);
    ZozezEngine::GameObject* get_selectedObject();
    ZZ_METHOD(get_selectedObject);
    void set_selectedObject(ZozezEngine::GameObject* value);
    ZZ_METHOD(set_selectedObject);
};

class AxisEventData : public BaseEventData
{
    ZZ_CLASS(AxisEventData, BaseEventData);

public:
    ZZ_FIELD(ZozezEngine::Vector2, moveVector);
    ZZ_FIELD(MoveDirection, moveDir);

    static AxisEventData* New(EventSystem* eventSystem);
};

class PointerEventData : public BaseEventData
{
    ZZ_CLASS(PointerEventData, BaseEventData);

public:
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, m_PointerPress);
    ZZ_FIELD(ZozezEngine::GameObject*, pointerEnter);
    ZZ_FIELD(ZozezEngine::GameObject*, lastPress);
    ZZ_FIELD(ZozezEngine::GameObject*, rawPointerPress);
    ZZ_FIELD(ZozezEngine::GameObject*, pointerDrag);
    ZZ_FIELD(RaycastResult, pointerCurrentRaycast);
    ZZ_FIELD(RaycastResult, pointerPressRaycast);
    ZZ_FIELD(bool, eligibleForClick);
    ZZ_FIELD(int32_t, pointerId);
    ZZ_FIELD(ZozezEngine::Vector2, position);
    ZZ_FIELD(ZozezEngine::Vector2, delta);
    ZZ_FIELD(ZozezEngine::Vector2, pressPosition);
    ZZ_FIELD(ZozezEngine::Vector3, worldPosition);
    ZZ_OBSOLETE("Use either pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition");
    ZZ_FIELD(ZozezEngine::Vector3, worldNormal);
    ZZ_OBSOLETE("Use either pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal");
    ZZ_FIELD(float, clickTime);
    ZZ_FIELD(int32_t, clickCount);
    ZZ_FIELD(ZozezEngine::Vector2, scrollDelta);
    ZZ_FIELD(bool, useDragThreshold);
    ZZ_FIELD(bool, dragging);
    ZZ_FIELD(PointerButton, button);

    static PointerEventData* New(EventSystem* eventSystem);
    ZozezEngine::GameObject* get_pointerPress() const { return m_PointerPress; }
    ZZ_METHOD(get_pointerPress);
    // An equal object changes nothing; otherwise the old press becomes lastPress.
    void set_pointerPress(ZozezEngine::GameObject* value);
    // Position, delta, the click and drag state and the objects, a labelled line each.
    System::String* ToString();
    ZZ_METHOD(ToString);
    ZZ_METHOD(set_pointerPress);
    bool IsPointerMoving() const { return delta.x * delta.x + delta.y * delta.y > 0.0F; }
    ZZ_METHOD(IsPointerMoving);
    bool IsScrolling() const { return scrollDelta.x * scrollDelta.x + scrollDelta.y * scrollDelta.y > 0.0F; }
    ZZ_METHOD(IsScrolling);
    ZozezEngine::Camera* get_enterEventCamera();
    ZZ_METHOD(get_enterEventCamera);
    ZozezEngine::Camera* get_pressEventCamera();
    ZZ_METHOD(get_pressEventCamera);
};
} // namespace ZozezEngine::EventSystems

// The metadata of RaycastResult's module and of the event data's system and module fields
// needs those classes complete wherever it is made.
#include "managed/ui/BaseRaycaster.h"
#include "managed/ui/EventSystem.h"
