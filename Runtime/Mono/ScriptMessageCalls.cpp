#include "Runtime/Mono/ScriptMessageCalls.h"

#include "Runtime/BaseClasses/MessageRegistry.h"
#include "foundation/Allocator/StaticArena.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"

#include <map>
#include <memory_resource>
#include <mutex>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace
{
constexpr const char* kFailedToCallFunction = "Failed to call function %s of class %s\n";
constexpr const char* kCalledWithoutParameters = "Calling function %s with no parameters but the function requires %d.";
constexpr const char* kCalledWithOneParameter = "Calling function %s with 1 parameter but the function requires %d.";
constexpr const char* kMessageParameterMismatch = "%s couldn't be called because the expected parameter %s doesn't match %s.";

ScriptCollisionConverters s_CollisionConverters;

bool IsReceiverAlive(int32_t instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

// The class name for messages: the script asset's class name, else the bound class's.
std::string ScriptClassNameForMessages(const MonoBehaviour& behaviour)
{
    if (MonoScript* script = behaviour.GetScriptAsset())
        return script->GetScriptClassName();
    if (ScriptingClassPtr klass = behaviour.GetClass())
        return klass->m_Name;
    return std::string();
}

void LogCallFailure(MonoBehaviour& behaviour, ScriptingMethodPtr method, const char* detailFormat)
{
    const std::string className = ScriptClassNameForMessages(behaviour);
    const std::string format = std::string(kFailedToCallFunction) + detailFormat;
    char text[2048];
    std::snprintf(text, sizeof(text), format.c_str(), method->m_Name.c_str(), className.c_str(),
                  method->m_Name.c_str(), method->ParameterCount());
    LogFormatted(kLogError, __LINE__, behaviour.GetInstanceID(), "%s", text);
}

bool IsPrimitiveCode(Managed::ElementType code)
{
    return code >= Managed::ElementType::Boolean && code <= Managed::ElementType::R8;
}

// The argument converted to the numeric parameter type, as a new boxed value; null when the
// pair is not one the engine converts (double, single and 32-bit integer among themselves).
ScriptingObjectPtr ConvertNumericArgument(ScriptingObjectPtr argument, Managed::ElementType from,
                                          Managed::ElementType to)
{
    using Managed::ElementType;
    const void* value = Managed::UnboxUnchecked(argument);
    double number = 0.0;
    switch (from)
    {
    case ElementType::R8:
        number = *static_cast<const double*>(value);
        break;
    case ElementType::R4:
        number = *static_cast<const float*>(value);
        break;
    case ElementType::I4:
        number = *static_cast<const int32_t*>(value);
        break;
    default:
        return nullptr;
    }
    switch (to)
    {
    case ElementType::R8:
        if (from == ElementType::R8)
            return nullptr;
        return Managed::BoxValue(number);
    case ElementType::R4:
        if (from == ElementType::R4)
            return nullptr;
        return Managed::BoxValue(static_cast<float>(number));
    case ElementType::I4:
        if (from == ElementType::I4)
            return nullptr;
        // Truncation toward zero, as the managed conversion does.
        return Managed::BoxValue(static_cast<int32_t>(number));
    default:
        return nullptr;
    }
}

// Adds the argument for the method's one parameter when the engine can pass it itself.
bool AddArgumentForParameter(ScriptingInvocation& invocation, ScriptingTypePtr parameter, ScriptingObjectPtr argument,
                             ScriptingObjectPtr& converted)
{
    using Managed::ElementType;
    ScriptingClassPtr argumentClass = scripting_object_get_class(argument);
    const ElementType argumentCode = argumentClass->m_ByValType.m_Code;
    const ElementType code = parameter->m_Code;
    if (IsPrimitiveCode(code))
    {
        if (argumentCode == code && argumentClass->IsValueType())
        {
            invocation.arguments.AddStruct(Managed::UnboxUnchecked(argument));
            return true;
        }
        if (!argumentClass->IsValueType())
            return false;
        converted = ConvertNumericArgument(argument, argumentCode, code);
        if (converted == nullptr)
            return false;
        invocation.arguments.AddStruct(Managed::UnboxUnchecked(converted));
        return true;
    }
    switch (code)
    {
    case ElementType::String:
        if (argumentCode != ElementType::String)
            return false;
        invocation.arguments.AddObject(argument);
        return true;
    case ElementType::Object:
        invocation.arguments.AddObject(argument);
        return true;
    case ElementType::ValueType:
        if (argumentClass != parameter->m_Class)
            return false;
        invocation.arguments.AddStruct(Managed::UnboxUnchecked(argument));
        return true;
    case ElementType::Class:
        if (!scripting_class_is_subclass_of(argumentClass, parameter->m_Class))
            return false;
        invocation.arguments.AddObject(argument);
        return true;
    default:
        return false;
    }
}
// Orders the message method cache by class, then name; a look-up takes the name as it is.
struct MessageMethodKeyLess
{
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        if (a.first != b.first)
            return std::less<ScriptingClassPtr>()(a.first, b.first);
        return std::string_view(a.second) < std::string_view(b.second);
    }
};
} // namespace

ScriptCollisionConverters& GetScriptCollisionConverters()
{
    return s_CollisionConverters;
}

bool CallMethodOnBehaviour(MonoBehaviour& behaviour, ScriptingMethod method)
{
    ScriptingInvocation invocation(method);
    invocation.object = behaviour.GetInstance();
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    invocation.logException = true;
    // No arguments are given: a method that needs some is not called.
    const int parameterCount = scripting_method_get_argument_count(method.monoMethod);
    if (invocation.arguments.count > parameterCount)
        invocation.arguments.count = parameterCount;
    if (!invocation.Check())
        return true;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

bool CallMethodByName(MonoBehaviour& behaviour, const char* name)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (instance == nullptr)
        return false;
    ScriptingMethod method = scripting_class_get_method_from_name(scripting_object_get_class(instance), name, -1,
                                                                  kScriptingMethodFilterNoArguments);
    if (!method)
        return false;
    return CallMethodOnBehaviour(behaviour, method);
}

ScriptingMethod FindMethodForMessage(MonoBehaviour& behaviour, const char* name)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (instance == nullptr)
        return kScriptingMethodNull;
    // Messages sent by name every frame (the mouse messages) look their method up once per
    // class and name; classes live as long as the process. The entries and their names live
    // in storage of their own, so a class first sent a message during a run takes nothing
    // from the heap.
    struct MessageMethods
    {
        std::mutex mutex;
        StaticArena<32 * 1024> arena;
        std::pmr::map<std::pair<ScriptingClassPtr, std::string_view>, ScriptingMethod, MessageMethodKeyLess> methods{
            arena.Resource()};
    };
    static MessageMethods s_Cache;
    const ScriptingClassPtr klass = scripting_object_get_class(instance);
    const std::pair<ScriptingClassPtr, std::string_view> key(klass, name);
    {
        std::lock_guard<std::mutex> lock(s_Cache.mutex);
        auto found = s_Cache.methods.find(key);
        if (found != s_Cache.methods.end())
            return found->second;
    }
    const ScriptingMethod method = scripting_class_get_method_from_name(klass, name, -1, kScriptingMethodFilterNoStatic);
    std::lock_guard<std::mutex> lock(s_Cache.mutex);
    if (s_Cache.methods.find(key) == s_Cache.methods.end())
        s_Cache.methods.emplace(std::pair<ScriptingClassPtr, std::string_view>(klass, s_Cache.arena.Keep(key.second)),
                                method);
    return method;
}

ScriptingObjectPtr InvokeMethodWithArgument(MonoBehaviour& behaviour, ScriptingMethod method,
                                            ScriptingObjectPtr argument, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingMethodPtr target = method.monoMethod;
    ScriptingInvocation invocation(method);
    invocation.object = behaviour.GetInstance();
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    invocation.logException = false;

    const int parameterCount = target->ParameterCount();
    if (parameterCount == 0)
        return invocation.Invoke(exception);
    if (argument == nullptr)
    {
        LogCallFailure(behaviour, target, kCalledWithoutParameters);
        return nullptr;
    }
    if (parameterCount >= 2)
    {
        LogCallFailure(behaviour, target, kCalledWithOneParameter);
        return nullptr;
    }
    // Kept on this frame so the collector sees a converted value until the call is made.
    ScriptingObjectPtr converted = nullptr;
    if (AddArgumentForParameter(invocation, target->m_Parameters[0], argument, converted))
        return invocation.Invoke(exception);

    // Anything else is bound and converted by the managed side.
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingMethod invokeMember = manager != nullptr ? manager->GetCommonClasses().invokeMember : kScriptingMethodNull;
    if (!invokeMember)
        return nullptr;
    ScriptingInvocation byName(invokeMember);
    byName.objectInstanceIDContextForException = behaviour.GetInstanceID();
    byName.logException = false;
    byName.arguments.AddObject(behaviour.GetInstance());
    byName.arguments.AddString(target->m_Name.c_str());
    byName.arguments.AddObject(argument);
    return byName.Invoke(exception);
}

Coroutine* StartCoroutineFromResult(MonoBehaviour& behaviour, ScriptingMethod method, ScriptingObjectPtr result)
{
    ScriptingTypePtr returnType = scripting_method_get_return_type(method.monoMethod);
    if (returnType == nullptr || returnType->m_Class != Managed::ClassOf<System::Collections::IEnumerator>())
        return nullptr;
    return StartCoroutineFromEnumerator(behaviour, method, result);
}

Coroutine* StartCoroutineFromEnumerator(MonoBehaviour& behaviour, ScriptingMethod method,
                                        ScriptingObjectPtr enumerator)
{
    return CreateCoroutine(behaviour, enumerator, method);
}

ScriptingMethod FindScriptMethod(MonoBehaviour& behaviour, const char* name)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (instance == nullptr)
        return kScriptingMethodNull;
    return scripting_class_get_method_from_name(scripting_object_get_class(instance), name, -1);
}

int GetScriptMethodParameterCount(ScriptingMethod method)
{
    return method ? scripting_method_get_argument_count(method.monoMethod) : 0;
}

ScriptingClassPtr GetScriptMethodParameter(ScriptingMethod method, int index)
{
    if (index < 0 || index >= GetScriptMethodParameterCount(method))
        return nullptr;
    ScriptingTypePtr type = scripting_method_get_nth_argumenttype(method.monoMethod, index);
    return type != nullptr ? type->m_Class : nullptr;
}

Coroutine* CallMethodOrStartCoroutine(MonoBehaviour& behaviour, ScriptingMethod method, ScriptingObjectPtr argument)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeMethodWithArgument(behaviour, method, argument, &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, behaviour.GetInstanceID(), nullptr);
        return nullptr;
    }
    if (result == nullptr)
        return nullptr;
    return StartCoroutineFromResult(behaviour, method, result);
}

void DispatchScriptMessage(Object* receiver, int32_t messageID, MessageData& data)
{
    auto& behaviour = static_cast<MonoBehaviour&>(*receiver);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    const ScriptingMethod method = behaviour.GetMethod(kCommonScriptMessageCount + messageID);
    if (instance == nullptr || !method)
        return;
    const MessageIdentifier* message = GetMessageRegistry().GetMessage(messageID);
    if (message == nullptr)
        return;
    if (!behaviour.GetEnabled() && (message->options & MessageIdentifier::kDontSendToDisabled) != 0)
        return;

    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    invocation.logException = true;
    // A method may leave out the message's parameter; it then gets none.
    const bool takesArgument = method.monoMethod->ParameterCount() >= 1;
    ScriptingObjectPtr argumentObject = nullptr;
    if (takesArgument)
    {
        switch (message->parameterClassID)
        {
        case kMessageNoArgument:
            break;
        case kMessageInt:
            invocation.arguments.AddInt(data.GetInt());
            break;
        case kMessageBool:
            invocation.arguments.AddBoolean(data.GetBool());
            break;
        case kMessageFloat:
            invocation.arguments.AddFloat(data.GetFloat());
            break;
        case kMessageScriptObject:
        {
            argumentObject = static_cast<ScriptingObjectPtr>(data.scriptParameter);
            ScriptingClassPtr parameterClass = method.monoMethod->m_Parameters[0]->m_Class;
            if (argumentObject != nullptr &&
                !scripting_class_is_subclass_of(scripting_object_get_class(argumentObject), parameterClass))
            {
                LogFormatted(kLogError, __LINE__, behaviour.GetInstanceID(), kMessageParameterMismatch,
                             method.monoMethod->m_Name.c_str(), parameterClass->m_Name.c_str(),
                             scripting_object_get_class(argumentObject)->m_Name.c_str());
                return;
            }
            invocation.arguments.AddObject(argumentObject);
            break;
        }
        case kMessageCollision:
        case kMessageCollision2D:
        {
            const ScriptCollisionConverters& converters = s_CollisionConverters;
            auto convert = message->parameterClassID == kMessageCollision ? converters.collision : converters.collision2D;
            if (convert == nullptr)
                return;
            argumentObject = convert(data.GetPointer<void>());
            invocation.arguments.AddObject(argumentObject);
            break;
        }
        default:
            argumentObject = ScriptingWrapperFor(data.GetPointer<Object>());
            invocation.arguments.AddObject(argumentObject);
            break;
        }
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception == nullptr && result != nullptr)
        StartCoroutineFromResult(behaviour, method, result);
}

bool CanHandleScriptMessage(Object* receiver, int32_t messageID, MessageData&)
{
    auto& behaviour = static_cast<MonoBehaviour&>(*receiver);
    return behaviour.GetInstance() != nullptr && behaviour.GetMethod(kCommonScriptMessageCount + messageID);
}

void RenderImageFilterCallback(MonoBehaviour& behaviour, Object* source, Object* destination)
{
    const int32_t instanceID = behaviour.GetInstanceID();
    behaviour.CallStart();
    if (!IsReceiverAlive(instanceID) || behaviour.GetInstance() == nullptr)
        return;
    const ScriptingMethod method = behaviour.GetMethod(kScriptMessageOnRenderImage);
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = behaviour.GetInstance();
    invocation.objectInstanceIDContextForException = instanceID;
    invocation.logException = true;
    invocation.arguments.AddObject(ScriptingWrapperFor(source));
    invocation.arguments.AddObject(ScriptingWrapperFor(destination));
    invocation.Invoke();
}
