#pragma once
// bml::Analytics: numbers the application's sessions, logs the events that mark them and
// collects every analytics event of the process into the event log that is uploaded to the
// events collector. A session ends after 10 s or more in the background. Construct,
// destroy and receive the application's foreground and background reports on one thread;
// log from any thread.

#include <cstdint>
#include <map>
#include <string>

namespace bml
{

class Identity;

class Analytics
{
public:
    // The identity is not owned and must outlive the service.
    explicit Analytics(Identity* identity);
    virtual ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    static void log(const std::string& name, const std::map<std::string, std::string>& parameters);
    static void log(const std::string& name);

    class Impl;

private:
    Impl* m_Impl;
};

} // namespace bml
