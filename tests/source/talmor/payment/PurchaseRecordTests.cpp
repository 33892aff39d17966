// The purchase record the payment queue hands out, and the application's private copy of it.

#include "source/talmor/payment/Payment.h"
#include "source/talmor/payment/Purchase.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace
{

using bml::payment::Purchase;

// The first record gives six arguments and the second leaves out the last four, which must then
// read as empty strings.
TEST(PurchaseRecordTest, FieldsComeFromTheirOwnArguments)
{
    // Checked at compile time, because the value comparisons below could still hold if the getter
    // returned a plain integer.
    static_assert(std::is_same_v<decltype(std::declval<const Purchase&>().getStatus()), bml::payment::TransactionStatus>,
                  "the status reads as a TransactionStatus");
    // The five strings differ from one another, so two arguments stored in each other's place fail
    // an expectation.
    const Purchase full(bml::payment::PURCHASE_RESTORED, "product", "transaction", "receipt", "purchase", "voucher");
    EXPECT_EQ(full.getStatus(), bml::payment::PURCHASE_RESTORED);
    EXPECT_EQ(full.getProductId(), "product");
    EXPECT_EQ(full.getTransactionId(), "transaction");
    EXPECT_EQ(full.getReceiptId(), "receipt");
    EXPECT_EQ(full.getPurchaseId(), "purchase");
    EXPECT_EQ(full.getVoucherId(), "voucher");

    const Purchase brief(bml::payment::PURCHASE_FAILED, "product");
    EXPECT_EQ(brief.getStatus(), bml::payment::PURCHASE_FAILED);
    EXPECT_EQ(brief.getProductId(), "product");
    // The four strings are joined so that one comparison covers them: a single character in one
    // makes the sum differ from "".
    EXPECT_EQ(brief.getTransactionId() + brief.getReceiptId() + brief.getPurchaseId() + brief.getVoucherId(), "");
}

TEST(PurchaseRecordTest, StatusNamesCoverTheKnownValuesOnly)
{
    // 0 to 8 each have a name; 9 and -1 lie just outside either end and must get the fallback
    // name.
    const std::pair<int, const char*> cases[] = {
        {0, "PURCHASE_SUCCEEDED"}, {1, "PURCHASE_FAILED"},     {2, "PURCHASE_CANCELED"},
        {3, "PURCHASE_PENDING"},   {4, "PURCHASE_REFUNDED"},   {5, "PURCHASE_RESTORED"},
        {6, "PURCHASE_WAITING"},   {7, "PURCHASE_DELIVERING"}, {8, "PURCHASE_VERIFIED"},
        {9, "PURCHASE_UNDEFINED"}, {-1, "PURCHASE_UNDEFINED"},
    };
    for (const auto& [status, name] : cases)
        EXPECT_EQ(bml::Payment::Info::statusToString(status), name) << status;
}

TEST(PurchaseRecordTest, AnInfoKeepsItsOwnCopy)
{
    lang::Ptr<Purchase> purchase(new Purchase(bml::payment::PURCHASE_SUCCEEDED, "gold", "t1", "r1", "p1", "v1"));
    // The info is taken before the record is overwritten, so "silver" showing up below would mean
    // shared storage.
    const bml::Payment::Info info(*purchase);
    *purchase = Purchase(bml::payment::PURCHASE_FAILED, "silver");
    EXPECT_EQ(info.getStatus(), bml::payment::PURCHASE_SUCCEEDED);
    EXPECT_EQ(info.getProductId(), "gold");
    // Drops the test's reference to the record, so the remaining getters are read after the record
    // has been let go.
    purchase = nullptr;
    EXPECT_EQ(info.getTransactionId(), "t1");
    EXPECT_EQ(info.getReceiptId(), "r1");
    EXPECT_EQ(info.getPurchaseId(), "p1");
    EXPECT_EQ(info.getVoucherId(), "v1");
    const bml::Payment::Info copy(info);
    EXPECT_EQ(copy.getProductId(), "gold");
}

} // namespace
