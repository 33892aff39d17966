/*
 * Runs web requests over a registered table of connection functions and tells waiting code when
 * they are done. The connection layer reports back through notifications, which update the state
 * and hand new bytes to FeedArchive. That method settles whether the bytes are a web archive and,
 * if so, streams them to a reader, whose readiness then replaces the end of the transfer as the
 * sign of completion. Waiters poll through a delayed call that holds a reference to the request.
 * The table must be registered before a request starts, or that request fails at once.
 */
#include "Runtime/Player/WWW.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Files/WebArchiveStream.h"
#include "Runtime/Mono/Coroutine.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/PlatformClock.h"
#include "Runtime/Serialize/AssetBundle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Entries are null until registration. Start takes a non-null startGet as the sign that the table
// is filled; apart from destroy, the others are called without a test of their own, so they must
// be registered together.
WWWConnectionEntryPoints s_EntryPoints;

// Belongs to the delayed call: made in ScheduleDoneCallback, deleted in CleanupDoneCallback. It
// holds one reference to request, which may be null.
struct DoneCallbackRecord
{
    WWW* request;
    WWW::DoneCallback callback;
    Object* object;
    void* userData;
    WWW::DoneCleanup cleanup;
};

// Compares addresses, so cancelling one wait leaves other waits on the same object alone.
bool IsSameRecord(void* callUserData, void* cancelUserData)
{
    return callUserData == cancelUserData;
}

void PollDoneCallback(Object* object, void* userData)
{
    auto* record = static_cast<DoneCallbackRecord*>(userData);
    // Returning leaves the call in place for another poll. A null request counts as done.
    if (record->request != nullptr && !record->request->IsDone())
        return;
    record->callback(object, record->userData);
    // Ends the polling and leads to CleanupDoneCallback, which frees the record, so nothing may
    // read it afterwards.
    GetDelayedCallManager().CancelCallDelayed(object, PollDoneCallback, IsSameRecord, record);
}

void CleanupDoneCallback(void* userData)
{
    auto* record = static_cast<DoneCallbackRecord*>(userData);
    // The request is released before the caller's cleanup runs, so that cleanup may use the
    // request only through a reference of its own.
    if (record->request != nullptr)
        record->request->Release();
    if (record->cleanup != nullptr)
        record->cleanup(record->userData);
    delete record;
}

// What the bundle code needs of a finished download.
class WWWBundleDownload : public AssetBundleDownload
{
public:
    explicit WWWBundleDownload(WWW& request) : m_Request(request) {}
    bool IsDone() const override { return m_Request.IsDone(); }
    void WaitForArchive() override { m_Request.WaitForArchive(); }
    int GetKind() const override { return m_Request.GetKind(); }
    WebArchiveStream* GetArchive() const override { return m_Request.GetArchiveStream(); }
    std::string GetURL() const override { return m_Request.GetUrl(); }
    AssetBundle* GetCachedAssetBundle() override { return nullptr; }

private:
    // Takes no reference: GetAssetBundle makes the adapter on its stack and drops it before
    // returning.
    WWW& m_Request;
};
} // namespace

void RegisterWWWConnectionEntryPoints(const WWWConnectionEntryPoints& entryPoints)
{
    s_EntryPoints = entryPoints;
}

const WWWConnectionEntryPoints& GetWWWConnectionEntryPoints()
{
    return s_EntryPoints;
}

double EstimateTimeLeft(size_t received, uint32_t expected, double startTime)
{
    // The floor of 0.1 s avoids a division by zero and a wild rate at the start. With 500000 of
    // 2000000 bytes after 5 s the rate is 100000 per second and 15 s remain. The result is 0 when
    // nothing has arrived or the length is unknown.
    const double elapsed = std::max(0.1, GetTimeSinceStartup() - startTime);
    const double rate = static_cast<double>(received) / elapsed;
    const double remaining = std::max(0.0, static_cast<double>(expected) - static_cast<double>(received));
    return rate > 0.0 ? remaining / rate : 0.0;
}

WWW::WWW(bool cached, int32_t cacheVersion, uint32_t crc)
    : m_Cached(cached ? 1 : 0), m_CacheVersion(cacheVersion), m_CRC(crc)
{
}

WWW::~WWW()
{
    if (m_ArchiveReader != nullptr)
        m_ArchiveReader->Release();
}

WWW* WWW::Create(const char* url, const void* postData, int postLength, const StringHeaderMap& headers)
{
    StringHeaderMap sent = headers;
    // Four letters match https as well as http, in lower case only. The engine's value replaces
    // one the caller gave under the same name; sent is a copy, so the caller's map is untouched.
    if (url != nullptr && std::strncmp(url, "http", 4) == 0)
        sent[WWWNames::kVersionHeader] = WWWNames::kEngineVersion;
    auto* request = new iPhoneWWW(false, 0, 0);
    // Start can fail at once, so the caller may receive a request that is already done.
    request->Start(url != nullptr ? url : "", postData, postLength, sent);
    return request;
}

void WWW::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void WWW::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means the last reference. With two
    // holders the first Release sees 2 and the second deletes.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

bool WWW::IsDone() const
{
    if (m_ArchiveReader != nullptr)
        return m_ArchiveReader->IsReady();
    return IsTransferDone();
}

void WWW::ScheduleDoneCallback(WWW* request, DoneCallback callback, Object* object, void* userData, DoneCleanup cleanup)
{
    auto* record = new DoneCallbackRecord{request, callback, object, userData, cleanup};
    // Keeps the request alive until CleanupDoneCallback, even if the other holders release it
    // first.
    if (request != nullptr)
        request->Retain();
    GetDelayedCallManager().CallDelayed(PollDoneCallback, object, 0.0F, record, -1.0F, CleanupDoneCallback,
                                        DelayedCallManager::kRunDynamicFrameRate |
                                            DelayedCallManager::kWaitForNextFrame);
}

uint32_t WWW::GetArchiveSize() const
{
    if (m_ArchiveReader == nullptr || !m_ArchiveReader->IsHeaderDone())
        return 0;
    return m_ArchiveReader->GetHeader().completeFileSize;
}

AssetBundle* WWW::GetAssetBundle()
{
    WWWBundleDownload download(*this);
    return GetDownloadAssetBundle(download);
}

const char* WWW::GetError()
{
    if (!m_BaseError.empty())
        return m_BaseError.c_str();
    if (m_ArchiveReader != nullptr && m_ArchiveReader->IsFailed())
    {
        // Stored in the member so that the returned pointer outlives this call; later calls return
        // the same text through the first test.
        m_BaseError = m_ArchiveReader->GetError() + " URL: " + GetUrl();
        return m_BaseError.c_str();
    }
    return nullptr;
}

void WWW::SetError(const std::string& error)
{
    m_BaseError = error;
}

std::string WWW::GetResponseHeaders()
{
    return m_BaseHeaders;
}

bool WWW::UsesCache() const
{
    if (m_ArchiveReader != nullptr)
        return m_ArchiveReader->HasCacheName();
    return m_Cached != 0;
}

void WWW::SetThreadPriority(ThreadPriority priority)
{
    // Remembered even without a reader, because FeedArchive passes it to one made later.
    m_ThreadPriority = priority;
    if (m_ArchiveReader != nullptr)
        m_ArchiveReader->SetThreadPriority(priority);
}

// Sees the whole buffer on each call, so m_BytesFed records how much the reader already has.
// Totals of 300 and then 1000 bytes append 300, then 700 from offset 300.
void WWW::FeedArchive(bool finished)
{
    if (!m_ArchiveClassified)
    {
        LockPartialData();
        WebArchiveHeader header;
        const uint8_t* data = GetPartialData();
        const size_t size = GetPartialSize();
        const int result = data != nullptr ? ParseWebArchiveHeader(header, data, data + size)
                                           : static_cast<int>(kWebArchiveHeaderNeedsMoreData);
        UnlockPartialData();
        // The bytes are no archive: they are not parsed again and no reader is made. A header that
        // is still incomplete sets nothing, so the next call parses again from the first byte.
        if (result == kWebArchiveHeaderInvalid)
        {
            m_ArchiveClassified = true;
        }
        else if (result == kWebArchiveHeaderComplete)
        {
            // Parsing leaves m_BytesFed at 0, so the block below gives the reader the header bytes
            // too.
            m_ArchiveReader = new WebArchiveStream(nullptr, 0, 0);
            m_ArchiveReader->SetThreadPriority(m_ThreadPriority);
            m_ArchiveClassified = true;
        }
    }
    if (m_ArchiveReader != nullptr)
    {
        LockPartialData();
        const size_t size = GetPartialSize();
        const uint8_t* data = GetPartialData();
        // The final call goes through even without new bytes, so that the reader learns the data
        // has ended.
        if (size > static_cast<size_t>(m_BytesFed) || finished)
            m_ArchiveReader->AppendData(data + m_BytesFed, size - static_cast<size_t>(m_BytesFed), finished);
        m_BytesFed = static_cast<int32_t>(size);
        UnlockPartialData();
    }
}

iPhoneWWW::iPhoneWWW(bool cached, int32_t cacheVersion, uint32_t crc) : WWW(cached, cacheVersion, crc) {}

iPhoneWWW::~iPhoneWWW()
{
    if (m_Delegate != nullptr && s_EntryPoints.destroy != nullptr)
        s_EntryPoints.destroy(m_Delegate);
}

void iPhoneWWW::Start(const char* url, const void* postData, int postLength, const StringHeaderMap& headers)
{
    // Taken before the connection is made, so the estimated rate covers the wait for the server as
    // well.
    m_StartTime = GetTimeSinceStartup();
    if (s_EntryPoints.startGet == nullptr)
    {
        ZZ_LOG_ERROR("Web requests are not available: no URL connection layer is registered.");
        OnFailure("No URL connection layer");
        return;
    }
    if (postData != nullptr && postLength > 0)
        m_Delegate = s_EntryPoints.startPost(this, headers, url, postData, postLength);
    else
        m_Delegate = s_EntryPoints.startGet(this, headers, url);
}

const uint8_t* iPhoneWWW::GetData()
{
    return m_Delegate != nullptr ? s_EntryPoints.getData(m_Delegate) : nullptr;
}

size_t iPhoneWWW::GetSize()
{
    return m_Delegate != nullptr ? s_EntryPoints.getDataLength(m_Delegate) : 0;
}

double iPhoneWWW::GetEstimatedTimeLeft() const
{
    return m_Done != 0 ? 0.0 : m_TimeLeft;
}

void iPhoneWWW::Cancel()
{
    if (m_Done != 0)
        return;
    // The transfer stops at its next chunk; the request stays unfinished.
    if (m_Delegate != nullptr)
        s_EntryPoints.requestAbort(m_Delegate);
}

float iPhoneWWW::GetProgress() const
{
    if (m_Done != 0)
        return 1.0F;
    // With no known length, progress stays 0 until the request is done and then jumps to 1.
    // Otherwise 250 of 1000 bytes give 0.25.
    if (m_ExpectedLength == 0)
        return 0.0F;
    const size_t received = m_Delegate != nullptr ? s_EntryPoints.getDataLength(m_Delegate) : 0;
    return static_cast<float>(received) / static_cast<float>(m_ExpectedLength);
}

float iPhoneWWW::GetUploadProgress() const
{
    // Once response headers have arrived the upload counts as complete, whatever the last upload
    // report said.
    return m_HeadersReceived != 0 ? 1.0F : static_cast<float>(m_UploadProgress);
}

const char* iPhoneWWW::GetError()
{
    return m_ErrorText.empty() ? nullptr : m_ErrorText.c_str();
}

const char* iPhoneWWW::GetUrl() const
{
    const char* url = m_Delegate != nullptr ? s_EntryPoints.getURL(m_Delegate) : nullptr;
    return url != nullptr ? url : "";
}

void iPhoneWWW::WaitForArchive()
{
    if (m_ArchiveReader != nullptr)
        m_ArchiveReader->WaitForCompletion();
}

uint32_t iPhoneWWW::GetExpectedLength() const
{
    // If the response gave no length, an archive's own header can supply it once parsed.
    return m_ExpectedLength != 0 ? m_ExpectedLength : GetArchiveSize();
}

void iPhoneWWW::OnResponse(int, uint32_t estimatedLength, const char* headerText)
{
    m_HeadersReceived = 1;
    m_ExpectedLength = estimatedLength;
    if (headerText != nullptr)
        m_HeaderText = headerText;
}

void iPhoneWWW::OnStatusError(int status, const char* reason)
{
    m_Done = 1;
    // Room for six digits, colon, space and terminator; snprintf cuts anything longer. Status 404
    // with the reason Not Found reads "404: Not Found".
    char number[9];
    std::snprintf(number, sizeof(number), "%d: ", status);
    m_ErrorText = std::string(number) + (reason != nullptr ? reason : "");
}

void iPhoneWWW::OnDataReceived(size_t received, uint32_t)
{
    // received must be the running total, since the rate is taken over the whole time since Start.
    // The length used is the one OnResponse stored.
    m_TimeLeft = EstimateTimeLeft(received, m_ExpectedLength, m_StartTime);
    OnDataChanged(false);
}

void iPhoneWWW::OnFailure(const char* error)
{
    m_Done = 1;
    m_ErrorText = error != nullptr ? error : "";
    // Tells a reader, if there is one, that no more bytes will come. When Start itself fails there
    // is no connection and no data, so nothing is fed.
    OnDataChanged(true);
}

void iPhoneWWW::OnFinished()
{
    m_Done = 1;
    OnDataChanged(true);
}

void iPhoneWWW::OnUploadProgress(uint64_t written, uint64_t expected)
{
    // Avoids a division by zero and keeps the last known value.
    if (expected == 0)
        return;
    m_UploadProgress = static_cast<double>(static_cast<float>(written) / static_cast<float>(expected));
}

void InstallCoroutineDownloadWaits()
{
    // The untyped pointer is cast straight back to WWW*, so whoever hands a download to the
    // coroutine code must pass it as a WWW*.
    CoroutineDownloadHooks hooks;
    hooks.isDone = [](void* download) { return static_cast<WWW*>(download)->IsDone(); };
    hooks.retain = [](void* download) { static_cast<WWW*>(download)->Retain(); };
    hooks.release = [](void* download) { static_cast<WWW*>(download)->Release(); };
    SetCoroutineDownloadHooks(hooks);
}
