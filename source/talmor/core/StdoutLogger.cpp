#include "source/talmor/core/StdoutLogger.h"

#include "source/talmor/core/BasaltLogger.h"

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

void StdoutLogger::onLog(const lang::log::Record& record)
{
    const std::string line = bml::formatLogLine(record);
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

} // namespace framework
