/*
 * Writes a raw block in two calls, first its length as a signed 32-bit count, then its bytes and
 * alignment.
 */
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

void StreamedBinaryWrite::TransferRawLength(uint32_t& byteCount, const char*, uint32_t)
{
    const int32_t count = static_cast<int32_t>(byteCount);
    m_Cache.WriteValue(count);
}

void StreamedBinaryWrite::TransferRawBytes(uint32_t byteCount, const void* data)
{
    m_Cache.WriteBlock(data, byteCount);
    Align();
}
