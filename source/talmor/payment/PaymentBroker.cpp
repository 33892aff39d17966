#include "source/talmor/payment/PaymentBroker.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/ServiceRequest.h"

#include <atomic>

namespace bml
{
namespace payment
{

// What a request thread needs; shared so the broker may go while requests run.
struct PaymentBroker::State
{
    lang::Ptr<IdentityBase> identity;
    std::atomic<bool> destroyed{false};
};

namespace
{

using State = PaymentBroker::State;

void deliver(const std::shared_ptr<State>& state, const PaymentBroker::ResponseCallback& callback, int code,
             const util::JSON& response)
{
    postCallback(state.get(), [state, callback, code, response] {
        if (!state->destroyed && callback)
            callback(code, response);
    });
}

void send(const std::shared_ptr<State>& state, const std::string& word, const util::JSON* body,
          const PaymentBroker::ResponseCallback& callback)
{
    const char* function = body != nullptr ? "post" : "get";
    int code = -1;
    util::JSON response;
    try
    {
        ServiceRequest request("wallet", "3.0", "paymentBroker/" + word);
        request.setTimeout(PaymentBroker::kRequestTimeoutMs);
        HttpCloudClient client;
        net::HttpResponse answer;
        if (body != nullptr)
        {
            request.setBody(JsonBody(*body));
            answer = client.post(state->identity.get(), request, 0, 0);
        }
        else
            answer = client.get(state->identity.get(), request, 0);
        response.parse(answer.body);
        code = answer.code;
    }
    catch (const Exception& e)
    {
        lang::log::log("PaymentBroker", "payment/PaymentBroker", function, __LINE__, lang::log::LEVEL_WARNING,
                       "payment broker request failed: '%s'", e.what());
        code = e.getCode();
        response = util::JSON();
    }
    catch (const util::JSON::JSONException& e)
    {
        lang::log::log("PaymentBroker", "payment/PaymentBroker", function, __LINE__, lang::log::LEVEL_ERROR,
                       "response JSON parsing failed: '%s'", e.what());
        code = -1;
        response = util::JSON();
    }
    catch (const std::exception& e)
    {
        lang::log::log("PaymentBroker", "payment/PaymentBroker", function, __LINE__, lang::log::LEVEL_WARNING,
                       "payment broker request failed: '%s'", e.what());
        code = -1;
        response = util::JSON();
    }
    deliver(state, callback, code, response);
}

bool isAccount(IdentityBase* identity) { return dynamic_cast<IdentityLevel2*>(identity) != nullptr; }

template <class Job> void startThread(Job job)
{
    // Detached: the thread runs on after this object goes.
    lang::Thread thread(lang::Functor(std::move(job)), false);
}

} // namespace

PaymentBroker::PaymentBroker(IdentityBase* identity) : m_State(std::make_shared<State>())
{
    m_State->identity = identity;
}

PaymentBroker::~PaymentBroker()
{
    m_State->destroyed = true;
    cancelCallbacks(m_State.get());
}

void PaymentBroker::availableLimit(const ResponseCallback& callback)
{
    std::shared_ptr<State> state = m_State;
    startThread([state, callback] { send(state, "availableLimit", nullptr, callback); });
}

void PaymentBroker::verify(const std::string& provider, const std::string& productToken,
                           const Receipt& providerReceipt, const ResponseCallback& callback)
{
    std::shared_ptr<State> state = m_State;
    startThread([state, provider, productToken, providerReceipt, callback] {
        util::JSON body;
        body["productToken"] = productToken;
        body["provider"] = provider;
        body["providerReceipt"] = util::JSON(providerReceipt);
        send(state, isAccount(state->identity.get()) ? "purchase" : "verify", &body, callback);
    });
}

void PaymentBroker::pending(const std::string& provider, const std::string& productToken,
                            const ResponseCallback& callback)
{
    std::shared_ptr<State> state = m_State;
    startThread([state, provider, productToken, callback] {
        if (!isAccount(state->identity.get()))
        {
            deliver(state, callback, 200, util::JSON());
            return;
        }
        util::JSON body;
        body["provider"] = provider;
        body["productToken"] = productToken;
        send(state, "pending", &body, callback);
    });
}

void PaymentBroker::confirm(const std::string& provider, const std::string& receiptId, const Receipt& providerReceipt,
                            const ResponseCallback& callback)
{
    std::shared_ptr<State> state = m_State;
    startThread([state, provider, receiptId, providerReceipt, callback] {
        util::JSON body;
        body["provider"] = provider;
        body["receiptId"] = receiptId;
        body["providerReceipt"] = util::JSON(providerReceipt);
        send(state, "confirm", &body, callback);
    });
}

void PaymentBroker::failPending(const std::string& provider, const std::string& receiptId,
                                const ResponseCallback& callback)
{
    std::shared_ptr<State> state = m_State;
    startThread([state, provider, receiptId, callback] {
        util::JSON body;
        body["provider"] = provider;
        body["receiptId"] = receiptId;
        send(state, "failPending", &body, callback);
    });
}

} // namespace payment
} // namespace bml
