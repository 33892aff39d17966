#pragma once
// bml::BasaltLogger: every framework log record as one text line, handed to the C callback
// installed with bml::Cloud::setLogCallback. Records are formatted one at a time (the
// callback is never entered twice at once) on the thread that logged; the line is valid
// only during the call.

#include "Basalt/source/lang/Log.h"

#include <mutex>

namespace bml
{

class BasaltLogger : public lang::log::Listener
{
public:
    BasaltLogger() = default;
    ~BasaltLogger() override;

    void onLog(const lang::log::Record& record) override;

private:
    char* reserve(int needed);

    char* m_Buffer = nullptr;
    int m_Capacity = 0;
    std::mutex m_Mutex;
};

} // namespace bml
