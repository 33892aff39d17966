/*
 * Vouchers and balances keep their fields in a heap-allocated Impl, filled by the main
 * constructor. Copying goes through the getters and that same constructor, and assignment swaps
 * with such a copy, so two records never share an Impl. A voucher also breaks its client data text
 * down into a map, and two static functions translate source types to and from the service's
 * words.
 */
#include "source/talmor/storage/WalletRecords.h"

#include "Basalt/source/util/JSON.h"

namespace bml
{

struct PaymentVoucher::Impl
{
    std::string id;
    std::string productId;
    bool consumable = false;
    // Derived from clientData by the constructor and not changed afterwards, so the two agree.
    std::map<std::string, std::string> clientDataMap;
    std::string clientData;
    SourceType sourceType = SOURCE_OTHER;
    std::string sourceId;
};

PaymentVoucher::PaymentVoucher(const std::string& id, const std::string& productId, bool consumable,
                               const std::string& clientData, SourceType sourceType, const std::string& sourceId)
    : m_Impl(std::make_unique<Impl>())
{
    m_Impl->id = id;
    m_Impl->productId = productId;
    m_Impl->consumable = consumable;
    m_Impl->clientData = clientData;
    m_Impl->sourceType = sourceType;
    m_Impl->sourceId = sourceId;
    util::JSON data;
    data.parse(clientData);
    // Valid JSON that is no object, such as [1,2], leaves the map empty, but getClientDataJson()
    // still returns the text.
    if (!data.isObject())
        return;
    for (const auto& [key, value] : data.getObject())
    {
        // Strings go in without quotes, other values as their JSON text: {"tag":"x","on":true}
        // gives tag = x and on = true. Members with an empty name are left out of the map.
        if (!key.empty())
            m_Impl->clientDataMap.emplace(key, value.isString() ? value.getString() : value.toString(false));
    }
}

// Passes the client data as text, so the map is parsed anew rather than copied.
PaymentVoucher::PaymentVoucher(const PaymentVoucher& other)
    : PaymentVoucher(other.getId(), other.getProductId(), other.isConsumable(), other.getClientDataJson(),
                     other.getSourceType(), other.getSourceId())
{
}

// If making the copy throws, this voucher is still unchanged; assigning a voucher to itself also
// works.
PaymentVoucher& PaymentVoucher::operator=(const PaymentVoucher& other)
{
    PaymentVoucher copy(other);
    swap(copy);
    return *this;
}

// Defaulted here and not in the header, because unique_ptr needs the complete Impl to delete it.
PaymentVoucher::~PaymentVoucher() = default;

const std::string& PaymentVoucher::getId() const { return m_Impl->id; }
const std::string& PaymentVoucher::getProductId() const { return m_Impl->productId; }
bool PaymentVoucher::isConsumable() const { return m_Impl->consumable; }
const std::map<std::string, std::string>& PaymentVoucher::getClientData() const { return m_Impl->clientDataMap; }
const std::string& PaymentVoucher::getClientDataJson() const { return m_Impl->clientData; }
PaymentVoucher::SourceType PaymentVoucher::getSourceType() const { return m_Impl->sourceType; }
const std::string& PaymentVoucher::getSourceId() const { return m_Impl->sourceId; }

std::string PaymentVoucher::sourceTypeToString(SourceType type)
{
    switch (type)
    {
    case SOURCE_PURCHASE:
        return "purchase";
    case SOURCE_REWARD:
        return "reward";
    case SOURCE_DONATION:
        return "donation";
    case SOURCE_CODES:
        return "codes";
    // Covers SOURCE_OTHER and any number outside the enum.
    default:
        return "other";
    }
}

PaymentVoucher::SourceType PaymentVoucher::sourceTypeFromString(const std::string& text)
{
    // ASCII letters only, whatever the process's locale.
    std::string lower = text;
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    // SOURCE_OTHER needs no place in the list, as "other" ends at the final return anyway.
    // "Reward" becomes "reward" and matches SOURCE_REWARD. A new type has to be added both here
    // and in sourceTypeToString().
    for (SourceType type : {SOURCE_PURCHASE, SOURCE_REWARD, SOURCE_DONATION, SOURCE_CODES})
    {
        if (lower == sourceTypeToString(type))
            return type;
    }
    return SOURCE_OTHER;
}

struct PaymentBalance::Impl
{
    std::string currency;
    float amount = 0.0f;
};

PaymentBalance::PaymentBalance(const std::string& currency, float amount) : m_Impl(std::make_unique<Impl>())
{
    m_Impl->currency = currency;
    m_Impl->amount = amount;
}

PaymentBalance::PaymentBalance(const PaymentBalance& other) : PaymentBalance(other.getCurrency(), other.getAmount())
{
}

// The old Impl moves into the local copy and is freed with it on return.
PaymentBalance& PaymentBalance::operator=(const PaymentBalance& other)
{
    PaymentBalance copy(other);
    swap(copy);
    return *this;
}

PaymentBalance::~PaymentBalance() = default;

const std::string& PaymentBalance::getCurrency() const { return m_Impl->currency; }
float PaymentBalance::getAmount() const { return m_Impl->amount; }

} // namespace bml
