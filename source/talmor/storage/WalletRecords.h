/*
 * Both records hide their fields behind a unique_ptr to an Impl that is only declared here, so a
 * change of fields does not touch this header. Callers build a record once, read it through the
 * getters and replace it by assignment or swap; there are no setters.
 */
#pragma once
// The wallet's value records, seen by callers as bml::Payment::Voucher and
// bml::Payment::Balance: plain values, copied deep.

#include <map>
#include <memory>
#include <string>

namespace bml
{

class PaymentVoucher
{
public:
    enum SourceType : int
    {
        SOURCE_PURCHASE = 0,
        SOURCE_REWARD = 1,
        SOURCE_DONATION = 2,
        SOURCE_CODES = 3,
        SOURCE_OTHER = 4,
    };

    // util::JSON::ParseError for client data that is not empty and not JSON.
    PaymentVoucher(const std::string& id, const std::string& productId, bool consumable, const std::string& clientData,
                   SourceType sourceType, const std::string& sourceId);
    // Declaring the copy operations suppresses the implicit moves, so std::move copies as well and
    // m_Impl is never left null. The getters rely on that and do not check it.
    PaymentVoucher(const PaymentVoucher& other);
    PaymentVoucher& operator=(const PaymentVoucher& other);
    ~PaymentVoucher();
    // Exchanges just the pointers, so a reference obtained from a getter earlier now belongs to
    // the other voucher.
    void swap(PaymentVoucher& other) noexcept { m_Impl.swap(other.m_Impl); }

    // References from the getters last until this voucher is assigned to or destroyed.
    const std::string& getId() const;
    const std::string& getProductId() const;
    bool isConsumable() const;
    const std::map<std::string, std::string>& getClientData() const;
    const std::string& getClientDataJson() const;
    SourceType getSourceType() const;
    const std::string& getSourceId() const;

    static std::string sourceTypeToString(SourceType type);
    // Case-insensitive; unknown texts give SOURCE_OTHER.
    static SourceType sourceTypeFromString(const std::string& text);

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

class PaymentBalance
{
public:
    PaymentBalance(const std::string& currency, float amount);
    PaymentBalance(const PaymentBalance& other);
    PaymentBalance& operator=(const PaymentBalance& other);
    ~PaymentBalance();
    void swap(PaymentBalance& other) noexcept { m_Impl.swap(other.m_Impl); }

    const std::string& getCurrency() const;
    float getAmount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml
