#pragma once
// The state a catalog shares with its jobs: they keep it alive, so the handle may go while
// a request runs; `destroyed` stops their deliveries.

#include "source/talmor/catalog/Product.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace bml
{
class IdentityBase;

namespace catalog
{

struct CatalogState
{
    IdentityBase* identity = nullptr;
    std::string clientBundleId;
    std::vector<PaymentProduct> products;
    std::atomic<bool> destroyed{false};
    bool updateRequested = false;
    mutable std::mutex mutex;

    std::vector<PaymentProduct> copyProducts() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return products;
    }
};

} // namespace catalog
} // namespace bml
