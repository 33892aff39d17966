#include "source/talmor/core/ServerLogger.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Exception.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/TestDevice.h"
#include "source/talmor/core/Worker.h"

#include <cctype>

namespace bml
{
namespace
{

bool isEmailCharacter(unsigned char c)
{
    return std::isalnum(c) != 0 || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

} // namespace

std::string maskEmailAddresses(const std::string& text)
{
    std::string out;
    size_t copied = 0;
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
    {
        size_t begin = at;
        while (begin > copied && isEmailCharacter(static_cast<unsigned char>(text[begin - 1])))
            --begin;
        size_t end = at + 1;
        while (end < text.size() && isEmailCharacter(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string domain = text.substr(at + 1, end - at - 1);
        if (begin == at || domain.find('.') == std::string::npos)
            continue;
        out += text.substr(copied, begin - copied) + "<email>";
        copied = end;
        at = end - 1;
    }
    return out + text.substr(copied);
}

ServerLogger& ServerLogger::getInstance(IdentityBase* identity)
{
    // Kept to exit: detached senders and logging threads may still reach it.
    static ServerLogger* logger = new ServerLogger(identity);
    return *logger;
}

ServerLogger::ServerLogger(IdentityBase* identity) : m_Identity(identity)
{
    if (identity != nullptr)
        m_Path = "apps/" + identity->getClientId() + "/test_devices/" + TestDevice::getDeviceId() + "/logs";
}

ServerLogger::~ServerLogger()
{
    lang::log::removeListener(this);
}

int ServerLogger::parseLevel(const std::string& name)
{
    static const char* const kNames[] = {"OFF", "ERROR", "WARN", "INFO", "DEBUG"};
    for (int level = 1; level <= 4; ++level)
        if (name == kNames[level])
            return level;
    return 0;
}

const char* ServerLogger::levelName(int level)
{
    static const char* const kNames[] = {"OFF", "ERROR", "WARN", "INFO", "DEBUG"};
    return level >= 1 && level <= 4 ? kNames[level] : kNames[0];
}

void ServerLogger::setLevel(const std::string& name)
{
    const int level = parseLevel(name);
    m_Level = level;
    if (m_Running || level < 1 || m_Path.empty())
        return;
    lang::log::addListener(this);
    m_Running = true;
    lang::event::postDelay(kFlushSeconds, lang::event::getRunEvent(), std::function<void()>([this] { flush(true); }));
}


namespace
{

// The entry a record becomes, e-mail addresses masked.
util::JSON makeEntry(const lang::log::Record& record)
{
    util::JSON entry;
    entry["message"] = maskEmailAddresses(record.message);
    entry["time"] = record.time;
    entry["tag"] = record.tag;
    entry["level"] = ServerLogger::levelName(record.level);
    return entry;
}

} // namespace

void ServerLogger::onLog(const lang::log::Record& record)
{
    // Off (0) stores nothing, audit records (level 0) included. A logger made without an
    // identity is a listener from its construction but has no collection to send to: it
    // stores nothing whatever its level, so no batch is ever sent unsigned.
    const int level = m_Level.load();
    if (level == 0 || record.level > level || m_Path.empty())
        return;
    util::JSON entry = makeEntry(record);
    bool full = false;
    {
        lang::Mutex::Lock lock(m_EntriesMutex);
        m_Entries.push_back(std::move(entry));
        full = m_Entries.size() >= kBatchSize;
    }
    if (full)
        flush(false);
}

void ServerLogger::flush(bool reschedule)
{
    std::vector<util::JSON> taken;
    {
        lang::Mutex::Lock lock(m_EntriesMutex);
        taken.swap(m_Entries);
    }
    if (!taken.empty())
    {
        // Each batch on a thread of its own; the send lock keeps the uploads apart. A thread
        // that cannot be started loses the batch rather than throw out of a log call.
        try
        {
            runDetached([this, taken = std::move(taken)] { sendLogs(taken); });
        }
        catch (const lang::Exception&)
        {
        }
    }
    if (reschedule && m_Running)
        lang::event::postDelay(kFlushSeconds, lang::event::getRunEvent(),
                               std::function<void()>([this] { flush(true); }));
}

void ServerLogger::stop()
{
    lang::log::removeListener(this);
    m_Running = false;
}

void ServerLogger::sendLogs(const std::vector<util::JSON>& entries)
{
    util::JSON body;
    body["logs"] = entries;
    ServiceRequest request("session", "1", m_Path);
    request.setBody(JsonBody(body));
    lang::Mutex::Lock lock(m_SendMutex);
    try
    {
        HttpCloudClient client;
        client.post(m_Identity.get(), request, IdentityBase::Level2Only, 1);
    }
    catch (const Exception&)
    {
        stop();
    }
}

} // namespace bml
