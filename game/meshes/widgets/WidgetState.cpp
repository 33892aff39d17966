/*
 * Drives a widget from two sides that share the hovered and held flags: OnInputEvent sets them as
 * events arrive, and Update reads them each frame to repeat the activation and to step the scale.
 * Awake has to run first, since it records baseScale, against which Update measures, and settles
 * which of the activation modes applies. Activate runs the typed call before the method binding.
 * The typed call takes its method and argument from a TypeBinding, which it resolves again at each
 * Invoke.
 */
#include "game/meshes/widgets/WidgetState.h"

#include "game/hud/GameTime.h"
#include "game/hud/InputLock.h"
#include "game/hud/SoundManager.h"
#include "game/savedata/MethodBinding.h"
#include "game/savedata/TypeBinding.h"
#include "managed/engine/Application.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <string>

namespace
{
// Null and zero length both count as blank; a name made of spaces does not.
bool WidgetNameBlank(System::String* text)
{
    return text == nullptr || Managed::ToUtf8(text).empty();
}

void WidgetLogUnresolved(const std::string& what, ZozezEngine::Object* context)
{
    ZozezEngine::Debug::LogWarning(Managed::NewString(what.c_str()), context);
}
} // namespace

TypedStaticCall* TypedStaticCall::New()
{
    TypedStaticCall* call = Managed::New<TypedStaticCall>();
    call->Ctor();
    return call;
}

void TypedStaticCall::Ctor()
{
    typeRef = TypeBinding::New();
}

bool TypedStaticCall::CanResolve()
{
    return typeRef != nullptr && typeRef->IsValid();
}

// Both early returns leave method and arguments as they were, so a null method afterwards means
// that no resolve has succeeded yet.
void TypedStaticCall::Resolve()
{
    if (!CanResolve())
        return;
    System::Type* type = typeRef->typeReference->GetType();
    if (TypeBindingFactories::Find(Managed::GetClassFromTypeObject(type)) == nullptr)
    {
        // Invoke comes through here each time, so the flag keeps a repeating widget from logging
        // the same warning every frame.
        if (!reported)
            WidgetLogUnresolved(
                "TypedStaticCall: no method is made for the type " + Managed::ToUtf8(typeRef->get_TypeName()), nullptr);
        reported = true;
        return;
    }
    // Fills factory and factoryArguments, so the two copies below must come after it.
    typeRef->Resolve();
    method = typeRef->factory;
    arguments = typeRef->factoryArguments;
}

void TypedStaticCall::Invoke()
{
    // A method resolved earlier lets the call go on even when the type no longer resolves; Resolve
    // then returns early and the previous argument object is used again.
    if (method == nullptr && !CanResolve())
        return;
    Resolve();
    if (method == nullptr)
        return;
    // The method is static: the target is null, and the object in slot 0 is its one argument.
    void* args[1] = {(*arguments)[0]};
    Managed::InvokeThrowing(static_cast<const Managed::Method*>(method), nullptr, args);
}

void WidgetState::Ctor()
{
    InputReceiver::Ctor();
    action = MethodBinding::New();
    targetCall = TypedStaticCall::New();
    feedback = true;
    pressedScale = 1.2F;
    activateOnRelease = true;
}

void WidgetState::PlayPressSound()
{
    if (!feedback || !ZozezEngine::IsAlive(pressSound))
        return;
    SoundManager* sounds = SoundManager::get_Instance();
    if (ZozezEngine::IsAlive(sounds))
        sounds->PlayClip(pressSound);
}

void WidgetState::OnInputEvent(int32_t kind, ZozezEngine::Vector3 position)
{
    switch (kind)
    {
    case InputEventKind::kPressed:
        hovered = true;
        held = true;
        if (activateOnPress)
        {
            PlayPressSound();
            if (!activationSuppressed)
                RefreshUpwards();
        }
        break;
    case InputEventKind::kReleased:
        // Cleared before the activation, so whatever that runs already finds the widget not held.
        held = false;
        if (activateOnRelease)
        {
            PlayPressSound();
            if (!activationSuppressed)
                RefreshUpwards();
        }
        if (activateOnPress)
            ReleaseUpwards();
        break;
    case InputEventKind::kEntered:
        hovered = true;
        break;
    case InputEventKind::kExited:
        // Ends a press that leaves the widget while held. The test must come before held is
        // cleared below; a touch already released has held false and is not released a second
        // time.
        if (activateOnPress && held)
            ReleaseUpwards();
        hovered = false;
        held = false;
        break;
    case InputEventKind::kReentered:
        held = true;
        // Re-entry activates even while activation is suppressed.
        if (activateOnPress)
            RefreshUpwards();
        break;
    default:
        break;
    }
    // Raised after the switch, so handlers see the updated flags, and for kinds the switch ignores
    // too. The array holds the addresses of the two parameters, which stay valid for the length of
    // the call.
    if (inputEvent != nullptr)
    {
        void* args[] = {&kind, &position};
        Managed::InvokeDelegate(inputEvent, args);
    }
}

void WidgetState::Activate()
{
    if (targetCall != nullptr && targetCall->CanResolve())
        targetCall->Invoke();
    // A binding whose component or method cannot be found raises here, as its call does.
    if (action != nullptr && !WidgetNameBlank(action->get_ComponentName()))
        action->Call();
}

void WidgetState::Awake()
{
    // Taken before any scaling, as Update treats this size as ratio 1.
    baseScale = get_transform()->get_localScale();
    if (action == nullptr || targetCall == nullptr)
        Managed::RaiseNullReference("WidgetState: the widget has no action or no target call");
    action->IsValid();
    targetCall->Resolve();
    RunAwakeHook(this);
    // The constructor turns activateOnRelease on; leaving it on beside press or repeat would
    // activate twice in one touch.
    if (repeatWhileHeld || activateOnPress)
        activateOnRelease = false;
    if (!ZozezEngine::IsAlive(pressSound) && !noDefaultSound)
    {
        InputLock* input = InputLock::get_Instance();
        if (ZozezEngine::IsAlive(input))
            pressSound = input->defaultPressSound;
    }
}

void WidgetState::Update()
{
    // There is no delay or interval: the repeat rate is the frame rate.
    if (repeatWhileHeld && held && !activationSuppressed)
        RefreshUpwards();
    // A zero base width would divide by zero in the ratio below; such a widget is not scaled.
    if (feedback && baseScale.x != 0.0F)
    {
        ZozezEngine::Transform* transform = get_transform();
        // The current size as a multiple of the base. With base x 2, local x 2.2 and a step of
        // 0.02 s, r is 1.1; growing adds 7 * 0.02 = 0.14, the sum 1.24 is capped at a pressedScale
        // of 1.2, and x becomes 2.4. Shrinking from 1.2 gives 1.06, then stops at 1.
        const float r = transform->get_localScale().x / baseScale.x;
        const float dt = GameTime::get_FrameStep();
        // Inside the editor only a hovered widget that is not held grows.
        const bool grow = ZozezEngine::Application::get_isEditor() ? hovered && !held : held || hovered;
        float next = r;
        bool scaling = true;
        if (grow && r < pressedScale)
            next = std::min(r + kScaleRate * dt, pressedScale);
        else if (!grow && r > 1.0F)
            next = std::max(r - kScaleRate * dt, 1.0F);
        else
            scaling = false;
        // Set even on a zero step: it brings y and z back in line with x.
        if (scaling)
            transform->set_localScale(ZozezEngine::Vector3(baseScale.x * next, baseScale.y * next, baseScale.z * next));
    }
    RunFrameHook(this);
}

void WidgetState::add_InputEvent(InputEventHandler* handler)
{
    // Combining yields a delegate rather than changing the field, so the result has to be stored
    // back.
    inputEvent = Managed::Cast<InputEventHandler>(Managed::CombineDelegates(inputEvent, handler));
}

void WidgetState::remove_InputEvent(InputEventHandler* handler)
{
    inputEvent = Managed::Cast<InputEventHandler>(Managed::RemoveDelegate(inputEvent, handler));
}
