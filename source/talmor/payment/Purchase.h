#pragma once
// bml::payment::Purchase: the outcome of one purchase as the payment queue reports it, and
// the status values every part of the payment machinery shares.

#include "Basalt/source/lang/Object.h"

#include <string>

namespace bml
{
namespace payment
{

enum TransactionStatus : int
{
    PURCHASE_SUCCEEDED = 0,
    PURCHASE_FAILED = 1,
    PURCHASE_CANCELED = 2,
    PURCHASE_PENDING = 3,
    PURCHASE_REFUNDED = 4,
    PURCHASE_RESTORED = 5,
    PURCHASE_WAITING = 6,
    PURCHASE_DELIVERING = 7,
    PURCHASE_VERIFIED = 8,
};

// "PURCHASE_SUCCEEDED" .. "PURCHASE_VERIFIED"; "PURCHASE_UNDEFINED" for other values.
std::string statusToString(int status);

class Purchase : public lang::Object
{
public:
    Purchase(int status, const std::string& productId, const std::string& transactionId, const std::string& receiptId,
             const std::string& purchaseId, const std::string& voucherId);
    Purchase(int status, const std::string& productId);
    Purchase(const Purchase& other) = default;
    ~Purchase() override;

    TransactionStatus getStatus() const { return status; }
    const std::string& getTransactionId() const { return transactionId; }
    const std::string& getProductId() const { return productId; }
    const std::string& getReceiptId() const { return receiptId; }
    const std::string& getPurchaseId() const { return purchaseId; }
    const std::string& getVoucherId() const { return voucherId; }

private:
    TransactionStatus status;
    std::string transactionId;
    std::string productId;
    std::string receiptId;
    std::string purchaseId;
    std::string voucherId;
};

} // namespace payment
} // namespace bml
