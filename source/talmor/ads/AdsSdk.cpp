/*
 * Connects the game's side of an ad network with an adapter picked by name at run time. Commands
 * go from AdsSdk through Impl to the current adapter; reports come back through the delegate,
 * which adds the AdsSdk they belong to and calls the listener. The delegate lives as long as Impl,
 * while the adapter is replaced on every load, so the listener stays set across loads. Before a
 * load has produced an adapter, commands other than load do nothing.
 */
#include "source/talmor/ads/AdsSdk.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"

namespace bml
{
namespace ads
{

// Passes an adapter's reports to the bridge's listener; reports before a listener is set
// are dropped.
class AdsSdkDelegate : public AdsSdkInterfaceDelegate
{
public:
    explicit AdsSdkDelegate(AdsSdk& iface) : _iface(iface) {}
    void setListener(AdsSdk::Listener* listener) { _listener = listener; }
    void onAdReady(bool ready) override
    {
        if (_listener != nullptr)
            _listener->onAdReady(_iface, ready);
    }
    void onAdShown() override
    {
        if (_listener != nullptr)
            _listener->onAdShown(_iface);
    }
    void onAdHidden(bool completed) override
    {
        if (_listener != nullptr)
            _listener->onAdHidden(_iface, completed);
    }
    void onClick() override
    {
        if (_listener != nullptr)
            _listener->onClick(_iface);
    }
    void onAdSizeChanged(int width, int height) override
    {
        if (_listener != nullptr)
            _listener->onAdSizeChanged(_iface, width, height);
    }
    void onCachingRequest(const std::string& url, const std::string& extension) override
    {
        if (_listener != nullptr)
            _listener->onCachingRequest(_iface, url, extension);
    }
    void onUrlOpenRequest(const std::string& url) override
    {
        if (_listener != nullptr)
            _listener->onUrlOpenRequest(_iface, url);
    }

private:
    AdsSdk& _iface;
    AdsSdk::Listener* _listener = nullptr;
};

class AdsSdk::Impl : public lang::Object
{
public:
    Impl(AdsSdk& owner, AdType type) : delegate(std::make_unique<AdsSdkDelegate>(owner)), adType(type) {}
    ~Impl() override
    {
        // The adapter has to go first. Members are destroyed in reverse order, so without the
        // reset the delegate would be freed while the adapter still existed.
        if (adapter)
            adapter->setDelegate(nullptr);
        adapter.reset();
    }

    void load(const std::string& network, const std::string& settings)
    {
        createInterface(network);
        if (!adapter)
        {
            // With no adapter to answer, the failure is reported from inside load(), so the
            // listener can be called before load() returns.
            delegate->onAdReady(false);
            return;
        }
        // The delegate is set before loading so that a report made during the adapter's load() is
        // not lost.
        adapter->setDelegate(delegate.get());
        adapter->load(jsonToDictionary(settings));
    }

    // Every load starts with a new adapter: the old one is told to stop reporting first.
    void createInterface(const std::string& network)
    {
        if (adapter)
        {
            adapter->setDelegate(nullptr);
            adapter.reset();
        }
        // The network "Foo" asks for the class "FooSdk". An unknown class or an object that is no
        // AdsSdkFactory leaves adapter empty, which load() turns into "not ready".
        std::shared_ptr<ObjC::Object> object = ObjC::CreateInstance(network + "Sdk");
        if (auto* factory = dynamic_cast<AdsSdkFactory*>(object.get()))
            adapter = factory->createSdk(adType == Banner);
    }

    static std::map<std::string, std::string> jsonToDictionary(const std::string& json);

    std::unique_ptr<AdsSdkInterface> adapter;
    std::unique_ptr<AdsSdkDelegate> delegate;
    AdType adType;
};

AdsSdk::AdsSdk(AdType type) : impl(new Impl(*this, type)) {}

AdsSdk::~AdsSdk() = default;

void AdsSdk::setListener(Listener* listener)
{
    impl->delegate->setListener(listener);
}

void AdsSdk::load(const std::string& network, const std::string& settings)
{
    impl->load(network, settings);
}

void AdsSdk::poke()
{
    if (impl->adapter)
        impl->adapter->poke();
}

void AdsSdk::present()
{
    if (impl->adapter)
        impl->adapter->present();
}

void AdsSdk::dismiss()
{
    if (impl->adapter)
        impl->adapter->dismiss();
}

void AdsSdk::setCachingResult(const std::string& path, bool success)
{
    // Adapters that do not declare support for downloaded files are not told of the result.
    if (impl->adapter && impl->adapter->respondsToCachingResult())
        impl->adapter->setCachingResult(path, success);
}

std::map<std::string, std::string> AdsSdk::Impl::jsonToDictionary(const std::string& json)
{
    std::map<std::string, std::string> dictionary;
    try
    {
        util::JSON settings;
        settings.parse(json);
        // Strings are stored without quotes and other values as their JSON text:
        // {"id":"a","rewardable":true} gives id = a and rewardable = true, both as texts. Nested
        // objects stay JSON for the adapter to parse.
        for (const auto& [key, value] : static_cast<const util::JSON&>(settings).getObject())
            dictionary[key] = value.isString() ? value.getString() : value.toString(0);
    }
    catch (const std::exception& e)
    {
        lang::log::log("Ads/AdsSdk", "source/talmor/ads/ios/AdsSdkImpl_iOS", "jsonToDictionary", __LINE__, lang::log::LEVEL_ERROR,
                       "Failed to parse SDK config: %s", e.what());
    }
    // After a parse error this returns what was collected so far, and the adapter is still loaded
    // with it.
    return dictionary;
}

} // namespace ads
} // namespace bml
