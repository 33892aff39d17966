#pragma once
// The class registry: one record per engine class (identifier, base, name, size,
// factory, abstract flag), the per-class start-up and shut-down callbacks, and the
// derivation matrix that answers IsDerivedFrom with one bit test.
//
// Threads: everything is built on the main thread during start-up; afterwards the
// tables do not change and any thread may read them without a lock.

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using ObjectFactory = Object* (*)(MemoryLabel label, ObjectCreationMode mode);
using ClassCallback = void (*)();

struct RTTI
{
    RTTI* base;
    ObjectFactory factory;
    int32_t classID;
    std::string className;
    size_t size;
    bool isAbstract;
};

// Stores the four callbacks at the class's entry. A second registration logs
// "ClassID: %d is already registered. ClassID's have to be unique" and wins.
void RegisterClassCallbacks(int32_t classID, ClassCallback registerClass, ClassCallback initialize = nullptr,
                            ClassCallback postInitialize = nullptr, ClassCallback cleanup = nullptr);
// Enters a record; an identifier that already has one is left alone.
void RegisterClassRTTI(int32_t classID, int32_t baseClassID, const char* name, size_t size, ObjectFactory factory,
                       bool isAbstract);
// Makes sure a class has a record: runs its register callback, or for an engine class
// nobody builds here, enters a record without factory (its base first).
void EnsureClassRegistered(int32_t classID);

RTTI* FindClassRTTI(int32_t classID);
// The class name, or "" for an identifier without a record.
const char* ClassIDToString(int32_t classID);
// The identifier, or -1.
int32_t ClassNameToID(const char* name);
int32_t ClassNameToID(const std::string& name);
// The base's identifier; 0 for Object and for identifiers without a record.
int32_t GetSuperClassID(int32_t classID);
// One bit of the derivation matrix; a class derives from itself.
bool IsDerivedFrom(int32_t classID, int32_t baseClassID);
// Appends, ascending, every registered class derived from base (base included); with
// onlyConcrete abstract classes are skipped.
void FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& output, bool onlyConcrete);
// The largest registered identifier, -1 when none.
int32_t GetLargestRegisteredClassID();

// The same queries under the names the typed object helpers and other systems use.
inline const char* ClassIDToName(int32_t classID) { return ClassIDToString(classID); }
inline int32_t GetBaseClassID(int32_t classID) { return GetSuperClassID(classID); }
inline bool IsClassDerivedFrom(int32_t classID, int32_t baseClassID) { return IsDerivedFrom(classID, baseClassID); }
inline void FindAllDerivedClassIDs(int32_t baseClassID, std::vector<int32_t>& output, bool onlyConcrete)
{
    FindAllDerivedClasses(baseClassID, output, onlyConcrete);
}
// The derivation matrix as a table: the bit of base in the row of classID is set when
// classID derives from base (or is base).
struct ClassDerivationTable
{
    bool IsSet(int32_t classID, int32_t baseClassID) const { return IsDerivedFrom(classID, baseClassID); }
};

// Makes a new object of a class through its factory and enters it into the registry
// by mode; null for unknown or abstract classes.
Object* Produce(int32_t classID, int32_t instanceID, MemoryLabel label, ObjectCreationMode mode);

// Class start-up, in this order (engine start-up without graphics, graphics start-up,
// shut-down). Each walks the callback table in ascending identifier and re-reads its
// bounds after every call.
void RunClassRegisterCallbacks(); // register callbacks, records for unbuilt engine classes, the matrix
void RunClassInitializeCallbacks();
void RunClassPostInitializeCallbacks();
void RunClassCleanupCallbacks();  // also frees the callback table

// Creates and frees the record maps and the matrix (runtime start-up and shut-down).
void InitializeClassRegistry();
void CleanupClassRegistry();

// A block that a destroyed object of that size and label left on this thread's lists or the
// lists shared by the threads (see DestroyObjectMemory), or null when none waits; at least
// 16-byte aligned.
void* TakeKeptObjectBlock(size_t size, MemoryLabel label);

// Factories and the register callback that classes declared with ZZ_OBJECT_CLASS use.
template <class T>
Object* ProduceObjectOfClass(MemoryLabel label, ObjectCreationMode)
{
    void* memory = alignof(T) <= 16 ? TakeKeptObjectBlock(sizeof(T), label) : nullptr;
    if (memory == nullptr)
        memory = NewWithLabel(sizeof(T), label, true, alignof(T) > 16 ? alignof(T) : 16, __FILE__, __LINE__);
    try
    {
        return new (memory) T(label);
    }
    catch (...)
    {
        DeleteWithLabel(memory, label);
        throw;
    }
}

Object* ProduceNothing(MemoryLabel label, ObjectCreationMode mode);

template <class T, bool IsAbstract>
void RegisterObjectClass()
{
    EnsureClassRegistered(T::Super::kClassID);
    if constexpr (IsAbstract)
        RegisterClassRTTI(T::kClassID, T::Super::kClassID, T::GetClassStringStatic(), sizeof(T), &ProduceNothing, true);
    else
        RegisterClassRTTI(T::kClassID, T::Super::kClassID, T::GetClassStringStatic(), sizeof(T),
                          &ProduceObjectOfClass<T>, false);
}

// Registers a concrete class whose factory is its own CreateInstance.
template <class T>
void RegisterObjectClassWithFactory(ObjectFactory factory)
{
    EnsureClassRegistered(T::Super::kClassID);
    RegisterClassRTTI(T::kClassID, T::Super::kClassID, T::GetClassStringStatic(), sizeof(T), factory, false);
}

// Defines T::RegisterClass for a class declared with ZZ_OBJECT_CLASS.
#define ZZ_IMPLEMENT_OBJECT_CLASS(CppClass, IsAbstract)                                                      \
    void CppClass::RegisterClass() { RegisterObjectClass<CppClass, IsAbstract>(); }

// The same for a concrete class that declares static Object* CreateInstance(MemoryLabel,
// ObjectCreationMode) as its factory.
#define ZZ_IMPLEMENT_OBJECT_CLASS_WITH_FACTORY(CppClass)                                                     \
    Object* CppClass::CreateInstance(MemoryLabel label, ObjectCreationMode mode)                             \
    {                                                                                                        \
        return ProduceObjectOfClass<CppClass>(label, mode);                                                  \
    }                                                                                                        \
    void CppClass::RegisterClass() { RegisterObjectClassWithFactory<CppClass>(&CppClass::CreateInstance); }
