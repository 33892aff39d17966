#include "source/talmor/notifications/Notifications.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/Variant.h"
#include "source/talmor/identity/Identity.h"

namespace bml
{

namespace
{

constexpr const char* kSourceFile = "source/talmor/notifications/Notifications";
constexpr const char* kBadPayload = "Can't parse the JSON layload of a remote notification";

} // namespace

class NotificationRequest : public ServiceRequest
{
public:
    explicit NotificationRequest(const std::string& path) : ServiceRequest("push", "1.0", path) {}
};

struct Notifications::Impl
{
    IdentityBase* identity = nullptr; // the identity's session
    std::string messageToken;
    bool cancelled = false; // set and read on the main thread only
};

Notifications::Notifications(Identity* identity, const std::string& messageToken)
{
    if (identity == nullptr)
        throw Exception("Notifications: Identity is null.", -1);
    m_Impl = std::make_shared<Impl>();
    m_Impl->identity = identity->getIdentityBase();
    m_Impl->messageToken = messageToken;
}

Notifications::~Notifications()
{
    m_Impl->cancelled = true;
    cancelCallbacks(m_Impl.get());
}

namespace
{

// The job shares the Impl, so it never reads a destroyed one; its outcome is posted for
// the Impl, so a destroyed object's outcome is dropped.
void startCall(const std::shared_ptr<Notifications::Impl>& impl, bool registering,
               const Notifications::SuccessCallback& onSuccess, const Notifications::ErrorCallback& onError)
{
    if (!onSuccess || !onError)
        return;
    auto job = [impl, registering, onSuccess, onError] {
        NotificationRequest request(registering ? "register" : "unregister");
        if (registering)
        {
            NameValueList fields;
            appendNameValue(fields, "messageToken", impl->messageToken);
            appendNameValue(fields, "utcOffset", currentUtcOffset());
            appendNameValue(fields, "serviceIds", "channel");
            request.setBody(FormDataBody(fields));
        }
        // A job that ends after the object is gone posts anew: the flag drops that too.
        auto deliver = [impl](const std::function<void()>& callback) {
            postCallback(impl.get(), [impl, callback] {
                if (!impl->cancelled)
                    callback();
            });
        };
        try
        {
            HttpCloudClient client;
            client.post(impl->identity, request, 0, 0);
            deliver(onSuccess);
        }
        catch (const Exception& e)
        {
            const int code = e.getCode();
            const std::string message = e.what();
            deliver([onError, code, message] { onError(code, message); });
        }
        catch (const std::exception& e)
        {
            const std::string message = e.what();
            deliver([onError, message] { onError(-1, message); });
        }
    };
    lang::Ptr<lang::Thread> thread(new lang::Thread(lang::Functor(job), false));
}

} // namespace

void Notifications::registerDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    startCall(m_Impl, true, onSuccess, onError);
}

void Notifications::unregisterDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    startCall(m_Impl, false, onSuccess, onError);
}

std::string Notifications::getMessageToken() const { return m_Impl->messageToken; }

std::string Notifications::serviceIdFromRemoteNotification(const std::string& payload)
{
    try
    {
        util::JSON json;
        json.parse(payload);
        if (json.hasObject("service") && json.get("service").hasKey("id"))
            return json.get("service").get("id").getString();
    }
    catch (const std::exception&)
    {
        lang::log::log("", kSourceFile, "serviceIdFromRemoteNotification", __LINE__, 1, "%s", kBadPayload);
    }
    return "";
}

Notifications::ServiceInfo Notifications::serviceInfoFromRemoteNotification(const std::string& payload)
{
    ServiceInfo info;
    if (payload.empty())
        return info;
    try
    {
        util::JSON json;
        json.parse(payload);
        if (json.hasObject("service"))
        {
            const util::JSON& service = json.get("service");
            if (service.hasKey("id"))
                info.id = service.get("id").getString();
            if (service.hasKey("content"))
                info.content = service.get("content").getString();
        }
    }
    catch (const std::exception&)
    {
        lang::log::log("", kSourceFile, "serviceInfoFromRemoteNotification", __LINE__, 1, "%s", kBadPayload);
    }
    return info;
}

} // namespace bml
