#pragma once
// What every class of the managed engine API includes: the runtime's declaration macros,
// the internal-call cells and the managed namespace "ZozezEngine".

#include "managed/engine/InternalCall.h"
#include "platform/runtime/Managed.h"

// A managed property get_name/set_name over one field of a value type.
#define ZZ_FIELD_PROPERTY(Type_, name_, field_)                                                                        \
    Type_ get_##name_() const                                                                                          \
    {                                                                                                                  \
        return field_;                                                                                                 \
    }                                                                                                                  \
    ZZ_METHOD(get_##name_);                                                                                            \
    void set_##name_(Type_ value)                                                                                      \
    {                                                                                                                  \
        field_ = value;                                                                                                \
    }                                                                                                                  \
    ZZ_METHOD(set_##name_)

namespace ZozezEngine
{
ZZ_MANAGED_NAMESPACE("ZozezEngine");
} // namespace ZozezEngine
