#pragma once
// ZozezEngine.Object: the managed base of every engine object scripts can hold. It
// carries the native object's instance identifier and cached pointer (the layout of
// Managed::EngineObjectData); the engine binds them, scripts never write them. Equality
// and the truth test treat an object whose native side is gone as null, so scripts test
// engine objects with op_Equality / op_Implicit, never by comparing pointers.
// Main thread, like the engine functions behind the members.

#include "managed/engine/Attributes.h"
#include "managed/engine/EngineEnums.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Vector3.h"

namespace ZozezEngine
{
// The reflection type of a managed class (typeof(T)).
template <class T> System::Type* TypeOf()
{
    return static_cast<System::Type*>(Managed::GetTypeObject(Managed::ClassOf<T>()));
}

class Object : public Managed::EngineObjectData
{
    ZZ_CLASS(Object, Managed::EngineObjectData);

public:
    ZZ_LAYOUT_FIELD(m_InstanceID, Managed::kFieldAttrPrivate);
    ZZ_LAYOUT_FIELD(m_CachedPtr, Managed::kFieldAttrPrivate);

    void Ctor() {}
    ZZ_CONSTRUCTOR(Ctor);

    // Comparison: a null reference or an object whose native side is gone counts as null.
    static bool CompareBaseObjectsInternal(Object* lhs, Object* rhs);
    ZZ_METHOD(CompareBaseObjectsInternal);
    static bool op_Equality(Object* lhs, Object* rhs) { return CompareBaseObjects(lhs, rhs); }
    ZZ_METHOD(op_Equality);
    static bool op_Inequality(Object* lhs, Object* rhs) { return !CompareBaseObjects(lhs, rhs); }
    ZZ_METHOD(op_Inequality);
    // The truth test: alive.
    static bool op_Implicit(Object* exists) { return !CompareBaseObjects(exists, nullptr); }
    ZZ_METHOD(op_Implicit);
    // An argument that is not an engine object compares as null.
    bool Equals(System::Object* other);
    ZZ_METHOD(Equals);
    int32_t GetInstanceID() { return m_InstanceID; }
    ZZ_METHOD(GetInstanceID);
    int32_t GetHashCode() { return m_InstanceID; }
    ZZ_METHOD(GetHashCode);
    // "name (ZozezEngine.Class)", "null" for a destroyed object.
    System::String* ToString();
    ZZ_METHOD(ToString);

    // Clones the object (a game object with its components and children), named with
    // "(Clone)". A null reference raises ArgumentException; a destroyed one NullReferenceException.
    static Object* Instantiate(Object* original);
    ZZ_METHOD_SIG(Instantiate, Object*(Object*));
    ZZ_TYPE_INFERENCE(TypeOfFirstArgument);
    static Object* Instantiate(Object* original, Vector3 position, Quaternion rotation);
    ZZ_METHOD_SIG(Instantiate, Object*(Object*, Vector3, Quaternion));
    ZZ_TYPE_INFERENCE(TypeOfFirstArgument);
    // Instantiate with the copy made as if the original were inactive (its own active flag
    // cleared before it wakes), the original left as it is: the copy's objects wake when it
    // is activated, in the order of its hierarchy.
    static Object* InstantiateInactive(Object* original);
    ZZ_METHOD(InstantiateInactive);
    ZZ_TYPE_INFERENCE(TypeOfFirstArgument);
    static Object* Internal_CloneSingle(Object* data);
    ZZ_METHOD(Internal_CloneSingle);
    static Object* Internal_CloneSingleInactive(Object* data);
    ZZ_METHOD(Internal_CloneSingleInactive);
    static Object* INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3& position, Quaternion& rotation);
    ZZ_METHOD(INTERNAL_CALL_Internal_InstantiateSingle);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    // The clone typed like the original.
    template <class T> static T* Instantiate(T* original)
    {
        return Managed::Cast<T>(Instantiate(static_cast<Object*>(original)));
    }
    template <class T> static T* Instantiate(T* original, Vector3 position, Quaternion rotation)
    {
        return Managed::Cast<T>(Instantiate(static_cast<Object*>(original), position, rotation));
    }

    // Destruction after a delay in seconds (0: at the frame's next delayed-call step).
    static void Destroy(Object* object, float delay);
    ZZ_METHOD_SIG(Destroy, void(Object*, float));
    ZZ_DEFAULT_VALUE(1, "0.0F");
    static void Destroy(Object* object) { Destroy(object, 0.0F); }
    ZZ_METHOD_SIG(Destroy, void(Object*));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static void DestroyImmediate(Object* object, bool allowDestroyingAssets);
    ZZ_METHOD_SIG(DestroyImmediate, void(Object*, bool));
    ZZ_DEFAULT_VALUE(1, "false");
    static void DestroyImmediate(Object* object) { DestroyImmediate(object, false); }
    ZZ_METHOD_SIG(DestroyImmediate, void(Object*));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static void DontDestroyOnLoad(Object* target);
    ZZ_METHOD(DontDestroyOnLoad);

    // Every loaded object of the type; the first of them or null.
    static Managed::Array<Object*>* FindObjectsOfType(System::Type* type);
    ZZ_METHOD(FindObjectsOfType);
    ZZ_TYPE_INFERENCE(ArrayOfTypeReferencedByFirstArgument);
    static Object* FindObjectOfType(System::Type* type);
    ZZ_METHOD(FindObjectOfType);
    ZZ_TYPE_INFERENCE(TypeReferencedByFirstArgument);

    System::String* get_name();
    ZZ_METHOD(get_name);
    void set_name(System::String* value);
    ZZ_METHOD(set_name);
    HideFlags get_hideFlags();
    ZZ_METHOD(get_hideFlags);
    void set_hideFlags(HideFlags value);
    ZZ_METHOD(set_hideFlags);

private:
    static bool CompareBaseObjects(Object* lhs, Object* rhs);
    ZZ_METHOD(CompareBaseObjects);
};

// The comparison with null, as scripts write "object == null" and "if (object)".
inline bool IsNull(Object* object)
{
    return Object::op_Equality(object, nullptr);
}
inline bool IsAlive(Object* object)
{
    return Object::op_Implicit(object);
}
} // namespace ZozezEngine
