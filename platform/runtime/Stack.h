#pragma once
// System.Collections.Stack: the untyped last-in first-out collection of the class library,
// its items in a managed array that doubles when full. Not thread-safe, like its managed
// counterpart.

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/ManagedArray.h"

namespace System::Collections
{
class Stack : public System::Object
{
    ZZ_CLASS(Stack, System::Object);

public:
    static constexpr int32_t kDefaultCapacity = 16;

    ZZ_PRIVATE_FIELD(Managed::Array<System::Object*>*, m_Items);
    ZZ_PRIVATE_FIELD(int32_t, m_Size);

    // An empty stack with room for the default number of items.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    int32_t get_Count() { return m_Size; }
    ZZ_METHOD(get_Count);
    int32_t get_Capacity() { return m_Items != nullptr ? m_Items->Length() : 0; }
    void Push(System::Object* item);
    ZZ_METHOD(Push);
    // The top item, removed; InvalidOperationException on an empty stack.
    System::Object* Pop();
    ZZ_METHOD(Pop);
    // The top item, kept; InvalidOperationException on an empty stack.
    System::Object* Peek();
    ZZ_METHOD(Peek);
    void Clear();
    ZZ_METHOD(Clear);
};
} // namespace System::Collections
