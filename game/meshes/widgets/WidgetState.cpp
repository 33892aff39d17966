#include "game/meshes/widgets/WidgetState.h"

#include "game/hud/GameTime.h"
#include "game/hud/InputLock.h"
#include "game/hud/SoundManager.h"
#include "game/savedata/MethodBinding.h"
#include "game/savedata/TypeBinding.h"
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

void TypedStaticCall::Resolve()
{
    if (!CanResolve())
        return;
    System::Type* type = typeRef->typeReference->GetType();
    if (TypeBindingFactories::Find(Managed::GetClassFromTypeObject(type)) == nullptr)
    {
        if (!reported)
            WidgetLogUnresolved(
                "TypedStaticCall: no method is made for the type " + Managed::ToUtf8(typeRef->get_TypeName()), nullptr);
        reported = true;
        return;
    }
    typeRef->Resolve();
    method = typeRef->factory;
    arguments = typeRef->factoryArguments;
}

void TypedStaticCall::Invoke()
{
    if (method == nullptr && !CanResolve())
        return;
    Resolve();
    if (method == nullptr)
        return;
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
        if (activateOnPress && held)
            ReleaseUpwards();
        hovered = false;
        held = false;
        break;
    case InputEventKind::kReentered:
        held = true;
        // Re-entry honours the suppression as press and release do.
        if (activateOnPress && !activationSuppressed)
            RefreshUpwards();
        break;
    default:
        break;
    }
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
    else if (targetCall != nullptr && targetCall->typeRef != nullptr && !targetCall->reported &&
             !Managed::StringEqualsUtf8(targetCall->typeRef->get_TypeName(), TypeReference::kPlaceholderTypeName) &&
             !WidgetNameBlank(targetCall->typeRef->get_TypeName()))
    {
        targetCall->reported = true;
        WidgetLogUnresolved("WidgetState: no type is named " + Managed::ToUtf8(targetCall->typeRef->get_TypeName()),
                            get_gameObject());
    }
    if (action == nullptr || WidgetNameBlank(action->get_ComponentName()))
        return;
    if (action->method == nullptr && !action->IsValid())
    {
        if (!bindingReported)
            WidgetLogUnresolved("WidgetState: the binding " + Managed::ToUtf8(action->get_ComponentName()) + "." +
                                    Managed::ToUtf8(action->get_MethodName()) + " names no method of a component",
                                get_gameObject());
        bindingReported = true;
        return;
    }
    action->Invoke();
}

void WidgetState::Awake()
{
    baseScale = get_transform()->get_localScale();
    if (action == nullptr || targetCall == nullptr)
        Managed::RaiseNullReference("WidgetState: the widget has no action or no target call");
    action->IsValid();
    targetCall->Resolve();
    RunAwakeHook(this);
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
    if (repeatWhileHeld && held && !activationSuppressed)
        RefreshUpwards();
    if (feedback && baseScale.x != 0.0F)
    {
        ZozezEngine::Transform* transform = get_transform();
        const float r = transform->get_localScale().x / baseScale.x;
        const float dt = GameTime::get_FrameStep();
        float next = r;
        if ((held || hovered) && r < pressedScale)
            next = std::min(r + kScaleRate * dt, pressedScale);
        else if (!(held || hovered) && r > 1.0F)
            next = std::max(r - kScaleRate * dt, 1.0F);
        if (next != r)
            transform->set_localScale(ZozezEngine::Vector3(baseScale.x * next, baseScale.y * next, baseScale.z * next));
    }
    RunFrameHook(this);
}

void WidgetState::add_InputEvent(InputEventHandler* handler)
{
    inputEvent = Managed::Cast<InputEventHandler>(Managed::CombineDelegates(inputEvent, handler));
}

void WidgetState::remove_InputEvent(InputEventHandler* handler)
{
    inputEvent = Managed::Cast<InputEventHandler>(Managed::RemoveDelegate(inputEvent, handler));
}
