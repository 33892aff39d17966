#pragma once
// Collects the framework's log records while in scope, for assertions on exact texts.

#include "Basalt/source/lang/Log.h"

#include <string>
#include <vector>

class LogRecords : public lang::log::Listener
{
public:
    void onLog(const lang::log::Record& record) override { records.push_back(record); }
    bool contains(const std::string& fragment) const
    {
        for (const lang::log::Record& record : records)
        {
            if (record.message.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }
    std::vector<lang::log::Record> records;
};
