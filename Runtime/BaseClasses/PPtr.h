#pragma once
// Object references. PPtr<T> holds an instance identifier and resolves it on every
// use (map, else load); CachedPPtr<T> keeps the resolved pointer in one word and
// holds (identifier | 1) while unresolved. Both resolve on the main thread only;
// other threads use Object::InstanceIDToObjectThreadSafe.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <string>

// "PPtr<" + class name + ">", built once per class.
template <class T>
const char* PPtrTypeString()
{
    static const std::string text = std::string("PPtr<") + T::GetClassStringStatic() + ">";
    return text.c_str();
}

template <class T>
class PPtr
{
public:
    PPtr() = default;
    PPtr(const T* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}

    PPtr& operator=(const T* object)
    {
        m_InstanceID = object ? object->GetInstanceID() : 0;
        return *this;
    }

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // The live object when its class derives from T, else null.
    T* Get() const
    {
        Object* object = PPtrToObject(m_InstanceID);
        if (object == nullptr || !IsDerivedFrom(object->GetClassID(), T::GetClassIDStatic()))
            return nullptr;
        return static_cast<T*>(object);
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // Get under the names the terrain and animation code use; Dereference expects a set
    // reference.
    T* Resolve() const { return Get(); }
    T* Dereference() const { return Get(); }

    static const char* GetTypeString() { return PPtrTypeString<T>(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The transfer kinds one by one ("m_FileID", "m_PathID"; file and path identifiers in
    // file mode, else the instance identifier and 0).
    ZZ_DECLARE_VALUE_TRANSFER_KINDS()

private:
    int32_t m_InstanceID = 0;
};

template <class T>
class CachedPPtr
{
public:
    CachedPPtr() = default;
    CachedPPtr(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}

    CachedPPtr& operator=(T* object)
    {
        m_Word = reinterpret_cast<uintptr_t>(object);
        return *this;
    }

    // Resolves an unresolved word and stores the result (null when the object is gone
    // or not of class T).
    T* Get() const
    {
        if (m_Word & 1u)
        {
            Object* object = PPtrToObject(UnresolvedInstanceID());
            if (object && !IsDerivedFrom(object->GetClassID(), T::GetClassIDStatic()))
                object = nullptr;
            m_Word = reinterpret_cast<uintptr_t>(static_cast<T*>(object));
        }
        return reinterpret_cast<T*>(m_Word);
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

    // Stores an identifier to be resolved on next use (0 stores null).
    void SetUnresolvedInstanceID(int32_t instanceID)
    {
        m_Word = instanceID == 0 ? 0 : (static_cast<uintptr_t>(static_cast<intptr_t>(instanceID)) | 1u);
    }
    bool IsUnresolved() const { return (m_Word & 1u) != 0; }
    // The identifier without resolving: the tagged one, or the pointed-to object's.
    int32_t GetInstanceID() const
    {
        if (m_Word & 1u)
            return UnresolvedInstanceID();
        return m_Word ? reinterpret_cast<T*>(m_Word)->GetInstanceID() : 0;
    }
    uintptr_t GetRawWord() const { return m_Word; }

    static const char* GetTypeString() { return PPtrTypeString<T>(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    int32_t UnresolvedInstanceID() const
    {
        return static_cast<int32_t>(static_cast<intptr_t>(m_Word & ~uintptr_t(1)));
    }

    mutable uintptr_t m_Word = 0;
};
