#pragma once
// bml::Wallet: the device's copy of the account's wallet (vouchers, balances, available
// purchase limit) from the wallet service ("wallet" "3.0"): fetched, consumed from and moved
// into on the wallet's own workers; results reach the caller on the main thread. Voucher
// ids whose consumption is unconfirmed are kept in the registry across restarts. The
// destructor never blocks; answers still on their way are dropped.

#include "source/talmor/storage/WalletRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bml
{

class Identity;
class TaskDispatcher;

class Wallet
{
public:
    using FetchSuccess = std::function<void(const std::vector<PaymentBalance>&, const std::vector<PaymentVoucher>&)>;
    using ErrorCallback = std::function<void(int code, const std::string& message)>;
    using ConsumeSuccess = std::function<void(const std::string& voucherId, const std::vector<PaymentVoucher>&)>;
    // The second argument is the consumed voucher's id.
    using ConsumeError = std::function<void(int code, const std::string& voucherId)>;
    using MoveSuccess = std::function<void(Identity* source, const std::string& provider)>;
    // The wallet's lists as the main thread sees them, given before each result reaches its
    // callback.
    using ChangeListener = std::function<void(const std::vector<PaymentBalance>&, const std::vector<PaymentVoucher>&)>;

    // How a consume that got no decision is sent again: every delaySeconds; with maxTries
    // above 0 at most that many sends in all, then the error callback hears of the last
    // failure (the id stays in the pending record for the next start). 0: no limit.
    struct RetryPolicy
    {
        float delaySeconds = 30.0f;
        int maxTries = 0;
    };

    Wallet(Identity* identity, const std::string& provider);
    ~Wallet();
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    void fetch(const FetchSuccess& onSuccess, const ErrorCallback& onError);
    void consume(const std::string& voucherId, const ConsumeSuccess& onSuccess, const ConsumeError& onError);
    // onError gets the failure's code and text (never an access token).
    void move(Identity* source, const MoveSuccess& onSuccess, const ErrorCallback& onError);

    std::vector<PaymentBalance> getBalances() const;
    std::vector<PaymentVoucher> getVouchers() const;
    // Main thread; replaces the listener set before.
    void setChangeListener(const ChangeListener& listener);
    const std::string& getProvider() const { return m_Provider; }
    float getAvailableLimit() const;

    static std::vector<std::string> getPendingConsumes();
    static void addPendingConsume(const std::string& voucherId);
    static void removePendingConsume(const std::string& voucherId);

    static void setRetryPolicy(const RetryPolicy& policy);
    static RetryPolicy getRetryPolicy();

    static constexpr const char* kRegistrySection = "com.talmor.wallet";

    struct State;

private:
    std::string m_Provider;
    std::shared_ptr<State> m_State;
    std::shared_ptr<TaskDispatcher> m_Dispatcher;
};

} // namespace bml
