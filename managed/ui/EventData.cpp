/*
 * Implements the event data objects: their factories, the links back to the event system and the
 * raycasters, and the debugging text. The current module and the selection are not stored in the
 * event but read from its event system, so those accessors need a non-null system. The two camera
 * getters work through the raycast results kept in PointerEventData, which start out cleared.
 */
#include "managed/ui/EventData.h"

#include "managed/ui/BaseRaycaster.h"
#include "managed/ui/EventSystem.h"
#include "managed/ui/UITexts.h"
#include "managed/ui/detail/DebugText.h"

#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"

namespace ZozezEngine::EventSystems
{
bool RaycastResult::get_isValid() const
{
    // A result needs both halves: the object that was hit and the raycaster that hit it. After
    // Clear both are null, so a cleared result is invalid.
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

// Passes this event along as the data, so the Deselect and Select handlers receive this very
// object and not the event system's cached one. A call made while the selection is already
// changing is logged and dropped there.
void BaseEventData::set_selectedObject(ZozezEngine::GameObject* value)
{
    m_EventSystem->SetSelectedGameObject(value, this);
}

AxisEventData* AxisEventData::New(EventSystem* eventSystem)
{
    auto* data = Managed::New<AxisEventData>();
    data->m_EventSystem = eventSystem;
    // Set explicitly because None is 4; a zero value would read as Left.
    data->moveDir = MoveDirection::None;
    return data;
}

PointerEventData* PointerEventData::New(EventSystem* eventSystem)
{
    auto* data = Managed::New<PointerEventData>();
    data->m_EventSystem = eventSystem;
    // Clearing leaves both raycaster references null, so the camera getters return null until a
    // real hit is stored.
    data->pointerCurrentRaycast.Clear();
    data->pointerPressRaycast.Clear();
    data->pointerId = -1;
    data->useDragThreshold = true;
    data->button = PointerButton::Left;
    return data;
}

// Equal values are ignored so that repeating a press does not overwrite the history. Setting A, B,
// B leaves lastPress at A; setting null after that makes lastPress B.
void PointerEventData::set_pointerPress(ZozezEngine::GameObject* value)
{
    if (ZozezEngine::Object::op_Equality(m_PointerPress, value))
        return;
    lastPress = m_PointerPress;
    m_PointerPress = value;
}

ZozezEngine::Camera* PointerEventData::get_enterEventCamera()
{
    return IsAlive(pointerCurrentRaycast.module) ? pointerCurrentRaycast.module->get_eventCamera() : nullptr;
}

// Reads the result stored for the press, so later changes to pointerCurrentRaycast do not affect
// the camera returned here.
ZozezEngine::Camera* PointerEventData::get_pressEventCamera()
{
    return IsAlive(pointerPressRaycast.module) ? pointerPressRaycast.module->get_eventCamera() : nullptr;
}
System::String* RaycastResult::ToString() const
{
    using namespace detail;
    // These stay empty when the raycaster is gone, since its camera and priorities can only be
    // read from a live one.
    std::string camera;
    std::string sortOrder;
    std::string renderOrder;
    if (BaseRaycaster* raycaster = module; IsAlive(raycaster))
    {
        // Looks for a Camera component on the raycaster's own object and does not ask
        // get_eventCamera, so the two can differ.
        camera = ObjectText(raycaster->get_gameObject()->GetComponent(TypeOf<ZozezEngine::Camera>()));
        sortOrder = std::to_string(raycaster->get_sortOrderPriority());
        renderOrder = std::to_string(raycaster->get_renderOrderPriority());
    }
    const std::string text =
        Line(texts::kNameLabel, IsAlive(m_GameObject) ? Managed::ToUtf8(m_GameObject->get_name()) : std::string()) +
        Line(texts::kEventCameraLabel, camera) + Line(texts::kDistanceLabel, Managed::FormatSingle(distance)) +
        Line(texts::kIndexLabel, Managed::FormatSingle(index)) + Line(texts::kDepthLabel, std::to_string(depth)) +
        Line(texts::kWorldNormalLabel, ValueText(worldNormal)) +
        Line(texts::kWorldPositionLabel, ValueText(worldPosition)) +
        Line(texts::kScreenPositionLabel, ValueText(screenPosition)) + Line(texts::kSortOrderPriorityLabel, sortOrder) +
        Line(texts::kRenderOrderPriorityLabel, renderOrder) +
        Line(texts::kSortingLayerLabel, std::to_string(sortingLayer)) +
        Line(texts::kSortingOrderLabel, std::to_string(sortingOrder));
    return Managed::NewString(text.c_str());
}

System::String* PointerEventData::ToString()
{
    using namespace detail;
    const std::string text = Line(texts::kPositionLabel, ValueText(position)) +
                             Line(texts::kDeltaLabel, ValueText(delta)) +
                             Line(texts::kEligibleForClickLabel, BoolText(eligibleForClick)) +
                             Line(texts::kPointerEnterLabel, ObjectText(pointerEnter)) +
                             Line(texts::kPointerPressLabel, ObjectText(m_PointerPress)) +
                             Line(texts::kLastPressLabel, ObjectText(lastPress)) +
                             Line(texts::kPointerDragLabel, ObjectText(pointerDrag)) +
                             Line(texts::kUseDragThresholdLabel, BoolText(useDragThreshold));
    return Managed::NewString(text.c_str());
}
} // namespace ZozezEngine::EventSystems
