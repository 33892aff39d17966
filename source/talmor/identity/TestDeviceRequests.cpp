/*
 * Registers and unregisters test devices of an application at the session service without blocking
 * the caller. The public calls go to the Impl, which wraps a blocking request in a function and
 * runs it on a detached thread. The outcome is reduced to a bool and posted to a shared
 * CallbackBox. Destroying the object closes that box, so a request under way still runs but its
 * callback does not.
 */
#include "source/talmor/core/TestDevice.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/Request.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/Worker.h"
#include "source/talmor/identity/Identity.h"

namespace bml
{
namespace
{

constexpr const char* kTestDeviceTag = "Teststall";

// A device object made without an identity has no session to sign with: its requests fail.
IdentityBase* session_of(Identity* identity)
{
    // Thrown as a bml::Exception so that the callers' handlers log it and return false, just as
    // for a failed request.
    if (identity == nullptr)
        throw Exception("no identity");
    return identity->getIdentityBase();
}

bool register_device(Identity* identity, const std::string& name)
{
    try
    {
        IdentityBase* session = session_of(identity);
        util::JSON body;
        body["name"] = name;
        ServiceRequest request("session", "1", "apps/" + session->getClientId() + "/test_devices");
        request.setBody(JsonBody(body));
        HttpCloudClient client;
        // The response is ignored: a post that returns without throwing counts as success.
        client.post(session, request, IdentityBase::Level2Only, 0);
        return true;
    }
    catch (const Exception& e)
    {
        lang::log::log(kTestDeviceTag, __FILE__, "register_device", __LINE__, lang::log::LEVEL_WARNING,
                       "Register %s device failed - %s", name.c_str(), e.what());
        return false;
    }
}

bool unregister_device(Identity* identity, const std::string& id)
{
    try
    {
        IdentityBase* session = session_of(identity);
        // The id forms one segment of the path, so it is encoded; a raw slash in it would
        // otherwise split it in two.
        ServiceRequest request("session", "1",
                               "apps/" + session->getClientId() + "/test_devices/" + percentEncode(id));
        HttpCloudClient client;
        client.del(session, request, IdentityBase::Level2Only);
        return true;
    }
    catch (const Exception& e)
    {
        lang::log::log(kTestDeviceTag, __FILE__, "unregister_device", __LINE__, lang::log::LEVEL_WARNING,
                       "UnRegister %s device failed - %s", id.c_str(), e.what());
        return false;
    }
}

} // namespace

// The identity and the queue of results for the main thread; closing the queue drops the
// results still on their way.
class TestDevice::Impl
{
public:
    explicit Impl(Identity* identity) : m_Identity(identity), m_Callbacks(CallbackBox::make()) {}
    // Closing is needed because running threads hold their own reference to the box; merely
    // releasing this one would leave it open for their results.
    ~Impl() { m_Callbacks->close(); }

    void registerDevice(const std::string& name, const ResultCallback& callback)
    {
        // The name is captured by value, since the caller's string may be gone by the time the
        // thread reads it.
        run([name](Identity* identity) { return register_device(identity, name); }, callback);
    }
    void unregisterDevice(const std::string& deviceId, const ResultCallback& callback)
    {
        run([deviceId](Identity* identity) { return unregister_device(identity, deviceId); }, callback);
    }

private:
    // The request runs to its end on a detached thread; only its result is dropped once the
    // object is gone.
    void run(const std::function<bool(Identity*)>& request, const ResultCallback& callback)
    {
        // Locals are captured instead of this, because the Impl may be destroyed while the request
        // runs. The box is kept alive by its shared pointer; the identity is a plain pointer and
        // has to outlive running requests.
        Identity* identity = m_Identity;
        std::shared_ptr<CallbackBox> box = m_Callbacks;
        runDetached([identity, request, callback, box]
                    {
                        const bool result = request(identity);
                        box->post(
                            [callback, result]
                            {
                                // Callers may pass an empty callback when they don't need the
                                // result; the request is made all the same.
                                if (callback)
                                    callback(result);
                            });
                    });
    }

    Identity* m_Identity;
    std::shared_ptr<CallbackBox> m_Callbacks;
};

TestDevice::TestDevice(Identity* identity) : m_Impl(std::make_unique<Impl>(identity)) {}

TestDevice::~TestDevice() = default;

// Does nothing: results travel through the Impl's box and not through this method.
void TestDevice::deliverResult(ResultCallback* /*callback*/, bool /*result*/) {}

void TestDevice::registerDevice(const std::string& name, const ResultCallback& callback)
{
    m_Impl->registerDevice(name, callback);
}

void TestDevice::unregisterDevice(const std::string& deviceId, const ResultCallback& callback)
{
    m_Impl->unregisterDevice(deviceId, callback);
}

} // namespace bml
