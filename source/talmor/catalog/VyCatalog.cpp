#include "source/talmor/catalog/VyCatalog.h"

#include "Basalt/source/util/JSON.h"
#include "source/talmor/catalog/detail/CatalogState.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/identity/Identity.h"

namespace bml
{

namespace
{

ServiceRequest productsRequest(catalog::CatalogState& state, const std::string& provider)
{
    return ServiceRequest("vycatalog", "1",
                          "apps/" + state.identity->getClientId() + "/providers/" + provider + "/products");
}

// Under the state's lock: a "sendUpdate" flag read before a bad product still counts.
void parseResponse(catalog::CatalogState& state, const std::string& body)
{
    util::JSON answer;
    answer.parse(body);
    if (answer.hasBool("sendUpdate"))
        state.updateRequested = answer.getBool("sendUpdate");
    state.products = parseProducts(answer);
}

void loadVyCatalog(catalog::CatalogState& state, const std::string& provider)
{
    if (state.identity == nullptr)
        return;
    try
    {
        ServiceRequest request = productsRequest(state, provider);
        if (!state.clientBundleId.empty())
            request.addParameter({"bundleId", state.clientBundleId});
        HttpCloudClient client;
        const net::HttpResponse response = client.get(state.identity, request, 0);
        std::lock_guard<std::mutex> lock(state.mutex);
        parseResponse(state, response.body);
    }
    catch (const std::exception&)
    {
        // The service is optional: the list stays as it was.
    }
}

} // namespace

VyCatalog::VyCatalog(Identity* identity, const std::string& clientBundleId)
    : m_State(std::make_shared<catalog::CatalogState>()),
      m_Dispatcher(std::make_unique<TaskDispatcher>(false, true, 3, 1))
{
    if (identity == nullptr || identity->getIdentityBase() == nullptr)
        throw Exception("Catalog: Identity is null.", -1);
    m_State->identity = identity->getIdentityBase();
    m_State->clientBundleId = clientBundleId;
}

VyCatalog::~VyCatalog()
{
    m_State->destroyed = true;
    cancelCallbacks(m_State.get());
    m_Dispatcher.reset();
}

void VyCatalog::load(const std::string& provider) { loadVyCatalog(*m_State, provider); }

void VyCatalog::fetch(const std::string& provider, const SuccessCallback& onSuccess, const ErrorCallback&)
{
    std::shared_ptr<catalog::CatalogState> state = m_State;
    m_Dispatcher->enqueue([state, provider, onSuccess] {
        if (state->destroyed)
            return;
        loadVyCatalog(*state, provider);
        postCallback(state.get(), [state, onSuccess] {
            if (!onSuccess || state->destroyed)
                return;
            std::vector<PaymentProduct> products = state->copyProducts();
            onSuccess(products);
        });
    });
}

std::vector<PaymentProduct> VyCatalog::getProducts() const { return m_State->copyProducts(); }

bool VyCatalog::shouldSendUpdate() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->updateRequested;
}

void VyCatalog::sendUpdate(const std::string& provider, const std::vector<PaymentProduct>& storeProducts,
                           const std::vector<std::string>& notFoundStoreProductIds)
{
    if (storeProducts.empty() || m_State->identity == nullptr)
        return;
    const PaymentProduct& first = storeProducts.front();
    const bool currencyMode = !first.getCurrencyCode().empty() && !first.getUnformattedPrice().empty();
    const bool countryMode = !currencyMode && !first.getCountryCode().empty() && !first.getLocalizedPrice().empty();
    if (!shouldSendUpdate() || (!currencyMode && !countryMode))
        return;
    try
    {
        util::JSON body;
        if (!m_State->clientBundleId.empty())
            body["bundleId"] = m_State->clientBundleId;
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
        ServiceRequest request = productsRequest(*m_State, provider);
        request.setBody(JsonBody(body));
        HttpCloudClient client;
        client.post(m_State->identity, request, 0, 0);
    }
    catch (const std::exception&)
    {
    }
}

} // namespace bml
