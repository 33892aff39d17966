/*
 * Keeps a process-wide map from provider pointer to name, which createProvider searches before it
 * makes anything and releaseProvider trims.
 */
#include "source/talmor/payment/ProviderRegistry.h"

#include "platform/storekit/StoreKit.h"
#include "source/talmor/payment/PaymentProvider.h"
#include "source/talmor/payment/SimulatorPaymentProvider.h"
#include "source/talmor/payment/ios+osx/StorePaymentProvider.h"

#include <map>

namespace bml
{
namespace payment
{

namespace
{

// Keyed by pointer, so a provider must be released before it is deleted; a later lookup would
// otherwise call getCatalog() on a dead object.
std::map<PaymentProvider*, std::string>& providerRegistry()
{
    static std::map<PaymentProvider*, std::string> registry;
    return registry;
}

// The store's payment class exists only while a store is installed.
bool storePresent() { return StoreKit::GetStoreService() != nullptr; }

} // namespace

// The store is looked for only on the first call, so that call should come after the store is
// installed.
std::vector<std::string> availableProviderNames()
{
    // Filled once, by the first call.
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> list;
        if (storePresent())
            list.emplace_back(providernames::kStore);
        list.emplace_back(providernames::kSimulator);
        return list;
    }();
    return names;
}

// An empty name becomes "iOSStore". With a null catalog the first provider of that name in map
// order is returned, or null if there is none. A new provider belongs to the caller.
PaymentProvider* createProvider(const std::string& name, CatalogService* catalog)
{
    const std::string requested = name.empty() ? std::string(providernames::kStore) : name;
    for (const auto& [provider, providerName] : providerRegistry())
    {
        if (providerName == requested && (catalog == nullptr || provider->getCatalog() == catalog))
            return provider;
    }
    if (catalog == nullptr)
        return nullptr;
    PaymentProvider* made = nullptr;
    if (requested == providernames::kStore && storePresent())
        made = new StorePaymentProvider(catalog);
    else if (requested == providernames::kSimulator)
        made = new SimulatorPaymentProvider(catalog);
    if (made != nullptr)
        providerRegistry()[made] = requested;
    return made;
}

// Forgets the pointer without deleting the object; an unknown pointer changes nothing.
void releaseProvider(PaymentProvider* provider) { providerRegistry().erase(provider); }

bool isPaymentSupported() { return true; }

} // namespace payment
} // namespace bml
