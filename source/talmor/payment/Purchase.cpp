/*
 * Turns status numbers into names and builds the purchase records that carry them.
 */
#include "source/talmor/payment/Purchase.h"

#include <array>

namespace bml
{
namespace payment
{

std::string statusToString(int status)
{
    // Indexed by status, so the order must match TransactionStatus; the assertion checks only the
    // count. Status 2 gives "PURCHASE_CANCELED", while -1 and 9 give "PURCHASE_UNDEFINED".
    static const std::array<const char*, 9> names = {
        "PURCHASE_SUCCEEDED", "PURCHASE_FAILED",   "PURCHASE_CANCELED",   "PURCHASE_PENDING",  "PURCHASE_REFUNDED",
        "PURCHASE_RESTORED",  "PURCHASE_WAITING",  "PURCHASE_DELIVERING", "PURCHASE_VERIFIED",
    };
    static_assert(names.size() == PURCHASE_VERIFIED + 1);
    if (status < 0 || status >= static_cast<int>(names.size()))
        return "PURCHASE_UNDEFINED";
    return names[static_cast<size_t>(status)];
}

// The status is cast without a range check, so getStatus() can return a number that has no
// enumerator.
Purchase::Purchase(int status, const std::string& productId, const std::string& transactionId,
                   const std::string& receiptId, const std::string& purchaseId, const std::string& voucherId)
    : status(static_cast<TransactionStatus>(status)), transactionId(transactionId), productId(productId),
      receiptId(receiptId), purchaseId(purchaseId), voucherId(voucherId)
{
}

// The four ids not passed here stay empty.
Purchase::Purchase(int status, const std::string& productId)
    : status(static_cast<TransactionStatus>(status)), productId(productId)
{
}

Purchase::~Purchase() = default;

} // namespace payment
} // namespace bml
