#pragma once
// ZozezEngine.EventSystems.EventSystem: the per-scene hub of interface input. It keeps the
// enabled input modules of its game object and lets one process input each frame, holds
// the selection and sends select and deselect on changes, and raycasts a pointer through
// every enabled raycaster with one total order of the hits. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/ui/EventData.h"
#include "managed/ui/UIComponent.h"

#include "platform/runtime/List.h"

#include <cstdint>

namespace ZozezEngine::EventSystems
{
class BaseInputModule;

class EventSystem : public UIComponent
{
    ZZ_CLASS(EventSystem, UIComponent);

public:
    using ModuleList = System::Collections::Generic::List<BaseInputModule*>;
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    ZZ_STATIC_FIELD(EventSystem*, s_Current);
    ZZ_PRIVATE_FIELD(ModuleList*, m_InputModules);
    ZZ_PRIVATE_FIELD(BaseInputModule*, m_CurrentInputModule);
    ZZ_FIELD(ZozezEngine::GameObject*, m_FirstSelected);
    ZZ_FORMERLY_SERIALIZED_AS("m_Selected");
    ZZ_FIELD(bool, m_sendNavigationEvents);
    ZZ_FIELD(int32_t, m_DragThreshold);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, m_CurrentSelected);
    ZZ_PRIVATE_FIELD(bool, m_AlreadySelecting);
    ZZ_PRIVATE_FIELD(BaseEventData*, m_BaseEventDataCache);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    static EventSystem* get_current() { return s_Current; }
    ZZ_METHOD(get_current);
    // The selection, then the current module's text (debugging).
    System::String* ToString();
    ZZ_METHOD(ToString);
    static void set_current(EventSystem* value) { s_Current = value; }
    ZZ_METHOD(set_current);
    bool get_sendNavigationEvents() const { return m_sendNavigationEvents; }
    ZZ_METHOD(get_sendNavigationEvents);
    void set_sendNavigationEvents(bool value) { m_sendNavigationEvents = value; }
    ZZ_METHOD(set_sendNavigationEvents);
    int32_t get_pixelDragThreshold() const { return m_DragThreshold; }
    ZZ_METHOD(get_pixelDragThreshold);
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    ZZ_METHOD(set_pixelDragThreshold);
    BaseInputModule* get_currentInputModule() const { return m_CurrentInputModule; }
    ZZ_METHOD(get_currentInputModule);
    ZozezEngine::GameObject* get_firstSelectedGameObject() const { return m_FirstSelected; }
    ZZ_METHOD(get_firstSelectedGameObject);
    void set_firstSelectedGameObject(ZozezEngine::GameObject* value) { m_FirstSelected = value; }
    ZZ_METHOD(set_firstSelectedGameObject);
    ZozezEngine::GameObject* get_currentSelectedGameObject() const { return m_CurrentSelected; }
    ZZ_METHOD(get_currentSelectedGameObject);
    // No longer supported: always none.
    ZozezEngine::GameObject* get_lastSelectedGameObject() const { return nullptr; }
    ZZ_METHOD(get_lastSelectedGameObject);
    ZZ_OBSOLETE("lastSelectedGameObject is no longer supported");
    bool get_alreadySelecting() const { return m_AlreadySelecting; }
    ZZ_METHOD(get_alreadySelecting);

    // The enabled and active input modules of this game object, in component order.
    void UpdateModules();
    ZZ_METHOD(UpdateModules);
    // A change requested while one is sending its events is refused with an error.
    void SetSelectedGameObject(ZozezEngine::GameObject* selected, BaseEventData* pointer);
    void SetSelectedGameObject(ZozezEngine::GameObject* selected);
    BaseEventData* GetBaseEventDataCache();
    // Every active raycaster's hits, in the raycast order.
    void RaycastAll(PointerEventData* eventData, ResultList* raycastResults);
    ZZ_METHOD(RaycastAll);
    bool IsPointerOverGameObject(int32_t pointerId);
    bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }

    // Negative when lhs comes first: the greater camera depth, then the larger priorities,
    // sorting layer, order and depth, then the nearer hit (NaN below every distance), then the
    // earlier one.
    static int RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Update();
    ZZ_METHOD(Update);

private:
    void ChangeEventModule(BaseInputModule* module);
};
} // namespace ZozezEngine::EventSystems

// The module list's metadata needs the complete module class wherever it is made.
#include "managed/ui/InputModules.h"
