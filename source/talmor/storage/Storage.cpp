#include "source/talmor/storage/Storage.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Mutex.h"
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
#include "source/talmor/storage/detail/StorageImpl.h"

#include <cstdio>

namespace bml
{
namespace
{

constexpr const char* kSDKv1 = "SDKv1";
constexpr const char* kSDKv2 = "SDKv2";
constexpr const char* kHashCachePrefix = "quillon_storage_hashes_";
// Decoded values larger than this are refused: the length comes from the server's data.
constexpr size_t kMaxStorageValueSize = 16u << 20;

// Every cache file is read and rewritten under this one lock, made at program start and
// never destroyed (workers may still write a hash while the process exits).
lang::Mutex& hashCacheMutex()
{
    static lang::Mutex* mutex = new lang::Mutex();
    return *mutex;
}
[[maybe_unused]] lang::Mutex& g_HashCacheMutexAtStart = hashCacheMutex();

// Changes one entry of a cache file: sets it, or removes it when hash is null.
void changeCachedHash(const std::string& cacheName, const std::string& fullKey, const std::string* hash)
{
    lang::Mutex::Lock lock(hashCacheMutex());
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

} // namespace

Storage::Impl::Impl(IdentityBase* identitySession, int keyScope) : session(identitySession)
{
    useKeyPrefix = keyScope != Raw;
    if (keyScope == Client)
        keyPrefix = "[my]/[client]/";
    else if (keyScope == DistributionChannel)
        keyPrefix = "[my]/[client]/[distChannel]/";
}

Storage::Impl::~Impl()
{
    cancelCallbacks(this);
}

std::string Storage::Impl::storageKey(const std::string& key) const
{
    if (!useKeyPrefix)
        return key;
    std::string escaped = keyPrefix;
    for (char c : key)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        {
            escaped += c;
            continue;
        }
        // The byte as a signed number widened to 32 bits, without leading zeros.
        const uint32_t value = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        char digits[16];
        std::snprintf(digits, sizeof digits, "_%X", value);
        escaped += digits;
    }
    return escaped;
}

std::string Storage::Impl::hashCacheName() const
{
    auto* account = dynamic_cast<IdentityLevel2*>(session.get());
    return kHashCachePrefix + (account != nullptr ? account->getUserProfileCopy().getAccountId() : std::string());
}

std::string Storage::Impl::readCachedHash(const std::string& cacheName, const std::string& fullKey)
{
    lang::Mutex::Lock lock(hashCacheMutex());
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

void Storage::Impl::writeCachedHash(const std::string& cacheName, const std::string& fullKey, const std::string& hash)
{
    changeCachedHash(cacheName, fullKey, &hash);
}

void Storage::Impl::removeCachedHash(const std::string& cacheName, const std::string& fullKey)
{
    changeCachedHash(cacheName, fullKey, nullptr);
}

std::string Storage::Impl::encodeValue(const std::string& value, const std::string& encoding)
{
    if (encoding == kSDKv1)
        return value;
    return util::BaseN<3, 4>::encode(compressLzma(value));
}

std::string Storage::Impl::decodeValue(const std::string& value, const std::string& encoding)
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

Storage::ErrorCode Storage::Impl::toErrorCode(int code)
{
    switch (code)
    {
    case 400:
        return BadRequest;
    case 404:
        return NotFound;
    case 409:
        return Conflict;
    case -1:
        return NetworkError;
    default:
        return OtherError;
    }
}

void Storage::Impl::post(const std::function<void()>& call)
{
    const std::shared_ptr<Impl> self = shared_from_this();
    postCallback(this,
                 [self, call]
                 {
                     if (!self->destroyed)
                         call();
                 });
}

void Storage::Impl::startWorker(const std::function<void()>& call)
{
    const std::shared_ptr<Impl> self = shared_from_this();
    lang::Thread thread(lang::Functor(
                            [self, call]
                            {
                                if (!self->destroyed)
                                    call();
                            }),
                        false);
}

void Storage::Impl::sendKeyValue(const std::string& key, const std::string& value, bool force,
                                 const WriteSuccess& onSuccess, int uploadMode)
{
    const std::string cacheName = hashCacheName();
    const std::string encoding = uploadMode == Plain ? kSDKv1 : kSDKv2;
    const std::string fullKey = storageKey(key);
    const std::string hash = readCachedHash(cacheName, fullKey);
    NameValueList fields;
    fields.emplace_back("key", fullKey);
    fields.emplace_back("value", encodeValue(value, encoding));
    fields.emplace_back("encoding", encoding);
    fields.emplace_back("hash", hash);
    fields.emplace_back("force", force ? "true" : "false");
    StorageRequest request("state");
    request.setBody(FormDataBody(fields));
    HttpCloudClient client;
    const net::HttpResponse response = client.post(session.get(), request, 0, 0);
    if (response.code != 200)
        throw Exception(response.body, response.code);
    writeCachedHash(cacheName, fullKey, StorageJsonParser::toHash(response.body));
    if (onSuccess)
        post([onSuccess, key] { onSuccess(key); });
}

void Storage::Impl::sendKeyValueAndReport(const std::string& key, const std::string& value, bool force,
                                          const WriteSuccess& onSuccess, const ErrorCallback& onError, int uploadMode)
{
    try
    {
        sendKeyValue(key, value, force, onSuccess, uploadMode);
    }
    catch (const Exception& e)
    {
        // Runs on a worker: the failure goes to the main thread like every other result.
        const ErrorCode code = toErrorCode(e.getCode());
        if (onError)
            post([onError, key, code] { onError(key, code); });
    }
}

void Storage::Impl::set(const std::string& key, const std::string& value, const WriteSuccess& onSuccess,
                        const WriteError& onError, int uploadMode)
{
    if (key.empty() || value.empty())
    {
        if (onError)
            post([onError, key, value] { onError(key, BadRequest, value, ""); });
        return;
    }
    try
    {
        sendKeyValue(key, value, false, onSuccess, uploadMode);
        return;
    }
    catch (const Exception& e)
    {
        if (!onError)
            return;
        if (e.getCode() != 409)
        {
            const ErrorCode code = toErrorCode(e.getCode());
            post([onError, key, code, value] { onError(key, code, value, ""); });
            return;
        }
    }
    // The conflict: the server's value is read here, on this worker, never on the main
    // thread; the read keeps the server's hash for the next write.
    get(
        key,
        [onError, value](const std::string& readKey, const std::string& server)
        { onError(readKey, Conflict, value, server); },
        [onError, value](const std::string& readKey, ErrorCode code) { onError(readKey, code, value, ""); });
}

void Storage::Impl::set(const std::string& key, const std::string& value, const WriteSuccess& onSuccess,
                        const ErrorCallback& onError, const Resolver& resolver, int uploadMode)
{
    if (key.empty() || value.empty())
    {
        if (onError)
            post([onError, key] { onError(key, BadRequest); });
        return;
    }
    try
    {
        sendKeyValue(key, value, false, onSuccess, uploadMode);
        return;
    }
    catch (const Exception& e)
    {
        if (e.getCode() != 409 || !resolver)
        {
            const ErrorCode code = e.getCode() == 409 ? Conflict : toErrorCode(e.getCode());
            if (onError)
                post([onError, key, code] { onError(key, code); });
            return;
        }
    }
    // The resolution: the read and the forced write run on workers, the resolver and the
    // reports on the main thread.
    const std::shared_ptr<Impl> self = shared_from_this();
    const auto forceWrite =
        [self, onSuccess, onError, uploadMode](const std::string& writeKey, const std::string& merged)
    {
        self->startWorker([self, writeKey, merged, onSuccess, onError, uploadMode]
                          { self->sendKeyValueAndReport(writeKey, merged, true, onSuccess, onError, uploadMode); });
    };
    get(
        key,
        [value, resolver, forceWrite](const std::string& readKey, const std::string& server)
        { forceWrite(readKey, resolver(readKey, value, server)); },
        [self, value, resolver, forceWrite, onSuccess, onError](const std::string& readKey, ErrorCode code)
        {
            if (code != NotFound)
            {
                if (onError)
                    onError(readKey, code);
                return;
            }
            const std::string merged = resolver(readKey, value, "");
            if (!merged.empty())
            {
                forceWrite(readKey, merged);
                return;
            }
            removeCachedHash(self->hashCacheName(), self->storageKey(readKey));
            if (onSuccess)
                onSuccess(readKey);
        });
}

void Storage::Impl::get(const std::string& key, const ReadSuccess& onSuccess, const ErrorCallback& onError)
{
    if (key.empty())
    {
        if (onError)
            post([onError, key] { onError(key, BadRequest); });
        return;
    }
    try
    {
        const std::string fullKey = storageKey(key);
        StorageRequest request("state");
        request.addParameter({"key", fullKey});
        HttpCloudClient client;
        const net::HttpResponse response = client.get(session.get(), request, 0);
        if (response.code != 200)
        {
            if (onError)
                post([onError, key] { onError(key, OtherError); });
            return;
        }
        const auto [hash, encoded] = StorageJsonParser::toHashAndValue(response.body);
        writeCachedHash(hashCacheName(), fullKey, hash);
        if (!onSuccess)
            return;
        const std::string value = decodeValue(encoded, StorageJsonParser::toEncoding(response.body));
        post([onSuccess, key, value] { onSuccess(key, value); });
    }
    catch (const Exception& e)
    {
        const ErrorCode code = toErrorCode(e.getCode());
        if (onError)
            post([onError, key, code] { onError(key, code); });
    }
}

void Storage::Impl::getFromAccounts(const std::vector<std::string>& accountIds, const std::string& key,
                                    const QuerySuccess& onSuccess, const ErrorCallback& onError)
{
    lang::log::log("", "storage/Storage", "getFromAccounts", __LINE__, lang::log::LEVEL_INFO,
                   "getFromAccounts: accountIds size : %ld", static_cast<long>(accountIds.size()));
    if (accountIds.empty() || key.empty())
    {
        if (onError)
            post([onError, key] { onError(key, BadRequest); });
        return;
    }
    try
    {
        util::JSON body;
        util::JSON::Array keys;
        keys.emplace_back(storageKey(key));
        util::JSON::Array ids;
        for (const std::string& id : accountIds)
            ids.emplace_back(id);
        body["keys"] = keys;
        body["accountIds"] = ids;
        StorageRequest request("states/query");
        request.setBody(JsonBody(body));
        HttpCloudClient client;
        const net::HttpResponse response = client.post(session.get(), request, 0, 0);
        if (response.code != 200)
        {
            if (onError)
                post([onError, key] { onError(key, OtherError); });
            return;
        }
        if (!onSuccess)
            return;
        std::map<std::string, std::string> values;
        for (const auto& [account, entry] : StorageJsonParser::toAccountValues(response.body))
            values[account] = decodeValue(entry.encodedValue, entry.encodingName);
        post([onSuccess, key, values] { onSuccess(key, values); });
    }
    catch (const Exception& e)
    {
        const ErrorCode code = toErrorCode(e.getCode());
        if (onError)
            post([onError, key, code] { onError(key, code); });
    }
}

Storage::Storage(Identity* identity, int keyScope)
{
    if (identity == nullptr)
        throw Exception("Storage: Identity is null.", -1);
    if (identity->getIdentityBase() == nullptr)
        throw Exception("Storage::Storage: Invalid 'identity' argument.", -1);
    m_Impl = std::make_shared<Impl>(identity->getIdentityBase(), keyScope);
}

Storage::~Storage()
{
    m_Impl->destroyed = true;
    cancelCallbacks(m_Impl.get());
}

void Storage::set(const std::string& key, const std::string& value, const WriteSuccess& onSuccess,
                  const WriteError& onError, int uploadMode)
{
    Impl* impl = m_Impl.get();
    impl->startWorker([impl, key, value, onSuccess, onError, uploadMode]
                      { impl->set(key, value, onSuccess, onError, uploadMode); });
}

void Storage::set(const std::string& key, const std::string& value, const WriteSuccess& onSuccess,
                  const ErrorCallback& onError, const Resolver& resolver, int uploadMode)
{
    Impl* impl = m_Impl.get();
    impl->startWorker([impl, key, value, onSuccess, onError, resolver, uploadMode]
                      { impl->set(key, value, onSuccess, onError, resolver, uploadMode); });
}

void Storage::get(const std::string& key, const ReadSuccess& onSuccess, const ErrorCallback& onError)
{
    Impl* impl = m_Impl.get();
    impl->startWorker([impl, key, onSuccess, onError] { impl->get(key, onSuccess, onError); });
}

void Storage::getFromAccounts(const std::vector<std::string>& accountIds, const std::string& key,
                              const QuerySuccess& onSuccess, const ErrorCallback& onError)
{
    Impl* impl = m_Impl.get();
    impl->startWorker([impl, accountIds, key, onSuccess, onError]
                      { impl->getFromAccounts(accountIds, key, onSuccess, onError); });
}

} // namespace bml
