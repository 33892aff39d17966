#pragma once
// How engine code calls script methods of a script behaviour: by method, by name, with one
// optional argument of any type (numbers converted, anything else bound by the managed side),
// engine messages with their one parameter, and methods whose result is an enumerator
// becoming coroutines. Exceptions follow the invocation's rules (ScriptingInvocation.h).
// Main thread.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class MonoBehaviour;
class Object;
struct Coroutine;
struct MessageData;

// Calls the method on the behaviour's instance (context: the behaviour; logging on) when its
// parameter count is 0 after cutting the arguments to it. False only when it threw.
bool CallMethodOnBehaviour(MonoBehaviour& behaviour, ScriptingMethod method);
// The parameterless method of that name in the instance's class or its bases; false when
// there is none or it threw.
bool CallMethodByName(MonoBehaviour& behaviour, const char* name);
// The instance method of that name in the instance's class or its bases; the no-method
// value without an instance.
ScriptingMethod FindMethodForMessage(MonoBehaviour& behaviour, const char* name);
// The method of that name (any parameter count) in the class of the behaviour's instance or its
// bases; the no-method value without an instance.
ScriptingMethod FindScriptMethod(MonoBehaviour& behaviour, const char* name);
// A script method's parameter count, and the class of parameter index (null past the last).
int GetScriptMethodParameterCount(ScriptingMethod method);
ScriptingClassPtr GetScriptMethodParameter(ScriptingMethod method, int index);
// Calls the method with the optional argument (see the numeric conversions in the source);
// logging is left to the caller, the exception goes to *exception.
ScriptingObjectPtr InvokeMethodWithArgument(MonoBehaviour& behaviour, ScriptingMethod method,
                                            ScriptingObjectPtr argument, ScriptingExceptionPtr* exception);
// InvokeMethodWithArgument; a result becomes a coroutine when the method returns an enumerator;
// an exception is logged with the behaviour as context. Returns the coroutine or null.
Coroutine* CallMethodOrStartCoroutine(MonoBehaviour& behaviour, ScriptingMethod method,
                                      ScriptingObjectPtr argument);
// A coroutine of the result when the method's return type is System.Collections.IEnumerator.
Coroutine* StartCoroutineFromResult(MonoBehaviour& behaviour, ScriptingMethod method, ScriptingObjectPtr result);
// Runs an enumerator that the method returned as a coroutine of the behaviour.
Coroutine* StartCoroutineFromEnumerator(MonoBehaviour& behaviour, ScriptingMethod method,
                                        ScriptingObjectPtr enumerator);

// The message handler pair of class 114 that the object model calls for engine messages.
void DispatchScriptMessage(Object* receiver, int32_t messageID, MessageData& data);
bool CanHandleScriptMessage(Object* receiver, int32_t messageID, MessageData& data);

// The render-image callback given to cameras for image effects: Start, then "OnRenderImage"
// with the wrappers of the two render textures.
void RenderImageFilterCallback(MonoBehaviour& behaviour, Object* source, Object* destination);

// Conversions from a boxed argument to the parameter's managed collision object; filled by
// the physics modules. Empty: the message is not delivered.
struct ScriptCollisionConverters
{
    ScriptingObjectPtr (*collision)(void* nativeCollision) = nullptr;
    ScriptingObjectPtr (*collision2D)(void* nativeCollision) = nullptr;
};
ScriptCollisionConverters& GetScriptCollisionConverters();
