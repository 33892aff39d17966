#pragma once
// ZozezEngine.ScriptableObject: the base of script classes that are assets rather than
// components, and their creation by class name or type. Main thread.

#include "managed/engine/Object.h"

namespace ZozezEngine
{
class ScriptableObject : public Object
{
    ZZ_CLASS(ScriptableObject, Object);

public:
    // Makes the native object for an instance made with the new operator (the engine warns
    // that CreateInstance is the way); one the engine already made keeps its native object.
    void Ctor()
    {
        using Fn = void (*)(ScriptableObject*);
        ZZ_ENGINE_CALL(Fn,
                       "ZozezEngine.ScriptableObject::Internal_CreateScriptableObject(ZozezEngine.ScriptableObject)")
        (this);
    }
    ZZ_CONSTRUCTOR(Ctor);
    // A new object of the script class of that name, or null.
    static ScriptableObject* CreateInstance(System::String* className)
    {
        using Fn = ScriptableObject* (*)(System::String*);
        return ZZ_ENGINE_CALL(Fn, "ZozezEngine.ScriptableObject::CreateInstance(System.String)")(className);
    }
    ZZ_METHOD_SIG(CreateInstance, ScriptableObject*(System::String*));
    static ScriptableObject* CreateInstance(System::Type* type)
    {
        using Fn = ScriptableObject* (*)(System::Type*);
        return ZZ_ENGINE_CALL(Fn, "ZozezEngine.ScriptableObject::CreateInstanceFromType(System.Type)")(type);
    }
    ZZ_METHOD_SIG(CreateInstance, ScriptableObject*(System::Type*));
};
} // namespace ZozezEngine
