#pragma once
// bml::Wallet: the device's copy of the account's wallet (vouchers, balances, available
// purchase limit) from the wallet service ("wallet" "3.0"): fetched, consumed from and moved
// into on the wallet's own workers; results reach the caller on the main thread. Voucher
// ids whose consumption is unconfirmed are kept in the registry across restarts. The
// destructor never blocks: the state goes once the workers are done, and answers still on
// their way are dropped.

#include "source/talmor/storage/WalletRecords.h"

#include <functional>
#include <string>
#include <vector>

namespace bml
{

class Identity;

class Wallet
{
public:
    using FetchSuccess = std::function<void(const std::vector<PaymentBalance>&, const std::vector<PaymentVoucher>&)>;
    using ErrorCallback = std::function<void(int code, const std::string& message)>;
    using ConsumeSuccess = std::function<void(const std::string& voucherId, const std::vector<PaymentVoucher>&)>;
    // The second argument is the consumed voucher's id.
    using ConsumeError = std::function<void(int code, const std::string& voucherId)>;
    using MoveSuccess = std::function<void(Identity* source, const std::string& provider)>;

    Wallet(Identity* identity, const std::string& provider);
    ~Wallet();
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    void fetch(const FetchSuccess& onSuccess, const ErrorCallback& onError);
    void consume(const std::string& voucherId, const ConsumeSuccess& onSuccess, const ConsumeError& onError);
    // onError gets the failure's code and the source account's access token.
    void move(Identity* source, const MoveSuccess& onSuccess, const ErrorCallback& onError);

    std::vector<PaymentBalance> getBalances() const;
    std::vector<PaymentVoucher> getVouchers() const;
    const std::string& getProvider() const;
    float getAvailableLimit() const;

    static std::vector<std::string> getPendingConsumes();
    static void addPendingConsume(const std::string& voucherId);
    static void removePendingConsume(const std::string& voucherId);

    static constexpr const char* kRegistrySection = "com.talmor.wallet";

    class Impl;

private:
    Impl* m_Impl;
};

} // namespace bml
