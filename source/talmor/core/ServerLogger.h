#pragma once
// bml::ServerLogger: forwards the process's log records at or above a set severity to the
// log collection of this device's test-device record at the "session" service, in batches
// (every 5 s on the pump, at once at 10 entries), with e-mail addresses masked. The
// service takes them for a device marked as a test device. Each batch is sent on a detached
// thread of its own; one lock keeps the uploads from overlapping. onLog runs on any logging
// thread; setLevel and the periodic flush on the main thread.

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Object.h"
#include "Basalt/source/util/JSON.h"

#include <atomic>
#include <string>
#include <vector>

namespace bml
{

class IdentityBase;

class ServerLogger : public lang::log::Listener
{
public:
    // The process's one logger, made by the first call with that identity (later arguments
    // are ignored); it keeps the identity alive while it exists.
    static ServerLogger& getInstance(IdentityBase* identity);

    // "ERROR", "WARN", "INFO", "DEBUG" (exact case); anything else is 0 (off).
    static int parseLevel(const std::string& name);
    static const char* levelName(int level);

    // Starts the logger on the first level of 1 to 4 when it has an identity.
    void setLevel(const std::string& name);
    bool isRunning() const { return m_Running.load(); }

    void onLog(const lang::log::Record& record) override;
    // Hands the buffer to the sender; with reschedule, queues the next flush in 5 s.
    void flush(bool reschedule);

    static constexpr size_t kBatchSize = 10;
    static constexpr float kFlushSeconds = 5.0f;

    ~ServerLogger() override;

private:
    explicit ServerLogger(IdentityBase* identity);
    void sendLogs(const std::vector<util::JSON>& entries);
    void stop();

    std::string m_Path;
    std::vector<util::JSON> m_Entries;
    lang::Ptr<IdentityBase> m_Identity;
    lang::Mutex m_EntriesMutex;
    lang::Mutex m_SendMutex;
    std::atomic<bool> m_Running{false};
    std::atomic<int> m_Level{0};
};

// Replaces every e-mail address in the text with "<email>".
std::string maskEmailAddresses(const std::string& text);

} // namespace bml
