#pragma once
// bml::Storage: named text values of the logged-in account on the cloud's storage service,
// guarded against lost updates by per-key hashes (a stale write draws 409: the conflict is
// reported with the server's value, or merged by the caller's resolver and written with
// force). Values travel as they are ("SDKv1") or LZMA-compressed and Base64url-encoded
// ("SDKv2"). Each operation returns at once; requests run on worker threads of their own,
// results and resolvers run on the main thread, and so do a conflict's follow-up read and a
// resolution's forced write, which block it for their requests. Destroying the service
// drops every result still on its way; no worker touches it afterwards.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bml
{

class Identity;

class Storage
{
public:
    enum KeyScope : int
    {
        Raw = 0,
        Client = 1,
        DistributionChannel = 2,
    };
    enum UploadMode : int
    {
        Plain = 1,
        Compressed = 2,
    };
    enum ErrorCode : int
    {
        BadRequest = 1,
        NotFound = 2,
        Conflict = 3,
        OtherError = 4,
        NetworkError = 5,
    };

    using WriteSuccess = std::function<void(const std::string& key)>;
    using ReadSuccess = std::function<void(const std::string& key, const std::string& value)>;
    using QuerySuccess = std::function<void(const std::string& key, const std::map<std::string, std::string>& values)>;
    using ErrorCallback = std::function<void(const std::string& key, ErrorCode code)>;
    using WriteError = std::function<void(const std::string& key, ErrorCode code, const std::string& localValue,
                                          const std::string& serverValue)>;
    using Resolver = std::function<std::string(const std::string& key, const std::string& localValue,
                                               const std::string& serverValue)>;

    // bml::Exception "Storage: Identity is null." or "Storage::Storage: Invalid 'identity'
    // argument." (no session).
    Storage(Identity* identity, int keyScope);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // A conflict ends in (key, Conflict, local value, server value).
    void set(const std::string& key, const std::string& value, const WriteSuccess& onSuccess,
             const WriteError& onError, int uploadMode = Compressed);
    // A conflict goes to the resolver (server value "" when the key is gone); its merge is
    // written with force. Without a resolver it ends in (key, Conflict).
    void set(const std::string& key, const std::string& value, const WriteSuccess& onSuccess,
             const ErrorCallback& onError, const Resolver& resolver, int uploadMode = Compressed);
    void get(const std::string& key, const ReadSuccess& onSuccess, const ErrorCallback& onError);
    void getFromAccounts(const std::vector<std::string>& accountIds, const std::string& key,
                         const QuerySuccess& onSuccess, const ErrorCallback& onError);

    class Impl;

private:
    // Shared with the workers and follow-ups still running for it.
    std::shared_ptr<Impl> m_Impl;
};

} // namespace bml
