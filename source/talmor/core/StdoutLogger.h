#pragma once
// framework::StdoutLogger: prints every log record of the process to standard output, one
// line each, in the SDK log listener's forms. Registers itself while it lives; any thread
// may log through it.

#include "Basalt/source/lang/Log.h"

#include <mutex>

namespace framework
{

class StdoutLogger : public lang::log::Listener
{
public:
    StdoutLogger();
    ~StdoutLogger() override;
    void onLog(const lang::log::Record& record) override;

private:
    std::mutex m_Mutex;
};

} // namespace framework
