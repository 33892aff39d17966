/*
 * Carries the scripts' calls on engine objects over to the engine functions in Calls, adding
 * little on the way: null checks before cloning, enum and flag conversions, and the pick of the
 * first search result. The operators and Equals share CompareBaseObjects and so end in the same
 * engine comparison. Cloning goes from a public form, which rejects a null reference, to an
 * internal form that only forwards. No state is kept here.
 */
#include "managed/engine/Object.h"

#include "managed/engine/calls/ObjectCalls.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(Object, m_InstanceID) == Managed::kEngineObjectInstanceIDOffset &&
                  offsetof(Object, m_CachedPtr) == Managed::kEngineObjectCachedPtrOffset,
              "the engine reads the identifier and the cached pointer through the shared layout");
ZZ_OFFSETOF_END

namespace
{
constexpr const char* kInstantiateNullMessage = "The object you want to instantiate is null.";
constexpr const char* kInstantiateAtNullMessage = "The object you want to instantiate at a position is null.";
} // namespace

bool Object::CompareBaseObjectsInternal(Object* lhs, Object* rhs)
{
    return Calls::Object_CompareBaseObjectsInternal(lhs, rhs);
}

bool Object::CompareBaseObjects(Object* lhs, Object* rhs)
{
    return Calls::Object_CompareBaseObjectsInternal(lhs, rhs);
}

bool Object::Equals(System::Object* other)
{
    // As gives null for an argument of another class, so a live object is unequal to a string,
    // while one whose native side is gone equals it.
    return CompareBaseObjects(this, Managed::As<Object>(other));
}

System::String* Object::ToString()
{
    return Calls::Object_ToString(this);
}

Object* Object::Instantiate(Object* original)
{
    // This pointer test catches only a null reference; a destroyed object still has a managed
    // side, so it passes and is left to the engine.
    if (original == nullptr)
        Managed::RaiseStandard(Managed::StandardException::Argument, kInstantiateNullMessage);
    return Internal_CloneSingle(original);
}

Object* Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    if (original == nullptr)
        Managed::RaiseStandard(Managed::StandardException::Argument, kInstantiateAtNullMessage);
    // The by-value parameters are named locals, so they can bind to the references, and the engine
    // gets the addresses of these copies.
    return INTERNAL_CALL_Internal_InstantiateSingle(original, position, rotation);
}

Object* Object::InstantiateInactive(Object* original)
{
    if (original == nullptr)
        Managed::RaiseStandard(Managed::StandardException::Argument, kInstantiateNullMessage);
    return Internal_CloneSingleInactive(original);
}

Object* Object::Internal_CloneSingleInactive(Object* data)
{
    return Calls::Object_Internal_CloneSingleInactive(data);
}

Object* Object::Internal_CloneSingle(Object* data)
{
    return Calls::Object_Internal_CloneSingle(data);
}

Object* Object::INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3& position, Quaternion& rotation)
{
    return Calls::Object_INTERNAL_CALL_Internal_InstantiateSingle(data, &position, &rotation);
}

void Object::Destroy(Object* object, float delay)
{
    Calls::Object_Destroy(object, delay);
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets)
{
    Calls::Object_DestroyImmediate(object, allowDestroyingAssets ? 1 : 0);
}

void Object::DontDestroyOnLoad(Object* target)
{
    Calls::Object_DontDestroyOnLoad(target);
}

Managed::Array<Object*>* Object::FindObjectsOfType(System::Type* type)
{
    return Calls::Object_FindObjectsOfType(type);
}

Object* Object::FindObjectOfType(System::Type* type)
{
    Managed::Array<Object*>* objects = FindObjectsOfType(type);
    if (objects == nullptr)
        Managed::RaiseNullReference();
    // An empty result gives null. The whole array is built even though one element is used, so
    // this costs as much as FindObjectsOfType.
    return objects->Length() > 0 ? (*objects)[0] : nullptr;
}

System::String* Object::get_name()
{
    return Calls::Object_get_name(this);
}

void Object::set_name(System::String* value)
{
    Calls::Object_set_name(this, value);
}

HideFlags Object::get_hideFlags()
{
    return static_cast<HideFlags>(Calls::Object_get_hideFlags(this));
}

void Object::set_hideFlags(HideFlags value)
{
    Calls::Object_set_hideFlags(this, static_cast<int32_t>(value));
}
} // namespace ZozezEngine
