#include "source/talmor/core/Time.h"

#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/Worker.h"

#include <exception>

namespace bml
{

namespace timequery
{

void postWhileAlive(void* owner, const std::shared_ptr<bool>& alive, const std::function<void()>& call)
{
    postCallback(owner, [alive, call] {
        if (*alive)
            call();
    });
}

void postFailure(void* owner, const std::shared_ptr<bool>& alive, const TimeFailure& onFailure, int code,
                 const std::string& message)
{
    if (onFailure)
        postWhileAlive(owner, alive, [onFailure, code, message] { onFailure(code, message); });
}

} // namespace timequery

using timequery::postFailure;
using timequery::postWhileAlive;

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
            postFailure(owner, alive, onFailure, e.getCode(), e.what());
        }
        catch (const std::exception& e)
        {
            postFailure(owner, alive, onFailure, -1, e.what());
        }
        catch (...)
        {
            postFailure(owner, alive, onFailure, -1, "Unknown exception");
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
