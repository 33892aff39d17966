/*
 * Prints each log record from construction to destruction, as a listener that adds and removes
 * itself.
 */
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
    // Keeps the log from calling an object that is going away.
    lang::log::removeListener(this);
}

void StdoutLogger::onLog(const lang::log::Record& record)
{
    // One printf per record: the stream's own lock keeps records of different threads whole.
    const char* const prefix = "";
    const char* const suffix = "";
    // Such a record gets no level, tag or line end, so its message must bring its own newline.
    if (record.file == nullptr)
    {
        std::printf("%s%s%s", prefix, record.message.c_str(), suffix);
        return;
    }
    const std::string level = lang::log::getLevelName(record.level);
    if (record.tag.empty())
        std::printf("%s[%s]: %s\n%s", prefix, level.c_str(), record.message.c_str(), suffix);
    else
        std::printf("%s[%s] (%s): %s\n%s", prefix, level.c_str(), record.tag.c_str(), record.message.c_str(), suffix);
}

} // namespace framework
