#pragma once
// The payment providers by name: made on request, found again by name and catalog, and
// forgotten when their payment service goes. The registry owns none of them. Main thread.

#include <string>
#include <vector>

namespace bml
{

class CatalogService;

namespace payment
{

class PaymentProvider;

// Provider names, shared by the registry, the providers and the tests.
namespace providernames
{
constexpr const char* kStore = "iOSStore";
constexpr const char* kSimulator = "Simulator";
} // namespace providernames

// "iOSStore" while the platform store is installed, then "Simulator".
std::vector<std::string> availableProviderNames();
// The provider made for the name (empty: the store) and catalog; a null catalog matches any
// but never makes one. Null for a name nothing can serve.
PaymentProvider* createProvider(const std::string& name, CatalogService* catalog);
void releaseProvider(PaymentProvider* provider);
bool isPaymentSupported();

} // namespace payment
} // namespace bml
