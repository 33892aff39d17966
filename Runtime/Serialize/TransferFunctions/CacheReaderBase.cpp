/*
 * Default for sources without one contiguous buffer: logs an error and returns null.
 */
#include "Runtime/Serialize/TransferFunctions/CacheReaderBase.h"

#include "foundation/Logging/LogAssert.h"

const void* CacheReaderBase::GetAddressOfMemory()
{
    ZZ_LOG_ERROR("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}
