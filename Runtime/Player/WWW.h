#pragma once
// The engine's web request: one reference-counted object per transfer that keeps the
// received bytes through its platform subclass, tracks progress, time left and errors,
// and hands bytes that turn out to be a web archive to a WebArchiveStream while they
// arrive. iPhoneWWW is the one subclass, over the URL connection layer whose entry
// points the application layer registers (RegisterWWWConnectionEntryPoints).
// Main thread, except Retain and Release, which any holder may call.

#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class AssetBundle;
class Object;
class WebArchiveStream;

// Header name to value, sorted by the bytes of the name; names differing in letter case
// are different entries.
using StringHeaderMap = std::map<std::string, std::string>;

namespace WWWNames
{
constexpr const char* kVersionHeader = "X-Zozez-Version";
constexpr const char* kEngineVersion = "4.6.9f1";
} // namespace WWWNames

class WWW
{
public:
    enum Kind : int
    {
        kKindPlain = 1,
        kKindCached = 2,
    };
    using DoneCallback = void (*)(Object* object, void* userData);
    using DoneCleanup = void (*)(void* userData);

    // A new request with one reference, its transfer already started: a POST when
    // postData is given and postLength is above 0, else a GET.
    static WWW* Create(const char* url, const void* postData, int postLength, const StringHeaderMap& headers);

    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    void Retain();
    // Destroys the request with its last reference.
    void Release();

    // Done as scripts see it: the archive reader's readiness when the bytes are a web
    // archive, else the end of the transfer.
    bool IsDone() const;
    bool IsDownloadDone() const { return IsDone(); }
    // Runs callback(object, userData) on the main thread in the first frame in which the
    // request is done, once; cleanup(userData) runs when the call is removed.
    static void ScheduleDoneCallback(WWW* request, DoneCallback callback, Object* object, void* userData,
                                     DoneCleanup cleanup);
    // The same for a coroutine waiting in a behaviour.
    static void SetCoroutineCallback(WWW* request, DoneCallback continuation, Object* behaviour, void* coroutine,
                                     DoneCleanup release)
    {
        ScheduleDoneCallback(request, continuation, behaviour, coroutine, release);
    }
    // Every request may read across domains on this platform.
    bool HasCrossDomainAccess() const { return true; }
    // The archive header's complete file size once parsed, else 0.
    uint32_t GetArchiveSize() const;
    // The asset bundle of a finished web-archive download, or null (logged).
    AssetBundle* GetAssetBundle();

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    virtual double GetEstimatedTimeLeft() const = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual float GetProgress() const = 0;
    virtual float GetUploadProgress() const = 0;
    virtual const char* GetError();
    virtual void SetError(const std::string& error);
    virtual const char* GetUrl() const = 0;
    virtual std::string GetResponseHeaders();
    virtual bool IsFinished() const = 0;
    virtual void WaitForArchive() = 0;
    virtual bool IsAccessAllowed() const { return true; }
    virtual int GetKind() const = 0;
    virtual WebArchiveStream* GetArchiveStream() const { return m_ArchiveReader; }
    virtual bool UsesCache() const;
    virtual void SetThreadPriority(ThreadPriority priority);

protected:
    // Between the operations above and below, in the order the operations are kept.
    virtual ~WWW();

public:
    virtual bool IsTransferDone() const = 0;
    virtual void OnDataChanged(bool finished) = 0;
    virtual uint32_t GetExpectedLength() const = 0;

protected:
    WWW(bool cached, int32_t cacheVersion, uint32_t crc);
    // Classifies the bytes so far and appends those not fed yet to the archive reader.
    void FeedArchive(bool finished);

    WebArchiveStream* m_ArchiveReader = nullptr;
    bool m_ArchiveClassified = false;
    int32_t m_BytesFed = 0;
    std::string m_BaseError;
    uint8_t m_Cached = 0;
    int32_t m_CacheVersion = 0;
    uint32_t m_CRC = 0;
    ThreadPriority m_ThreadPriority = ThreadPriority::Normal;
    std::string m_BaseHeaders;
    std::atomic<int32_t> m_RefCount{1};
};

// The URL connection layer as the request sees it (the application layer fills it in).
// The connection handle is the delegate; every call is on the main thread.
struct WWWConnectionEntryPoints
{
    void* (*startGet)(void* request, const StringHeaderMap& headers, const char* url) = nullptr;
    void* (*startPost)(void* request, const StringHeaderMap& headers, const char* url, const void* body,
                       int length) = nullptr;
    void (*destroy)(void* connection) = nullptr;
    const uint8_t* (*getData)(void* connection) = nullptr;
    size_t (*getDataLength)(void* connection) = nullptr;
    const char* (*getURL)(void* connection) = nullptr;
    void (*requestAbort)(void* connection) = nullptr;
};
void RegisterWWWConnectionEntryPoints(const WWWConnectionEntryPoints& entryPoints);
const WWWConnectionEntryPoints& GetWWWConnectionEntryPoints();

// The request over the URL connection layer.
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(bool cached, int32_t cacheVersion, uint32_t crc);
    void Start(const char* url, const void* postData, int postLength, const StringHeaderMap& headers);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetSize() override;
    size_t GetPartialSize() override { return GetSize(); }
    double GetEstimatedTimeLeft() const override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() const override;
    float GetUploadProgress() const override;
    const char* GetError() override;
    const char* GetUrl() const override;
    std::string GetResponseHeaders() override { return m_HeaderText; }
    bool IsFinished() const override { return m_Done != 0; }
    void WaitForArchive() override;
    int GetKind() const override { return kKindPlain; }
    bool IsTransferDone() const override { return m_Done != 0; }
    void OnDataChanged(bool finished) override { FeedArchive(finished); }
    uint32_t GetExpectedLength() const override;

    // Notifications of the connection layer.
    void OnResponse(int status, uint32_t estimatedLength, const char* headerText);
    void OnStatusError(int status, const char* reason);
    void OnDataReceived(size_t received, uint32_t estimatedLength);
    void OnFailure(const char* error);
    void OnFinished();
    void OnUploadProgress(uint64_t written, uint64_t expected);

protected:
    ~iPhoneWWW() override;

private:
    void* m_Delegate = nullptr;
    std::string m_HeaderText;
    std::string m_ErrorText;
    double m_StartTime = 0.0;
    double m_TimeLeft = 0.0;
    double m_UploadProgress = 0.0;
    uint32_t m_ExpectedLength = 0;
    uint8_t m_Done = 0;
    uint8_t m_HeadersReceived = 0;
};

// Seconds left at the rate so far: elapsed at least 0.1 s, remaining at least 0.
double EstimateTimeLeft(size_t received, uint32_t expected, double startTime);

// Lets script coroutines wait for a yielded WWW's request (start-up).
void InstallCoroutineDownloadWaits();
