#include "source/talmor/core/NetworkTime.h"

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

#include <atomic>
#include <exception>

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

struct NetworkTime::Impl
{
    lang::Ptr<IdentityBase> identity;
    std::string key;
    std::atomic<int64_t> serverTime{0};
    std::atomic<uint64_t> monotonicMark{0};
    // Cleared by the destructor on the pump thread, where the callbacks run.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

namespace
{

util::JSON parseTimeAnswer(const std::string& body)
{
    util::JSON json;
    json.parse(body);
    return json;
}

// Posts for an owner that may be destroyed before the query ends: the owner's flag, read on
// the pump thread, decides, so a late post never re-registers a dead owner.
void postWhileAlive(void* owner, const std::shared_ptr<bool>& alive, const std::function<void()>& call)
{
    postCallback(owner, [alive, call] {
        if (*alive)
            call();
    });
}

// Posts a failure for whatever a query thread caught; the thread never ends the process.
void postTimeFailure(void* owner, const std::shared_ptr<bool>& alive, const TimeFailure& onFailure, int code,
                     const std::string& message)
{
    if (onFailure)
        postWhileAlive(owner, alive, [onFailure, code, message] { onFailure(code, message); });
}

} // namespace

NetworkTime::NetworkTime(IdentityBase* identity, const std::string& key) : m_Impl(std::make_shared<Impl>())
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
    // The thread shares the Impl, so it may outlive this object safely.
    runDetached([impl = m_Impl, onSuccess, onFailure] {
        void* owner = impl.get();
        const std::shared_ptr<bool>& alive = impl->alive;
        try
        {
            ServiceRequest request("session", "1", "apps/" + impl->identity->getClientId() + "/time");
            const net::HttpResponse response =
                HttpCloudClient().get(impl->identity.get(), request, IdentityBase::Level1Fallback);
            const util::JSON answer = parseTimeAnswer(response.body);
            const auto seconds = static_cast<int32_t>(answer.getInt64("time"));
            const std::string signature = answer.getString("signature");
            if (timeSignature(impl->key, seconds) != signature)
            {
                postTimeFailure(owner, alive, onFailure, 400, "Signature didn't match");
                return;
            }
            impl->serverTime = static_cast<int64_t>(seconds) * 1000;
            impl->monotonicMark = lang::monotonicTimeMillis();
            if (onSuccess)
                postWhileAlive(owner, alive, [onSuccess, seconds] { onSuccess(seconds); });
        }
        catch (const Exception& e)
        {
            postTimeFailure(owner, alive, onFailure, e.getCode(), e.what());
        }
        catch (const std::exception& e)
        {
            postTimeFailure(owner, alive, onFailure, -1, e.what());
        }
        catch (...)
        {
            postTimeFailure(owner, alive, onFailure, -1, "Unknown exception");
        }
    });
}

int32_t NetworkTime::getTime() const
{
    const int64_t server = m_Impl->serverTime;
    if (server == 0)
        return 0;
    const double now =
        static_cast<double>(server + static_cast<int64_t>(lang::monotonicTimeMillis() - m_Impl->monotonicMark)) *
        0.001;
    return static_cast<int32_t>(now);
}

bool NetworkTime::isSynced() const
{
    return m_Impl->serverTime != 0;
}

Time::Time(IdentityBase* identity) : m_Identity(identity), m_Alive(std::make_shared<bool>(true)) {}

Time::~Time()
{
    *m_Alive = false;
    cancelCallbacks(this);
}

void Time::get(const TimeSuccess& onSuccess, const TimeFailure& onFailure)
{
    if (!onSuccess || !onFailure)
        return;
    runDetached([identity = m_Identity, owner = static_cast<void*>(this), alive = m_Alive, onSuccess, onFailure] {
        try
        {
            const int32_t seconds = fetchTime(identity.get());
            postWhileAlive(owner, alive, [onSuccess, seconds] { onSuccess(seconds); });
        }
        catch (const Exception& e)
        {
            postTimeFailure(owner, alive, onFailure, e.getCode(), e.what());
        }
        catch (const std::exception& e)
        {
            postTimeFailure(owner, alive, onFailure, -1, e.what());
        }
        catch (...)
        {
            postTimeFailure(owner, alive, onFailure, -1, "Unknown exception");
        }
    });
}

int32_t Time::fetchTime(IdentityBase* identity)
{
    const net::HttpResponse response =
        HttpCloudClient().get(identity, ServiceRequest("identity", "2.0", "time"), IdentityBase::Level1Fallback);
    util::JSON answer;
    try
    {
        answer.parse(response.body);
    }
    catch (const util::JSON::JSONException&)
    {
        return 0;
    }
    return static_cast<int32_t>(answer.getInt64("time"));
}

} // namespace bml
