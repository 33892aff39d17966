#include "source/talmor/storage/Storage.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/LocalStorage.h"
#include "source/talmor/core/LzmaText.h"
#include "source/talmor/identity/Identity.h"
#include "source/talmor/storage/StorageJsonParser.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace bml
{

struct Storage::State
{
    std::string keyPrefix;
    bool useKeyPrefix = true;
    lang::Ptr<IdentityBase> session;
    std::atomic<bool> destroyed{false};

    std::string storageKey(const std::string& key) const { return useKeyPrefix ? keyPrefix + escapeKey(key) : key; }
    std::string cacheName() const
    {
        auto* account = dynamic_cast<IdentityLevel2*>(session.get());
        return hashCacheName(account != nullptr ? account->getUserProfileCopy().getAccountId() : std::string());
    }
};

namespace
{

using StoragePtr = std::shared_ptr<Storage::State>;

constexpr int kStorageTimeoutMs = 20000;
constexpr const char* kSDKv1 = "SDKv1";
constexpr const char* kSDKv2 = "SDKv2";
// Decoded values larger than this are refused: the length comes from the server's data.
constexpr size_t kMaxStorageValueSize = 16u << 20;

// Every cache file is read and rewritten under this one lock.
std::mutex& hashCacheMutex()
{
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::string readCachedHash(const std::string& cacheName, const std::string& fullKey)
{
    std::lock_guard<std::mutex> lock(hashCacheMutex());
    try
    {
        LocalStorage file(cacheName);
        util::JSON document;
        document.parse(file.getContent());
        if (document.hasObject("hashes") && document.get("hashes").hasString(fullKey))
            return document.get("hashes").getString(fullKey);
    }
    catch (const std::exception&)
    {
    }
    return "";
}

void changeCachedHash(const std::string& cacheName, const std::string& fullKey, const std::string* hash)
{
    std::lock_guard<std::mutex> lock(hashCacheMutex());
    try
    {
        LocalStorage file(cacheName);
        util::JSON document;
        document.parse(file.getContent());
        if (hash == nullptr)
        {
            if (!document.hasObject("hashes"))
                return;
            document.get("hashes").getObject().erase(fullKey);
        }
        else if (document.hasObject("hashes"))
            document.get("hashes")[fullKey] = *hash;
        else
        {
            util::JSON hashes;
            hashes[fullKey] = *hash;
            document["hashes"] = hashes;
        }
        file.setContent(document.toString(false));
        file.save();
    }
    catch (const std::exception&)
    {
        // A hash that cannot be kept is lost: the server's answer decides the next write.
    }
}

void writeCachedHash(const std::string& cacheName, const std::string& fullKey, const std::string& hash)
{
    changeCachedHash(cacheName, fullKey, &hash);
}

void removeCachedHash(const std::string& cacheName, const std::string& fullKey)
{
    changeCachedHash(cacheName, fullKey, nullptr);
}

Storage::ErrorCode toErrorCode(int code)
{
    switch (code)
    {
    case 400:
        return Storage::BadRequest;
    case 404:
        return Storage::NotFound;
    case 409:
        return Storage::Conflict;
    case -1:
        return Storage::NetworkError;
    default:
        return Storage::OtherError;
    }
}

void post(const StoragePtr& state, const std::function<void()>& call)
{
    postCallback(state.get(), [state, call] {
        if (!state->destroyed)
            call();
    });
}

template <class Job> void startWorker(const StoragePtr& state, Job job)
{
    lang::Thread thread(lang::Functor([state, job] {
                            if (!state->destroyed)
                                job();
                        }),
                        false);
}

// Sends one write and keeps the hash the server answers; bml::Exception on any failure.
void sendKeyValue(const Storage::State& state, const std::string& key, const std::string& value, bool force,
                  int mode)
{
    const std::string encoding = mode == Storage::Plain ? kSDKv1 : kSDKv2;
    const std::string fullKey = state.storageKey(key);
    const std::string cacheName = state.cacheName();
    NameValueList fields;
    fields.emplace_back("key", fullKey);
    fields.emplace_back("value", Storage::encodeValue(value, encoding));
    fields.emplace_back("encoding", encoding);
    fields.emplace_back("hash", readCachedHash(cacheName, fullKey));
    fields.emplace_back("force", force ? "true" : "false");
    StorageRequest request("state");
    request.setTimeout(kStorageTimeoutMs);
    request.setBody(FormDataBody(fields));
    HttpCloudClient client;
    const net::HttpResponse response = client.post(state.session.get(), request, 0, 0);
    if (response.code != 200)
        throw Exception(response.body, response.code);
    const std::string hash = StorageJsonParser::toHash(response.body);
    writeCachedHash(cacheName, fullKey, hash);
}

struct ReadResult
{
    bool found = false; // false: a success status other than 200
    std::string value;
};

// One read: keeps the hash, decodes the value. bml::Exception on failure.
ReadResult readKeyValue(const Storage::State& state, const std::string& key, bool decode)
{
    const std::string fullKey = state.storageKey(key);
    StorageRequest request("state");
    request.setTimeout(kStorageTimeoutMs);
    request.addParameter({"key", fullKey});
    HttpCloudClient client;
    const net::HttpResponse response = client.get(state.session.get(), request, 0);
    ReadResult result;
    if (response.code != 200)
        return result;
    const auto [hash, encoded] = StorageJsonParser::toHashAndValue(response.body);
    writeCachedHash(state.cacheName(), fullKey, hash);
    result.found = true;
    if (decode)
        result.value = Storage::decodeValue(encoded, StorageJsonParser::toEncoding(response.body));
    return result;
}

void sendKeyValueAndReport(const StoragePtr& state, const std::string& key, const std::string& merged, int mode,
                 const Storage::WriteSuccess& onSuccess, const Storage::ErrorCallback& onError)
{
    startWorker(state, [state, key, merged, mode, onSuccess, onError] {
        try
        {
            sendKeyValue(*state, key, merged, true, mode);
            if (onSuccess)
                post(state, [onSuccess, key] { onSuccess(key); });
        }
        catch (const Exception& e)
        {
            const Storage::ErrorCode code = toErrorCode(e.getCode());
            if (onError)
                post(state, [onError, key, code] { onError(key, code); });
        }
    });
}

} // namespace

std::string Storage::escapeKey(const std::string& key)
{
    std::string escaped;
    for (char c : key)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        {
            escaped += c;
            continue;
        }
        // Bytes from 0x80 are taken as signed and widened; two digits at least, so that
        // "\x02" followed by "D" cannot read as "-".
        const uint32_t value = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        char digits[16];
        std::snprintf(digits, sizeof digits, "_%02X", value);
        escaped += digits;
    }
    return escaped;
}

std::string Storage::encodeValue(const std::string& value, const std::string& encoding)
{
    if (encoding == kSDKv1)
        return value;
    return util::BaseN<3, 4>::encode(compressLzma(value));
}

std::string Storage::decodeValue(const std::string& value, const std::string& encoding)
{
    if (encoding == kSDKv1)
        return value;
    std::string packed;
    try
    {
        packed = util::BaseN<3, 4>::decode(value);
    }
    catch (const std::exception& e)
    {
        throw Exception(e.what(), StorageJsonParser::kMalformedCode);
    }
    // The header's length field says how much will come out: refuse it before decoding.
    if (packed.size() >= 9)
    {
        uint64_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= static_cast<uint64_t>(static_cast<unsigned char>(packed[5 + i])) << (8 * i);
        if (length > kMaxStorageValueSize)
            throw Exception("Storage: stored value too large", StorageJsonParser::kMalformedCode);
    }
    try
    {
        return decompressLzma(packed);
    }
    catch (const std::exception& e)
    {
        throw Exception(e.what(), StorageJsonParser::kMalformedCode);
    }
}

std::string Storage::hashCacheName(const std::string& accountId) { return "quillon_storage_hashes_" + accountId; }

Storage::Storage(Identity* identity, int keyScope) : m_State(std::make_shared<State>())
{
    if (identity == nullptr)
        throw Exception("Storage: Identity is null.", -1);
    if (identity->getIdentityBase() == nullptr)
        throw Exception("Storage::Storage: Invalid 'identity' argument.", -1);
    m_State->session = identity->getIdentityBase();
    m_State->useKeyPrefix = keyScope != Raw;
    if (keyScope == Client)
        m_State->keyPrefix = "[my]/[client]/";
    else if (keyScope == DistributionChannel)
        m_State->keyPrefix = "[my]/[client]/[distChannel]/";
}

Storage::~Storage()
{
    m_State->destroyed = true;
    cancelCallbacks(m_State.get());
}

void Storage::set(const std::string& key, const std::string& value, const WriteSuccess& onSuccess,
                  const WriteError& onError, int uploadMode)
{
    StoragePtr state = m_State;
    if (key.empty() || value.empty())
    {
        if (onError)
            post(state, [onError, key, value] { onError(key, BadRequest, value, ""); });
        return;
    }
    startWorker(state, [state, key, value, onSuccess, onError, uploadMode] {
        try
        {
            sendKeyValue(*state, key, value, false, uploadMode);
            if (onSuccess)
                post(state, [onSuccess, key] { onSuccess(key); });
            return;
        }
        catch (const Exception& e)
        {
            if (!onError)
                return;
            if (e.getCode() != 409)
            {
                const ErrorCode code = toErrorCode(e.getCode());
                post(state, [onError, key, code, value] { onError(key, code, value, ""); });
                return;
            }
        }
        // The conflict: the server's value, read here (never on the main thread).
        try
        {
            const ReadResult server = readKeyValue(*state, key, true);
            if (!server.found)
                post(state, [onError, key, value] { onError(key, OtherError, value, ""); });
            else
                post(state, [onError, key, value, server] { onError(key, Conflict, value, server.value); });
        }
        catch (const Exception& e)
        {
            const ErrorCode code = toErrorCode(e.getCode());
            post(state, [onError, key, code, value] { onError(key, code, value, ""); });
        }
    });
}

void Storage::set(const std::string& key, const std::string& value, const WriteSuccess& onSuccess,
                  const ErrorCallback& onError, const Resolver& resolver, int uploadMode)
{
    StoragePtr state = m_State;
    if (key.empty() || value.empty())
    {
        if (onError)
            post(state, [onError, key] { onError(key, BadRequest); });
        return;
    }
    startWorker(state, [state, key, value, onSuccess, onError, resolver, uploadMode] {
        try
        {
            sendKeyValue(*state, key, value, false, uploadMode);
            if (onSuccess)
                post(state, [onSuccess, key] { onSuccess(key); });
            return;
        }
        catch (const Exception& e)
        {
            if (e.getCode() != 409 || !resolver)
            {
                const ErrorCode code = toErrorCode(e.getCode());
                if (onError)
                    post(state, [onError, key, code] { onError(key, code); });
                return;
            }
        }
        // The resolver runs on the main thread; the reads and writes around it on workers.
        try
        {
            const ReadResult server = readKeyValue(*state, key, true);
            if (!server.found)
            {
                if (onError)
                    post(state, [onError, key] { onError(key, OtherError); });
                return;
            }
            post(state, [state, key, value, server, resolver, uploadMode, onSuccess, onError] {
                const std::string merged = resolver(key, value, server.value);
                sendKeyValueAndReport(state, key, merged, uploadMode, onSuccess, onError);
            });
        }
        catch (const Exception& e)
        {
            const ErrorCode code = toErrorCode(e.getCode());
            if (code != NotFound)
            {
                if (onError)
                    post(state, [onError, key, code] { onError(key, code); });
                return;
            }
            post(state, [state, key, value, resolver, uploadMode, onSuccess, onError] {
                const std::string merged = resolver(key, value, "");
                if (!merged.empty())
                {
                    sendKeyValueAndReport(state, key, merged, uploadMode, onSuccess, onError);
                    return;
                }
                removeCachedHash(state->cacheName(), state->storageKey(key));
                if (onSuccess)
                    onSuccess(key);
            });
        }
    });
}

void Storage::get(const std::string& key, const ReadSuccess& onSuccess, const ErrorCallback& onError)
{
    StoragePtr state = m_State;
    if (key.empty())
    {
        if (onError)
            post(state, [onError, key] { onError(key, BadRequest); });
        return;
    }
    startWorker(state, [state, key, onSuccess, onError] {
        try
        {
            const ReadResult result = readKeyValue(*state, key, static_cast<bool>(onSuccess));
            if (!result.found)
            {
                if (onError)
                    post(state, [onError, key] { onError(key, OtherError); });
                return;
            }
            if (onSuccess)
                post(state, [onSuccess, key, result] { onSuccess(key, result.value); });
        }
        catch (const Exception& e)
        {
            const ErrorCode code = toErrorCode(e.getCode());
            if (onError)
                post(state, [onError, key, code] { onError(key, code); });
        }
    });
}

void Storage::getFromAccounts(const std::vector<std::string>& accountIds, const std::string& key,
                              const QuerySuccess& onSuccess, const ErrorCallback& onError)
{
    StoragePtr state = m_State;
    startWorker(state, [state, accountIds, key, onSuccess, onError] {
        lang::log::log("", "storage/Storage", "getFromAccounts", __LINE__, lang::log::LEVEL_INFO,
                       "getFromAccounts: accountIds size : %ld", static_cast<long>(accountIds.size()));
        if (accountIds.empty() || key.empty())
        {
            if (onError)
                post(state, [onError, key] { onError(key, BadRequest); });
            return;
        }
        try
        {
            util::JSON body;
            util::JSON::Array keys;
            keys.emplace_back(state->storageKey(key));
            util::JSON::Array ids;
            for (const std::string& id : accountIds)
                ids.emplace_back(id);
            body["keys"] = keys;
            body["accountIds"] = ids;
            StorageRequest request("states/query");
            request.setTimeout(kStorageTimeoutMs);
            request.setBody(JsonBody(body));
            HttpCloudClient client;
            const net::HttpResponse response = client.post(state->session.get(), request, 0, 0);
            if (response.code != 200)
            {
                if (onError)
                    post(state, [onError, key] { onError(key, OtherError); });
                return;
            }
            if (!onSuccess)
                return;
            std::map<std::string, std::string> values;
            for (const auto& [account, entry] : StorageJsonParser::toAccountValues(response.body))
                values[account] = decodeValue(entry.encodedValue, entry.encodingName);
            post(state, [onSuccess, key, values] { onSuccess(key, values); });
        }
        catch (const Exception& e)
        {
            const ErrorCode code = toErrorCode(e.getCode());
            if (onError)
                post(state, [onError, key, code] { onError(key, code); });
        }
    });
}

} // namespace bml
