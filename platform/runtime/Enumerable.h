#pragma once
// System.Collections.IEnumerable: a collection that hands out an enumerator. Declared apart from
// the core library's header so that only the collections that implement it include it.

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Registration.h"

namespace System::Collections
{
struct IEnumerable
{
    ZZ_INTERFACE(IEnumerable);
    ZZ_ABSTRACT_METHOD(GetEnumerator, IEnumerator*());
};
} // namespace System::Collections
