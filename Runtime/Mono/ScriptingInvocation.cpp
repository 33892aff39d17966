/*
 * Gathers the arguments of a script method call, makes the call and deals with an exception it
 * throws. The Add methods fill parallel arrays in call order, the constructors resolve the method,
 * and the Invoke forms lead to one core function that runs the call inside a call frame. A thrown
 * exception gets a trace, is kept in the invocation, is logged if the invocation asks for it and,
 * when forwarding is on, is raised as an unhandled-exception event that can end the process.
 */
#include "Runtime/Mono/ScriptingInvocation.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingCallStack.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Threads/Thread.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Runtime.h"

// Tests for room for one more argument without changing the count. The Add methods raise the count
// as their last step, so a refused argument is dropped and the arrays stay in step.
bool ScriptingArguments::Reserve()
{
    ZZ_FAIL_COND_V(count >= kMaxArgs, false, "A script call takes at most %d arguments", kMaxArgs);
    return true;
}

void ScriptingArguments::AddBoolean(bool value)
{
    if (!Reserve())
        return;
    values[count].intValue = 0;
    values[count].boolValue = value ? 1 : 0;
    // For a value type the slot holds the address of the stored value, so this storage must stay
    // alive and in place until the call has been made.
    arguments[count] = &values[count];
    argumentTypes[count++] = kScriptingArgBoolean;
}

void ScriptingArguments::AddInt(int32_t value)
{
    if (!Reserve())
        return;
    values[count].intValue = value;
    arguments[count] = &values[count];
    argumentTypes[count++] = kScriptingArgInt;
}

void ScriptingArguments::AddFloat(float value)
{
    if (!Reserve())
        return;
    values[count].floatValue = value;
    arguments[count] = &values[count];
    argumentTypes[count++] = kScriptingArgFloat;
}

void ScriptingArguments::AddString(const char* utf8)
{
    if (!Reserve())
        return;
    // References go into the slot directly, with no entry in values.
    arguments[count] = scripting_string_new(utf8);
    argumentTypes[count++] = kScriptingArgString;
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    if (!Reserve())
        return;
    arguments[count] = object;
    argumentTypes[count++] = kScriptingArgObject;
}

void ScriptingArguments::AddStruct(void* data)
{
    if (!Reserve())
        return;
    // Only the pointer is kept: the caller's struct must outlive the call.
    arguments[count] = data;
    argumentTypes[count++] = kScriptingArgStruct;
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    if (!Reserve())
        return;
    arguments[count] = array;
    argumentTypes[count++] = kScriptingArgArray;
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs() = default;

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingMethod scriptingMethod) : method(scriptingMethod) {}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(const char* assemblyName, const char* nameSpace,
                                                     const char* className, const char* methodName)
{
    // Without a manager the method stays null, and invoking it then returns null without calling
    // anything.
    if (MonoManager* manager = GetMonoManagerPtr())
        method = manager->FindScriptingMethod(assemblyName, nameSpace, className, methodName);
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingClassPtr klass, const char* methodName)
{
    // Looks up by name alone, as -1 leaves the parameter count open.
    if (klass != nullptr)
        method = scripting_class_get_method_from_name(klass, methodName, -1);
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke(ScriptingExceptionPtr* thrown)
{
    return InvokeCore(*this, nullptr, thrown, false);
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke()
{
    // The core function writes through the exception pointer without testing it, so a local is
    // supplied even though this form does not report it. The invocation's exception field still
    // tells a failed call from a null result.
    ScriptingExceptionPtr thrown = nullptr;
    return Invoke(&thrown);
}

bool ScriptingInvocationNoArgs::InvokeReturningBool()
{
    ScriptingExceptionPtr thrown = nullptr;
    ScriptingObjectPtr result = Invoke(&thrown);
    // An unset method, an exception, a null result and a result that is not a boxed bool all give
    // false. The type test must come before the unboxing, which does no check of its own.
    if (thrown != nullptr || result == nullptr || !Managed::IsInstance<bool>(result))
        return false;
    return *static_cast<bool*>(Managed::UnboxUnchecked(result));
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* thrown)
{
    return InvokeCore(*this, &arguments, thrown, false);
}

bool ScriptingInvocation::Check() const
{
    // Compares the number of arguments, not their types. Invoke does not call this, so a caller
    // who wants the test has to make it first.
    return !method.IsNull() && arguments.count == scripting_method_get_argument_count(method.monoMethod);
}

ScriptingObjectPtr InvokeCore(ScriptingInvocationNoArgs& invocation, ScriptingArguments* arguments,
                              ScriptingExceptionPtr* exception, bool convert)
{
    *exception = nullptr;
    // Cleared before the method test, so that even a call with no method leaves no exception from
    // an earlier call behind.
    invocation.exception = nullptr;
    if (invocation.method.IsNull())
        return nullptr;
    ScriptingObjectPtr result = nullptr;
    {
        // The frame must be open while the trace is taken, since the trace reads the newest
        // recorded frame. It is closed before the logging below, so the helper calls made there do
        // not run on top of it.
        ScriptingCallFrameScope frame(invocation.method.monoMethod);
        result = InvokeScriptingMethod(invocation.method.monoMethod, invocation.object,
                                       arguments != nullptr ? arguments->arguments : nullptr,
                                       arguments != nullptr ? arguments->count : 0, exception, convert);
        // The exception's trace runs from the method that threw to the one called here.
        if (*exception != nullptr)
            SetExceptionStackTraceFromCallFrames(*exception, 1);
    }
    if (*exception == nullptr)
        return result;

    invocation.exception = *exception;
    // Logging comes before the event below, so the entry is already out if a handler ends the
    // process.
    if (invocation.logException)
        LogScriptingException(*exception, invocation.objectInstanceIDContextForException, nullptr);
    if (GetForwardScriptExceptions())
    {
        const int catchers = Managed::RaiseUnhandledExceptionEvent(*exception);
        // The catcher's native handler ends the process on the main thread. A catcher that
        // came back there (its handler not registered) must not leave the caller running on
        // after a reported fatal error. Without a catcher (before the script manager has
        // loaded) and on other threads the exception has been logged and the call returns.
        if (catchers > 0 && Thread::CurrentThreadIsMainThread())
            TerminateAfterUnhandledScriptException();
    }
    // A call that threw gives null; the exception is available through the out parameter and the
    // invocation.
    return nullptr;
}
