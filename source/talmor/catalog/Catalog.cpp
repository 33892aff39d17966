#include "source/talmor/catalog/Catalog.h"

#include "Basalt/source/util/JSON.h"
#include "source/talmor/catalog/detail/DeleteLater.h"
#include "Basalt/source/lang/Mutex.h"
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

class Catalog::Impl
{
public:
    ~Impl() { cancelCallbacks(this); }

    void load(const std::string& provider);
    static void doFetch(const std::shared_ptr<Impl>& impl, const std::string& provider,
                        const CatalogService::SuccessCallback& onSuccess, const CatalogService::ErrorCallback& onError);
    static void deleteLater(const std::shared_ptr<Impl>& impl) { catalog::deleteLater(impl); }

    IdentityBase* identity = nullptr;
    std::string clientBundleId;
    std::vector<PaymentProduct> products;
    std::unique_ptr<TaskDispatcher> dispatcher{new TaskDispatcher(true, false, 3, 1)};
    std::atomic<bool> destroyed{false};
    lang::Mutex mutex;
};

void Catalog::Impl::load(const std::string& provider)
{
    if (identity == nullptr)
        return;
    ServiceRequest request("catalog", "3.0", "products");
    request.addParameter({"provider", provider});
    if (!clientBundleId.empty())
        request.addParameter({"clientBundleId", clientBundleId});
    HttpCloudClient client;
    const net::HttpResponse response = client.get(identity, request, 0);
    lang::Mutex::Lock lock(mutex);
    util::JSON answer;
    answer.parse(response.body);
    std::vector<PaymentProduct> parsed = parseProducts(answer);
    products.swap(parsed);
}

void Catalog::Impl::doFetch(const std::shared_ptr<Impl>& impl, const std::string& provider,
                            const CatalogService::SuccessCallback& onSuccess,
                            const CatalogService::ErrorCallback& onError)
{
    if (impl->destroyed)
        return;
    auto fail = [&](const std::string& message) {
        postCallback(impl.get(), [impl, onError, message] {
            if (onError && !impl->destroyed)
                onError(message);
        });
    };
    try
    {
        impl->load(provider);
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
    postCallback(impl.get(), [impl, onSuccess] {
        if (!onSuccess || impl->destroyed)
            return;
        std::vector<PaymentProduct> products = catalog::copyProducts(*impl);
        onSuccess(products);
    });
}

namespace
{

IdentityBase* requireIdentity(Identity* identity)
{
    if (identity == nullptr || identity->getIdentityBase() == nullptr)
        throw Exception("Catalog: Identity is null.", -1);
    return identity->getIdentityBase();
}

} // namespace

Catalog::Catalog(Identity* identity, const std::string& clientBundleId)
{
    IdentityBase* base = requireIdentity(identity);
    m_Impl = std::make_shared<Impl>();
    m_Impl->identity = base;
    m_Impl->clientBundleId = clientBundleId;
}

Catalog::Catalog(const std::string& json)
{
    util::JSON answer;
    answer.parse(json);
    std::vector<PaymentProduct> products = parseProducts(answer);
    m_Impl = std::make_shared<Impl>();
    m_Impl->products = std::move(products);
}

Catalog::~Catalog()
{
    Impl::deleteLater(m_Impl);
}

void Catalog::load(const std::string& provider) { m_Impl->load(provider); }

void Catalog::fetch(const std::string& provider, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    std::shared_ptr<Impl> impl = m_Impl;
    impl->dispatcher->enqueue(
        [impl, provider, onSuccess, onError] { Impl::doFetch(impl, provider, onSuccess, onError); });
}

std::vector<PaymentProduct> Catalog::getProducts() const { return catalog::copyProducts(*m_Impl); }

} // namespace bml
