#pragma once
// Calls by name that the engine makes on scripts (messages sent by name, coroutines
// started by name): the named method of an object's runtime class, or a static method of
// a class, with no argument or one, through the class library's Type.InvokeMember.
// Exceptions of the called method reach the caller.

#include "managed/engine/Attributes.h"
#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
class SetupCoroutine : public System::Object
{
    ZZ_CLASS(SetupCoroutine, System::Object);

public:
    // Instance methods, public or not, of the object's class and its bases. A null object
    // raises NullReferenceException; a missing method MissingMethodException.
    static System::Object* InvokeMember(System::Object* object, System::String* name, System::Object* argument);
    ZZ_METHOD(InvokeMember);
    ZZ_ATTRIBUTE(NotRenamedAttribute);
    // Static methods, public or not, of the class and its bases.
    static System::Object* InvokeStatic(System::Type* type, System::String* name, System::Object* argument);
    ZZ_METHOD(InvokeStatic);
    ZZ_ATTRIBUTE(NotRenamedAttribute);
};
} // namespace ZozezEngine
