#pragma once
// The kit's log lines, filtered by its log level (SoundKit::SetLogLevel).

#include "foundation/Logging/LogAssert.h"

namespace SoundKit::detail
{
bool LogEnabled(int level);
} // namespace SoundKit::detail

#define ZZ_KIT_ERROR(...)                                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        if (SoundKit::detail::LogEnabled(1))                                                                           \
            ZZ_LOG_ERROR(__VA_ARGS__);                                                                                 \
    } while (0)
#define ZZ_KIT_WARNING(...)                                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        if (SoundKit::detail::LogEnabled(2))                                                                           \
            ZZ_LOG_WARNING(__VA_ARGS__);                                                                               \
    } while (0)
#define ZZ_KIT_LOG(...)                                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        if (SoundKit::detail::LogEnabled(3))                                                                           \
            ZZ_LOG(__VA_ARGS__);                                                                                       \
    } while (0)
