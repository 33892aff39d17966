#pragma once
// bml::analytics::EventDispatcher: one worker thread that moves queued analytics events into
// "bml_analog.pb" and uploads the stored logs to the events collector. It wakes every 10 s
// during the first minute after its first start and every interval afterwards, at every
// 30th queued event and at stop. While inactive (application in the background) a pass only
// saves. The file names the identity each log was collected under, never a token; a log is
// uploaded only for that identity. start and stop on the owner's thread; the rest is the
// worker's.

#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Object.h"
#include "Basalt/source/lang/Signal.h"
#include "Basalt/source/lang/Thread.h"
#include "source/talmor/analytics/EventLogFormat.h"
#include "source/talmor/analytics/EventQueue.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace bml
{

class IdentityBase;

namespace analytics
{

class EventDispatcher : public lang::Object, public EventQueueListener
{
public:
    static constexpr int32_t kFirstWaitMs = 10000;
    static constexpr int64_t kFastPeriodMs = 60000;
    static constexpr int64_t kClockOffsetToleranceSeconds = 3600;

    // The identity and queue are not owned and must outlive the dispatcher.
    EventDispatcher(IdentityBase* identity, EventQueue* queue, int32_t intervalMs, uint32_t maxStoredBytes);
    ~EventDispatcher() override;

    void start();
    void stop();
    void onQueueNotification(int32_t code) override;

private:
    // One pass with uploads, and one save-only pass, both on the worker.
    void processPendingEvents(double threshold, int timeoutMs);
    void storePendingEvents();
    // Trims the oldest logs, then the oldest events of the first log, until the serialized
    // size is just above ratio times what it was.
    static void trimLogs(StoredLogs& logs, double ratio);
    void waitAndProcessPendingEvents();
    void runSavePass();
    void loadStoredLogs(StoredLogs& logs);
    void drainQueue(StoredLogs& logs);
    static EventLog* findEventLog(StoredLogs& logs, const std::string& key);
    void takeUnsaved(StoredLogs& into);
    // Appends each log's events to the first log of the same identity, or the log itself.
    static void mergeLogs(const StoredLogs& from, StoredLogs& into);
    void determineClockOffset();
    void storeLogs(StoredLogs& logs);
    void writeLogFile(const std::string& bytes);
    void clearLogFile();
    void uploadLogs(StoredLogs& logs, StoredLogs& failed, int timeoutMs);
    // True when sent (or nothing to send); false when kept for another identity.
    bool uploadLog(EventLog& log, int timeoutMs);

    lang::Mutex m_Mutex;
    lang::Signal m_WakeUp;
    // Shared: the thread's last save may come after the identity service itself is gone.
    lang::Ptr<IdentityBase> m_Identity;
    lang::Ptr<lang::Thread> m_Thread;
    EventQueue* m_Queue;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_Active{false};
    std::atomic<int64_t> m_FastWaitDeadline{0};
    std::atomic<bool> m_ClockOffsetKnown{false};
    std::atomic<bool> m_FirstStart{true};
    std::atomic<int32_t> m_ClockOffset{0};
    uint32_t m_MaxStoredBytes;
    std::atomic<int32_t> m_CurrentWait;
    int32_t m_UploadInterval;
    // Events taken from the queue whose write failed; merged into the next pass.
    StoredLogs m_Unsaved;
};

} // namespace analytics
} // namespace bml
