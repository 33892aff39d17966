/*
 * Implements a stack over a managed array in which slots 0 to m_Size - 1 are in use and the top is
 * at m_Size - 1. Push grows the array, while Pop and Clear null the slots they vacate so the array
 * does not keep removed items reachable.
 */
#include "platform/runtime/Stack.h"

#include "platform/runtime/ManagedException.h"

namespace System::Collections
{
void Stack::Ctor()
{
    m_Items = Managed::Array<System::Object*>::New(kDefaultCapacity);
    m_Size = 0;
}

void Stack::Push(System::Object* item)
{
    if (m_Items == nullptr || m_Size == m_Items->Length())
    {
        // Doubles a full array, 16 to 32 for example, and falls back to the default when there is
        // no array or its length is zero, which doubling could not grow.
        const int32_t capacity = m_Items != nullptr && m_Items->Length() > 0 ? m_Items->Length() * 2 : kDefaultCapacity;
        auto* grown = Managed::Array<System::Object*>::New(capacity);
        for (int32_t i = 0; i < m_Size; ++i)
            grown->Data()[i] = m_Items->Data()[i];
        m_Items = grown;
    }
    m_Items->Data()[m_Size++] = item;
}

System::Object* Stack::Pop()
{
    // Peek raises on an empty stack before m_Size is decremented.
    System::Object* top = Peek();
    m_Items->Data()[--m_Size] = nullptr;
    return top;
}

System::Object* Stack::Peek()
{
    if (m_Size == 0)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "Stack empty.");
    return m_Items->Data()[m_Size - 1];
}

void Stack::Clear()
{
    for (int32_t i = 0; i < m_Size; ++i)
        m_Items->Data()[i] = nullptr;
    m_Size = 0;
}
} // namespace System::Collections
