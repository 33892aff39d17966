/*
 * Turns each log record into one newline-ended line and passes it to the callback that Cloud
 * holds. With no callback set, a record is dropped before any formatting. One growing buffer
 * serves all records, so the mutex covers both the formatting and the call that reads the buffer.
 */
#include "source/talmor/core/BasaltLogger.h"

#include "source/talmor/core/Cloud.h"

#include <cstdio>
#include <cstring>

namespace bml
{

BasaltLogger::~BasaltLogger()
{
    lang::log::removeListener(this);
    delete[] m_Buffer;
}

char* BasaltLogger::reserve(int needed)
{
    if (needed == 0 || needed <= m_Capacity)
        return m_Buffer;
    delete[] m_Buffer;
    m_Capacity = needed;
    m_Buffer = new char[static_cast<size_t>(needed) + 2];
    return m_Buffer;
}

void BasaltLogger::onLog(const lang::log::Record& record)
{
    const Cloud::LogCallback callback = Cloud::getLogCallback();
    if (callback == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    const char* level = lang::log::getLevelName(record.level);
    const int message = static_cast<int>(record.message.size());
    if (record.file == nullptr)
    {
        char* out = reserve(message + 3);
        std::snprintf(out, static_cast<size_t>(m_Capacity), "%s\n", record.message.c_str());
    }
    else if (record.tag.empty())
    {
        // Five fixed characters and the terminator need 6 of these 9 bytes: a 4-letter level and a
        // 10-character message take 20 of 23.
        char* out = reserve(static_cast<int>(std::strlen(level)) + message + 9);
        std::snprintf(out, static_cast<size_t>(m_Capacity), "[%s]: %s\n", level, record.message.c_str());
    }
    else
    {
        char* out = reserve(static_cast<int>(std::strlen(level) + record.tag.size()) + message + 14);
        std::snprintf(out, static_cast<size_t>(m_Capacity), "[%s] (%s): %s\n", level, record.tag.c_str(),
                      record.message.c_str());
    }
    callback(m_Buffer);
}

} // namespace bml
