/*
 * Turns one animation event into calls on the script components of a game object. The receiver is
 * resolved to its game object, then each script component with a method of the event's name gets
 * an argument chosen by the method's parameter type and is invoked, and a returned object is
 * handed on to the coroutine code. The event is only lent to scripts: its sender field and the
 * native pointer inside its script wrapper are set for the call and cleared after it.
 */
#include "Runtime/Animation/AnimationEventDispatch.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessageCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/ObjectLayout.h"

namespace
{
// The receiver may be the game object itself or one of its components; any other object gives
// null, which the dispatch answers with 0.
Zozez::GameObject* ReceiverGameObject(Object& receiver)
{
    if (receiver.GetClassID() == kClassIDGameObject)
        return static_cast<Zozez::GameObject*>(&receiver);
    if (auto* component = dynamic_cast<Zozez::Component*>(&receiver))
        return component->GetGameObjectPtr();
    return nullptr;
}

// The event's object parameter when it is of the parameter's class, else null.
ScriptingObjectPtr ObjectArgument(const AnimationEvent& event, ScriptingClassPtr parameterClass)
{
    // A reference of the wrong class becomes a null argument rather than a refused call, so the
    // method still runs.
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(event.objectReferenceParameter.Get());
    if (wrapper == nullptr || parameterClass == nullptr)
        return nullptr;
    ScriptingClassPtr actual = scripting_object_get_class(wrapper);
    return actual == parameterClass || scripting_class_is_subclass_of(actual, parameterClass) ? wrapper : nullptr;
}
} // namespace

// The answer 1 says that the game object was active, not that a method was found or succeeded.
int DispatchAnimationEventToScripts(AnimationEvent& event, AnimationState* state, Object& receiver)
{
    Zozez::GameObject* go = ReceiverGameObject(receiver);
    if (go == nullptr || !go->IsActive())
        return 0;
    MonoManager* manager = GetMonoManagerPtr();
    // Without a manager the comparisons with common classes below all fail, which leaves only
    // methods with no parameter or an enum parameter callable.
    const CommonScriptingClasses* common = manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    // The count is asked for again on each pass, because a called method can change the component
    // list.
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        if (go->GetComponentClassIDAt(i) != kClassIDMonoBehaviour)
            continue;
        auto* behaviour = static_cast<MonoBehaviour*>(go->GetComponentAt(i));
        if (behaviour == nullptr)
            continue;
        // A script without such a method is passed over silently, and the search goes on to the
        // next component.
        const ScriptingMethod method = FindScriptMethod(*behaviour, event.functionName.c_str());
        if (!method)
            continue;
        ScriptingObjectPtr instance = behaviour->GetInstance();
        ScriptingInvocation invocation(method);
        invocation.object = instance;
        invocation.objectInstanceIDContextForException = behaviour->GetInstanceID();
        invocation.logException = true;
        ScriptingObjectPtr eventObject = nullptr;
        bool supported = true;
        // With no parameters nothing is added to the arguments and the call goes ahead.
        const int parameters = GetScriptMethodParameterCount(method);
        if (parameters == 1)
        {
            ScriptingClassPtr parameterClass = GetScriptMethodParameter(method, 0);
            ScriptingClassPtr eventClass = common != nullptr ? common->animationEvent : nullptr;
            ScriptingClassPtr engineObject = common != nullptr ? common->engineObject : nullptr;
            const auto is = [&](ScriptingClassPtr CommonScriptingClasses::*member)
            { return common != nullptr && parameterClass != nullptr && parameterClass == common->*member; };
            // The parameter's class alone picks which field of the event is passed. Example: an
            // event with float 0.5 and int 3 passes 0.5 to a float method and 3 to an int or enum
            // method.
            if (is(&CommonScriptingClasses::systemString))
                invocation.arguments.AddString(event.data.c_str());
            else if (is(&CommonScriptingClasses::systemInt32))
                invocation.arguments.AddInt(event.intParameter);
            else if (is(&CommonScriptingClasses::systemSingle))
                invocation.arguments.AddFloat(event.floatParameter);
            else if (parameterClass != nullptr && scripting_class_is_enum(parameterClass))
                invocation.arguments.AddInt(event.intParameter);
            else if (eventClass != nullptr && parameterClass == eventClass)
            {
                // A script object that refers to this event for the length of the call.
                eventObject = scripting_object_new(eventClass);
                *reinterpret_cast<void**>(reinterpret_cast<char*>(eventObject) + Managed::kNativeHandleOffset) =
                    &event;
                // The wrapper's native handle holds the address of the caller's event, not of a
                // copy, so it is valid only during this dispatch.
                invocation.arguments.AddObject(eventObject);
            }
            else if (engineObject != nullptr && parameterClass != nullptr &&
                     (parameterClass == engineObject || scripting_class_is_subclass_of(parameterClass, engineObject)))
                invocation.arguments.AddObject(ObjectArgument(event, parameterClass));
            else
                supported = false;
        }
        else if (parameters > 1)
            supported = false;
        // An unsuitable signature is reported against this behaviour only; the remaining scripts
        // still get the event.
        if (!supported)
        {
            ZZ_LOG_ERROR_OBJECT(behaviour->GetInstanceID(),
                                "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 "
                                "parameters and the parameter can only be: string, float, int, enum, Object and "
                                "AnimationEvent.",
                                event.functionName.c_str(), behaviour->GetScriptClassNameForBehaviour().c_str());
            continue;
        }
        // Immediate destruction is held off during the call because the behaviour and the game
        // object are still used after it.
        SetDisableImmediateDestruction(1);
        event.stateSender = state;
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectPtr result = invocation.Invoke(&exception);
        event.stateSender = nullptr;
        SetDisableImmediateDestruction(0);
        // A script may keep the wrapper after the call, so its handle is nulled rather than left
        // pointing at the event.
        if (eventObject != nullptr)
            *reinterpret_cast<void**>(reinterpret_cast<char*>(eventObject) + Managed::kNativeHandleOffset) = nullptr;
        // After an exception the result is not used, and a null result starts nothing.
        if (exception == nullptr && result != nullptr)
            StartCoroutineFromResult(*behaviour, method, result);
    }
    return 1;
}
