#include "managed/engine/Object.h"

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
    using Fn = bool (*)(Object*, Object*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::CompareBaseObjectsInternal(ZozezEngine.Object,ZozezEngine.Object)")(
        lhs, rhs);
}

bool Object::CompareBaseObjects(Object* lhs, Object* rhs)
{
    using Fn = bool (*)(Object*, Object*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::CompareBaseObjectsInternal(ZozezEngine.Object,ZozezEngine.Object)")(
        lhs, rhs);
}

bool Object::Equals(System::Object* other)
{
    return CompareBaseObjects(this, Managed::As<Object>(other));
}

System::String* Object::ToString()
{
    using Fn = System::String* (*)(Object*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::ToString()")(this);
}

Object* Object::Instantiate(Object* original)
{
    if (original == nullptr)
        Managed::RaiseStandard(Managed::StandardException::Argument, kInstantiateNullMessage);
    return Internal_CloneSingle(original);
}

Object* Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    if (original == nullptr)
        Managed::RaiseStandard(Managed::StandardException::Argument, kInstantiateAtNullMessage);
    return INTERNAL_CALL_Internal_InstantiateSingle(original, position, rotation);
}

Object* Object::Internal_CloneSingle(Object* data)
{
    using Fn = Object* (*)(Object*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::Internal_CloneSingle(ZozezEngine.Object)")(data);
}

Object* Object::INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3& position, Quaternion& rotation)
{
    using Fn = Object* (*)(Object*, Vector3*, Quaternion*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(ZozezEngine.Object,"
                              "ZozezEngine.Vector3&,ZozezEngine.Quaternion&)")(data, &position, &rotation);
}

void Object::Destroy(Object* object, float delay)
{
    using Fn = void (*)(Object*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::Destroy(ZozezEngine.Object,System.Single)")(object, delay);
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets)
{
    using Fn = void (*)(Object*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::DestroyImmediate(ZozezEngine.Object,System.Boolean)")(
        object, allowDestroyingAssets ? 1 : 0);
}

void Object::DontDestroyOnLoad(Object* target)
{
    using Fn = void (*)(Object*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::DontDestroyOnLoad(ZozezEngine.Object)")(target);
}

Managed::Array<Object*>* Object::FindObjectsOfType(System::Type* type)
{
    using Fn = Managed::Array<Object*>* (*)(System::Type*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::FindObjectsOfType(System.Type)")(type);
}

Object* Object::FindObjectOfType(System::Type* type)
{
    Managed::Array<Object*>* objects = FindObjectsOfType(type);
    if (objects == nullptr)
        Managed::RaiseNullReference();
    return objects->Length() > 0 ? (*objects)[0] : nullptr;
}

System::String* Object::get_name()
{
    using Fn = System::String* (*)(Object*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::get_name()")(this);
}

void Object::set_name(System::String* value)
{
    using Fn = void (*)(Object*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::set_name(System.String)")(this, value);
}

HideFlags Object::get_hideFlags()
{
    using Fn = int32_t (*)(Object*);
    return static_cast<HideFlags>(ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::get_hideFlags()")(this));
}

void Object::set_hideFlags(HideFlags value)
{
    using Fn = void (*)(Object*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Object::set_hideFlags(ZozezEngine.HideFlags)")(this, static_cast<int32_t>(value));
}
} // namespace ZozezEngine
