#pragma once
// ZozezEngine.TrackedReference: the base of script objects that wrap one native pointer (the
// first field); two are equal when their pointers are, and one whose pointer is null equals
// null. Main thread.

#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
class TrackedReference : public System::Object
{
    ZZ_CLASS_EX(TrackedReference, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);

    // Both null; one null and the other's pointer null; or the same pointer.
    static bool op_Equality(TrackedReference* x, TrackedReference* y);
    ZZ_METHOD(op_Equality);
    static bool op_Inequality(TrackedReference* x, TrackedReference* y) { return !op_Equality(x, y); }
    ZZ_METHOD(op_Inequality);
    // Set, with a native pointer.
    static bool op_Implicit(TrackedReference* exists) { return !op_Equality(exists, nullptr); }
    ZZ_METHOD(op_Implicit);
    // Another object that is no tracked reference counts as null.
    bool Equals(System::Object* other);
    ZZ_METHOD(Equals);
    int32_t GetHashCode();
    ZZ_METHOD(GetHashCode);
};
} // namespace ZozezEngine
