#pragma once
// Collects the framework's log records while in scope, for assertions on exact texts. The
// framework delivers each record on the thread that logs it, several workers at once, so the
// list is appended under a lock; read it once the logging threads' work is heard of.

#include "Basalt/source/lang/Log.h"

#include <mutex>
#include <string>
#include <vector>

class LogRecords : public lang::log::Listener
{
public:
    void onLog(const lang::log::Record& record) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        records.push_back(record);
    }
    bool contains(const std::string& fragment) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const lang::log::Record& record : records)
        {
            if (record.message.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }
    std::vector<lang::log::Record> records;

private:
    mutable std::mutex m_Mutex;
};
