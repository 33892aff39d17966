#include "source/talmor/catalog/Catalog.h"

#include "Basalt/source/util/JSON.h"
#include "source/talmor/catalog/detail/CatalogState.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/identity/Identity.h"

namespace bml
{

std::vector<PaymentProduct> parseProducts(const util::JSON& answer)
{
    const util::JSON::Array& elements = answer.hasArray("products") ? answer.getArray("products") : answer.getArray();
    std::vector<PaymentProduct> products;
    products.reserve(elements.size());
    for (const util::JSON& element : elements)
        products.emplace_back(element.toString(false));
    return products;
}

namespace
{

void loadCatalog(catalog::CatalogState& state, const std::string& provider)
{
    if (state.identity == nullptr)
        return;
    ServiceRequest request("catalog", "3.0", "products");
    request.addParameter({"provider", provider});
    if (!state.clientBundleId.empty())
        request.addParameter({"clientBundleId", state.clientBundleId});
    HttpCloudClient client;
    const net::HttpResponse response = client.get(state.identity, request, 0);
    util::JSON answer;
    answer.parse(response.body);
    std::vector<PaymentProduct> products = parseProducts(answer);
    std::lock_guard<std::mutex> lock(state.mutex);
    state.products.swap(products);
}

void doFetch(const std::shared_ptr<catalog::CatalogState>& state, const std::string& provider,
                  const CatalogService::SuccessCallback& onSuccess, const CatalogService::ErrorCallback& onError)
{
    if (state->destroyed)
        return;
    auto fail = [&](const std::string& message) {
        postCallback(state.get(), [state, onError, message] {
            if (onError && !state->destroyed)
                onError(message);
        });
    };
    try
    {
        loadCatalog(*state, provider);
    }
    catch (const Exception& e)
    {
        fail(e.what());
        return;
    }
    catch (const util::JSON::JSONException& e)
    {
        fail(std::string("Failed to parse catalog: ") + e.what());
        return;
    }
    postCallback(state.get(), [state, onSuccess] {
        if (!onSuccess || state->destroyed)
            return;
        std::vector<PaymentProduct> products = state->copyProducts();
        onSuccess(products);
    });
}

IdentityBase* requireIdentity(Identity* identity)
{
    if (identity == nullptr || identity->getIdentityBase() == nullptr)
        throw Exception("Catalog: Identity is null.", -1);
    return identity->getIdentityBase();
}

} // namespace

Catalog::Catalog(Identity* identity, const std::string& clientBundleId)
    : m_State(std::make_shared<catalog::CatalogState>()),
      m_Dispatcher(std::make_unique<TaskDispatcher>(false, true, 3, 1))
{
    m_State->identity = requireIdentity(identity);
    m_State->clientBundleId = clientBundleId;
}

Catalog::Catalog(const std::string& json)
    : m_State(std::make_shared<catalog::CatalogState>()),
      m_Dispatcher(std::make_unique<TaskDispatcher>(false, true, 3, 1))
{
    util::JSON answer;
    answer.parse(json);
    m_State->products = parseProducts(answer);
}

Catalog::~Catalog()
{
    m_State->destroyed = true;
    cancelCallbacks(m_State.get());
    // Not waiting: a running request finishes on its worker, which keeps the state alive.
    m_Dispatcher.reset();
}

void Catalog::load(const std::string& provider) { loadCatalog(*m_State, provider); }

void Catalog::fetch(const std::string& provider, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    std::shared_ptr<catalog::CatalogState> state = m_State;
    m_Dispatcher->enqueue([state, provider, onSuccess, onError] { doFetch(state, provider, onSuccess, onError); });
}

std::vector<PaymentProduct> Catalog::getProducts() const { return m_State->copyProducts(); }

} // namespace bml
