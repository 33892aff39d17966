#pragma once
// Binding between engine objects and their managed wrappers. While bound, the native
// object holds a strong handle on its wrapper and the wrapper holds the object's
// instance identifier and cached pointer; destroying the native object cuts the
// binding (the wrapper keeps its identifier, its cached pointer becomes null).
// Main thread, except that binding takes the object registry lock.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class Object;
namespace Zozez
{
class Component;
}

// Fills the object model's scripting slots (handles and the wrapper's two fields). Start-up.
void InstallScriptingHooks();

// The wrapper of a native object, made and bound on first request; null for null, for a script
// component without a script instance, and when no managed class exists up the class chain.
ScriptingObjectPtr ScriptingWrapperFor(Object* object);
// Binds wrapper to object unless the object already has one, which is returned instead.
ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr wrapper, Object* object);

// The native object behind a wrapper when it derives from classID. A null wrapper or identifier
// 0 misses; otherwise the cached pointer, else the object the identifier resolves to (which may
// load it), checked against the class.
Object* ScriptingObjectToNative(ScriptingObjectPtr wrapper, int32_t classID);

// Typed forms: the plain form gives null on a miss, the checked form raises NullReferenceException
// with an empty message.
template <class T> T* ScriptingObjectToNative(ScriptingObjectPtr wrapper)
{
    return static_cast<T*>(ScriptingObjectToNative(wrapper, T::GetClassIDStatic()));
}
template <class T> T& ScriptingObjectToNativeChecked(ScriptingObjectPtr wrapper)
{
    T* object = ScriptingObjectToNative<T>(wrapper);
    if (object == nullptr)
        RaiseNullReferenceExceptionForObject(wrapper);
    return *object;
}
Object* ScriptingObjectToObject(ScriptingObjectPtr wrapper);
Object& ScriptingObjectToObjectChecked(ScriptingObjectPtr wrapper);
Zozez::Component* ScriptingObjectToComponent(ScriptingObjectPtr wrapper);

// Transfer flag under which references are resolved without loading data (background loading).
constexpr uint32_t kInstanceIDToScriptingObjectNoLoad = 0x800000;
// The wrapper of the object an identifier names, for script fields that hold references.
ScriptingObjectPtr InstanceIDToScriptingObject(int32_t instanceID, uint32_t flags);

// The object to use for an identifier not entered yet during a background load (null when
// none). Empty: the persistence slot's thread-safe load, which reads the object on the
// loading thread or finds it read or under read there.
using PreallocateObjectFunction = Object* (*)(int32_t instanceID);
void SetPreallocateObjectFunction(PreallocateObjectFunction function);

// A native record that is not an engine object and keeps its managed counterpart through a
// handle in its first word.
struct TrackedNativeRecord
{
    ScriptingGCHandle handle;
};
// The record's managed object, made (class klass, no constructor) when the handle holds none;
// the object's first field then holds the record's address.
ScriptingObjectPtr GetOrCreateTrackedWrapper(TrackedNativeRecord* record, ScriptingClassPtr klass);
