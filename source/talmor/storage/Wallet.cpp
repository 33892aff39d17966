#include "source/talmor/storage/Wallet.h"

#include "Basalt/source/util/JSON.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/identity/Identity.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace bml
{

struct Wallet::State
{
    lang::Ptr<IdentityBase> identity;
    std::string provider;
    std::weak_ptr<TaskDispatcher> dispatcher;
    std::atomic<bool> destroyed{false};
    mutable std::mutex mutex;
    std::vector<PaymentBalance> balances;
    std::vector<PaymentVoucher> vouchers;
    float availableLimit = 300.0f;
    // Main thread only.
    Wallet::ChangeListener changed;
};

namespace
{

using State = Wallet::State;

std::mutex& policyMutex()
{
    static std::mutex mutex;
    return mutex;
}

Wallet::RetryPolicy& policy()
{
    static Wallet::RetryPolicy value;
    return value;
}

// Reads a whole state answer; nothing is applied unless all of it reads.
struct Answer
{
    bool hasVouchers = false;
    bool hasBalances = false;
    bool hasLimit = false;
    std::vector<PaymentVoucher> vouchers;
    std::vector<PaymentBalance> balances;
    float limit = 0.0f;
};

Answer readAnswer(const std::string& body)
{
    Answer answer;
    util::JSON json;
    json.parse(body);
    if (json.hasArray("vouchers"))
    {
        answer.hasVouchers = true;
        const std::vector<std::string> pending = Wallet::getPendingConsumes();
        for (const util::JSON& element : json.getArray("vouchers"))
        {
            if (!element.hasString("id"))
                continue;
            const std::string& id = element.getString("id");
            if (std::find(pending.begin(), pending.end(), id) != pending.end())
                continue;
            const std::string productId = element.getString("productId");
            const bool consumable = element.getBool("consumable");
            const std::string clientData = element.hasObject("clientData") ? element.get("clientData").toString(false) : "";
            const auto sourceType = element.hasString("sourceType")
                                        ? PaymentVoucher::sourceTypeFromString(element.getString("sourceType"))
                                        : PaymentVoucher::SOURCE_OTHER;
            const std::string sourceId = element.hasString("sourceId") ? element.getString("sourceId") : "";
            answer.vouchers.emplace_back(id, productId, consumable, clientData, sourceType, sourceId);
        }
    }
    if (json.hasArray("balances"))
    {
        answer.hasBalances = true;
        for (const util::JSON& element : json.getArray("balances"))
        {
            if (element.hasNumber("balance"))
                answer.balances.emplace_back(element.getString("currency"), element.getFloat("balance"));
            else if (element.hasNumber("amount"))
                answer.balances.emplace_back(element.getString("currency"), element.getFloat("amount"));
        }
    }
    if (json.hasNumber("availableLimit"))
    {
        answer.hasLimit = true;
        answer.limit = json.getFloat("availableLimit");
    }
    return answer;
}

// Sends the request and applies its answer whole; bml::Exception on any failure, -4 for an
// answer that does not read.
void exchange(State& state, const ServiceRequest& request, bool post)
{
    HttpCloudClient client;
    const net::HttpResponse response =
        post ? client.post(state.identity.get(), request, 0, 0) : client.get(state.identity.get(), request, 0);
    Answer answer;
    try
    {
        answer = readAnswer(response.body);
    }
    catch (const util::JSON::JSONException& e)
    {
        throw Exception(std::string("Response JSON parsing failed: ") + e.what(), -4);
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    if (answer.hasVouchers)
        state.vouchers.swap(answer.vouchers);
    if (answer.hasBalances)
        state.balances.swap(answer.balances);
    if (answer.hasLimit)
        state.availableLimit = answer.limit;
}

ServiceRequest walletRequest(const std::string& path)
{
    ServiceRequest request("wallet", "3.0", path);
    return request;
}

void post(const std::shared_ptr<State>& state, const std::function<void()>& call)
{
    postCallback(state.get(), [state, call] {
        if (state->destroyed)
            return;
        if (state->changed)
        {
            std::vector<PaymentBalance> balances;
            std::vector<PaymentVoucher> vouchers;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                balances = state->balances;
                vouchers = state->vouchers;
            }
            state->changed(balances, vouchers);
        }
        call();
    });
}

void doConsume(const std::shared_ptr<State>& state, const std::string& voucherId,
               const Wallet::ConsumeSuccess& onSuccess, const Wallet::ConsumeError& onError, int attempt)
{
    if (state->destroyed)
        return;
    try
    {
        util::JSON body;
        body["id"] = voucherId;
        body["provider"] = state->provider;
        ServiceRequest request = walletRequest("consume");
        request.setBody(JsonBody(body));
        exchange(*state, request, true);
        std::vector<PaymentVoucher> vouchers;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            vouchers = state->vouchers;
        }
        post(state, [onSuccess, voucherId, vouchers] {
            if (onSuccess)
                onSuccess(voucherId, vouchers);
        });
    }
    catch (const Exception& e)
    {
        const int code = e.getCode();
        if (code >= 200 && code <= 406)
        {
            post(state, [onError, code, voucherId] {
                if (onError)
                    onError(code, voucherId);
            });
            return;
        }
        const Wallet::RetryPolicy retry = Wallet::getRetryPolicy();
        if (retry.maxTries > 0 && attempt + 1 >= retry.maxTries)
        {
            // Given up for this run; the id stays pending for the next start.
            post(state, [onError, code, voucherId] {
                if (onError)
                    onError(code, voucherId);
            });
            return;
        }
        postCallback(state.get(), retry.delaySeconds, [state, voucherId, onSuccess, onError, attempt] {
            std::shared_ptr<TaskDispatcher> dispatcher = state->dispatcher.lock();
            if (state->destroyed || !dispatcher)
                return;
            dispatcher->enqueue(
                [state, voucherId, onSuccess, onError, attempt] { doConsume(state, voucherId, onSuccess, onError, attempt + 1); });
        });
    }
}

util::JSON readPending()
{
    const util::JSON& root = util::RegistryAccessor::getRoot();
    if (!root.hasObject(Wallet::kRegistrySection))
        return util::JSON();
    const util::JSON& section = root.get(Wallet::kRegistrySection);
    if (!section.hasObject("recovery"))
        return util::JSON();
    const util::JSON& record = section.get("recovery");
    if (!record.hasNumber("version") || !record.hasArray("consume") || record.getInt("version") != 1)
        return util::JSON();
    return record.get("consume");
}

void writePending(const util::JSON::Array& list)
{
    util::JSON& record = util::RegistryAccessor::getRoot()[Wallet::kRegistrySection]["recovery"];
    if (!record.hasNumber("version") || record.getInt("version") != 1)
        record = util::JSON();
    record["version"] = 1;
    record["consume"] = list;
}

} // namespace

Wallet::Wallet(Identity* identity, const std::string& provider)
    : m_Provider(provider), m_State(std::make_shared<State>()),
      m_Dispatcher(std::make_shared<TaskDispatcher>(false, true, 3, 0))
{
    m_State->identity = identity != nullptr ? identity->getIdentityBase() : nullptr;
    m_State->provider = provider;
    m_State->dispatcher = m_Dispatcher;
}

Wallet::~Wallet()
{
    m_State->destroyed = true;
    cancelCallbacks(m_State.get());
    m_Dispatcher.reset();
}

void Wallet::fetch(const FetchSuccess& onSuccess, const ErrorCallback& onError)
{
    std::shared_ptr<State> state = m_State;
    m_Dispatcher->enqueue([state, onSuccess, onError] {
        if (state->destroyed)
            return;
        try
        {
            ServiceRequest request = walletRequest("state");
            request.addParameter({"provider", state->provider});
            exchange(*state, request, false);
            std::vector<PaymentBalance> balances;
            std::vector<PaymentVoucher> vouchers;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                balances = state->balances;
                vouchers = state->vouchers;
            }
            post(state, [onSuccess, balances, vouchers] {
                if (onSuccess)
                    onSuccess(balances, vouchers);
            });
        }
        catch (const Exception& e)
        {
            const int code = e.getCode();
            const std::string message = e.what();
            post(state, [onError, code, message] {
                if (onError)
                    onError(code, message);
            });
        }
    });
}

void Wallet::consume(const std::string& voucherId, const ConsumeSuccess& onSuccess, const ConsumeError& onError)
{
    std::shared_ptr<State> state = m_State;
    m_Dispatcher->enqueue([state, voucherId, onSuccess, onError] { doConsume(state, voucherId, onSuccess, onError, 0); });
}

void Wallet::move(Identity* source, const MoveSuccess& onSuccess, const ErrorCallback& onError)
{
    std::shared_ptr<State> state = m_State;
    lang::Ptr<IdentityBase> sourceIdentity = source != nullptr ? source->getIdentityBase() : nullptr;
    m_Dispatcher->enqueue([state, source, sourceIdentity, onSuccess, onError] {
        if (state->destroyed)
            return;
        try
        {
            if (!sourceIdentity)
                throw Exception("Source identity is NULL", -20);
            util::JSON body;
            body["sourceAccountToken"] = sourceIdentity->acquireAccessToken(0);
            body["provider"] = state->provider;
            ServiceRequest request = walletRequest("move");
            request.setBody(JsonBody(body));
            exchange(*state, request, true);
            const std::string provider = state->provider;
            post(state, [onSuccess, source, provider] {
                if (onSuccess)
                    onSuccess(source, provider);
            });
        }
        catch (const Exception& e)
        {
            const int code = e.getCode();
            const std::string message = e.what();
            // The error names the source account by its token, taken again when it is reported.
            post(state, [onError, code, message, sourceIdentity] {
                if (!onError)
                    return;
                std::string token = message;
                if (sourceIdentity)
                {
                    try
                    {
                        token = sourceIdentity->acquireAccessToken(0);
                    }
                    catch (const std::exception&)
                    {
                        token.clear();
                    }
                }
                onError(code, token);
            });
        }
    });
}

std::vector<PaymentBalance> Wallet::getBalances() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->balances;
}

std::vector<PaymentVoucher> Wallet::getVouchers() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->vouchers;
}

void Wallet::setChangeListener(const ChangeListener& listener) { m_State->changed = listener; }

float Wallet::getAvailableLimit() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->availableLimit;
}

std::vector<std::string> Wallet::getPendingConsumes()
{
    util::RegistryAccessor accessor;
    const util::JSON list = readPending();
    std::vector<std::string> ids;
    if (!list.isArray())
        return ids;
    for (const util::JSON& element : list.getArray())
    {
        if (element.isString() && !element.getString().empty())
            ids.push_back(element.getString());
    }
    return ids;
}

void Wallet::addPendingConsume(const std::string& voucherId)
{
    util::RegistryAccessor accessor;
    util::JSON list = readPending();
    util::JSON::Array elements = list.isArray() ? list.getArray() : util::JSON::Array();
    for (const util::JSON& element : elements)
    {
        if (element.isString() && element.getString() == voucherId)
            return;
    }
    elements.emplace_back(voucherId);
    writePending(elements);
}

void Wallet::removePendingConsume(const std::string& voucherId)
{
    util::RegistryAccessor accessor;
    util::JSON list = readPending();
    if (!list.isArray())
        return;
    util::JSON::Array elements = list.getArray();
    for (auto it = elements.begin(); it != elements.end(); ++it)
    {
        if (it->isString() && it->getString() == voucherId)
        {
            elements.erase(it);
            writePending(elements);
            return;
        }
    }
}

void Wallet::setRetryPolicy(const RetryPolicy& value)
{
    std::lock_guard<std::mutex> lock(policyMutex());
    policy() = value;
}

Wallet::RetryPolicy Wallet::getRetryPolicy()
{
    std::lock_guard<std::mutex> lock(policyMutex());
    return policy();
}

} // namespace bml
