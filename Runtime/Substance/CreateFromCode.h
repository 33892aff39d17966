#pragma once
// The procedural classes made from code: allocated under a label, entered into the registry,
// reset to their defaults and awoken with the given mode.

#include "Runtime/BaseClasses/Object.h"

template <class T> T* CreateSubstanceObjectFromCode(AwakeFromLoadMode mode, MemoryLabel label)
{
    T* object = new T(label);
    Object::AllocateInstanceID(object);
    object->Reset();
    object->AwakeFromLoad(mode);
    return object;
}
