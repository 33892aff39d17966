#pragma once
// Every call from native code into a script method goes through one prepared call, the
// invocation: the method, the target, up to ten arguments, whether a thrown exception is
// logged, and the exception afterwards. A thrown exception never reaches the caller: it is
// logged when asked and, with ForwardScriptExceptions on, handed to the runtime's
// unhandled-exception event, whose catcher ends the process on the main thread.
// Invocations live on the caller's stack (the collector sees the managed references they
// hold only there) and are never shared between threads.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// Type codes of the argument block.
enum ScriptingArgumentType : uint8_t
{
    kScriptingArgBoolean = 0,
    kScriptingArgInt = 1,
    kScriptingArgFloat = 2,
    kScriptingArgString = 3,
    kScriptingArgObject = 4,
    kScriptingArgStruct = 5,
    kScriptingArgArray = 6,
};

struct ScriptingArguments
{
    static constexpr int kMaxArgs = 10;

    union ValueSlot
    {
        int32_t intValue;
        float floatValue;
        uint8_t boolValue;
    };

    ValueSlot values[kMaxArgs] = {};
    void* arguments[kMaxArgs] = {};
    uint8_t argumentTypes[kMaxArgs] = {};
    int count = 0;

    // Each adds the next argument; callers never add more than ten (an eleventh is refused
    // with an error).
    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    // A new managed string made from the UTF-8 text.
    void AddString(const char* utf8);
    void AddObject(ScriptingObjectPtr object);
    void AddStruct(void* data);
    void AddArray(ScriptingArrayPtr array);

private:
    bool Reserve();
};

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs();
    explicit ScriptingInvocationNoArgs(ScriptingMethod method);
    // The method by assembly, namespace, class and name through the script manager (any
    // argument count); a failed lookup leaves the no-method value.
    ScriptingInvocationNoArgs(const char* assemblyName, const char* nameSpace, const char* className,
                              const char* methodName);
    ScriptingInvocationNoArgs(ScriptingClassPtr klass, const char* methodName);
    virtual ~ScriptingInvocationNoArgs() = default;

    // Runs the call; the exception thrown (or null) goes to *exception. Returns the result.
    virtual ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception);
    // Whether the call may run.
    virtual bool Check() const { return true; }

    // Runs the call with a local exception slot.
    ScriptingObjectPtr Invoke();
    // True only when no exception occurred and the result is a boxed true.
    bool InvokeReturningBool();

    ScriptingMethod method;
    ScriptingObjectPtr object = nullptr;
    int32_t objectInstanceIDContextForException = 0;
    bool logException = true;
    ScriptingExceptionPtr exception = nullptr;
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    using ScriptingInvocationNoArgs::ScriptingInvocationNoArgs;
    using ScriptingInvocationNoArgs::Invoke;

    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception) override;
    // Whether the argument count equals the method's parameter count.
    bool Check() const override;

    ScriptingArguments& Arguments() { return arguments; }
    ScriptingArguments arguments;
};

// Runs an invocation: the call through the runtime (boxed arguments converted to the
// parameter types when convert is set); on an exception it is stored in the invocation,
// logged when the invocation asks, and forwarded as ForwardScriptExceptions says. Returns
// the result, null after an exception.
ScriptingObjectPtr InvokeCore(ScriptingInvocationNoArgs& invocation, ScriptingArguments* arguments,
                              ScriptingExceptionPtr* exception, bool convert);
