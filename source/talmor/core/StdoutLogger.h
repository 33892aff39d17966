#pragma once
// framework::StdoutLogger: prints every log record of the process to standard output:
// "[LEVEL] (tag): message" or "[LEVEL]: message" with a line end, or a record without a
// source file as its bare message. Registers itself while it lives; any thread may log
// through it.

#include "Basalt/source/lang/Log.h"

namespace framework
{

class StdoutLogger : public lang::log::Listener
{
public:
    StdoutLogger();
    ~StdoutLogger() override;
    void onLog(const lang::log::Record& record) override;
};

} // namespace framework
