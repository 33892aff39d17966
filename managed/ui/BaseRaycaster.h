#pragma once
// Raycasters find what lies under a screen position for the event system: BaseRaycaster and
// the registry of enabled raycasters, and PhysicsRaycaster, which casts the camera's ray into
// the physics scene. Derived classes provide Raycast, eventCamera and the priorities under
// those names; Physics2DRaycaster casts it against 2D colliders. Main thread.

#include "managed/ui/EventData.h"
#include "managed/ui/UIComponent.h"

#include "managed/engine/Attributes.h"
#include "managed/engine/Camera.h"

#include "platform/runtime/List.h"

#include <cstdint>

namespace ZozezEngine::EventSystems
{
class BaseRaycaster : public UIComponent
{
    ZZ_CLASS_EX(BaseRaycaster, UIComponent, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    // The most derived class's operations (scripts' raycasters included).
    void Raycast(PointerEventData* eventData, ResultList* resultAppendList);
    ZozezEngine::Camera* get_eventCamera();
    int32_t get_sortOrderPriority();
    int32_t get_renderOrderPriority();

    // The base values.
    int32_t get_priority() { return 0; }
    ZZ_METHOD(get_priority);
    ZZ_OBSOLETE("Please use sortOrderPriority and renderOrderPriority");
    int32_t BaseSortOrderPriority() { return INT32_MIN; }
    int32_t BaseRenderOrderPriority() { return INT32_MIN; }

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
};

class RaycasterRegistry : public System::Object
{
    ZZ_CLASS_EX(RaycasterRegistry, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    using RaycasterList = System::Collections::Generic::List<BaseRaycaster*>;
    ZZ_STATIC_FIELD(RaycasterList*, s_Raycasters);

    static void AddRaycaster(BaseRaycaster* raycaster);
    static void RemoveRaycaster(BaseRaycaster* raycaster);
    static RaycasterList* GetRaycasters();
};

class PhysicsRaycaster : public BaseRaycaster
{
    ZZ_CLASS(PhysicsRaycaster, BaseRaycaster);
    ZZ_ADD_COMPONENT_MENU("Event/Physics Raycaster", 0);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&ZozezEngine::RequireComponent::Init<ZozezEngine::Camera>));

public:
    static constexpr int32_t kNoEventMaskSet = -1;
    ZZ_PRIVATE_FIELD(ZozezEngine::Camera*, m_CachedEventCamera);
    ZZ_FIELD(int32_t, m_EventMask);

    void Ctor() { m_EventMask = kNoEventMaskSet; }
    ZZ_CONSTRUCTOR(Ctor);

    // The camera on this game object, else the main camera.
    ZozezEngine::Camera* get_eventCamera();
    ZZ_METHOD(get_eventCamera);
    int32_t get_sortOrderPriority() { return INT32_MIN; }
    ZZ_METHOD(get_sortOrderPriority);
    int32_t get_renderOrderPriority() { return INT32_MIN; }
    ZZ_METHOD(get_renderOrderPriority);
    // The camera's depth truncated, or 16777215 without a camera.
    int32_t get_depth();
    ZZ_METHOD(get_depth);
    int32_t get_finalEventMask();
    ZZ_METHOD(get_finalEventMask);
    int32_t get_eventMask() const { return m_EventMask; }
    ZZ_METHOD(get_eventMask);
    void set_eventMask(int32_t value) { m_EventMask = value; }
    ZZ_METHOD(set_eventMask);
    void Raycast(PointerEventData* eventData, ResultList* resultAppendList);
    ZZ_METHOD(Raycast);
};
// The same ray against 2D colliders: hits in the order the 2D physics returns them, each at the
// distance between the camera and the hit object, with its renderer's sorting layer and order.
class Physics2DRaycaster : public PhysicsRaycaster
{
    ZZ_CLASS(Physics2DRaycaster, PhysicsRaycaster);
    ZZ_ADD_COMPONENT_MENU("Event/Physics 2D Raycaster", 0);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&ZozezEngine::RequireComponent::Init<ZozezEngine::Camera>));

public:
    void Ctor() { m_EventMask = kNoEventMaskSet; }
    ZZ_CONSTRUCTOR(Ctor);
    void Raycast(PointerEventData* eventData, ResultList* resultAppendList);
    ZZ_METHOD(Raycast);
};
} // namespace ZozezEngine::EventSystems
