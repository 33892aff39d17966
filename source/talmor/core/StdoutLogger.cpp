#include "source/talmor/core/StdoutLogger.h"

#include <cstdio>

namespace framework
{

StdoutLogger::StdoutLogger()
{
    lang::log::addListener(this);
}

StdoutLogger::~StdoutLogger()
{
    lang::log::removeListener(this);
}

std::string StdoutLogger::format(const lang::log::Record& record)
{
    // The prefix and suffix around each record are empty.
    if (record.file == nullptr)
        return record.message;
    const std::string level = lang::log::getLevelName(record.level);
    if (record.tag.empty())
        return "[" + level + "]: " + record.message + "\n";
    return "[" + level + "] (" + record.tag + "): " + record.message + "\n";
}

void StdoutLogger::onLog(const lang::log::Record& record)
{
    const std::string line = format(record);
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

} // namespace framework
