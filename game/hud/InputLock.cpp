#include "game/hud/InputLock.h"

#include "game/core/GameTags.h"
#include "game/hud/PlatformInfo.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Input.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Physics.h"
#include "managed/engine/RaycastHit.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <cmath>

namespace
{
Managed::Array<bool>* BeganFlags()
{
    if (InputLock::beganOnWidget == nullptr)
        InputLock::beganOnWidget = Managed::Array<bool>::New(InputLock::kTrackedFingers);
    return InputLock::beganOnWidget;
}

bool IsFingerDown(ZozezEngine::TouchPhase phase)
{
    return phase != ZozezEngine::TouchPhase::Ended && phase != ZozezEngine::TouchPhase::Canceled;
}
} // namespace

void InputLock::Ctor()
{
    Singleton<InputLock>::Ctor();
    mode = 1;
}

void InputLock::Acquire(System::Object* owner)
{
    ++holdCount;
    holder = owner;
}

void InputLock::Release(System::Object*)
{
    if (holdCount > 0)
        --holdCount;
    holder = nullptr;
}

ZozezEngine::GameObject* InputLock::WidgetAt(ZozezEngine::Vector3 screenPoint)
{
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    if (!ZozezEngine::IsAlive(camera))
        return nullptr;
    const int32_t layer = ZozezEngine::LayerMask::NameToLayer(Managed::NewString(GameTags::kInterfaceLayer));
    ZozezEngine::RaycastHit hit{};
    if (!ZozezEngine::Physics::Raycast(camera->ScreenPointToRay(screenPoint), hit, INFINITY, 1 << layer))
        return nullptr;
    return hit.get_collider()->get_gameObject();
}

InputRecord InputLock::ReadPointer(int32_t index)
{
    InputRecord record{};
    if (DeviceCheck::IsDevice() && index < ZozezEngine::Input::get_touchCount())
    {
        const ZozezEngine::Touch touch = ZozezEngine::Input::GetTouch(index);
        const ZozezEngine::TouchPhase phase = touch.get_phase();
        record.down = phase == ZozezEngine::TouchPhase::Began;
        record.held = IsFingerDown(phase);
        record.released = !record.held;
        const ZozezEngine::Vector2 position = touch.get_position();
        record.position = ZozezEngine::Vector3(position.x, position.y, 0.0F);
        record.delta = touch.get_deltaPosition();
        record.widget = WidgetAt(record.position);
        record.overWidget = record.widget != nullptr;
        const int32_t finger = touch.get_fingerId();
        if (finger >= 0 && finger < kTrackedFingers)
        {
            if (record.down)
                (*BeganFlags())[finger] = record.overWidget;
            record.beganOnWidget = (*BeganFlags())[finger];
        }
        return record;
    }
    if (index != 0)
        return record;
    record.down = ZozezEngine::Input::GetMouseButtonDown(0);
    record.held = ZozezEngine::Input::GetMouseButton(0);
    record.released = ZozezEngine::Input::GetMouseButtonUp(0);
    record.position = ZozezEngine::Input::get_mousePosition();
    record.position.z = 0.0F;
    record.widget = WidgetAt(record.position);
    record.overWidget = record.widget != nullptr;
    if (record.down)
        (*BeganFlags())[0] = record.overWidget;
    record.beganOnWidget = (*BeganFlags())[0];
    return record;
}

void InputLock::SettlePrimary()
{
    const int32_t frame = ZozezEngine::Time::get_frameCount();
    if (primaryFrame == frame + 1)
        return;
    primaryFrame = frame + 1;
    InputRecord record = ReadPointer(0);
    if (!DeviceCheck::IsDevice() || ZozezEngine::Input::get_touchCount() == 0)
    {
        const ZozezEngine::Vector3 mouse = ZozezEngine::Input::get_mousePosition();
        record.delta = ZozezEngine::Vector2(mouse.x - lastMousePosition.x, mouse.y - lastMousePosition.y);
        lastMousePosition = mouse;
    }
    if (record.released)
    {
        const float now = ZozezEngine::Time::get_realtimeSinceStartup();
        const float dx = record.position.x - releasePosition.x;
        const float dy = record.position.y - releasePosition.y;
        record.doubleTap =
            hasRelease && now - releaseTime <= kDoubleTapSeconds && std::sqrt(dx * dx + dy * dy) <= kDoubleTapPixels;
        hasRelease = true;
        releaseTime = now;
        releasePosition = ZozezEngine::Vector2(record.position.x, record.position.y);
    }
    primary = record;
}

InputRecord InputLock::GetInput()
{
    SettlePrimary();
    return holdCount > 0 ? InputRecord{} : primary;
}

InputRecord InputLock::GetInputAt(int32_t index)
{
    if (holdCount > 0 || index < 0)
        return InputRecord{};
    return ReadPointer(index);
}

int32_t InputLock::GetInputCount()
{
    return DeviceCheck::IsDevice() ? ZozezEngine::Input::get_touchCount() : 1;
}

int32_t InputLock::GetPointerCount()
{
    if (!DeviceCheck::IsDevice())
        return ZozezEngine::Input::GetMouseButton(0) ? 1 : 0;
    int32_t count = 0;
    const int32_t touches = ZozezEngine::Input::get_touchCount();
    for (int32_t i = 0; i < touches; ++i)
    {
        if (IsFingerDown(ZozezEngine::Input::GetTouch(i).get_phase()))
            ++count;
    }
    return count;
}
