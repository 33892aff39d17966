#pragma once
// ZozezEngine.ScriptableObject: the base of script classes that are assets rather than
// components, and their creation by class name or type. Main thread.

#include "managed/engine/Object.h"

#include "managed/engine/calls/ResourceCalls.h"

namespace ZozezEngine
{
class ScriptableObject : public Object
{
    ZZ_CLASS(ScriptableObject, Object);

public:
    // Makes the native object for an instance made with the new operator (the engine warns
    // that CreateInstance is the way); one the engine already made keeps its native object.
    void Ctor() { Calls::ScriptableObject_Internal_CreateScriptableObject(this); }
    ZZ_CONSTRUCTOR(Ctor);
    // A new object of the script class of that name, or null.
    static ScriptableObject* CreateInstance(System::String* className)
    {
        return Calls::ScriptableObject_CreateInstance(className);
    }
    ZZ_METHOD_SIG(CreateInstance, ScriptableObject*(System::String*));
    static ScriptableObject* CreateInstance(System::Type* type)
    {
        return Calls::ScriptableObject_CreateInstanceFromType(type);
    }
    ZZ_METHOD_SIG(CreateInstance, ScriptableObject*(System::Type*));
};
} // namespace ZozezEngine
