#pragma once
// Records the framework's analytics events. AnalyticsRecords keeps them as lines
// "<name> <key>=<value> ..." (parameters in key order); the test registers it with
// lang::analytics::addListener. ListeningAnalytics listens while it exists and keeps the
// records themselves; events may reach it from any thread.

#include "Basalt/source/lang/Log.h"

#include <algorithm>
#include <mutex>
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

class ListeningAnalytics : public lang::analytics::Listener
{
public:
    ListeningAnalytics() { lang::analytics::addListener(this); }
    ~ListeningAnalytics() override { lang::analytics::removeListener(this); }
    ListeningAnalytics(const ListeningAnalytics&) = delete;
    ListeningAnalytics& operator=(const ListeningAnalytics&) = delete;

    void onEvent(const lang::analytics::Record& record) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Records.push_back(record);
    }
    std::vector<lang::analytics::Record> Records() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Records;
    }
    size_t Count(const std::string& name) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return static_cast<size_t>(std::count_if(m_Records.begin(), m_Records.end(),
                                                 [&name](const lang::analytics::Record& r) { return r.name == name; }));
    }
    // One parameter of each event of that name, in order; "(none)" where the event lacks it.
    std::vector<std::string> Values(const std::string& name, const std::string& key) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<std::string> values;
        for (const lang::analytics::Record& record : m_Records)
            if (record.name == name)
            {
                const auto found = record.parameters.find(key);
                values.push_back(found != record.parameters.end() ? found->second : "(none)");
            }
        return values;
    }

private:
    mutable std::mutex m_Mutex;
    std::vector<lang::analytics::Record> m_Records;
};
