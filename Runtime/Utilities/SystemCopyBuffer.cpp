/*
 * Holds one string behind a mutex; readers get a copy made under the lock, so a later set cannot
 * change their text.
 */
#include "Runtime/Utilities/SystemCopyBuffer.h"

#include <mutex>

namespace
{
std::mutex gCopyBufferMutex;
std::string& CopyBuffer()
{
    static std::string buffer;
    return buffer;
}
} // namespace

std::string GetSystemCopyBuffer()
{
    std::lock_guard<std::mutex> lock(gCopyBufferMutex);
    return CopyBuffer();
}

void SetSystemCopyBuffer(const char* text)
{
    std::lock_guard<std::mutex> lock(gCopyBufferMutex);
    CopyBuffer() = text != nullptr ? text : "";
}
