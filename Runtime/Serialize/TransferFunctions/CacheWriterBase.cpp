/*
 * Default for sinks without one contiguous buffer: logs an error and returns null.
 */
#include "Runtime/Serialize/TransferFunctions/CacheWriterBase.h"

#include "foundation/Logging/LogAssert.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    ZZ_LOG_ERROR("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
