#pragma once
// The procedural classes are made only from code: allocated under a label, entered into the
// registry, reset to their defaults and awoken with the given mode.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"

// Enters the class's record without a factory: no file can produce one of these.
template <class T> void RegisterCodeOnlyClass()
{
    RegisterObjectClassWithFactory<T>(nullptr);
}

template <class T> T* CreateSubstanceObjectFromCode(AwakeFromLoadMode mode, MemoryLabel label)
{
    T* object = new T(label);
    Object::AllocateInstanceID(object);
    object->Reset();
    object->AwakeFromLoad(mode);
    return object;
}
