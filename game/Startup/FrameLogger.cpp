/*
 * Counts its own updates and logs the count at each multiple of the interval: with 30, at 30, 60
 * and 90.
 */
#include "game/Startup/FrameLogger.h"

#include "game/Startup/GameLog.h"
#include "platform/runtime/Strings.h"

void FrameLogger::Update()
{
    ++m_Updates;
    const int32_t interval = m_Interval < 1 ? 1 : m_Interval;
    if (m_Updates % interval != 0)
        return;
    GameLog(LineFor(Managed::ToUtf8(m_Prefix), m_Updates));
}

std::string FrameLogger::LineFor(const std::string& prefix, int32_t updates)
{
    return prefix + " frame " + std::to_string(updates);
}
