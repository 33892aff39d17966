#pragma once
// Copies of the builders' arrays as managed arrays for the mesh setters. Main thread.

#include "platform/runtime/ManagedArray.h"

#include <cstdint>
#include <vector>

template <class T> Managed::Array<T>* ToManagedArray(const std::vector<T>& values)
{
    auto* array = Managed::Array<T>::New(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        array->Data()[i] = values[i];
    return array;
}
