#include "source/talmor/identity/NetworkTime.h"

#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/ClientSignature.h"
#include "source/talmor/core/CloudSettings.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/Worker.h"
#include "source/talmor/identity/Identity.h"

#include <exception>
#include <mutex>

namespace bml
{

namespace
{

// The key as used for the signature: padded on the right to the shared length.
std::string paddedTimeKey(const std::string& key)
{
    std::string padded = key;
    if (padded.size() < cloudsettings::kTimeKeyLength)
        padded.append(cloudsettings::kTimeKeyLength - padded.size(), cloudsettings::kTimeKeyFiller);
    return padded;
}

// Base64 (URL-safe alphabet) of HMAC-SHA256(key, decimal time), without "=" padding.
std::string timeSignature(const std::string& paddedKey, int64_t seconds)
{
    std::string encoded = util::BaseN<3, 4>::encode(hmacSha256(paddedKey, std::to_string(seconds)));
    while (!encoded.empty() && encoded.back() == '=')
        encoded.pop_back();
    return encoded;
}

} // namespace

struct NetworkTime::Impl : std::enable_shared_from_this<NetworkTime::Impl>
{
    // One synchronisation on a detached thread of its own.
    void sync(const TimeSuccess& onSuccess, const TimeFailure& onFailure);

    // The server time and its mark, read and written together: a time read while a later
    // sync stores its pair never mixes the old time with the new mark.
    void store(int64_t milliseconds);
    void read(int64_t& milliseconds, uint64_t& mark) const;

    // Not owned; its identity base authenticates the request.
    Identity* identity = nullptr;
    mutable std::mutex timeMutex;
    int64_t serverTime = 0;
    uint64_t monotonicMark = 0;
    std::string key;
    // Cleared by the destructor on the pump thread, where the callbacks run.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

NetworkTime::NetworkTime(Identity* identity, const std::string& key) : m_Impl(std::make_shared<Impl>())
{
    m_Impl->identity = identity;
    m_Impl->key = paddedTimeKey(key);
}

NetworkTime::~NetworkTime()
{
    *m_Impl->alive = false;
    cancelCallbacks(m_Impl.get());
}

void NetworkTime::sync(const TimeSuccess& onSuccess, const TimeFailure& onFailure)
{
    m_Impl->sync(onSuccess, onFailure);
}

void NetworkTime::Impl::sync(const TimeSuccess& onSuccess, const TimeFailure& onFailure)
{
    // The thread shares the Impl and holds the identity base for the length of the query, so
    // either may go first.
    lang::Ptr<IdentityBase> base = identity != nullptr ? identity->getIdentityBase() : nullptr;
    runDetached([impl = shared_from_this(), base, onSuccess, onFailure] {
        void* owner = impl.get();
        const std::shared_ptr<bool>& alive = impl->alive;
        try
        {
            if (!base)
                throw Exception("NetworkTime: Identity is null.", -1);
            ServiceRequest request("session", "1", "apps/" + base->getClientId() + "/time");
            const net::HttpResponse response = HttpCloudClient().get(base.get(), request, IdentityBase::Level1Fallback);
            util::JSON answer;
            answer.parse(response.body);
            const auto seconds = static_cast<int32_t>(answer.getInt64("time"));
            const std::string signature = answer.getString("signature");
            if (timeSignature(impl->key, seconds) != signature)
            {
                timequery::postFailure(owner, alive, onFailure, 400, "Signature didn't match");
                return;
            }
            impl->store(static_cast<int64_t>(seconds) * 1000);
            if (onSuccess)
                timequery::postWhileAlive(owner, alive, [onSuccess, seconds] { onSuccess(seconds); });
        }
        catch (const Exception& e)
        {
            timequery::postFailure(owner, alive, onFailure, e.getCode(), e.what());
        }
        catch (const std::exception& e)
        {
            timequery::postFailure(owner, alive, onFailure, -1, e.what());
        }
        catch (...)
        {
            timequery::postFailure(owner, alive, onFailure, -1, "Unknown exception");
        }
    });
}

void NetworkTime::Impl::store(int64_t milliseconds)
{
    std::lock_guard<std::mutex> lock(timeMutex);
    monotonicMark = lang::monotonicTimeMillis();
    serverTime = milliseconds;
}

void NetworkTime::Impl::read(int64_t& milliseconds, uint64_t& mark) const
{
    std::lock_guard<std::mutex> lock(timeMutex);
    milliseconds = serverTime;
    mark = monotonicMark;
}

int32_t NetworkTime::getTime() const
{
    int64_t server = 0;
    uint64_t mark = 0;
    m_Impl->read(server, mark);
    if (server == 0)
        return 0;
    const double now = static_cast<double>(server + static_cast<int64_t>(lang::monotonicTimeMillis() - mark)) * 0.001;
    return static_cast<int32_t>(now);
}

bool NetworkTime::isSynced() const
{
    int64_t server = 0;
    uint64_t mark = 0;
    m_Impl->read(server, mark);
    return server != 0;
}

} // namespace bml
