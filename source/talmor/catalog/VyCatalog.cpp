#include "source/talmor/catalog/VyCatalog.h"

#include "Basalt/source/util/JSON.h"
#include "source/talmor/catalog/detail/DeleteLater.h"
#include "Basalt/source/lang/Mutex.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/identity/Identity.h"

namespace bml
{

class VyCatalog::Impl
{
public:
    ~Impl() { cancelCallbacks(this); }

    void load(const std::string& provider);
    static void doFetch(const std::shared_ptr<Impl>& impl, const std::string& provider,
                        const CatalogService::SuccessCallback& onSuccess);
    static void deleteLater(const std::shared_ptr<Impl>& impl) { catalog::deleteLater(impl); }
    ServiceRequest productsRequest(const std::string& provider) const
    {
        return ServiceRequest("vycatalog", "1", "apps/" + identity->getAppId() + "/providers/" + provider + "/products");
    }
    // Under the lock: a "sendUpdate" flag read before a bad product still counts.
    void parseResponse(const std::string& body);

    IdentityBase* identity = nullptr;
    std::string clientBundleId;
    std::vector<PaymentProduct> products;
    std::unique_ptr<TaskDispatcher> dispatcher{new TaskDispatcher(true, false, 3, 1)};
    std::atomic<bool> destroyed{false};
    lang::Mutex mutex;
    bool updateRequested = false;
};

void VyCatalog::Impl::parseResponse(const std::string& body)
{
    util::JSON answer;
    answer.parse(body);
    if (answer.hasBool("sendUpdate"))
        updateRequested = answer.getBool("sendUpdate");
    std::vector<PaymentProduct> parsed = parseProducts(answer);
    products.swap(parsed);
}

void VyCatalog::Impl::load(const std::string& provider)
{
    if (identity == nullptr)
        return;
    try
    {
        ServiceRequest request = productsRequest(provider);
        if (!clientBundleId.empty())
            request.addParameter({"bundleId", clientBundleId});
        HttpCloudClient client;
        const net::HttpResponse response = client.get(identity, request, 0);
        lang::Mutex::Lock lock(mutex);
        parseResponse(response.body);
    }
    catch (const std::exception&)
    {
        // The service is optional: the list stays as it was.
    }
}

void VyCatalog::Impl::doFetch(const std::shared_ptr<Impl>& impl, const std::string& provider,
                              const CatalogService::SuccessCallback& onSuccess)
{
    if (impl->destroyed)
        return;
    impl->load(provider);
    postCallback(impl.get(), [impl, onSuccess] {
        if (!onSuccess || impl->destroyed)
            return;
        std::vector<PaymentProduct> products = catalog::copyProducts(*impl);
        onSuccess(products);
    });
}

VyCatalog::VyCatalog(Identity* identity, const std::string& clientBundleId)
{
    if (identity == nullptr || identity->getIdentityBase() == nullptr)
        throw Exception("Catalog: Identity is null.", -1);
    m_Impl = std::make_shared<Impl>();
    m_Impl->identity = identity->getIdentityBase();
    m_Impl->clientBundleId = clientBundleId;
}

VyCatalog::~VyCatalog()
{
    Impl::deleteLater(m_Impl);
}

void VyCatalog::load(const std::string& provider) { m_Impl->load(provider); }

void VyCatalog::fetch(const std::string& provider, const SuccessCallback& onSuccess, const ErrorCallback&)
{
    std::shared_ptr<Impl> impl = m_Impl;
    impl->dispatcher->enqueue([impl, provider, onSuccess] { Impl::doFetch(impl, provider, onSuccess); });
}

std::vector<PaymentProduct> VyCatalog::getProducts() const { return catalog::copyProducts(*m_Impl); }

bool VyCatalog::shouldSendUpdate() const
{
    lang::Mutex::Lock lock(m_Impl->mutex);
    return m_Impl->updateRequested;
}

void VyCatalog::sendUpdate(const std::string& provider, const std::vector<PaymentProduct>& storeProducts,
                           const std::vector<std::string>& notFoundStoreProductIds)
{
    if (storeProducts.empty())
        return;
    const PaymentProduct& first = storeProducts.front();
    const bool currencyMode = !first.getCurrencyCode().empty() && !first.getUnformattedPrice().empty();
    const bool countryMode = !currencyMode && !first.getCountryCode().empty() && !first.getLocalizedPrice().empty();
    if (!shouldSendUpdate() || (!currencyMode && !countryMode))
        return;
    try
    {
        util::JSON body;
        if (!m_Impl->clientBundleId.empty())
            body["bundleId"] = m_Impl->clientBundleId;
        if (currencyMode)
            body["currencyCode"] = first.getCurrencyCode();
        else
            body["countryCode"] = first.getCountryCode();
        util::JSON::Array products;
        for (const PaymentProduct& product : storeProducts)
        {
            util::JSON element;
            element["storeProductId"] = product.getStoreProductId();
            element["storeProductName"] = product.getName();
            element["storeProductDescription"] = product.getDescription();
            element["consumable"] = product.getProductType() == PaymentProduct::CONSUMABLE;
            element["storeProductPrice"] = currencyMode ? product.getUnformattedPrice() : product.getLocalizedPrice();
            products.push_back(element);
        }
        body["products"] = products;
        util::JSON::Array notFound;
        for (const std::string& id : notFoundStoreProductIds)
            notFound.emplace_back(id);
        body["notFoundStoreProductIds"] = notFound;
        // On the caller's thread; the answer is not read.
        ServiceRequest request = m_Impl->productsRequest(provider);
        request.setBody(JsonBody(body));
        HttpCloudClient client;
        client.post(m_Impl->identity, request, 0, 0);
    }
    catch (const std::exception&)
    {
    }
}

} // namespace bml
