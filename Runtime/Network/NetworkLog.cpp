/*
 * Formats the networking layer's printf-style messages and hands them to the engine's console log.
 * Every public wrapper supplies a condition, a severity and an object ID, and the shared macro
 * turns those into a call of Emit. The gated wrappers compare against one process-wide level,
 * which SetNetworkDebugLevel replaces.
 */
#include "Runtime/Network/NetworkLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{
int s_DebugLevel = 0;

void Emit(uint32_t mode, int instanceID, const char* format, va_list args)
{
    // Longer text is cut by vsnprintf to 1023 characters plus the terminator, so an oversized
    // message loses its end.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    LogToConsole(buffer, 0, "", 0, mode, instanceID, 0);
}
} // namespace

int GetNetworkDebugLevel()
{
    return s_DebugLevel;
}

void SetNetworkDebugLevel(int level)
{
    s_DebugLevel = level;
}

// Expands inside a variadic function whose last named parameter must be called format. The early
// return comes before va_start, so a suppressed line costs no formatting and needs no va_end.
#define ZZ_NETWORK_LOG_BODY(condition, mode, instanceID)                                                        \
    if (!(condition))                                                                                          \
        return;                                                                                                \
    va_list args;                                                                                              \
    va_start(args, format);                                                                                    \
    Emit(mode, instanceID, format, args);                                                                      \
    va_end(args);

void NetworkInfo(const char* format, ...)
{
    ZZ_NETWORK_LOG_BODY(s_DebugLevel >= 1, kLogLog, 0)
}

void NetworkLog(const char* format, ...)
{
    ZZ_NETWORK_LOG_BODY(s_DebugLevel >= 2, kLogLog, 0)
}

void NetworkError(const char* format, ...)
{
    ZZ_NETWORK_LOG_BODY(s_DebugLevel >= 0, kLogError, 0)
}

void NetworkErrorObject(int instanceID, const char* format, ...)
{
    ZZ_NETWORK_LOG_BODY(s_DebugLevel >= 0, kLogError, instanceID)
}

void NetworkInfoObject(int instanceID, const char* format, ...)
{
    ZZ_NETWORK_LOG_BODY(s_DebugLevel >= 1, kLogLog, instanceID)
}

void NetworkAlwaysLog(const char* format, ...)
{
    ZZ_NETWORK_LOG_BODY(true, kLogLog, 0)
}

void NetworkAlwaysError(const char* format, ...)
{
    ZZ_NETWORK_LOG_BODY(true, kLogError, 0)
}
