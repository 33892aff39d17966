/*
 * Runs wallet-service requests off the caller's thread and posts each answer back. A PaymentBroker
 * call copies its arguments into a job for a detached thread; there PaymentBrokerImpl builds a
 * JSON body where one is needed and goes through get or post into request. That turns the HTTP
 * answer or a caught exception into a code and a JSON value, and deliver queues the callback. The
 * facade and its jobs share the implementation object, whose destroyed flag is tested just before
 * a callback would run.
 */
#include "source/talmor/payment/PaymentBroker.h"

#include "Basalt/source/lang/Format.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/ServiceRequest.h"


namespace bml
{
namespace payment
{

namespace
{

// False for a null identity too, since dynamic_cast of a null pointer yields null.
bool isAccount(IdentityBase* identity) { return dynamic_cast<IdentityLevel2*>(identity) != nullptr; }

// Jobs must capture by value: the starting call returns while the job may still be running, so a
// captured reference to one of its parameters would dangle.
template <class Job> void startThread(Job job)
{
    // Detached: the thread runs on after this object goes.
    lang::Thread thread(lang::Functor(std::move(job)), false);
}

} // namespace

PaymentBrokerImpl::PaymentBrokerImpl(IdentityBase* identity) : identity(identity) {}

PaymentBrokerImpl::~PaymentBrokerImpl() { cancelCallbacks(this); }

void PaymentBrokerImpl::deliver(const PaymentBroker::ResponseCallback& callback, int code, const util::JSON& response)
{
    lang::Ptr<PaymentBrokerImpl> self(this);
    // The flag is read when the queued callback runs, not when it is queued, so an answer already
    // waiting when the facade goes is dropped. The closure owns copies of callback and response
    // because request's locals are gone by then.
    postCallback(this, [self, callback, code, response] {
        if (!self->destroyed)
            callback(code, response);
    });
}

// A null body selects GET and any other POST, so an empty JSON value still posts. The call waits
// for the answer or the failure, which is why it belongs on a worker thread.
void PaymentBrokerImpl::request(const std::string& word, const util::JSON* body,
                                const PaymentBroker::ResponseCallback& callback)
{
    const char* function = body != nullptr ? "post" : "get";
    int code = -1;
    util::JSON response;
    try
    {
        // The word "confirm", for example, gives the path "paymentBroker/confirm".
        ServiceRequest request("wallet", "3.0", lang::Format("paymentBroker/{0}", word).format());
        request.setTimeout(PaymentBroker::kRequestTimeoutMs);
        HttpCloudClient client;
        net::HttpResponse answer;
        if (body != nullptr)
        {
            request.setBody(JsonBody(*body));
            answer = client.post(identity.get(), request, 0, 0);
        }
        else
            answer = client.get(identity.get(), request, 0);
        // Parsing comes before the code is taken: a 200 whose body is rejected by the parser
        // leaves through the JSONException handler as (-1, Null), not as 200. An error status that
        // client returns as an answer, without throwing, is passed on with its parsed body.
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
        // Reset so that the failure carries a Null value and nothing that parse may already have
        // stored.
        response = util::JSON();
    }
    catch (const std::exception& e)
    {
        lang::log::log("PaymentBroker", "payment/PaymentBroker", function, __LINE__, lang::log::LEVEL_WARNING,
                       "payment broker request failed: '%s'", e.what());
        code = -1;
        response = util::JSON();
    }
    // Stands after the handlers so that success and the handled failures share one exit and each
    // posts exactly one answer.
    deliver(callback, code, response);
}

void PaymentBrokerImpl::get(const std::string& word, const PaymentBroker::ResponseCallback& callback)
{
    request(word, nullptr, callback);
}

void PaymentBrokerImpl::post(const std::string& word, const util::JSON& body,
                             const PaymentBroker::ResponseCallback& callback)
{
    request(word, &body, callback);
}

void PaymentBrokerImpl::availableLimit(const PaymentBroker::ResponseCallback& callback)
{
    get("availableLimit", callback);
}

void PaymentBrokerImpl::verify(const std::string& provider, const std::string& productToken,
                               const PaymentBroker::Receipt& providerReceipt,
                               const PaymentBroker::ResponseCallback& callback)
{
    util::JSON body;
    body["productToken"] = productToken;
    body["provider"] = provider;
    body["providerReceipt"] = util::JSON(providerReceipt);
    // The body is the same for both words; only the path differs, "paymentBroker/purchase" against
    // "paymentBroker/verify".
    post(isAccount(identity.get()) ? "purchase" : "verify", body, callback);
}

void PaymentBrokerImpl::pending(const std::string& provider, const std::string& productToken,
                                const PaymentBroker::ResponseCallback& callback)
{
    if (!isAccount(identity.get()))
    {
        // Even this local answer goes through deliver, so the callback is still queued and still
        // dropped once the facade is gone. Code 200 therefore does not promise any fields in the
        // response.
        deliver(callback, 200, util::JSON());
        return;
    }
    util::JSON body;
    body["provider"] = provider;
    body["productToken"] = productToken;
    post("pending", body, callback);
}

// Names the purchase by receiptId, where verify and pending send the product token. Neither this
// nor failPending tests for an account, so with a device identity they do send a request.
void PaymentBrokerImpl::confirm(const std::string& provider, const std::string& receiptId,
                                const PaymentBroker::Receipt& providerReceipt,
                                const PaymentBroker::ResponseCallback& callback)
{
    util::JSON body;
    body["provider"] = provider;
    body["receiptId"] = receiptId;
    body["providerReceipt"] = util::JSON(providerReceipt);
    post("confirm", body, callback);
}

void PaymentBrokerImpl::failPending(const std::string& provider, const std::string& receiptId,
                                    const PaymentBroker::ResponseCallback& callback)
{
    util::JSON body;
    body["provider"] = provider;
    body["receiptId"] = receiptId;
    post("failPending", body, callback);
}

PaymentBroker::PaymentBroker(IdentityBase* identity) : impl(new PaymentBrokerImpl(identity)) {}

PaymentBroker::~PaymentBroker()
{
    // Set before the cancel because a worker can post its answer after cancelCallbacks has run;
    // only the flag stops that late one.
    impl->destroyed = true;
    cancelCallbacks(impl.get());
}

void PaymentBroker::availableLimit(const ResponseCallback& callback)
{
    // The job captures this counted reference and not the broker, so the implementation and its
    // identity stay alive until the request has finished.
    lang::Ptr<PaymentBrokerImpl> held = impl;
    startThread([held, callback] { held->availableLimit(callback); });
}

void PaymentBroker::verify(const std::string& provider, const std::string& productToken,
                           const Receipt& providerReceipt, const ResponseCallback& callback)
{
    lang::Ptr<PaymentBrokerImpl> held = impl;
    // The strings and the receipt map are copied into the job here, so later changes by the caller
    // do not reach the request.
    startThread([held, provider, productToken, providerReceipt, callback] {
        held->verify(provider, productToken, providerReceipt, callback);
    });
}

void PaymentBroker::pending(const std::string& provider, const std::string& productToken,
                            const ResponseCallback& callback)
{
    lang::Ptr<PaymentBrokerImpl> held = impl;
    startThread([held, provider, productToken, callback] { held->pending(provider, productToken, callback); });
}

void PaymentBroker::confirm(const std::string& provider, const std::string& receiptId, const Receipt& providerReceipt,
                            const ResponseCallback& callback)
{
    lang::Ptr<PaymentBrokerImpl> held = impl;
    startThread([held, provider, receiptId, providerReceipt, callback] {
        held->confirm(provider, receiptId, providerReceipt, callback);
    });
}

void PaymentBroker::failPending(const std::string& provider, const std::string& receiptId,
                                const ResponseCallback& callback)
{
    lang::Ptr<PaymentBrokerImpl> held = impl;
    startThread([held, provider, receiptId, callback] { held->failPending(provider, receiptId, callback); });
}

} // namespace payment
} // namespace bml
