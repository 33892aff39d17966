#pragma once
// Store purchases: products listed with localised title, description and price, bought,
// restored, with quantities and receipts kept in the items and every outcome reported to
// the listener as a product id, a status and an error. Main thread only; the listener is
// not owned and hears of results on later passes of the main loop.

#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pf
{
class CommerceItem : public lang::Object
{
public:
    enum ItemType : int
    {
        TYPE_UNKNOWN = 0,
        TYPE_STORE_PRODUCT = 1, // every item of the store adapter
    };
    CommerceItem(const std::string& id, ItemType type, const std::string& title, const std::string& description,
                 const std::string& price);
    ~CommerceItem() override;

    std::string id;
    ItemType type;
    int quantity = 0;
    std::string title;
    std::string description;
    std::string price;
    std::vector<uint8_t> receipt;
};

class CommerceListener
{
public:
    virtual ~CommerceListener() = default;
    virtual void onCommerceStatus(const std::string& productId, int status, int error) = 0;
};

class Commerce : public lang::Object
{
public:
    enum Status : int
    {
        STATUS_SUCCESS = 1,
        STATUS_FAILURE = 2,
        STATUS_RESTORED = 3,
    };
    enum Error : int
    {
        ERROR_NONE = 0,
        ERROR_CLIENT_INVALID = 1,
        ERROR_PAYMENT_CANCELLED = 2,
        ERROR_PAYMENT_INVALID = 3,
        ERROR_PAYMENT_NOT_ALLOWED = 4,
        ERROR_INVALID_PRODUCTS = 5,
        ERROR_OTHER = 6,
    };

    explicit Commerce(CommerceListener* listener);
    ~Commerce() override;

    // A store is there and this user may pay.
    bool isAvailable() const;
    // Replaces the items with the store's answer; status 1 (or 2 with error 5 when some
    // identifiers are unknown). A request the store cannot answer reports status 2.
    void requestProducts(const std::vector<std::string>& productIds);
    // Buys the product: status 1 with its id once bought; status 2 on failure. Without a
    // store the failure (error 4) comes at once.
    void purchase(const std::string& productId, int quantity = 1);
    // Status 3 per restored product, then status 1 with an empty id.
    void restore();
    const std::vector<lang::Ptr<CommerceItem>>& getItems() const;

    class CommerceImpl;

private:
    lang::Ptr<CommerceImpl> m_impl;
};
} // namespace pf
