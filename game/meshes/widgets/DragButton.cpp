/*
 * Runs a button's press, drag and ghost, and calls a method bound by name. OnPointerEvent sets the
 * pressed and dragging flags; Update then polls the input record while dragging is set, so a drop
 * does not depend on a release event reaching this button. The drop in Update and CancelDrag both
 * clear dragging, so one drag reports a drop or a cancel, not both. Rebind turns the target and
 * the two names into a cached component and method, which InvokeBinding uses.
 */
#include "game/meshes/widgets/DragButton.h"

#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Strings.h"

#include <algorithm>

namespace
{
void DragCallListener(System::Object* listener, const char* name, void** args, int count)
{
    if (listener == nullptr)
        return;
    // The lookup goes by name and argument count in the listener's own class, so the listener can
    // be any managed object. A class without a matching method raises MissingMethod.
    const Managed::Method* method = Managed::FindMethod(Managed::GetObjectClass(listener), name, count, 0);
    if (method == nullptr)
        Managed::RaiseStandard(Managed::StandardException::MissingMethod, name);
    Managed::InvokeThrowing(method, listener, args);
}

void DragShowRenderer(ZozezEngine::GameObject* object, bool enabled)
{
    if (!ZozezEngine::IsAlive(object))
        return;
    auto* renderer = static_cast<ZozezEngine::Renderer*>(object->get_renderer());
    if (ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(enabled);
}

bool DragNameBlank(System::String* text)
{
    // Null and zero length count as blank; a text of spaces does not.
    return text == nullptr || Managed::ToUtf8(text).empty();
}
} // namespace

namespace DragListenerCalls
{
void ButtonPressed(System::Object* listener, InputReceiver* button, int32_t tag)
{
    // The object goes in as its pointer, the number by address. That address is of this function's
    // own copy of tag, which lives until the call returns.
    void* args[] = {button, &tag};
    DragCallListener(listener, "OnButtonPressed", args, 2);
}

void DragStarted(System::Object* listener, InputReceiver* button, int32_t tag)
{
    void* args[] = {button, &tag};
    DragCallListener(listener, "OnDragStarted", args, 2);
}

void DragCancelled(System::Object* listener, InputReceiver* button, int32_t tag)
{
    void* args[] = {button, &tag};
    DragCallListener(listener, "OnDragCancelled", args, 2);
}

void Dropped(System::Object* listener, InputReceiver* button, ZozezEngine::Vector3 position, int32_t tag)
{
    void* args[] = {button, &position, &tag};
    DragCallListener(listener, "OnDropped", args, 3);
}
} // namespace DragListenerCalls

void DragButton::Ctor()
{
    InputReceiver::Ctor();
    ghostScale = 1.0F;
    pulseOnPress = true;
}

void DragButton::set_Target(ZozezEngine::GameObject* value)
{
    target = value;
    // The setters rebind one by one, so Rebind also meets half-filled settings. It then leaves
    // boundMethod null, and InvokeBinding does nothing.
    Rebind();
}

void DragButton::set_ComponentName(System::String* value)
{
    componentName = value;
    Rebind();
}

void DragButton::set_MethodName(System::String* value)
{
    methodName = value;
    Rebind();
}

void DragButton::set_Argument(System::Object* value)
{
    argument = value;
    Rebind();
}

void DragButton::SetOwnRendererShown(bool shown)
{
    DragShowRenderer(get_gameObject(), shown);
}

void DragButton::HideGhost()
{
    if (!ZozezEngine::IsAlive(ghost))
        return;
    ghost->SetActive(false);
    // The ghost is a child of the button, so a local position of zero puts it back on the button,
    // where the next press shows it.
    ghost->get_transform()->set_localPosition(ZozezEngine::Vector3(0.0F, 0.0F, 0.0F));
}

void DragButton::ShowLook(bool selected)
{
    DragShowRenderer(pressedLook, selected);
    SetOwnRendererShown(!selected);
}

void DragButton::ShowSelected()
{
    ShowLook(true);
}

void DragButton::ShowDeselected()
{
    CancelDrag();
    ShowLook(false);
}

void DragButton::CancelDrag()
{
    if (!dragging)
        return;
    // Cleared before the listener is told, so a listener that calls CancelDrag again returns at
    // the test above.
    dragging = false;
    HideGhost();
    DragListenerCalls::DragCancelled(listener, this, tag);
}

void DragButton::Rebind()
{
    // Cleared first, so that a failed lookup leaves the button unbound instead of tied to the
    // earlier method.
    boundMethod = nullptr;
    // A method without parameters must not inherit the previous binding's text argument.
    passArgument = false;
    if (!ZozezEngine::IsAlive(target) || DragNameBlank(componentName) || DragNameBlank(methodName))
        return;
    boundComponent = target->GetComponent(componentName);
    if (!ZozezEngine::IsAlive(boundComponent))
        return;
    auto* type = static_cast<System::Type*>(Managed::GetTypeObject(Managed::GetObjectClass(boundComponent)));
    boundMethod = type->GetMethod(methodName);
    if (boundMethod == nullptr)
        return;
    System::Reflection::ParameterArray* parameters = boundMethod->GetParameters();
    if (parameters->Length() == 0)
        return;
    passArgument =
        Managed::GetClassFromTypeObject((*parameters)[0]->get_ParameterType()) == Managed::ClassOf<System::String>();
    // The argument is captured at binding time, which is why set_Argument has to rebind.
    arguments = System::ObjectArray::New(1);
    (*arguments)[0] = argument;
}

void DragButton::InvokeBinding()
{
    if (!ZozezEngine::IsAlive(target) || boundMethod == nullptr)
        return;
    boundMethod->Invoke(boundComponent, passArgument ? arguments : nullptr);
}

void DragButton::OnPointerEvent(int32_t kind)
{
    switch (kind)
    {
    case InputEventKind::kPressed:
        pressed = true;
        dragging = true;
        if (ZozezEngine::IsAlive(ghost))
            ghost->SetActive(true);
        // The listener hears of the drag before the press, with dragging already true and the
        // ghost active; the look changes between the two calls.
        DragListenerCalls::DragStarted(listener, this, tag);
        DragShowRenderer(pressedLook, true);
        SetOwnRendererShown(false);
        DragListenerCalls::ButtonPressed(listener, this, tag);
        break;
    case InputEventKind::kReleased:
    {
        // Only the pulse flag is cleared. dragging stays set until Update sees the release and
        // reports the drop.
        pressed = false;
        RefreshUpwards();
        InputLock* input = InputLock::get_Instance();
        SoundManager* sounds = SoundManager::get_Instance();
        if (ZozezEngine::IsAlive(input) && ZozezEngine::IsAlive(input->defaultPressSound) &&
            ZozezEngine::IsAlive(sounds))
            sounds->PlayClip(input->defaultPressSound);
        break;
    }
    case InputEventKind::kEntered:
        // Entering and leaving steer only the pulse, so a drag goes on while the pointer is
        // outside the button.
        pressed = true;
        break;
    case InputEventKind::kExited:
        pressed = false;
        break;
    default:
        break;
    }
}

void DragButton::Awake()
{
    if (!ZozezEngine::IsAlive(ghostPrefab))
        return;
    ghost = ZozezEngine::Object::Instantiate(ghostPrefab);
    ZozezEngine::Transform* transform = ghost->get_transform();
    // The parent comes first because the scale and position set next are relative to it.
    transform->set_parent(get_transform());
    transform->set_localScale(ZozezEngine::Vector3(ghostScale, ghostScale, 1.0F));
    transform->set_localPosition(ZozezEngine::Vector3(0.0F, 0.0F, 0.0F));
    ghost->SetActive(false);
}

void DragButton::Start()
{
    Rebind();
    RunAwakeHook(this);
    ZozezEngine::Transform* look = get_transform()->Find(Managed::NewString(kPressedLookName));
    // Without such a child pressedLook is not assigned here, and DragShowRenderer skips an object
    // that is not alive.
    if (ZozezEngine::IsAlive(look))
    {
        pressedLook = look->get_gameObject();
        DragShowRenderer(pressedLook, false);
    }
}

void DragButton::Update()
{
    if (dragging)
    {
        const InputRecord input = InputLock::GetInput();
        // The fallback drop position for when no tagged camera is found: the ghost's place, or the
        // button's own without a ghost.
        ZozezEngine::Vector3 position =
            ZozezEngine::IsAlive(ghost) ? ghost->get_transform()->get_position() : get_transform()->get_position();
        if (ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera(); ZozezEngine::IsAlive(camera))
        {
            const ZozezEngine::Vector3 world = camera->ScreenToWorldPoint(input.position);
            // Only x and y follow the pointer. The depth is one unit below the button's z, so a
            // button at z 5 has its ghost at 4.
            position = ZozezEngine::Vector3(world.x, world.y, get_transform()->get_position().z - 1.0F);
        }
        if (ZozezEngine::IsAlive(ghost))
            ghost->get_transform()->set_position(position);
        // Tested after the move, so the drop carries this frame's position. HideGhost resets the
        // ghost, hence the local copy goes to the listener.
        if (input.released)
        {
            HideGhost();
            dragging = false;
            DragListenerCalls::Dropped(listener, this, position, tag);
        }
    }
    if (pulseOnPress)
    {
        ZozezEngine::Transform* transform = get_transform();
        const ZozezEngine::Vector3 scale = transform->get_localScale();
        float s = scale.x;
        const float dt = ZozezEngine::Time::get_deltaTime();
        // The step depends on frame time and is clamped at both ends: at 0.02 seconds it is 0.14,
        // so a press goes from 1.0 to 1.14 and then stops at 1.2. Only x is read, and y is set to
        // match it.
        if (pressed && s < kPulseScale)
            s = std::min(s + kPulseRate * dt, kPulseScale);
        else if (!pressed && s > 1.0F)
            s = std::max(s - kPulseRate * dt, 1.0F);
        // A scale already in place is not written again: the write would only walk the
        // button's hierarchy and its collider with the same values.
        if (scale.x != s || scale.y != s || scale.z != 1.0F)
            transform->set_localScale(ZozezEngine::Vector3(s, s, 1.0F));
    }
    RunFrameHook(this);
}
