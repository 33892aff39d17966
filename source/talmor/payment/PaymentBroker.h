#pragma once
// bml::payment::PaymentBroker: the wallet service's purchase broker ("wallet" "3.0"
// "paymentBroker/..."). Each call runs its request on a detached thread of its own (5 s
// time-out) and answers on the main thread with (code, parsed answer): the HTTP status, or
// the failure's code with a Null answer. Destroying the broker drops answers still on their
// way; the requests themselves complete on their threads.

#include "Basalt/source/lang/Object.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>

namespace util
{
class JSON;
}

namespace bml
{

class IdentityBase;

namespace payment
{

class PaymentBroker : public lang::Object
{
public:
    using ResponseCallback = std::function<void(int code, const util::JSON& response)>;
    using Receipt = std::map<std::string, std::string>;

    explicit PaymentBroker(IdentityBase* identity);
    ~PaymentBroker() override;

    void availableLimit(const ResponseCallback& callback);
    // "purchase" for an account identity, "verify" for a device identity.
    void verify(const std::string& provider, const std::string& productToken, const Receipt& providerReceipt,
                const ResponseCallback& callback);
    // Only an account identity asks; any other is answered (200, Null) without a request.
    void pending(const std::string& provider, const std::string& productToken, const ResponseCallback& callback);
    void confirm(const std::string& provider, const std::string& receiptId, const Receipt& providerReceipt,
                 const ResponseCallback& callback);
    void failPending(const std::string& provider, const std::string& receiptId, const ResponseCallback& callback);

    static constexpr int kRequestTimeoutMs = 5000;

private:
    lang::Ptr<class PaymentBrokerImpl> impl;
};

// The broker's requests, run on their worker threads. Each thread holds a reference, so
// the facade may go while requests run; answers go out through bml::postCallback with
// this object as owner, and the facade cancels them when it goes.
class PaymentBrokerImpl : public lang::Object
{
public:
    explicit PaymentBrokerImpl(IdentityBase* identity);
    ~PaymentBrokerImpl() override;

    void availableLimit(const PaymentBroker::ResponseCallback& callback);
    void verify(const std::string& provider, const std::string& productToken, const PaymentBroker::Receipt& providerReceipt,
                const PaymentBroker::ResponseCallback& callback);
    void pending(const std::string& provider, const std::string& productToken,
                 const PaymentBroker::ResponseCallback& callback);
    void confirm(const std::string& provider, const std::string& receiptId, const PaymentBroker::Receipt& providerReceipt,
                 const PaymentBroker::ResponseCallback& callback);
    void failPending(const std::string& provider, const std::string& receiptId,
                     const PaymentBroker::ResponseCallback& callback);
    void get(const std::string& word, const PaymentBroker::ResponseCallback& callback);
    void post(const std::string& word, const util::JSON& body, const PaymentBroker::ResponseCallback& callback);

    // Set when the facade goes: no answer is delivered after it.
    std::atomic<bool> destroyed{false};

private:
    void request(const std::string& word, const util::JSON* body, const PaymentBroker::ResponseCallback& callback);
    void deliver(const PaymentBroker::ResponseCallback& callback, int code, const util::JSON& response);

    // Referenced, not only pointed at: a request thread may outlive the payment service.
    const lang::Ptr<IdentityBase> identity;
};

} // namespace payment
} // namespace bml
