#pragma once
// What every class of the managed engine API includes: the runtime's declaration macros,
// the internal-call cells and the managed namespace "ZozezEngine".

#include "managed/engine/InternalCall.h"
#include "platform/runtime/Managed.h"

namespace ZozezEngine
{
ZZ_MANAGED_NAMESPACE("ZozezEngine");
} // namespace ZozezEngine
