#pragma once
// bml::Storage::Impl: the storage service's state and operations. Workers and main-thread
// follow-ups hold it shared; once the facade is gone (`destroyed`) nothing more is
// reported, and results already posted are dropped.

#include "source/talmor/storage/Storage.h"

#include "Basalt/source/lang/Object.h"

#include <atomic>
#include <functional>
#include <memory>

namespace bml
{

class IdentityBase;

class Storage::Impl : public std::enable_shared_from_this<Storage::Impl>
{
public:
    Impl(IdentityBase* identitySession, int keyScope);
    ~Impl();

    void set(const std::string& key, const std::string& value, const WriteSuccess& onSuccess, const WriteError& onError,
             int uploadMode);
    void set(const std::string& key, const std::string& value, const WriteSuccess& onSuccess,
             const ErrorCallback& onError, const Resolver& resolver, int uploadMode);
    void get(const std::string& key, const ReadSuccess& onSuccess, const ErrorCallback& onError);
    void getFromAccounts(const std::vector<std::string>& accountIds, const std::string& key,
                         const QuerySuccess& onSuccess, const ErrorCallback& onError);

    // The key as sent: unchanged in scope Raw, else the prefix and the key with every byte
    // but letters and digits written as "_" and its hexadecimal value.
    std::string storageKey(const std::string& key) const;
    // "quillon_storage_hashes_" and the session's current account id.
    std::string hashCacheName() const;
    static std::string readCachedHash(const std::string& cacheName, const std::string& fullKey);
    static void writeCachedHash(const std::string& cacheName, const std::string& fullKey, const std::string& hash);
    static void removeCachedHash(const std::string& cacheName, const std::string& fullKey);
    // "SDKv1" keeps the value; any other name means LZMA and Base64url. Decoding throws
    // bml::Exception -2 for a value that does not decode (or would exceed the size cap).
    static std::string encodeValue(const std::string& value, const std::string& encoding);
    static std::string decodeValue(const std::string& value, const std::string& encoding);
    // One write with the cached hash; keeps the hash answered and posts onSuccess.
    // bml::Exception on any failure.
    void sendKeyValue(const std::string& key, const std::string& value, bool force, const WriteSuccess& onSuccess,
                      int uploadMode);
    // sendKeyValue with its failure handed to onError (key, code) at once, on this thread.
    void sendKeyValueAndReport(const std::string& key, const std::string& value, bool force,
                               const WriteSuccess& onSuccess, const ErrorCallback& onError, int uploadMode);
    static ErrorCode toErrorCode(int code);

    // Runs the call on the main thread unless the service is gone by then.
    void post(const std::function<void()>& call);
    // Runs the call on a detached thread of its own with the Impl held.
    void startWorker(const std::function<void()>& call);

    std::string keyPrefix;
    lang::Ptr<IdentityBase> session;
    bool useKeyPrefix = true;
    std::atomic<bool> destroyed{false};
};

} // namespace bml
