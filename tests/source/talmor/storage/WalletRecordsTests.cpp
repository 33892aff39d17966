// The wallet's value records: the client data map read from its text, deep copies, and the
// source type read from any case.

#include "source/talmor/storage/WalletRecords.h"

#include "Basalt/source/util/JSON.h"

#include <gtest/gtest.h>

namespace
{

using bml::PaymentBalance;
using bml::PaymentVoucher;

// Fixes the other fields, so that these tests differ in their client data text alone.
PaymentVoucher WithClientData(const std::string& text)
{
    return PaymentVoucher("v", "p", true, text, PaymentVoucher::SOURCE_OTHER, "");
}

TEST(WalletRecords, TheClientDataMapTakesNamedMembersAsText)
{
    // The member with the empty name is skipped. A number becomes its digits, an object its JSON
    // text, and a string its content without quotes.
    const PaymentVoucher voucher = WithClientData(R"({"":"skipped","n":2,"o":{"x":[1]},"s":"t"})");
    EXPECT_EQ(voucher.getClientData(),
              (std::map<std::string, std::string>{{"n", "2"}, {"o", R"({"x":[1]})"}, {"s", "t"}}));
    // The text itself is kept as given, with the empty name that the map leaves out.
    EXPECT_EQ(voucher.getClientDataJson(), R"({"":"skipped","n":2,"o":{"x":[1]},"s":"t"})");
    // No text and an array both give an empty map; neither is an error.
    for (const char* text : {"", "[1,2]"})
    {
        SCOPED_TRACE(text);
        EXPECT_TRUE(WithClientData(text).getClientData().empty());
    }
    // No getter is called here, so it is the constructor that reads the text and throws.
    EXPECT_THROW(WithClientData("{not json"), util::JSON::ParseError);
}

TEST(WalletRecords, CopiesShareNothingAndSwapExchanges)
{
    PaymentVoucher first("v-1", "coins", true, R"({"a":"1"})", PaymentVoucher::SOURCE_REWARD, "r-1");
    PaymentVoucher second("v-2", "gems", false, "", PaymentVoucher::SOURCE_CODES, "");
    // Taken before "first" is overwritten, so the checks on it show whether the assignment reaches
    // into the copy.
    const PaymentVoucher copy(first);
    first = second;
    EXPECT_EQ(first.getId(), "v-2");
    // Assignment replaces the map too: the old entry "a" must not stay behind.
    EXPECT_TRUE(first.getClientData().empty());
    EXPECT_EQ(copy.getId(), "v-1");
    EXPECT_EQ(copy.getClientData().at("a"), "1");
    EXPECT_EQ(copy.getSourceType(), PaymentVoucher::SOURCE_REWARD);
    EXPECT_EQ(copy.getSourceId(), "r-1");
    second.swap(first);
    EXPECT_EQ(second.getProductId(), "gems");

    PaymentBalance gold("gold", 7.5f);
    const PaymentBalance kept(gold);
    // The kept balance was copied from "gold" earlier and must not follow this change.
    gold = PaymentBalance("gems", 1.0f);
    EXPECT_EQ(kept.getCurrency(), "gold");
    EXPECT_EQ(kept.getAmount(), 7.5f);
    EXPECT_EQ(gold.getCurrency(), "gems");
}

TEST(WalletRecords, SourceTypesReadInAnyCaseAndWriteTheirNames)
{
    const std::pair<const char*, PaymentVoucher::SourceType> cases[] = {
        {"purchase", PaymentVoucher::SOURCE_PURCHASE},
        {"Reward", PaymentVoucher::SOURCE_REWARD},
        {"DONATION", PaymentVoucher::SOURCE_DONATION},
        {"cOdEs", PaymentVoucher::SOURCE_CODES},
        {"other", PaymentVoucher::SOURCE_OTHER},
        {"gift", PaymentVoucher::SOURCE_OTHER},
        {"", PaymentVoucher::SOURCE_OTHER},
        {"rewards", PaymentVoucher::SOURCE_OTHER},
    };
    // The whole word has to match: "rewards" begins with "reward" and is still read as other.
    for (const auto& [text, type] : cases)
        EXPECT_EQ(PaymentVoucher::sourceTypeFromString(text), type) << text;
    EXPECT_EQ(PaymentVoucher::sourceTypeToString(PaymentVoucher::SOURCE_DONATION), "donation");
    // A value below the named ones is turned into "other" too.
    EXPECT_EQ(PaymentVoucher::sourceTypeToString(static_cast<PaymentVoucher::SourceType>(-1)), "other");
}

} // namespace
