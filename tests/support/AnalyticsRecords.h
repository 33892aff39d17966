#pragma once
// Records the framework's analytics events as lines "<name> <key>=<value> ..." (parameters
// in key order). The test registers it with lang::analytics::addListener.

#include "Basalt/source/lang/Log.h"

#include <string>
#include <vector>

struct AnalyticsRecords : lang::analytics::Listener
{
    void onEvent(const lang::analytics::Record& record) override
    {
        std::string line = record.name;
        for (const auto& [key, value] : record.parameters)
            line += " " + key + "=" + value;
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};
