/*
 * Calls on the wallet are queued on the Impl's dispatcher, where doFetch, doConsume and doMove
 * build a request and hand it to exchange(), which sends it and stores what the answer holds. They
 * post outcomes to the main thread with copies of that state, while the getters read it under the
 * same mutex. Destroying the wallet marks the Impl destroyed, and the Impl is freed after its
 * workers are done. The list of pending consumes lives apart, in the registry: static functions
 * maintain it, and each voucher list from the service is filtered by it.
 */
#include "source/talmor/storage/Wallet.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Functor.h"
#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Thread.h"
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

namespace bml
{

// Has to be created with new and let go through deleteLater(), which deletes it in the end; a
// direct delete could pull the state from under a running worker.
class Wallet::Impl
{
public:
    Impl(Identity* owner, const std::string& providerName)
        : provider(providerName), identity(owner), dispatcher(true, false, 3, 0)
    {
    }
    // Callbacks posted with this Impl as owner hold its raw address, so they are cancelled before
    // the memory goes.
    ~Impl() { cancelCallbacks(this); }

    void doFetch(const FetchSuccess& onSuccess, const ErrorCallback& onError);
    void doConsume(const std::string& voucherId, const ConsumeSuccess& onSuccess, const ConsumeError& onError);
    void doMove(Identity* source, const MoveSuccess& onSuccess, const ErrorCallback& onError);
    void deleteLater();

    // Sends the request for the wallet's identity and applies its answer under the mutex.
    void exchange(const ServiceRequest& request, bool post);
    // Runs the call on the main thread unless the wallet is gone by then.
    void post(const std::function<void()>& call);

    // The balances, the vouchers and availableLimit are replaced by workers and read from other
    // threads, so they are touched only with the mutex held.
    std::vector<PaymentBalance> balances;
    std::vector<PaymentVoucher> vouchers;
    std::string provider;
    // Not owned. Workers dereference it in exchange(), so it has to stay valid while a request can
    // still run.
    Identity* identity;
    // Members are destroyed in reverse order, so the mutex goes before the dispatcher. The workers
    // must therefore have ended before the Impl is deleted.
    TaskDispatcher dispatcher;
    // Reported as it stands until an answer carries a numeric "availableLimit".
    float availableLimit = 300.0f;
    // Atomic because the owner's thread sets it while workers and main-thread callbacks test it
    // without the mutex.
    std::atomic<bool> destroyed{false};
    mutable lang::Mutex mutex;
};

// Every wallet request: service "wallet", version "3.0", the given path.
class WalletRequest : public ServiceRequest
{
public:
    explicit WalletRequest(const std::string& path) : ServiceRequest("wallet", "3.0", path) {}
};

namespace
{

// The answer's voucher list, leaving out the vouchers whose consumption is pending.
std::vector<PaymentVoucher> readVouchers(const util::JSON::Array& elements)
{
    std::vector<PaymentVoucher> vouchers;
    // Read once before the loop, so the whole answer is filtered against the same list. With "a"
    // and "b" in the answer and "b" pending, only "a" is kept.
    const std::vector<std::string> pending = Wallet::getPendingConsumes();
    for (const util::JSON& element : elements)
    {
        if (!element.hasString("id"))
            continue;
        const std::string& id = element.getString("id");
        if (std::find(pending.begin(), pending.end(), id) != pending.end())
            continue;
        const std::string productId = element.getString("productId");
        const bool consumable = element.getBool("consumable");
        // The object is turned back into text because PaymentVoucher takes client data as JSON
        // text and parses it itself. Anything but an object counts as no client data.
        const std::string clientData = element.hasObject("clientData") ? element.get("clientData").toString(false) : "";
        const auto sourceType = element.hasString("sourceType")
                                    ? PaymentVoucher::sourceTypeFromString(element.getString("sourceType"))
                                    : PaymentVoucher::SOURCE_OTHER;
        const std::string sourceId = element.hasString("sourceId") ? element.getString("sourceId") : "";
        vouchers.emplace_back(id, productId, consumable, clientData, sourceType, sourceId);
    }
    return vouchers;
}

std::vector<PaymentBalance> readBalances(const util::JSON::Array& elements)
{
    std::vector<PaymentBalance> balances;
    for (const util::JSON& element : elements)
    {
        // "balance" takes precedence over "amount": an entry with balance 5 and amount 7 gives 5.
        // An entry with neither number is left out.
        if (element.hasNumber("balance"))
            balances.emplace_back(element.getString("currency"), element.getFloat("balance"));
        else if (element.hasNumber("amount"))
            balances.emplace_back(element.getString("currency"), element.getFloat("amount"));
    }
    return balances;
}

// Queues a bound call of the Impl on its dispatcher.
void queue(TaskDispatcher& dispatcher, const lang::Functor& call)
{
    dispatcher.enqueue([call] { call(); });
}

// Returns a copy of the stored array, or a default JSON value when the section, the record or
// version 1 is absent; callers tell the two apart with isArray(). Each caller creates a
// RegistryAccessor first and keeps it through its whole read or read-and-write.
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
    // A record without version 1 is emptied first, so none of its other members end up under the
    // new version number. In a version 1 record, members besides these two are kept.
    if (!record.hasNumber("version") || record.getInt("version") != 1)
        record = util::JSON();
    record["version"] = 1;
    record["consume"] = list;
}

} // namespace

void Wallet::Impl::exchange(const ServiceRequest& request, bool post)
{
    // Keeps a counted hold on the identity's base for the length of the request.
    const lang::Ptr<IdentityBase> base(identity->getIdentityBase());
    HttpCloudClient client;
    const net::HttpResponse response =
        post ? client.post(base.get(), request, 0, 0) : client.get(base.get(), request, 0);
    // Taken only after the answer has arrived, so the getters never wait for the network.
    lang::Mutex::Lock lock(mutex);
    // Vouchers, balances, limit in turn: a part that fails to read keeps its old value and
    // the parts replaced before it stay replaced.
    try
    {
        util::JSON json;
        json.parse(response.body);
        // A missing array means no change, while an empty one clears the list: {"vouchers":[]}
        // removes all vouchers and leaves balances and limit as they were.
        if (json.hasArray("vouchers"))
            vouchers = readVouchers(json.getArray("vouchers"));
        if (json.hasArray("balances"))
            balances = readBalances(json.getArray("balances"));
        if (json.hasNumber("availableLimit"))
            availableLimit = json.getFloat("availableLimit");
    }
    catch (const util::JSON::JSONException& e)
    {
        // The code -4 lies outside the range doConsume() treats as final, so a consume with an
        // unreadable answer is sent again, while doFetch() and doMove() report it.
        throw Exception(std::string("Response JSON parsing failed: ") + e.what(), -4);
    }
}

void Wallet::Impl::post(const std::function<void()>& call)
{
    // Naming this Impl as owner lets cancelCallbacks(this) drop the call while it waits; the flag
    // is tested again at run time for a call that was not cancelled.
    postCallback(this,
                 [this, call]
                 {
                     if (!destroyed)
                         call();
                 });
}

void Wallet::Impl::doFetch(const FetchSuccess& onSuccess, const ErrorCallback& onError)
{
    // Work still queued when the wallet goes ends here without a request, which shortens the wait
    // for the workers.
    if (destroyed)
        return;
    try
    {
        WalletRequest request("state");
        request.addParameter({"provider", provider});
        exchange(request, false);
        std::vector<PaymentBalance> balanceList;
        std::vector<PaymentVoucher> voucherList;
        {
            // The copies are taken under the lock and travel with the callback, so the caller's
            // code runs without the mutex and may call the getters.
            lang::Mutex::Lock lock(mutex);
            balanceList = balances;
            voucherList = vouchers;
        }
        post(
            [onSuccess, balanceList, voucherList]
            {
                // Calling an empty std::function throws, so this test is what allows a caller to
                // pass no callback.
                if (onSuccess)
                    onSuccess(balanceList, voucherList);
            });
    }
    catch (const Exception& e)
    {
        // Copied out of the exception, which is gone by the time the posted call runs.
        const int code = e.getCode();
        const std::string message = e.what();
        post(
            [onError, code, message]
            {
                if (onError)
                    onError(code, message);
            });
    }
}

void Wallet::Impl::doConsume(const std::string& voucherId, const ConsumeSuccess& onSuccess, const ConsumeError& onError)
{
    if (destroyed)
        return;
    try
    {
        util::JSON body;
        body["id"] = voucherId;
        body["provider"] = provider;
        WalletRequest request("consume");
        request.setBody(JsonBody(body));
        exchange(request, true);
        std::vector<PaymentVoucher> voucherList;
        {
            lang::Mutex::Lock lock(mutex);
            voucherList = vouchers;
        }
        post(
            [onSuccess, voucherId, voucherList]
            {
                if (onSuccess)
                    onSuccess(voucherId, voucherList);
            });
    }
    catch (const Exception& e)
    {
        const int code = e.getCode();
        // Codes 200 to 406 are final and reach onError; everything else is tried again. So 404 is
        // reported, while 407, 500 or -4 leads to another try, and the caller hears nothing until
        // a try succeeds or gets a final code.
        if (code >= 200 && code <= 406)
        {
            post(
                [onError, code, voucherId]
                {
                    if (onError)
                        onError(code, voucherId);
                });
            return;
        }
        // No decision: the same consume goes again 30 s later on the main-thread callback
        // event. Posted with the Impl as owner, a try that comes due after the wallet went is
        // dropped without touching it.
        postCallback(this, 30.0f,
                     [this, voucherId, onSuccess, onError]
                     {
                         // Goes back through the dispatcher because doConsume() waits for the
                         // network, which must not happen on the main thread.
                         if (!destroyed)
                             queue(dispatcher, lang::Functor(&Impl::doConsume, this, voucherId, onSuccess, onError));
                     });
    }
}

void Wallet::Impl::doMove(Identity* source, const MoveSuccess& onSuccess, const ErrorCallback& onError)
{
    if (destroyed)
        return;
    try
    {
        // Thrown inside the try so that a null source takes the usual error path: onError receives
        // -20 and an empty token.
        if (source == nullptr)
            throw Exception("Source identity is NULL", -20);
        const lang::Ptr<IdentityBase> sourceBase(source->getIdentityBase());
        util::JSON body;
        // The source account appears only as this token in the body; the request itself is sent
        // for the wallet's own identity, whose state the answer then updates.
        body["sourceAccountToken"] = sourceBase->getValidAccessToken(0);
        body["provider"] = provider;
        WalletRequest request("move");
        request.setBody(JsonBody(body));
        exchange(request, true);
        const std::string name = provider;
        post(
            [onSuccess, source, name]
            {
                if (onSuccess)
                    onSuccess(source, name);
            });
    }
    catch (const Exception& e)
    {
        const int code = e.getCode();
        // The error names the source account by its token, taken again when it is reported.
        post(
            [onError, code, source]
            {
                if (!onError)
                    return;
                std::string token;
                if (source != nullptr)
                {
                    try
                    {
                        token = source->getIdentityBase()->getValidAccessToken(0);
                    }
                    catch (const std::exception&)
                    {
                        // Failing to get a token must not swallow the original error: onError
                        // still runs with the first code and an empty token.
                        token.clear();
                    }
                }
                onError(code, token);
            });
    }
}

void Wallet::Impl::deleteLater()
{
    // Set before the cancel, so that a call posted just after it finds the flag and does nothing.
    destroyed = true;
    cancelCallbacks(this);
    // Without worker threads or queued work there is nothing to wait for, so no extra thread is
    // started.
    if (dispatcher.getThreadCount() == 0 && dispatcher.getQueueSize() == 0)
    {
        delete this;
        return;
    }
    // A running request may wait long for its answer: the workers are waited for on a thread
    // of their own. The state is freed on the main thread afterwards, so a result a worker
    // posted meanwhile, already past its check there, never reads freed state.
    Impl* self = this;
    lang::Ptr<lang::Thread> reaper(new lang::Thread(
        lang::Functor(
            [self]
            {
                self->dispatcher.stop();
                // Drops what the last workers posted after the first cancel; with the workers
                // stopped, they can add no more.
                cancelCallbacks(self);
                lang::event::post(lang::event::getRunEvent(), std::function<void()>([self] { delete self; }));
            }),
        false));
}

Wallet::Wallet(Identity* identity, const std::string& provider) : m_Impl(new Impl(identity, provider)) {}

Wallet::~Wallet()
{
    m_Impl->deleteLater();
}

void Wallet::fetch(const FetchSuccess& onSuccess, const ErrorCallback& onError)
{
    queue(m_Impl->dispatcher, lang::Functor(&Impl::doFetch, m_Impl, onSuccess, onError));
}

void Wallet::consume(const std::string& voucherId, const ConsumeSuccess& onSuccess, const ConsumeError& onError)
{
    queue(m_Impl->dispatcher, lang::Functor(&Impl::doConsume, m_Impl, voucherId, onSuccess, onError));
}

void Wallet::move(Identity* source, const MoveSuccess& onSuccess, const ErrorCallback& onError)
{
    queue(m_Impl->dispatcher, lang::Functor(&Impl::doMove, m_Impl, source, onSuccess, onError));
}

std::vector<PaymentBalance> Wallet::getBalances() const
{
    lang::Mutex::Lock lock(m_Impl->mutex);
    return m_Impl->balances;
}

std::vector<PaymentVoucher> Wallet::getVouchers() const
{
    lang::Mutex::Lock lock(m_Impl->mutex);
    return m_Impl->vouchers;
}

const std::string& Wallet::getProvider() const
{
    // The reference points into the Impl, so it must not be used after the wallet is destroyed.
    return m_Impl->provider;
}

float Wallet::getAvailableLimit() const
{
    lang::Mutex::Lock lock(m_Impl->mutex);
    return m_Impl->availableLimit;
}

// Needs no wallet: the list is one for the whole registry, shared by all wallets whatever their
// provider. Elements that are not strings, or are empty, are skipped.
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

// consume() does not call this or removePendingConsume(); recording an id and clearing it is up to
// the caller.
void Wallet::addPendingConsume(const std::string& voucherId)
{
    util::RegistryAccessor accessor;
    util::JSON list = readPending();
    util::JSON::Array elements = list.isArray() ? list.getArray() : util::JSON::Array();
    for (const util::JSON& element : elements)
    {
        // An id already listed leaves the registry unwritten, so adding twice equals adding once.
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
            // erase() invalidates the iterator, so the loop is left right after the write. One
            // removal is enough because addPendingConsume() lets no id in twice.
            elements.erase(it);
            writePending(elements);
            return;
        }
    }
}

} // namespace bml
