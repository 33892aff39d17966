/*
 * Moves analytics events from the in-memory queue to a compressed log file and on to the events
 * collector, on one worker thread. While started, each pass merges queue and file, writes the
 * result back and then uploads it; while stopped, a pass only saves. Stored logs are grouped by a
 * digest of the identity they belong to, and a log is sent only with a token of that same
 * identity. The methods that touch the logs lock m_Mutex and call each other while holding it, so
 * it must allow the same thread to lock it again.
 */
#include "source/talmor/analytics/EventDispatcher.h"

#include "Basalt/source/io/AppDataInputStream.h"
#include "Basalt/source/io/AppDataOutputStream.h"
#include "Basalt/source/pf/Clock.h"
#include "Basalt/source/util/SHA1.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/Time.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/UserProfile.h"

#include <cstdlib>

// A macro, so that the function name and line are those of the place that logs.
#define ZZ_ANALYTICS_LOG(level, ...)                                                                                 \
    lang::log::log(logfile::kTag, "source/talmor/analytics/EventDispatcher", __func__, __LINE__, level, __VA_ARGS__)

namespace bml
{
namespace analytics
{
namespace
{

// A name for the identity that does not reveal it: the digest of its kind and stable id.
std::string identityKey(IdentityBase* identity)
{
    // The prefix keeps an account and a device with equal ids apart, and the server address does
    // the same for equal ids on two servers.
    std::string id;
    if (auto* account = dynamic_cast<IdentityLevel2*>(identity))
        id = "account:" + identity->getServerUrl() + "|" + account->getUserProfileCopy().getAccountId();
    else
        id = "device:" + identity->getServerUrl() + "|" + identity->getClientId();
    return util::sha1Hex(id);
}

// The identity a log belongs to and the token and identity object that upload it.
struct Credential
{
    std::string key;
    std::string token;
    // Borrowed: the identity passed in or its level 1 identity.
    IdentityBase* owner = nullptr;
};

// The identity's own token, or for an account that cannot log in by itself, its device
// identity's; the key names whichever identity the token belongs to. Empty on failure.
Credential currentCredential(IdentityBase* identity)
{
    Credential credential;
    if (identity == nullptr)
        return credential;
    try
    {
        try
        {
            credential.token = identity->acquireAccessToken(IdentityBase::Level2Only);
            credential.owner = identity;
        }
        catch (const TalmorLoginRequiredException&)
        {
            // Without a device identity to fall back on, the login exception goes on to the outer
            // catch and the result is empty.
            auto* account = dynamic_cast<IdentityLevel2*>(identity);
            IdentityBase* device = account != nullptr ? account->getLevel1Identity() : nullptr;
            if (device == nullptr)
                throw;
            credential.token = device->acquireAccessToken(IdentityBase::Level2Only);
            credential.owner = device;
        }
        // The owner is already set here, so a fresh Credential is returned to keep token, key and
        // owner either all filled or all empty.
        if (credential.token.empty())
            return Credential();
        credential.key = identityKey(credential.owner);
    }
    catch (const std::exception&)
    {
        return Credential();
    }
    return credential;
}

} // namespace

EventDispatcher::EventDispatcher(IdentityBase* identity, EventQueue* queue, int32_t intervalMs,
                                 uint32_t maxStoredBytes)
    : m_Identity(identity), m_Queue(queue), m_MaxStoredBytes(maxStoredBytes), m_CurrentWait(intervalMs),
      m_UploadInterval(intervalMs)
{
    // From here on the queue can signal the worker, though no thread exists until start is called.
    m_Queue->addListener(this);
}

EventDispatcher::~EventDispatcher()
{
    // Cleared before the wake-up, so that the pass it causes saves the events and does not upload
    // them.
    m_Active = false;
    m_WakeUp.set();
    m_Queue->removeListener(this);
    if (m_Running)
    {
        m_Running = false;
        // Signalled again because the worker may have used up the first signal while m_Running was
        // still true. It then leaves its loop and makes a last save.
        m_WakeUp.set();
        m_Thread = nullptr;
    }
}

void EventDispatcher::start()
{
    m_Active = true;
    m_FastWaitDeadline = pf::monotonicMillis() + kFastPeriodMs;
    // Only the first shortening happens here: a later start moves the fast deadline but leaves the
    // current wait as it is.
    if (m_FirstStart && m_CurrentWait > kFirstWaitMs)
    {
        m_FirstStart = false;
        m_CurrentWait = kFirstWaitMs;
    }
    if (!m_Thread)
    {
        // Set before the thread is made, as the loop tests it first. The thread survives stop, so
        // a later start reuses it.
        m_Running = true;
        m_Thread = lang::Ptr<lang::Thread>(new lang::Thread(lang::Functor([this] { waitAndProcessPendingEvents(); }), true));
    }
}

void EventDispatcher::stop()
{
    // The worker is woken at once to save what is queued, and keeps running with uploads off.
    m_Active = false;
    m_WakeUp.set();
}

void EventDispatcher::onQueueNotification(int32_t code)
{
    if (code == 0)
        m_WakeUp.set();
}

void EventDispatcher::waitAndProcessPendingEvents()
{
    while (m_Running)
    {
        int32_t wait = m_CurrentWait;
        // Once the fast period is over, the short wait is replaced for good by the regular upload
        // interval.
        if (pf::monotonicMillis() >= m_FastWaitDeadline)
        {
            wait = m_UploadInterval;
            m_CurrentWait = m_UploadInterval;
        }
        pf::waitForSignal(m_WakeUp, wait);
        m_WakeUp.reset();
        if (m_Active)
        {
            try
            {
                processPendingEvents(0.8, 0);
            }
            catch (const std::exception& e)
            {
                ZZ_ANALYTICS_LOG(lang::log::LEVEL_WARNING, "Failed to process events: %s", e.what());
            }
        }
        else
            runSavePass();
    }
    // Saves events that arrived after the last pass in the loop.
    runSavePass();
}

void EventDispatcher::runSavePass()
{
    // A failed save must not end the thread: its events wait in memory for the next save.
    try
    {
        storePendingEvents();
    }
    catch (const std::exception& e)
    {
        ZZ_ANALYTICS_LOG(lang::log::LEVEL_WARNING, "Failed to save events: %s", e.what());
    }
}

void EventDispatcher::processPendingEvents(double threshold, int timeoutMs)
{
    lang::Mutex::Lock lock(m_Mutex);
    StoredLogs logs;
    loadStoredLogs(logs);
    StoredLogs drained;
    takeUnsaved(drained);
    // Stored logs go out first, and the queue joins them only when nothing is stored or it is more
    // than threshold full. With a limit of 100 and a threshold of 0.8, 80 events stay queued and
    // 81 are drained.
    if (logs.logs_size() == 0 ||
        static_cast<double>(m_Queue->size()) / static_cast<double>(EventQueue::maxSize()) > threshold)
        drainQueue(drained);
    mergeLogs(drained, logs);
    if (logs.logs_size() == 0)
        return;
    try
    {
        // Written before the upload, so events taken from the queue are on disk if the process
        // ends while sending. If the size limit forces a trim, it changes logs too, and the upload
        // sends just what was stored.
        storeLogs(logs);
    }
    catch (...)
    {
        // Events taken from the queue wait in memory for the next pass.
        mergeLogs(drained, m_Unsaved);
        throw;
    }
    StoredLogs failed;
    uploadLogs(logs, failed, timeoutMs);
    if (failed.logs_size() > 0)
        storeLogs(failed);
    else
        clearLogFile();
}

void EventDispatcher::storePendingEvents()
{
    lang::Mutex::Lock lock(m_Mutex);
    // With nothing new in memory, the file already holds everything and is left alone.
    if (m_Queue->isEmpty() && m_Unsaved.logs_size() == 0)
        return;
    StoredLogs logs;
    loadStoredLogs(logs);
    StoredLogs drained;
    takeUnsaved(drained);
    drainQueue(drained);
    mergeLogs(drained, logs);
    try
    {
        storeLogs(logs);
    }
    catch (...)
    {
        mergeLogs(drained, m_Unsaved);
        throw;
    }
}

void EventDispatcher::takeUnsaved(StoredLogs& into)
{
    // Expects an empty target: whatever it held is swapped into m_Unsaved and cleared. Taking the
    // events out of m_Unsaved keeps them from being merged twice.
    into.Swap(&m_Unsaved);
    m_Unsaved.Clear();
}

void EventDispatcher::mergeLogs(const StoredLogs& from, StoredLogs& into)
{
    for (const EventLog& log : from.logs())
    {
        // In stored logs this field holds the identity key, not a token. Merging A with 1 event
        // and B with 3 into A with 2 gives A with 3 and B with 3.
        EventLog* target = findEventLog(into, log.accesstoken());
        if (target == nullptr)
            *into.add_logs() = log;
        else
            for (const Event& event : log.events())
                *target->add_events() = event;
    }
}

void EventDispatcher::loadStoredLogs(StoredLogs& logs)
{
    lang::Mutex::Lock lock(m_Mutex);
    try
    {
        io::AppDataInputStream file(logfile::kFileName);
        StringInputStream bytes(file);
        // Damage keeps what was read before it.
        parseCompressed(bytes, logs);
    }
    catch (const std::exception& e)
    {
        // An unreadable file is treated as having no stored events, so the pass goes on with those
        // in memory.
        ZZ_ANALYTICS_LOG(lang::log::LEVEL_WARNING, "Could not read persisted events: %s", e.what());
    }
}

EventLog* EventDispatcher::findEventLog(StoredLogs& logs, const std::string& key)
{
    for (int i = 0; i < logs.logs_size(); ++i)
        if (logs.logs(i).accesstoken() == key)
            return logs.mutable_logs(i);
    return nullptr;
}

void EventDispatcher::determineClockOffset()
{
    // Once found, the offset is kept for the dispatcher's lifetime.
    if (m_ClockOffsetKnown)
        return;
    try
    {
        const int64_t server = m_Identity ? ServerTimeRequest(m_Identity.get()).fetch() : 0;
        if (server <= 0)
            return;
        const int64_t difference = server - pf::wallClockSeconds();
        // In seconds, server minus device, so it is negative when the device clock runs ahead. A
        // difference within the tolerance counts as none.
        m_ClockOffset = std::llabs(difference) <= kClockOffsetToleranceSeconds ? 0 : static_cast<int32_t>(difference);
        m_ClockOffsetKnown = true;
    }
    catch (const std::exception&)
    {
        // Asked again at the next drain.
    }
}

void EventDispatcher::drainQueue(StoredLogs& logs)
{
    lang::Mutex::Lock lock(m_Mutex);
    // Empty when no token can be had; such events collect in a log without an owner, which
    // uploadLog later assigns to the identity then in use.
    const std::string key = currentCredential(m_Identity.get()).key;
    EventLog* target = findEventLog(logs, key);
    const bool appended = target == nullptr;
    if (appended)
    {
        target = logs.add_logs();
        target->set_accesstoken(key);
    }
    // Asked before the first event is taken, so that the whole batch gets the same offset.
    determineClockOffset();
    lang::analytics::Event event;
    while (!m_Queue->isEmpty())
    {
        m_Queue->pop(event);
        toEventMessage(event, m_ClockOffset, *target->add_events());
    }
    // The log added above is still the last one, so this removes just that one when the queue had
    // no events.
    if (appended && target->events_size() == 0)
        logs.mutable_logs()->RemoveLast();
}

void EventDispatcher::storeLogs(StoredLogs& logs)
{
    lang::Mutex::Lock lock(m_Mutex);
    std::string bytes = serializeCompressed(logs);
    if (bytes.size() > m_MaxStoredBytes)
    {
        // With a limit of 1000 and 2000 compressed bytes the ratio is 0.4. It is applied to the
        // uncompressed size, so aiming at 80 % of the limit leaves room for data that compresses
        // less evenly.
        trimLogs(logs, static_cast<double>(m_MaxStoredBytes) * 0.8 / static_cast<double>(bytes.size()));
        bytes = serializeCompressed(logs);
    }
    writeLogFile(bytes);
}

void EventDispatcher::trimLogs(StoredLogs& logs, double ratio)
{
    // Drops from the front, first whole logs, then single events, and stops before the total would
    // reach the target. Logs of 500, 300 and 200 bytes with ratio 0.4 have a target of 400: the
    // first goes, leaving 500. If the second has events of 50 bytes, one goes, leaving 450,
    // because another would reach 400.
    double total = static_cast<double>(logs.ByteSizeLong());
    const double target = ratio * total;
    int dropLogs = 0;
    while (dropLogs < logs.logs_size() &&
           total - static_cast<double>(logs.logs(dropLogs).ByteSizeLong()) > target)
        total -= static_cast<double>(logs.logs(dropLogs++).ByteSizeLong());
    if (dropLogs > 0)
        logs.mutable_logs()->DeleteSubrange(0, dropLogs);
    // The event trim below needs a first log to work on.
    if (logs.logs_size() == 0)
        return;
    EventLog* first = logs.mutable_logs(0);
    int dropEvents = 0;
    while (dropEvents < first->events_size() &&
           total - static_cast<double>(first->events(dropEvents).ByteSizeLong()) > target)
        total -= static_cast<double>(first->events(dropEvents++).ByteSizeLong());
    if (dropEvents > 0)
        first->mutable_events()->DeleteSubrange(0, dropEvents);
}

void EventDispatcher::writeLogFile(const std::string& bytes)
{
    lang::Mutex::Lock lock(m_Mutex);
    lang::Ptr<io::AppDataOutputStream> out = io::openAppDataOutput(logfile::kFileName, 1);
    out->write(bytes.data(), static_cast<int>(bytes.size()));
}

void EventDispatcher::clearLogFile()
{
    writeLogFile(std::string());
}

void EventDispatcher::uploadLogs(StoredLogs& logs, StoredLogs& failed, int timeoutMs)
{
    lang::Mutex::Lock lock(m_Mutex);
    // After each delivered log the file holds only what is still to send, so a pass that
    // ends early never sends a log twice.
    auto rewriteRemaining = [&](int next) {
        // Logs that failed earlier in this pass come first and stay in the file. Of three logs,
        // delivering the first leaves the second and third on disk.
        StoredLogs remaining(failed);
        for (int i = next; i < logs.logs_size(); ++i)
            *remaining.add_logs() = logs.logs(i);
        storeLogs(remaining);
    };
    for (int i = 0; i < logs.logs_size(); ++i)
    {
        EventLog& log = *logs.mutable_logs(i);
        try
        {
            if (!uploadLog(log, timeoutMs))
            {
                *failed.add_logs() = log;
                continue;
            }
        }
        catch (const Exception& e)
        {
            // Code 400 is handled like a delivery: the log is dropped, as sending the same body
            // again would be refused again.
            if (e.getCode() != 400)
            {
                *failed.add_logs() = log;
                continue;
            }
        }
        // After the last log no rewrite is needed, because processPendingEvents then stores the
        // failed logs or empties the file.
        if (i + 1 < logs.logs_size())
            rewriteRemaining(i + 1);
    }
}

bool EventDispatcher::uploadLog(EventLog& log, int timeoutMs)
{
    lang::Mutex::Lock lock(m_Mutex);
    if (log.events_size() == 0)
        return true;
    const Credential credential = currentCredential(m_Identity.get());
    if (credential.token.empty())
        throw Exception("Cannot send analytics events without a valid access token");
    // Set on the log itself, so the assignment is kept if the upload fails and the log is stored
    // again.
    if (log.accesstoken().empty())
        log.set_accesstoken(credential.key);
    // Events of another identity are not sent under this one; the log counts as failed and stays
    // stored until its own identity is in use.
    if (log.accesstoken() != credential.key)
        return false;
    // The token replaces the key only in this copy, so it does not get into the stored file.
    EventLog body(log);
    body.set_accesstoken(credential.token);
    const ProtoBufBody protobuf(serializeCompressed(body));
    const CompressGzip gzip(protobuf);
    ServiceRequest request(logfile::kService, logfile::kVersion, logfile::kPath);
    request.setTimeout(timeoutMs);
    request.setBody(gzip);
    // Posted as the identity that owns the token, which may be the device identity rather than the
    // account.
    HttpCloudClient().post(credential.owner, request, IdentityBase::Level2Only);
    return true;
}

} // namespace analytics
} // namespace bml
