/*
 * Compares wrappers by the native pointer they hold, not by object identity. Equals narrows its
 * argument and then defers to op_Equality, so both follow one rule, and equal wrappers also hash
 * alike.
 */
#include "managed/engine/TrackedReference.h"

#include <cstdint>

namespace ZozezEngine
{
bool TrackedReference::op_Equality(TrackedReference* x, TrackedReference* y)
{
    // Settled first: with both null, the next test would read m_Ptr through a null y.
    if (x == nullptr && y == nullptr)
        return true;
    if (x == nullptr)
        return y->m_Ptr == nullptr;
    if (y == nullptr)
        return x->m_Ptr == nullptr;
    return x->m_Ptr == y->m_Ptr;
}

bool TrackedReference::Equals(System::Object* other)
{
    TrackedReference* reference = nullptr;
    if (other != nullptr && Managed::IsSubclassOf(Managed::GetObjectClass(other), Managed::ClassOf<TrackedReference>()))
        reference = static_cast<TrackedReference*>(other);
    return op_Equality(this, reference);
}

int32_t TrackedReference::GetHashCode()
{
    // An IntPtr's hash: the low word of the pointer.
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(m_Ptr));
}
} // namespace ZozezEngine
