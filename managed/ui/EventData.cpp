#include "managed/ui/EventData.h"

#include "managed/ui/BaseRaycaster.h"
#include "managed/ui/EventSystem.h"

namespace ZozezEngine::EventSystems
{
bool RaycastResult::get_isValid() const
{
    return IsAlive(module) && IsAlive(m_GameObject);
}

void RaycastResult::Clear()
{
    m_GameObject = nullptr;
    module = nullptr;
    distance = 0.0F;
    index = 0.0F;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldPosition = ZozezEngine::Vector3(0.0F, 0.0F, 0.0F);
    worldNormal = ZozezEngine::Vector3(0.0F, 1.0F, 0.0F);
    screenPosition = ZozezEngine::Vector2(0.0F, 0.0F);
}

BaseEventData* BaseEventData::New(EventSystem* eventSystem)
{
    auto* data = Managed::New<BaseEventData>();
    data->m_EventSystem = eventSystem;
    return data;
}

BaseInputModule* BaseEventData::get_currentInputModule()
{
    return m_EventSystem->get_currentInputModule();
}

ZozezEngine::GameObject* BaseEventData::get_selectedObject()
{
    return m_EventSystem->get_currentSelectedGameObject();
}

void BaseEventData::set_selectedObject(ZozezEngine::GameObject* value)
{
    m_EventSystem->SetSelectedGameObject(value, this);
}

AxisEventData* AxisEventData::New(EventSystem* eventSystem)
{
    auto* data = Managed::New<AxisEventData>();
    data->m_EventSystem = eventSystem;
    data->moveDir = MoveDirection::None;
    return data;
}

PointerEventData* PointerEventData::New(EventSystem* eventSystem)
{
    auto* data = Managed::New<PointerEventData>();
    data->m_EventSystem = eventSystem;
    data->pointerCurrentRaycast.Clear();
    data->pointerPressRaycast.Clear();
    data->pointerId = -1;
    data->useDragThreshold = true;
    data->button = PointerButton::Left;
    return data;
}

void PointerEventData::set_pointerPress(ZozezEngine::GameObject* value)
{
    if (ZozezEngine::Object::op_Equality(m_PointerPress, value))
        return;
    lastPress = m_PointerPress;
    m_PointerPress = value;
}

ZozezEngine::Camera* PointerEventData::get_enterEventCamera()
{
    return pointerCurrentRaycast.module != nullptr ? pointerCurrentRaycast.module->get_eventCamera() : nullptr;
}

ZozezEngine::Camera* PointerEventData::get_pressEventCamera()
{
    return pointerPressRaycast.module != nullptr ? pointerPressRaycast.module->get_eventCamera() : nullptr;
}
} // namespace ZozezEngine::EventSystems
